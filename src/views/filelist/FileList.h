#pragma once

#include "records/FileItem.h"
#include "views/filelist/FileListContext.h"
#include "views/filelist/LayoutBrowser.h"
#include "views/filelist/layouts/ListColumns.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;
class EmptyState;
class SelectionBar;
class ListLayout;
class NewNameKeys;
class PaneState;
class QAbstractScrollArea;
class QKeyEvent;
class QScrollArea;
class WindowFocus;
class WindowState;

// The content of one pane: it picks the layout for the pane's view mode and
// listing, fills the pane with the theme background, and takes the pane's
// keyboard (the key table of `handleKey`), file drops on its empty space and
// its background clicks. The layouts receive it as their `browser` and call
// back into it for the item behaviour they share: clicks, double clicks,
// drags and context menus (`interactive`), renaming, drops, spring-loading,
// scroll chrome and the scroller that follows the cursor. The list holds the
// keyboard exactly while the window's focus slot names its pane.
class FileList : public QWidget {
    Q_OBJECT
public:
    // What the host shows for a pane.
    enum class Layout { list, grid, columns, table, thisMac };

    // Everything a list row takes from the pane and the list; a row redraws
    // only when its cell changes. The host takes no part in the comparison.
    struct ListRowCell {
        FileList* browser = nullptr;
        FileItem item;
        ListColumns columns;
        std::optional<QString> place;
        bool isSelected = false;
        bool isFocused = false;
        bool isRenaming = false;
        bool isCut = false;
        bool isDropTarget = false;

        bool operator==(const ListRowCell& other) const
        {
            return item == other.item && columns == other.columns && place == other.place
                && isSelected == other.isSelected && isFocused == other.isFocused && isRenaming == other.isRenaming
                && isCut == other.isCut && isDropTarget == other.isDropTarget;
        }
    };

    // One key press as the key table sees it: the key (Enter arrives as
    // Return, Shift+Tab as Tab with Shift), the text it types, the modifiers
    // without the keypad flag, and whether it repeats a held key.
    struct KeyPress {
        Qt::Key key = Qt::Key_unknown;
        QString characters;
        Qt::KeyboardModifiers modifiers;
        bool isRepeat = false;

        static KeyPress from(const QKeyEvent& event);
    };

    // The item behaviour one item view gets from `interactive`: click,
    // double click, dragging out and the context menu, for the item it shows.
    class ItemBehaviour : public QObject {
    public:
        ItemBehaviour(FileList& browser, const FileItem& item, bool identified, QWidget* view);
        const FileItem& item() const { return m_item; }
        void setItem(const FileItem& item);

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        QPointer<FileList> m_browser;
        FileItem m_item;
        bool m_identified;
        QWidget* m_view;
        QPoint m_pressAt;
        bool m_pressed = false;
        bool m_swallowRelease = false;
    };

    // The chrome of the layouts' scroll areas: the pane background shows
    // through, a click on no item focuses the list and clears the selection.
    class ScrollerChrome : public QObject {
    public:
        ScrollerChrome(FileList& browser, QAbstractScrollArea* area);

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        QPointer<FileList> m_browser;
    };

    // The property an identified item view carries: its item's url.
    static constexpr const char* itemURLProperty = "tollinItemURL";
    // Space and vim letters type ahead while the last type-ahead key is this recent.
    static constexpr qint64 typeAheadWindowMs = 1000;

    FileList(WindowState& window, std::shared_ptr<PaneState> pane, WindowFocus& focus, QWidget* parent = nullptr);
    ~FileList() override;

    WindowState& window() const { return m_window; }
    const std::shared_ptr<PaneState>& pane() const { return m_pane; }

    // Names this pane in the window's focus slot, then makes it the active pane.
    void focus();
    bool isFocused() const;
    // The urls an item's menu acts on: the selection when it holds the item, else the item.
    QSet<QString> targets(const FileItem& item) const;
    // The spring-loading action of a folder item; empty for files and in virtual listings.
    std::function<void()> spring(const FileItem& into) const;
    // What files dropped on an item do: into the folder item, else into the pane's folder.
    std::function<void(const QList<QString>&)> drop(const FileItem& onto) const;
    // The outcome of an inline rename of the item: a name commits, none abandons.
    std::function<void(const std::optional<QString>&)> rename(const FileItem& item) const;
    // Gives `view` the item behaviour; the behaviour lives as long as the view.
    ItemBehaviour* interactive(const FileItem& item, bool identified, QWidget* view);
    // A vertical scroller around `content` that scrolls the cursor's item
    // view (an identified item) into view when the cursor changes.
    QScrollArea* itemScroller(QWidget* content);
    // The urls a drag started on the item carries: the selection in display
    // order when it holds the item, else the item alone.
    QList<QString> dragURLs(const FileItem& item) const;

    // The key table; true when the press was handled.
    bool handleKey(const KeyPress& press);
    bool handleVimKey(const QString& characters);

    // The layout the host shows for the pane now.
    static Layout layoutFor(const PaneState& pane);
    Layout chosenLayout() const { return m_layout; }
    // The list layout while it shows; null otherwise.
    ListLayout* listLayout() const;
    // What the empty state, the menus and the rename field get of the host.
    FileListContext context();
    // The host operations the layouts call back into.
    LayoutBrowser layoutBrowser();
    EmptyState* emptyState() const { return m_emptyState; }
    SelectionBar* selectionBar() const { return m_selectionBar; }
    // The keys held for a new item's name field on its way.
    NewNameKeys* newNameKeys() const { return m_newNameKeys; }

    // Host state the list layout reads and writes.
    double listWidth() const { return m_listWidth; }
    void setListWidth(double width);
    std::optional<int> dropRow() const { return m_dropRow; }
    void setDropRow(std::optional<int> row);

signals:
    void isFocusedChanged();
    void listWidthChanged();
    void dropRowChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class ItemBehaviour;
    friend class ScrollerChrome;

    void chooseLayout();
    void followFocus();
    void viewModeChanged();
    void selectionChanged();
    void showSelectionBar();
    void placeSelectionBar();
    bool isTypeAheadRecent() const;
    void openItem(const FileItem& item);
    void clickItem(const FileItem& item, Qt::KeyboardModifiers modifiers);
    void backgroundClicked();
    void showItemMenu(const FileItem& item, const QPoint& globalPos);
    void showBackgroundMenu(const QPoint& globalPos);
    void refreshHoverLater();
    // Ends a rename that no rename field in the layout stands for.
    void endUnshownRename();
    void startDrag(const FileItem& item, QWidget* source);

    WindowState& m_window;
    std::shared_ptr<PaneState> m_pane;
    WindowFocus& m_focus;
    Layout m_layout = Layout::list;
    // The layout built now (the list stands in for those not built yet).
    Layout m_shownLayout = Layout::list;
    QWidget* m_content = nullptr;
    EmptyState* m_emptyState = nullptr;
    SelectionBar* m_selectionBar = nullptr;
    NewNameKeys* m_newNameKeys = nullptr;
    // The bar's coming and going: 0 gone below the bottom edge, 1 in place.
    QVariantAnimation* m_barMotion = nullptr;
    bool m_barShown = false;
    double m_listWidth = 1000;
    std::optional<int> m_dropRow;
    bool m_wasFocused = false;
    // The moment of a first vim "g" that waits for a second one.
    std::optional<QDateTime> m_pendingG;
};
