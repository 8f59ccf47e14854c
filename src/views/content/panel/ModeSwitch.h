#pragma once

#include "records/DocumentMode.h"

#include <QList>
#include <QWidget>
#include <functional>

// The small segmented control of the preview header: one segment per mode
// given, the selected one on an elevated fill; a click reports its mode
// (also when it is already the selection). Keeps no state of its own.
class ModeSwitch final : public QWidget {
    Q_OBJECT
public:
    using OnSelect = std::function<void(DocumentMode)>;

    ModeSwitch(QList<DocumentMode> modes, DocumentMode selection, OnSelect onSelect, QWidget* parent = nullptr);

    void setModes(const QList<DocumentMode>& modes, DocumentMode selection);
    const QList<DocumentMode>& modes() const { return m_modes; }
    DocumentMode selection() const { return m_selection; }

    // "Preview", "Edit", "Split"; help "Preview", "Edit (Ctrl+E)", "Split".
    static QString label(DocumentMode mode);
    static QString help(DocumentMode mode);
    // The rectangle of a mode's segment, for clicks and tests; empty when not offered.
    QRect segmentRect(DocumentMode mode) const;

    QSize sizeHint() const override;
    // The size of a switch offering `modes`.
    static QSize sizeFor(const QList<DocumentMode>& modes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QList<QRect> segments() const { return segments(m_modes); }
    static QList<QRect> segments(const QList<DocumentMode>& modes);
    static QFont labelFont();

    QList<DocumentMode> m_modes;
    DocumentMode m_selection;
    OnSelect m_onSelect;
};
