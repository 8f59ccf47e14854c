#pragma once

#include "views/controls/buttons/HoverButton.h"

#include <QScrollArea>
#include <QStringList>
#include <functional>
#include <memory>

class PaneState;

// One path component of the breadcrumbs: its name, medium and in the text
// colour when it is the pane's folder; the hover colour behind it.
class Crumb : public HoverButton {
    Q_OBJECT
public:
    static constexpr int height = 24;
    static constexpr int padding = 5;
    static constexpr qreal radius = 4;

    Crumb(QString name, bool isCurrent, std::function<void()> action, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    bool isCurrent() const { return m_isCurrent; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;

    QString m_name;
    bool m_isCurrent;
    std::function<void()> m_action;
};

// The chevron after a component: a click pops up the menu of the folder's
// subfolders (`FolderMenu`); the program's tooltip names the folder.
class FolderChevron : public HoverButton {
    Q_OBJECT
public:
    static constexpr int width = 16;
    static constexpr int height = 24;

    FolderChevron(QString folder, std::function<void(const QString&)> onSelect, QWidget* parent = nullptr);

    const QString& folder() const { return m_folder; }
    // "Folders in NAME" ("/" for the root).
    static QString tooltip(const QString& folder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_folder;
    std::function<void(const QString&)> m_onSelect;
};

// The pane's folder as a row of components from the home folder ("~") or the
// root down to the folder itself, each followed by its chevron, then an empty
// area that switches the header to the path field. The row scrolls
// sideways without scroll bars and keeps its end in view.
class Breadcrumbs : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int minimumEmptyWidth = 24;

    explicit Breadcrumbs(std::shared_ptr<PaneState> pane, QWidget* parent = nullptr);

    // The folders from the outermost component to `url`: from `home` when
    // `url` is inside it, else from "/". Paths normalised.
    static QStringList ancestors(const QString& url, const QString& home);
    // "~" for the home folder, the root file system's name for "/", else the last component.
    static QString displayName(const QString& url, const QString& home);

    QList<Crumb*> crumbs() const;
    QList<FolderChevron*> chevrons() const;
    QWidget* emptyArea() const { return m_empty; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void scrollToEnd();

    std::shared_ptr<PaneState> m_pane;
    QWidget* m_row = nullptr;
    QWidget* m_empty = nullptr;
};
