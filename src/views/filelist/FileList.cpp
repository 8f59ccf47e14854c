/*
 * Hosts one pane: it picks the layout widget that draws the items, and lays the empty state and
 * the selection bar over it. Layouts reach back through the callbacks of layoutBrowser() or the
 * host itself, while ItemBehaviour and ScrollerChrome are event filters that turn mouse events on
 * items and on empty space into clicks, drags and menus. The pane's signals drive everything
 * shown, and actions go to the pane or the window. Which pane has the focus is kept in the
 * window's shared WindowFocus slot; the keyboard focus of this widget is kept in step with it in
 * both directions.
 */
#include "views/filelist/FileList.h"

#include "model/pane/PaneState.h"
#include "model/window/QuickLook.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileDragWatcher.h"
#include "services/themes/Theme.h"
#include "support/UndoManager.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/EmptyState.h"
#include "views/filelist/FileListLayouts.h"
#include "views/filelist/NewNameKeys.h"
#include "views/filelist/layouts/ColumnsLayout.h"
#include "views/filelist/layouts/GridLayout.h"
#include "views/filelist/layouts/ListLayout.h"
#include "views/filelist/menus/BackgroundMenu.h"
#include "views/filelist/menus/RowMenu.h"
#include "views/filelist/rows/FileRow.h"
#include "views/filelist/rows/ItemCell.h"
#include "views/filelist/rows/RenameField.h"
#include "views/header/SelectionBar.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

FileList::FileList(WindowState& window, std::shared_ptr<PaneState> pane, WindowFocus& focus, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_pane(std::move(pane))
    , m_focus(focus)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAcceptDrops(true);
    Layouts::column(this);

    // Remembered so that isFocusedChanged is sent only when this pane gains or loses the slot, and
    // not when the focus moves between two other places.
    m_wasFocused = isFocused();
    connect(&focus, &WindowFocus::changed, this, [this] {
        followFocus();
        const bool focused = isFocused();
        if (focused != m_wasFocused) {
            m_wasFocused = focused;
            emit isFocusedChanged();
        }
    });
    connect(m_pane.get(), &PaneState::viewModeChanged, this, &FileList::viewModeChanged);
    connect(m_pane.get(), &PaneState::listingChanged, this, &FileList::chooseLayout);
    connect(m_pane.get(), &PaneState::selectionChanged, this, &FileList::selectionChanged);
    // The layouts draw the field while the pane renames; one that shows the
    // item nowhere (scrolled out of its built part, on no day of the month)
    // would leave the pane renaming with no field to type into, swallowing
    // the list's keys. Looked at once the layouts have had their turn.
    connect(m_pane.get(), &PaneState::renamingChanged, this, [this] {
        if (m_pane->renaming())
            QTimer::singleShot(0, this, &FileList::endUnshownRename);
    });
    ControlStyle::followTheme(this);
    // What is typed right after New Folder or New File names the new item.
    m_newNameKeys = new NewNameKeys(*m_pane, *this);
    // Runs before the selection bar exists, which is why chooseLayout() tests for it before
    // raising it.
    chooseLayout();
    // The selection bar floats over the layout's bottom edge; it is placed
    // after it has rebuilt itself for the new selection.
    m_selectionBar = new SelectionBar(m_window, m_pane, [this] { this->focus(); }, this);
    m_selectionBar->hide();
    m_barMotion = new QVariantAnimation(this);
    m_barMotion->setDuration(150);
    m_barMotion->setEasingCurve(QEasingCurve::OutCubic);
    // Each step of the animation places the bar again, and placeSelectionBar() reads the current
    // value from the animation.
    connect(m_barMotion, &QVariantAnimation::valueChanged, this, &FileList::placeSelectionBar);
    connect(m_barMotion, &QVariantAnimation::finished, this, [this] {
        // The animation also finishes after sliding in, and then the bar has to stay.
        if (!m_barShown)
            m_selectionBar->hide();
    });
    // Slots run in the order they were connected, so these connections have to come after the bar
    // has been constructed.
    connect(m_pane.get(), &PaneState::selectionChanged, this, &FileList::showSelectionBar);
    connect(m_pane.get(), &PaneState::itemsChanged, this, &FileList::showSelectionBar);
    connect(m_pane.get(), &PaneState::renamingChanged, this, &FileList::showSelectionBar);
    showSelectionBar();
}

// Left alone, the children would be deleted by the base class destructor, when the members of
// FileList are already gone.
FileList::~FileList()
{
    // The layouts call back into the host: they go while it is whole.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Layouts

FileList::Layout FileList::layoutFor(const PaneState& pane)
{
    const std::optional<Listing>& listing = pane.listing();
    // This page has its own layout, whatever view mode the pane has.
    if (listing && listing->kind.which() == Listing::Kind::Case::thisMac)
        return Layout::thisMac;
    const ViewMode mode = pane.viewMode();
    // Columns and table are used for real folders only, so a listing falls back to the list. The
    // pane's own view mode is left as it is, and the next folder gets its table or columns back.
    if (listing && (mode == ViewMode::columns || mode == ViewMode::table))
        return Layout::list;
    switch (mode) {
    case ViewMode::list:
        return Layout::list;
    case ViewMode::grid:
        return Layout::grid;
    case ViewMode::columns:
        return Layout::columns;
    case ViewMode::table:
        return Layout::table;
    }
    return Layout::list;
}

void FileList::chooseLayout()
{
    m_layout = layoutFor(*m_pane);
    const Layout shown = m_layout;
    // An existing layout is kept as long as the choice is the same. Going from a folder to the
    // Trash in list mode rebuilds nothing, but in table mode the table is replaced by the list.
    if (!m_content || shown != m_shownLayout) {
        m_shownLayout = shown;
        if (m_content) {
            // The old layout goes after the event that changed the mode.
            m_content->hide();
            m_content->deleteLater();
            // The empty state is a child of the old layout and is deleted with it, so the pointer
            // must not outlive this step.
            m_emptyState = nullptr;
        }
        switch (shown) {
        case Layout::grid: {
            auto* grid = new GridLayout(m_pane, layoutBrowser(), this);
            // The connection ends when the grid is deleted, so a later change of layout has
            // nothing to disconnect.
            connect(this, &FileList::isFocusedChanged, grid, &GridLayout::reload);
            m_content = grid;
            break;
        }
        case Layout::columns: {
            LayoutBrowser browser = layoutBrowser();
            // The callback may be called for a column after the host has gone, so it checks first
            // and then returns null.
            browser.makeEmptyState = [self = QPointer<FileList>(this)](QWidget* parent) -> QWidget* {
                return self ? new EmptyState(self->context(), parent) : nullptr;
            };
            auto* columns = new ColumnsLayout(m_pane, std::move(browser), this);
            connect(this, &FileList::isFocusedChanged, columns, &ColumnsLayout::focusChanged);
            m_content = columns;
            break;
        }
        default:
            // The table and the drives page come from their own folders.
            if (const FileListLayouts::Factory build = FileListLayouts::factory(shown))
                m_content = build(*this, this);
            else
                m_content = new ListLayout(*this, this);
            break;
        }
        // The cast relies on the vertical layout that Layouts::column() installed in the
        // constructor.
        static_cast<QVBoxLayout*>(QWidget::layout())->addWidget(m_content);
        // The empty state lies over the layout, centred; the columns lay it over
        // their current column; the table shows its header and "New" line instead.
        if (shown != Layout::columns && shown != Layout::table && shown != Layout::thisMac)
            m_emptyState = new EmptyState(context(), m_content);
        // A newly created child lies on top of its older siblings, so the bar has to be lifted
        // above the new layout.
        if (m_selectionBar)
            m_selectionBar->raise();
    }
    // The drives page has no empty state.
    if (m_emptyState)
        m_emptyState->setSuppressed(m_pane->viewMode() == ViewMode::columns || m_layout == Layout::thisMac);
}

LayoutBrowser FileList::layoutBrowser()
{
    // Each callback holds a weak pointer, because a layout or its views may call back while the
    // host is being destroyed; such a call does nothing or returns an empty answer.
    const QPointer<FileList> self(this);
    LayoutBrowser browser;
    browser.isFocused = [self] { return self && self->isFocused(); };
    browser.focus = [self] {
        if (self)
            self->focus();
    };
    // rename() only makes a function, which is called at once here; an absent name means the
    // rename was cancelled.
    browser.rename = [self](const FileItem& item, std::optional<QString> name) {
        if (self)
            self->rename(item)(name);
    };
    browser.drop = [self](const FileItem& item, const QStringList& urls) {
        if (self)
            self->drop(item)(urls);
    };
    browser.spring = [self](const FileItem& item) -> std::function<void()> {
        return self ? self->spring(item) : std::function<void()>();
    };
    // A view that is reused for another item keeps the behaviour it has, which takes over the new
    // item. Only a view met for the first time gets a new one, so filters do not pile up on it.
    browser.bindItem = [self](QWidget* view, const FileItem& item) {
        if (!self)
            return;
        // ItemBehaviour has no meta-object of its own: look it up by its C++ type.
        for (QObject* child : view->children()) {
            if (auto* behaviour = dynamic_cast<ItemBehaviour*>(child)) {
                behaviour->setItem(item);
                return;
            }
        }
        self->interactive(item, true, view);
    };
    browser.chrome = [self](QAbstractScrollArea* area) {
        if (self)
            new ScrollerChrome(*self, area);
    };
    browser.undoManager = [self]() -> UndoManager* { return self ? self->window().undoManager.data() : nullptr; };
    return browser;
}

void FileList::showSelectionBar()
{
    if (!m_selectionBar)
        return;
    // During a rename the bar makes way even though the item is still selected.
    const bool shows = !m_pane->selection().isEmpty() && !m_pane->renaming();
    // The bar stays in or out, but a different selection may change its size, so it is placed
    // again when shown.
    if (shows == m_barShown) {
        if (shows)
            placeSelectionBar();
        return;
    }
    m_barShown = shows;
    // Slides in from the bottom edge while fading in, and out the same way.
    const double from = m_barMotion->state() == QAbstractAnimation::Running ? m_barMotion->currentValue().toDouble()
                                                                           : (shows ? 0.0 : 1.0);
    // The current value was read before this, since a stopped animation no longer counts as
    // running. A bar that is 0.4 in when the selection is cleared therefore slides from 0.4 to 0
    // and does not jump to 1 first.
    m_barMotion->stop();
    // With no one to see the slide, the bar goes straight to its end state.
    if (!isVisible()) {
        m_selectionBar->setVisible(shows);
        placeSelectionBar();
        return;
    }
    // Only the way in shows the bar here; on the way out it stays visible until the animation's
    // finished handler hides it.
    if (shows) {
        m_selectionBar->show();
        m_selectionBar->raise();
    }
    m_barMotion->setStartValue(from);
    m_barMotion->setEndValue(shows ? 1.0 : 0.0);
    m_barMotion->start();
    placeSelectionBar();
}

void FileList::placeSelectionBar()
{
    if (m_selectionBar->isHidden())
        return;
    // Sets the resting position first. The offset below is added to it, so without this step the
    // offsets of successive frames would add up.
    m_selectionBar->placeIn(size());
    const double shown = m_barMotion->state() == QAbstractAnimation::Running ? m_barMotion->currentValue().toDouble()
                                                                            : (m_barShown ? 1.0 : 0.0);
    // The distance from the bar's top to the pane's bottom edge, which is how far it must move to
    // be out of sight. In a pane 600 high with the bar at 550 this is 50: at 0.5 shown the bar
    // sits at 575, at 0 it sits at 600.
    const int below = height() - m_selectionBar->y();
    m_selectionBar->move(m_selectionBar->x(), m_selectionBar->y() + qRound((1 - shown) * below));
    ControlStyle::setFade(m_selectionBar, shown);
}

FileListContext FileList::context()
{
    // Menus and empty states keep this context, so it refers to the host weakly but shares the
    // pane. Once the host is gone, focusing does nothing and the targets are just the item itself.
    QPointer<FileList> self(this);
    return FileListContext{m_window, m_pane,
                           [self] {
                               if (self)
                                   self->focus();
                           },
                           [self, pane = m_pane](const FileItem& item) {
                               return self ? self->targets(item) : QSet<QString>{item.url};
                           }};
}

ListLayout* FileList::listLayout() const
{
    // Null while another layout is shown.
    return qobject_cast<ListLayout*>(m_content);
}

void FileList::setListWidth(double width)
{
    if (width == m_listWidth)
        return;
    m_listWidth = width;
    emit listWidthChanged();
}

void FileList::setDropRow(std::optional<int> row)
{
    if (row == m_dropRow)
        return;
    m_dropRow = row;
    emit dropRowChanged();
}

// Focus

void FileList::focus()
{
    // Setting the slot brings the keyboard here through followFocus(). The tab is told as well, so
    // that commands for the active pane reach this one.
    m_focus.setValue(FocusTarget::pane(m_pane->id()));
    if (const std::shared_ptr<TabState> tab = m_window.activeTab())
        tab->activate(*m_pane);
}

bool FileList::isFocused() const
{
    return m_focus.value() == FocusTarget::pane(m_pane->id());
}

void FileList::followFocus()
{
    // Takes the keyboard only if the slot names this pane and it is not here already, and leaves
    // it to an open overlay. The hasFocus() test also ends the round trip with focusInEvent(),
    // which sets the slot.
    if (isFocused() && isVisible() && !hasFocus() && !m_window.isOverlayOpen())
        setFocus(Qt::OtherFocusReason);
}

void FileList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A focus given while the list was hidden was passed over, so it is taken up now.
    followFocus();
}

// The list shows its focus through the window's focus slot (its rows follow
// it), so the keyboard coming and going does not repaint the whole pane, as
// QWidget's own handlers would.
void FileList::focusInEvent(QFocusEvent*)
{
    m_focus.setValue(FocusTarget::pane(m_pane->id()));
}

void FileList::focusOutEvent(QFocusEvent* event)
{
    // Another window or a popup taking the keyboard leaves the slot as it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // If the slot already names another pane, it must not be wiped by the old one losing the
    // keyboard.
    if (isFocused())
        m_focus.setValue(std::nullopt);
}

// Watchers

void FileList::viewModeChanged()
{
    chooseLayout();
    // The active pane's list keeps the keyboard once the new layout stands.
    const std::shared_ptr<TabState> tab = m_window.activeTab();
    // Delayed until the current event is over, because replacing the layout can still move the
    // keyboard. The pane alone is compared, so in a split view the other list does not take it.
    if (tab && tab->activePane() == m_pane)
        QTimer::singleShot(0, this, [this] { focus(); });
}

void FileList::selectionChanged()
{
    // Quick Look follows the selection of the active pane alone.
    const std::shared_ptr<TabState> tab = m_window.activeTab();
    if (!tab || tab->activePane() != m_pane)
        return;
    QList<QString> urls;
    for (const FileItem& item : m_pane->selectedItems())
        urls.append(item.url);
    QuickLook::shared().follow(urls);
}

// Items

QSet<QString> FileList::targets(const FileItem& item) const
{
    const QSet<QString>& selection = m_pane->selection();
    // With A and B selected, a menu on B concerns both, while a menu on C concerns C alone and
    // leaves the selection as it is.
    return selection.contains(item.url) ? selection : QSet<QString>{item.url};
}

std::function<void()> FileList::spring(const FileItem& into) const
{
    // An empty function tells the caller that the item does not spring open: it is a file, or the
    // pane shows a listing.
    if (!into.isFolder || m_pane->listing())
        return {};
    // Holds the pane weakly, so a drag that is still hovering does not keep a closed pane alive.
    return [pane = std::weak_ptr<PaneState>(m_pane), destination = into.destination] {
        if (const std::shared_ptr<PaneState> shown = pane.lock())
            shown->navigate(destination, {});
    };
}

std::function<void(const QList<QString>&)> FileList::drop(const FileItem& onto) const
{
    // Dropping on a file means dropping into the folder that contains it.
    const QString destination = onto.isFolder ? onto.destination : m_pane->url();
    // The function captures the host directly, so it must not be kept longer than the list.
    return [this, destination](const QList<QString>& urls) { m_window.drop(urls, destination, *m_pane); };
}

std::function<void(const std::optional<QString>&)> FileList::rename(const FileItem& item) const
{
    // The function is kept by the rename field and may be called late, so it checks that the host
    // still exists. The cast is there only because the pointer has to allow changes.
    QPointer<FileList> self(const_cast<FileList*>(this));
    return [self, url = item.url](const std::optional<QString>& name) {
        if (!self)
            return;
        if (name)
            self->m_window.commitRename(url, *name, *self->m_pane);
        else
            self->m_pane->setRenaming(std::nullopt);
        // Both ways out of a rename, committed or cancelled, hand the keyboard back to the list.
        self->focus();
    };
}

void FileList::endUnshownRename()
{
    if (!m_pane->renaming() || !m_content)
        return;
    // A field that has finished but is not deleted yet does not count. Visibility is judged
    // relative to the layout, so a rename is not ended just because the window itself is hidden.
    const QList<RenameField*> fields = m_content->findChildren<RenameField*>();
    const bool shown = std::any_of(fields.cbegin(), fields.cend(), [this](const RenameField* field) {
        return !field->isFinished() && field->isVisibleTo(m_content);
    });
    // This sends renamingChanged once more, but the handler in the constructor then finds no
    // rename and stops.
    if (!shown)
        m_pane->setRenaming(std::nullopt);
}

FileList::ItemBehaviour* FileList::interactive(const FileItem& item, bool identified, QWidget* view)
{
    return new ItemBehaviour(*this, item, identified, view);
}

QList<QString> FileList::dragURLs(const FileItem& item) const
{
    // The same rule as targets(), but the result is a list in the order of the selected items,
    // which a set would not keep.
    if (!m_pane->selection().contains(item.url))
        return {item.url};
    QList<QString> urls;
    for (const FileItem& selected : m_pane->selectedItems())
        urls.append(selected.url);
    return urls;
}

void FileList::clickItem(const FileItem& item, Qt::KeyboardModifiers modifiers)
{
    focus();
    m_pane->click(item.url, modifiers);
}

void FileList::openItem(const FileItem& item)
{
    // The item alone is selected before opening. Without this, a double click with a modifier held
    // would open the rest of the selection too. Cursor and anchor follow, so the next arrow key or
    // range starts here.
    m_pane->setSelection({item.url});
    m_pane->setCursor(item.url);
    m_pane->setAnchor(item.url);
    m_pane->openSelection();
}

void FileList::backgroundClicked()
{
    focus();
    m_pane->setSelection({});
}

void FileList::showItemMenu(const FileItem& item, const QPoint& globalPos)
{
    auto* menu = new RowMenu(context(), item, this);
    // popup() returns at once, so the menu cannot live on the stack; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::aboutToHide, this, &FileList::refreshHoverLater);
    menu->popup(globalPos);
}

void FileList::showBackgroundMenu(const QPoint& globalPos)
{
    auto* menu = new BackgroundMenu(context(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::aboutToHide, this, &FileList::refreshHoverLater);
    menu->popup(globalPos);
}

void FileList::refreshHoverLater()
{
    // A popup takes the enter and leave events: rows and cells look where the pointer is once it has gone.
    QTimer::singleShot(0, this, [self = QPointer<FileList>(this)] {
        if (!self)
            return;
        for (FileRow* row : self->findChildren<FileRow*>())
            row->refreshHover();
        for (ItemCell* cell : self->findChildren<ItemCell*>())
            cell->refreshHover();
    });
}

void FileList::startDrag(const FileItem& item, QWidget* source)
{
    const QList<QString> urls = dragURLs(item);
    auto* data = new QMimeData;
    QList<QUrl> links;
    for (const QString& url : urls)
        links.append(QUrl::fromLocalFile(url));
    data->setUrls(links);
    // The drag owns the data, and Qt deletes the drag itself when it is done. exec() does not
    // return until the drag has ended.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    // Whatever the target reports, our own items are never removed here.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

QScrollArea* FileList::itemScroller(QWidget* content)
{
    // Created without a parent, so the caller has to put it into a layout or otherwise own it.
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Room below the last items, so they scroll clear of the selection bar.
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 56);
    stack->setSpacing(0);
    stack->addWidget(content);
    area->setWidget(holder);
    // Must come after setWidget(), which turns on the holder's background fill; the chrome turns
    // it off again.
    new ScrollerChrome(*this, area);
    // The scroll area is the receiver, so the connection ends when it is deleted and the captured
    // pointer is not used afterwards.
    connect(m_pane.get(), &PaneState::cursorChanged, area, [this, area] {
        const std::optional<QString>& cursor = m_pane->cursor();
        if (!cursor)
            return;
        // Finds the view by the URL that an identified ItemBehaviour stored on it. If no view
        // carries the cursor's URL, nothing scrolls.
        for (QWidget* child : area->widget()->findChildren<QWidget*>()) {
            if (child->property(itemURLProperty).toString() == *cursor) {
                // With margins of 0 the area scrolls by the least amount that brings the item into
                // view, and not at all if it is already there.
                area->ensureWidgetVisible(child, 0, 0);
                return;
            }
        }
    });
    return area;
}

// Item behaviour

FileList::ItemBehaviour::ItemBehaviour(FileList& browser, const FileItem& item, bool identified, QWidget* view)
    : QObject(view)
    , m_browser(&browser)
    , m_item(item)
    , m_identified(identified)
    , m_view(view)
{
    view->installEventFilter(this);
    // The item is already stored, so this call is there to put its URL on the view.
    setItem(item);
}

void FileList::ItemBehaviour::setItem(const FileItem& item)
{
    // A press begun on one item must not become a click on another when the view is reused. Fresh
    // data for the same URL leaves a running click or drag alone.
    if (m_item.url != item.url) {
        m_pressed = false;
        m_swallowRelease = false;
    }
    m_item = item;
    if (m_identified)
        m_view->setProperty(itemURLProperty, item.url);
}

bool FileList::ItemBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view || !m_browser)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The press is only noted, and the click comes with the release. Otherwise pressing one of
        // five selected items would reduce the selection to that one before all five could be
        // dragged.
        m_pressed = true;
        m_pressAt = mouse->position().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // Small movements still count as a click. With a start distance of 10, moving by 4 and 3
        // gives 7 and waits, while 7 and 5 gives 12 and starts the drag.
        if ((mouse->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Cleared before the drag starts, since it runs inside this call and a release arriving
        // afterwards must not click the item.
        m_pressed = false;
        m_swallowRelease = false;
        m_browser->startDrag(m_item, m_view);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A double click arrives as press, release, double click, release: the first release
        // selects, and the second is dropped here because the double click has already opened the
        // item.
        const bool click = m_pressed && !m_swallowRelease;
        m_pressed = false;
        m_swallowRelease = false;
        if (click)
            m_browser->clickItem(m_item, mouse->modifiers());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The first press of the pair was a click already; its second release is not.
        m_pressed = false;
        m_swallowRelease = true;
        m_browser->openItem(m_item);
        return true;
    }
    case QEvent::ContextMenu:
        m_browser->showItemMenu(m_item, static_cast<QContextMenuEvent*>(event)->globalPos());
        // Handled here, so the event does not go on to the scroll area and open the background
        // menu too.
        return true;
    default:
        return false;
    }
}

// Scroll chrome

FileList::ScrollerChrome::ScrollerChrome(FileList& browser, QAbstractScrollArea* area)
    : QObject(area)
    , m_browser(&browser)
{
    // The area, its viewport and its content stay unfilled, so the background painted by the list
    // shows through.
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    if (auto* scroll = qobject_cast<QScrollArea*>(area); scroll && scroll->widget())
        scroll->widget()->setAutoFillBackground(false);
    area->setMinimumWidth(0);
    // Mouse events on empty space arrive at the viewport. Left presses on items are taken by their
    // ItemBehaviour and so do not clear the selection here.
    area->viewport()->installEventFilter(this);
}

bool FileList::ScrollerChrome::eventFilter(QObject*, QEvent* event)
{
    // The filter belongs to the scroll area and can briefly outlast the list.
    if (!m_browser)
        return false;
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Clears the selection on the press and not on the release, unlike a click on an item, as
        // no drag starts from here.
        m_browser->backgroundClicked();
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        m_browser->showBackgroundMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return false;
}

// The pane as a whole

void FileList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background.color());
}

void FileList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar's place depends on the pane's size. A resize in the middle of a slide keeps the
    // progress reached so far.
    if (m_selectionBar)
        placeSelectionBar();
}

void FileList::contextMenuEvent(QContextMenuEvent* event)
{
    // Reached where no scroll area or item has taken the event, so those parts of the pane offer
    // the same menu.
    showBackgroundMenu(event->globalPos());
}

namespace {

// Only drops of local files that the source lets us take as a copy.

} // namespace

void FileList::dragEnterEvent(QDragEnterEvent* event)
{
    FileDragWatcher::acceptAsCopy(*event);
}

void FileList::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt asks again on each move, so the answer has to be the same as on entering.
    FileDragWatcher::acceptAsCopy(*event);
}

void FileList::dropEvent(QDropEvent* event)
{
    // Reported as a copy; the transfer decides between copying and moving.
    const QList<QString> urls = FileDragWatcher::takeAsCopy(*event);
    // A drop on the pane itself goes into the folder it shows; drops on single items go through
    // drop(), which may choose a subfolder. An empty list means there is nothing to transfer.
    if (!urls.isEmpty())
        m_window.drop(urls, m_pane->url(), *m_pane);
}
