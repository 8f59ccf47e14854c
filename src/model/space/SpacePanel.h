#pragma once

#include "services/space/SpaceScan.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/TaskOwner.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class WindowState;

// The state of a window's Space Used panel on one folder, for as long as the
// panel is shown: the measured tree (every level kept), the level shown, the
// running entry count while measuring, the item under the pointer (shared by
// the treemap and the list of biggest items) and a revision that tells the
// views to rebuild after the tree changed in place. Every opening makes a new
// one and measures afresh; going away stops a running measurement. Main thread.
class SpacePanel : public QObject {
    Q_OBJECT
public:
    // The treemap's blocks of a level: at most this many children, the rest summed.
    static constexpr int treemapChildren = 150;
    static constexpr int nestedChildren = 60;
    // The list's rows of a level, and how many of them get a hue of their own.
    static constexpr int listedChildren = 200;
    static constexpr int huedRows = 150;

    // One block of a level's treemap: a child, or the remainder (no item).
    struct Block {
        const SpaceNode* item = nullptr;
        qint64 size = 0;
        bool operator==(const Block&) const = default;
    };

    SpacePanel(WindowState& window, QString folder, QObject* parent = nullptr);
    ~SpacePanel() override;

    const QString& folder() const { return m_folder; }
    // The level shown; null while measuring.
    SpaceNode* current() const { return m_current; }
    SpaceNode* root() const { return m_root.get(); }
    qint64 scanned() const { return m_scanned; }
    const std::optional<QString>& hovered() const { return m_hovered; }
    int revision() const { return m_revision; }

    // Measures the folder in the background (once); the level shown is its
    // root when the walk ends.
    void scan();
    // Clears the window's panel and hands the keyboard back to the file list.
    void close();

    // A click on a treemap block: a folder that is no package and holds
    // children or small files becomes the level shown; anything else stays.
    void open(const SpaceNode* node);
    // A click on a row of the list: any folder that is no package, empty too.
    void enter(const SpaceNode* node);
    // A breadcrumb: any node of the tree.
    void setCurrent(const SpaceNode* node);
    // The Delete key: the parent of the level shown; false at the top or while measuring.
    bool goUp();

    // The pointer entered an item (its url), or left it: leaving clears only
    // while the hovered url is still that item's.
    void setHovered(const std::optional<QString>& url);
    void leave(const QString& url);
    // The pointer of one view moved from the item `from` to the item `to`
    // (either none): leaves the one, enters the other.
    void moveHover(const std::optional<QString>& from, const std::optional<QString>& to);

    // Closes the panel and shows the item in the window's active pane.
    void show(const SpaceNode* child);
    // Moves the child of `level` to the Trash (undoable, with a toast) and,
    // when it moved, takes it out of the tree and raises the revision.
    void trash(const SpaceNode* child, SpaceNode* level);

    // The levels from the measured folder down to the one shown.
    QList<SpaceNode*> breadcrumbs() const;
    // The crumb's title: the folder's path with "~" for the top, else the name.
    QString crumbTitle(int index) const;
    // "Measuring…", then "Measuring… 12,345 files".
    QString measuringText() const;

    // The hue (0…1) of the block or row at `index`.
    static double hue(int index);
    // The treemap's blocks of a level: its largest children of positive size,
    // then the remainder (later children and small files) when it is at least 1.
    static QList<Block> blocks(const SpaceNode& level);
    // The nested blocks of a folder block: its largest children of positive
    // size, then what is left of the folder's size (a block without item) when positive.
    static QList<Block> nested(const SpaceNode& folder);
    // The children the list shows, largest first.
    static QList<const SpaceNode*> listed(const SpaceNode& level);
    // A block's help text (the remainder: null item).
    static QString helpText(const SpaceNode* item, qint64 size, bool nested);
    // "1 link to somewhere else", "2 links to somewhere else".
    static QString linksText(qint64 links);
    // "1,500 smaller files".
    static QString smallFilesText(qint64 count);

signals:
    void currentChanged();
    void scannedChanged();
    void hoveredChanged();
    void revisionChanged();

private:
    SpaceNode* find(const SpaceNode* node) const;

    QPointer<WindowState> m_window;
    QString m_folder;
    std::shared_ptr<SpaceNode> m_root;
    SpaceNode* m_current = nullptr;
    qint64 m_scanned = 0;
    std::optional<QString> m_hovered;
    int m_revision = 0;
    bool m_started = false;
    CancelFlag m_cancel;
    TaskOwner m_tasks;
};
