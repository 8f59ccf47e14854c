#pragma once

#include "views/controls/buttons/HoverWidget.h"
#include "views/filelist/FileList.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>

class CloudBadge;
class FileIcon;
class GitBadge;
class RenameField;
class TagDots;

// One row of the list view mode, the view of a `FileList::ListRowCell`: the
// item's icon, name, tag dots, cloud and git badges, the parent folder in
// listings, and the optional Modified and Size columns, in the row's state
// (selected, focused, hovered, drop target, cut, hidden, git-ignored). A
// slot of the virtualised list keeps one row and gives it the cell of
// whichever item it shows; an equal cell changes nothing. A folder row asks
// `FolderSizes` for its size while it is built and withdraws the request
// when it leaves. The item behaviour (clicks, drags, menu) is the host's.
class FileRow : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int cellPadding = 8;
    static constexpr int rowPadding = 10;
    static constexpr int spacing = 10;
    static constexpr int iconSize = 16;
    static constexpr int minimumGap = 12;
    static constexpr int modifiedWidth = 150;
    static constexpr int sizeWidth = 72;
    static constexpr qreal fadedOpacity = 0.5;
    static constexpr qreal dropBorderWidth = 1.5;

    explicit FileRow(QWidget* parent = nullptr);
    ~FileRow() override;

    // Shows the cell; nothing happens when it equals the one shown.
    void setCell(const FileList::ListRowCell& cell);
    const FileList::ListRowCell& cell() const { return m_cell; }
    // The row no longer shows an item (its slot emptied).
    void release();

    QColor background() const;
    QString sizeText() const;
    bool sizeIsTertiary() const;
    // The opacity of the whole row: faded for hidden and cut items.
    qreal rowOpacity() const;
    // The opacity of the icon and the name: faded for git-ignored items.
    qreal ignoredOpacity() const;

    FileIcon* icon() const { return m_icon; }
    // Made for the first item with tags; null until then.
    TagDots* tagDots() const { return m_tags; }
    // Made for the first item with a cloud state; null until then.
    CloudBadge* cloudBadge() const { return m_cloud; }
    // Made for the first item with a git status; null until then.
    GitBadge* gitBadge() const { return m_git; }
    QRect nameRect() const { return m_nameRect; }
    QRect placeRect() const { return m_placeRect; }
    QRect modifiedRect() const { return m_modifiedRect; }
    QRect sizeRect() const { return m_sizeRect; }
    // The inline rename field while the item is renamed; null otherwise.
    RenameField* renameField() const;
    // The folder whose size this row has asked for; empty for none.
    const QString& requestedFolder() const { return m_requested; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();
    void makeBadges();
    void askForFolderSize(bool itemChanged);
    void applyOpacity();
    void applyTheme();
    void updateSizeText();
    void showRenameField();
    int contentHeight() const;

    FileList::ListRowCell m_cell;
    bool m_hasCell = false;
    FileList::ItemBehaviour* m_behaviour = nullptr;
    FileIcon* m_icon = nullptr;
    TagDots* m_tags = nullptr;
    CloudBadge* m_cloud = nullptr;
    GitBadge* m_git = nullptr;
    QPointer<RenameField> m_renameField;
    QString m_renamedURL;
    QString m_requested;
    QString m_name;
    QString m_shownName; // elided to its place
    QString m_modified;
    QString m_size;
    bool m_sizeTertiary = false;
    qreal m_ignored = 1.0;
    QFont m_nameFont;
    QFont m_secondaryFont;
    qreal m_radius = 6;
    QRect m_nameRect;
    QRect m_placeRect;
    QRect m_modifiedRect;
    QRect m_sizeRect;
};
