#pragma once

#include "records/FileItem.h"
#include "services/properties/PropertyValue.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class PaneState;
class UndoManager;

// Makes a widget (a board lane, a calendar day) a place that files of the
// pane can be dropped on to give them one property value. Any drag carrying
// URLs is taken while it hovers (the widget's `isDropTarget` follows it); on
// drop, only the dropped files that the pane lists count, and one write
// through the property store (with the window's undo manager) gives them all
// the value. A drop of no listed file is refused and changes nothing; files
// are never moved and the selection stays as it was.
class PropertyDrop : public QObject {
    Q_OBJECT
public:
    // The property and value a drop writes, asked at drop time (none as the
    // value removes the property).
    struct Write {
        QString key;
        std::optional<PropertyValue> value;
    };

    // Files the pane lists, written with the undo manager `undo` gives at drop time.
    PropertyDrop(PaneState& pane, std::function<UndoManager*()> undo, QWidget* target, std::function<Write()> write);

    bool isDropTarget() const { return m_isDropTarget; }

    // The dropped URLs as paths of the pane's items, in drop order: each
    // standardized to a plain path; what the pane does not list is left out.
    static QStringList listed(const QList<QUrl>& dropped, const QList<FileItem>& items);
    // Writes the value on the listed ones of `dropped`; false (nothing
    // written) when none is listed.
    bool drop(const QList<QUrl>& dropped);

signals:
    void isDropTargetChanged(bool isDropTarget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setDropTarget(bool on);

    QPointer<PaneState> m_pane;
    std::function<UndoManager*()> m_undo;
    QWidget* m_target;
    std::function<Write()> m_write;
    bool m_isDropTarget = false;
};

// What a board or calendar shows when the folder has no property to lay its
// files out by: a large symbol, a line of text and a button that adds one.
class LayoutEmptyState : public QWidget {
    Q_OBJECT
public:
    LayoutEmptyState(QString symbol, QString text, QWidget* button, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QWidget* button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_text;
    QWidget* m_button;
};
