/*
 * Draws a window's Shelf tray and the panel that slides out above it, and turns clicks and file
 * drops into changes of the process-wide Shelf. The items live in `Shelf::shared()`. Its signals
 * reset the list model, repaint the icons and run `relayout`, which sizes, shows or hides the
 * view. One animated value, `m_reveal`, drives the panel's fade, slide and presence, while
 * `m_isOpen` holds only the state being moved to. `trayRect` and `panelRect` are computed from the
 * view's current size, so the size has to be set before either is asked for. Copies and moves run
 * as coroutines that may outlive the view.
 */
#include "views/shelf/ShelfView.h"

#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "records/FileItem.h"
#include "services/fileops/Shelf.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/layout/PointerPosition.h"
#include "views/controls/style/ControlStyle.h"
#include "views/icons/FileIcon.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

constexpr qreal shelfTrayShadowOpacity = 0.22;
constexpr qreal shelfTrayShadowBlur = 14;
constexpr qreal shelfTrayShadowOffset = 6;
constexpr qreal shelfPanelShadowOpacity = 0.25;
constexpr qreal shelfPanelShadowBlur = 18;
constexpr qreal shelfPanelShadowOffset = 8;
constexpr qreal shelfChevronSize = 9;
constexpr qreal shelfRemoveSymbolSize = 9;
constexpr int shelfIconShiftX = 5;
constexpr int shelfIconShiftY = 2;
// How many pixels below its resting place the panel starts; `panelRect` shrinks this to 0 as the
// panel opens.
constexpr int shelfSlide = 12;
// The button strip's height. `relayout` and `panelRect` both add it to the rows, so it has to
// match the insets given to the buttons' layout.
constexpr int shelfButtonsHeight = PanelButtonStyle::minimumHeight + 2 * ShelfView::buttonsInset;

// Used both to measure the tray and to paint it. A different font in one of the two places would
// make the text miss the chevron.
QFont shelfTrayFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium);
}

// The panel's card: the elevated colour, the strong border, and a separator over the buttons.
class ShelfPanelCard : public QWidget {
public:
    explicit ShelfPanelCard(QWidget* parent) : QWidget(parent) { ControlStyle::followTheme(this); }
    // Set by `relayout` to the height of the list part, so the line falls in the one-pixel gap the
    // layout leaves above the buttons.
    int separatorY = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = rect();
        // The clip keeps the ends of the separator inside the card's rounded outline. It is lifted
        // again before the border, so that the border's smooth edge is not cut by it.
        painter.setClipPath(ControlStyle::continuousRect(card, ShelfView::panelRadius));
        ControlStyle::fillShape(painter, card, ShelfView::panelRadius, Theme::elevated);
        painter.fillRect(QRect(0, separatorY, width(), 1), Theme::border);
        painter.setClipping(false);
        ControlStyle::strokeInside(painter, card, ShelfView::panelRadius, Theme::borderStrong);
    }
};

// Awaits a landing and, while the tray is there, closes its panel when the Shelf is left empty.
QCoro::Task<> shelfViewLand(QPointer<ShelfView> view, std::shared_ptr<PaneState> pane, TransferMode mode,
                            QPointer<UndoManager> undo)
{
    // The parameters are held by value because the coroutine goes on after its caller has
    // returned. The shared pointer keeps the pane alive through the wait, whereas the view and the
    // undo manager are watched only weakly; the undo manager is read here, before the wait.
    QCoro::Task<QList<QString>> landing = Shelf::shared().land(pane->url(), mode, undo.data());
    const QList<QString> landed = co_await landing;
    if (!landed.isEmpty())
        pane->reveal(landed, false);
    // Checked after the wait, when the view may be gone and the Shelf may have changed. Items
    // still on the Shelf leave the panel open.
    if (view && Shelf::shared().items().isEmpty())
        view->setOpen(false);
}

// The entry an item is drawn with: as the Shelf last read it, else a plain
// document of its name until the read answers (drawing never waits on a file).
FileItem shelfEntry(const QString& url)
{
    if (std::optional<FileItem> read = Shelf::shared().entry(url))
        return *read;
    FileItem unread;
    unread.url = url;
    unread.destination = url;
    unread.name = Paths::fileName(url);
    return unread;
}

} // namespace

// ShelfListModel

ShelfListModel::ShelfListModel(QObject* parent) : QAbstractListModel(parent), m_items(Shelf::shared().items())
{
    connect(&Shelf::shared(), &Shelf::itemsChanged, this, [this] {
        // The model keeps its own copy of the items, so that the row count changes only between
        // these two calls. Reading the Shelf directly in `rowCount` would change the rows before
        // the list had been told.
        beginResetModel();
        m_items = Shelf::shared().items();
        endResetModel();
    });
    // The rows draw their entries once read.
    connect(&Shelf::shared(), &Shelf::entriesChanged, this, [this] {
        // With no items the last row would be -1, which gives an invalid index.
        if (!m_items.isEmpty())
            emit dataChanged(index(0), index(int(m_items.size()) - 1));
    });
}

// A flat list: only the invalid root index has rows, and an item has no children.
int ShelfListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

// The full url is returned for display as well as for `Qt::UserRole`, from which `ShelfRow` works.
// Accessibility tools get the bare file name.
QVariant ShelfListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::UserRole)
        return m_items[index.row()];
    if (role == Qt::AccessibleTextRole)
        return Paths::fileName(m_items[index.row()]);
    return {};
}

// ShelfRow

QRect ShelfRow::removeRect(const QRect& rect)
{
    // `QRect::right()` is the last pixel inside the rectangle, hence the + 1. For a row at x 0
    // that is 308 wide, right is 307 and the button starts at 307 - 8 - 18 + 1 = 282, at (36 - 18)
    // / 2 = 9 below the top. The height comes from `rowHeight`, not from `rect`.
    return {rect.right() - inset - removeSide + 1, rect.top() + (rowHeight - removeSide) / 2, removeSide, removeSide};
}

void ShelfRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString url = index.data(Qt::UserRole).toString();
    QRect row = option.rect;
    // The item's rectangle includes the one-pixel spacing from `sizeHint`. Cutting it to 36 keeps
    // the gap between rows free of the hover colour. `editorEvent` and `helpEvent` make the same
    // cut, so that the button is hit where it is drawn.
    row.setHeight(rowHeight);
    const bool hovering = option.state.testFlag(QStyle::State_MouseOver);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (hovering)
        ControlStyle::fillShape(*painter, row, ControlStyle::themeRadius(), Theme::hover);
    const QRectF icon(row.left() + inset, row.top() + (rowHeight - iconSize) / 2.0, iconSize, iconSize);
    FileIcon::paintSymbol(*painter, icon, shelfEntry(url));

    const double fontSize = ControlStyle::themeFontSize();
    const QFont nameFont = ControlStyle::font(fontSize);
    const QFont folderFont = ControlStyle::font(fontSize - 2, QFont::Medium);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics folderMetrics(folderFont);
    const int left = int(icon.right()) + 8;
    // The text gives way to the remove button only under the pointer. In a row 308 wide from x 0,
    // the text starts at 8 + 16 + 8 = 32 and ends at 295, or at 277 while hovered, which leaves 5
    // pixels before the button at 282.
    const int right = row.right() - inset - (hovering ? removeSide + 4 : 4);
    // A very narrow row would give a negative width; it becomes 0 instead.
    const int width = std::max(0, right - left);
    const int textHeight = nameMetrics.height() + folderMetrics.height();
    // The two lines are centred as one block, so the row stays balanced when the theme's font size
    // changes.
    const int top = row.top() + (rowHeight - textHeight) / 2;
    painter->setFont(nameFont);
    painter->setPen(Theme::text);
    painter->drawText(QRect(left, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      ControlStyle::elided(Paths::fileName(url), QFontMetricsF(nameMetrics), Qt::ElideMiddle, width));
    painter->setFont(folderFont);
    painter->setPen(Theme::textTertiary);
    // Cut at the start, because the end of a path, the nearest folder, tells items apart best.
    painter->drawText(QRect(left, top + nameMetrics.height(), width, folderMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      ControlStyle::elided(PaletteState::abbreviate(Paths::parent(url)), QFontMetricsF(folderMetrics), Qt::ElideLeft, width));
    if (hovering)
        ControlStyle::drawSymbol(*painter, QStringLiteral("xmark"), QRectF(removeRect(row)).center(), shelfRemoveSymbolSize,
                                 Theme::textTertiary);
    painter->restore();
}

// The spacing is part of the item's height rather than the list's own spacing; `relayout` and
// `panelRect` count on the same 37 pixels per item.
QSize ShelfRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight + rowSpacing};
}

bool ShelfRow::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Returning false leaves the event to the list's usual handling. Only a left release on the
    // remove button is taken.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QRect row = option.rect;
    row.setHeight(rowHeight);
    if (mouse->button() != Qt::LeftButton || !removeRect(row).contains(mouse->position().toPoint()))
        return false;
    // Taken off on the next turn, once the list has finished with this event.
    const QString url = index.data(Qt::UserRole).toString();
    // The lambda carries the url and not the index, since the rows may have changed by the time
    // the queued call runs.
    QMetaObject::invokeMethod(&Shelf::shared(), [url] { Shelf::shared().remove(url); }, Qt::QueuedConnection);
    return true;
}

bool ShelfRow::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QRect row = option.rect;
    row.setHeight(rowHeight);
    if (event->type() == QEvent::ToolTip && removeRect(row).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Take off the Shelf"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ShelfView

ShelfView::ShelfView(WindowState& window, QWidget* parent)
    : QWidget(parent)
    , m_window(&window)
    , m_animation(new QVariantAnimation(this))
    , m_panel(new ShelfPanelCard(this))
    , m_list(new QListView(m_panel))
    , m_model(new ShelfListModel(this))
    , m_trayShadow(trayRadius, shelfTrayShadowOpacity, shelfTrayShadowBlur, shelfTrayShadowOffset)
    , m_panelShadow(panelRadius, shelfPanelShadowOpacity, shelfPanelShadowBlur, shelfPanelShadowOffset)
{
    setAcceptDrops(true);
    setToolTip(trayTooltip());
    // The view paints just the cards and their shadows, so Qt must not fill the rest of its
    // rectangle first.
    setAttribute(Qt::WA_NoSystemBackground);

    m_list->setModel(m_model);
    // `setItemDelegate` does not take ownership; the list owns the delegate as its parent.
    m_list->setItemDelegate(new ShelfRow(m_list));
    // Holds because `sizeHint` gives the same height for every row. Rows of differing heights
    // would need this turned off.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list and its viewport stay unfilled, so that the card painted by `ShelfPanelCard` shows
    // behind the rows.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAttribute(Qt::WA_Hover);
    m_list->viewport()->setAttribute(Qt::WA_Hover);

    auto* clear = new PanelButton(QStringLiteral("Clear"), false, m_panel);
    auto* copyHere = new PanelButton(QStringLiteral("Copy Here"), false, m_panel);
    auto* moveHere = new PanelButton(QStringLiteral("Move Here"), true, m_panel);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        // An empty Shelf hides the view but leaves `m_isOpen` as it was. Without the
        // `setOpen(false)` that follows, the panel would stand open again when the next file
        // arrives.
        Shelf::shared().setItems({});
        setOpen(false);
    });
    connect(copyHere, &QAbstractButton::clicked, this, [this] { land(TransferMode::copy); });
    connect(moveHere, &QAbstractButton::clicked, this, [this] { land(TransferMode::move); });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(buttonsInset, buttonsInset, buttonsInset, buttonsInset);
    buttons->setSpacing(buttonsSpacing);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(copyHere);
    buttons->addWidget(moveHere);
    auto* column = Layouts::column(m_panel);
    auto* listBox = new QVBoxLayout;
    listBox->setContentsMargins(listInset, listInset, listInset, listInset);
    listBox->addWidget(m_list);
    column->addLayout(listBox);
    // Room for the separator, and the 1 that is added to the panel's height in `relayout` and
    // `panelRect`.
    column->addSpacing(1);
    column->addLayout(buttons);
    // Fades the card with its list and buttons as one picture. The panel's shadow lies outside
    // that widget, so `paintEvent` fades it separately with the same value.
    auto* fade = new QGraphicsOpacityEffect(m_panel);
    fade->setOpacity(1);
    m_panel->setGraphicsEffect(fade);

    m_animation->setDuration(openAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant& value) {
        // Stored before `relayout`, which reads it to place the panel and to decide whether it
        // shows at all.
        m_reveal = value.toReal();
        fade->setOpacity(m_reveal);
        relayout();
    });
    // The rows slid under a pointer that may have rested meanwhile.
    connect(m_animation, &QVariantAnimation::finished, this, &ShelfView::refreshHover);

    // `m_model` was built earlier and so connected to this signal first. Qt calls slots in the
    // order of connection, so the rows are already reset when the panel is resized.
    connect(&Shelf::shared(), &Shelf::itemsChanged, this, &ShelfView::relayout);
    connect(&Shelf::shared(), &Shelf::entriesChanged, this, qOverload<>(&QWidget::update));
    // The tray is as wide as its text in the theme's font, so a theme change needs a new layout
    // and not just a repaint.
    ControlStyle::followTheme(this, [this] { relayout(); });
    relayout();
}

QString ShelfView::trayTooltip()
{
    return QStringLiteral("The Shelf: gather files from anywhere, then copy or move them here at once (Ctrl+Alt+S adds the selection)");
}

QString ShelfView::trayText() const
{
    return QStringLiteral("Shelf · ") + QString::number(Shelf::shared().items().size());
}

// Finds a button by its exact title, such as "Copy Here", and returns null when none has it.
// Changing a title in the constructor changes what callers must ask for.
PanelButton* ShelfView::button(const QString& title) const
{
    for (PanelButton* candidate : m_panel->findChildren<PanelButton*>())
        if (candidate->text() == title)
            return candidate;
    return nullptr;
}

void ShelfView::setOpen(bool open)
{
    if (m_isOpen == open)
        return;
    m_isOpen = open;
    m_animation->stop();
    // Starts from the present value, so a click during the movement turns the panel round where it
    // is, without a jump. If it is 0.4 open when closed, it runs from 0.4 to 0.
    m_animation->setStartValue(m_reveal);
    m_animation->setEndValue(open ? 1.0 : 0.0);
    m_animation->start();
    update();
}

// Goes through `relayout` and not only `update`, because being a drop target is itself a reason
// for the tray to show while the Shelf is empty.
void ShelfView::setDropTarget(bool target)
{
    if (m_isDropTarget == target)
        return;
    m_isDropTarget = target;
    relayout();
}

void ShelfView::land(TransferMode mode)
{
    // The window is held by a weak pointer and may be gone. With no window, tab or pane, or with a
    // pane showing a listing, nothing is started.
    if (!m_window)
        return;
    const std::shared_ptr<TabState> tab = m_window->activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    if (!pane || pane->listing())
        return;
    // Its end closes the panel only while the tray is there.
    m_landings.run(shelfViewLand(this, pane, mode, m_window->undoManager));
}

// Kept free on all four sides of the view, so that neither card's shadow is cut off at the
// widget's edge. The panel's shadow sets the amount for both.
int ShelfView::margin() const
{
    return m_panelShadow.reach() + int(shelfPanelShadowOffset);
}

// The parts from left to right, in the order `paintEvent` draws them; a change to one needs the
// other. The fixed parts come to 12 + 30 + 8 + 8 + 12 = 70, plus text and chevron. Three icons of
// 18 pixels, shifted by 5 each, take 28 of the stack's 30.
int ShelfView::trayWidth() const
{
    const QFontMetrics metrics(shelfTrayFont());
    const int chevron = int(std::ceil(ControlStyle::symbolSide(shelfChevronSize)));
    return trayInset + iconStackWidth + traySpacing + metrics.horizontalAdvance(trayText()) + traySpacing + chevron + trayInset;
}

// Measured from the lower right corner, so the tray keeps its place against that corner when the
// view grows upwards and to the left for the panel.
QRect ShelfView::trayRect() const
{
    const int m = margin();
    const int w = trayWidth();
    return {width() - m - w, height() - m - trayHeight, w, trayHeight};
}

QRect ShelfView::panelRect() const
{
    if (m_reveal <= 0)
        return {};
    const int m = margin();
    const qsizetype count = Shelf::shared().items().size();
    // Three items need 3 * 37 + 12 = 123 pixels; seven would need 271 and are held to 260, beyond
    // which the list scrolls. The product is taken in 64 bits before it is capped. `relayout`
    // repeats this sum for the view's height, and the two must agree.
    const int rows = int(std::min<qint64>(qint64(count) * (ShelfRow::rowHeight + ShelfRow::rowSpacing) + 2 * listInset,
                                          listMaximumHeight));
    const int height = rows + 1 + shelfButtonsHeight;
    // From 12 pixels down when just appearing, through 6 at half, to 0 when open. Fully open, the
    // panel's top lies exactly one margin below the view's top.
    const int slide = int(std::lround((1 - m_reveal) * shelfSlide));
    const QRect tray = trayRect();
    return {this->width() - m - panelWidth, tray.top() - panelSpacing - height + slide, panelWidth, height};
}

// Brings size, visibility and child geometry in line with the Shelf and `m_reveal`. It runs on
// every animation step as well as on changes of items, drop state and theme, so it must stay cheap
// and repeatable.
void ShelfView::relayout()
{
    const bool shows = !Shelf::shared().items().isEmpty() || m_isDropTarget;
    if (!shows) {
        // Hidden explicitly, so that showing the window does not show it.
        const bool wasShown = !isHidden();
        hide();
        if (wasShown)
            emit resized();
        return;
    }
    const int m = margin();
    const bool panelShows = m_reveal > 0;
    // The panel counts as soon as `m_reveal` is above 0, so the view has its full size from the
    // first step and only the panel inside it moves. On closing, it shrinks once the value reaches
    // 0.
    const int w = std::max(trayWidth(), panelShows ? panelWidth : 0) + 2 * m;
    int h = trayHeight + 2 * m;
    if (panelShows) {
        const qsizetype count = Shelf::shared().items().size();
        const int rows = int(std::min<qint64>(qint64(count) * (ShelfRow::rowHeight + ShelfRow::rowSpacing) + 2 * listInset,
                                              listMaximumHeight));
        h += panelSpacing + rows + 1 + shelfButtonsHeight;
    }
    const QSize before = size();
    // Must come before `panelRect`, which works from the view's width and height; the old size
    // would misplace the panel.
    setFixedSize(w, h);
    m_panel->setVisible(panelShows);
    if (panelShows) {
        const QRect panel = panelRect();
        m_panel->setGeometry(panel);
        // Takes the button strip and the separator off again. With three items this gives 123: the
        // list gets 123 - 12 = 111, the line is drawn at y 123 and the buttons start at 124.
        const int rows = panel.height() - 1 - shelfButtonsHeight;
        static_cast<ShelfPanelCard*>(m_panel)->separatorY = rows;
        m_list->setFixedHeight(std::max(0, rows - 2 * listInset));
    }
    // Read before `show`, so that a reappearance at an unchanged size is still reported through
    // `resized`.
    const bool wasHidden = isHidden();
    if (wasHidden)
        show();
    update();
    if (wasHidden || before != size())
        emit resized();
    // Rows taken off or added move the others under the pointer, once they are laid out.
    if (panelShows && m_animation->state() != QAbstractAnimation::Running)
        QMetaObject::invokeMethod(this, &ShelfView::refreshHover, Qt::QueuedConnection);
}

// Called when the animation ends, and queued from `relayout` while none is running. Being queued,
// it acts after the list has placed its rows.
void ShelfView::refreshHover()
{
    // The window system tells of no row that moves under a still pointer or
    // away from it: the list hears where the pointer is now, as if it moved.
    QWidget* viewport = m_list->viewport();
    if (!m_panel->isVisible())
        return;
    const QPoint global = PointerPosition::global();
    if (PointerPosition::isOver(*viewport)) {
        const QPointF local = viewport->mapFromGlobal(global);
        // `sendEvent` delivers at once and does not take ownership, so the event can live on the
        // stack.
        QHoverEvent move(QEvent::HoverMove, local, global, local);
        QCoreApplication::sendEvent(viewport, &move);
    } else {
        // The position (-1, -1) lies outside the viewport, so no row keeps its hover colour.
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), global, QPointF(-1, -1));
        QCoreApplication::sendEvent(viewport, &leave);
    }
}

void ShelfView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect panel = panelRect();
    if (!panel.isEmpty()) {
        // The shadow follows the panel's fade. The opacity is put back to 1 at once, since the
        // tray is drawn with the same painter and must stay solid.
        painter.setOpacity(m_reveal);
        m_panelShadow.paint(painter, panel, devicePixelRatioF());
        painter.setOpacity(1);
    }
    const QRect tray = trayRect();
    m_trayShadow.paint(painter, tray, devicePixelRatioF());
    ControlStyle::fillShape(painter, tray, trayRadius, Theme::elevated);
    if (m_isDropTarget)
        ControlStyle::strokeInside(painter, tray, trayRadius, Theme::accent, 1.5);
    else
        ControlStyle::strokeInside(painter, tray, trayRadius, Theme::borderStrong, 1);

    // The icons of the first three items, each later one 5 right and 2 up, drawn over the earlier.
    const QList<QString>& items = Shelf::shared().items();
    const int stackLeft = tray.left() + trayInset;
    // Later icons overlap earlier ones. The bound also covers an empty Shelf, where a tray shown
    // as a drop target has no icons.
    for (int i = 0; i < std::min<qsizetype>(3, items.size()); ++i) {
        const QRectF frame(stackLeft + shelfIconShiftX * i, tray.center().y() - trayIconSize / 2.0 - shelfIconShiftY * i,
                           trayIconSize, trayIconSize);
        FileIcon::paintSymbol(painter, frame, shelfEntry(items[i]));
    }
    const QFont font = shelfTrayFont();
    const QFontMetrics metrics(font);
    const int textLeft = stackLeft + iconStackWidth + traySpacing;
    const int textWidth = metrics.horizontalAdvance(trayText());
    painter.setFont(font);
    painter.setPen(Theme::text);
    painter.drawText(QRect(textLeft, tray.top(), textWidth + 1, tray.height()), Qt::AlignLeft | Qt::AlignVCenter, trayText());
    const qreal chevron = ControlStyle::symbolSide(shelfChevronSize);
    ControlStyle::drawSymbol(painter, m_isOpen ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"),
                             QPointF(textLeft + textWidth + traySpacing + chevron / 2, tray.center().y()), shelfChevronSize,
                             Theme::textTertiary);
}

bool ShelfView::event(QEvent* event)
{
    // Only the tray shows the tooltip; the shadows around the cards show nothing.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!ControlStyle::continuousRect(trayRect(), trayRadius).contains(help->pos())) {
            // Returning here keeps `QWidget::event` from showing the view's own tooltip. The
            // ignored event lets Qt offer it to the parent widget.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
    }
    return QWidget::event(event);
}

void ShelfView::mousePressEvent(QMouseEvent* event)
{
    // Remembers whether the press began on the tray's rounded shape. The event is accepted
    // anywhere on the view, so a press on a shadow does not fall through to the parent.
    m_pressedTray = event->button() == Qt::LeftButton
        && ControlStyle::continuousRect(trayRect(), trayRadius).contains(event->position());
    event->accept();
}

void ShelfView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both press and release on the tray; dragging off it before letting go cancels.
    const bool click = m_pressedTray && ControlStyle::continuousRect(trayRect(), trayRadius).contains(event->position());
    m_pressedTray = false;
    event->accept();
    if (click)
        setOpen(!m_isOpen);
}

namespace {

// True when at least one url is a local file. A drag of web links alone is refused, and so is one
// without urls.
bool shelfCarriesFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

void ShelfView::dragEnterEvent(QDragEnterEvent* event)
{
    // Files that enter over a shadow are accepted as a drag but do not light up the tray.
    const bool over = shelfCarriesFiles(event->mimeData())
        && ControlStyle::continuousRect(trayRect(), trayRadius).contains(event->position());
    // Entering anywhere keeps the drag coming; only the tray takes the drop.
    if (shelfCarriesFiles(event->mimeData()))
        event->acceptProposedAction();
    setDropTarget(over);
}

void ShelfView::dragMoveEvent(QDragMoveEvent* event)
{
    const bool over = shelfCarriesFiles(event->mimeData())
        && ControlStyle::continuousRect(trayRect(), trayRadius).contains(event->position());
    if (over)
        event->acceptProposedAction();
    else
        event->ignore();
    setDropTarget(over);
}

void ShelfView::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropTarget(false);
}

void ShelfView::dropEvent(QDropEvent* event)
{
    const bool over = ControlStyle::continuousRect(trayRect(), trayRadius).contains(event->position());
    // No leave event follows a drop, so the highlight is cleared here, before the early return for
    // a drop that is refused.
    setDropTarget(false);
    if (!over || !shelfCarriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    // A mixed drop keeps its local files: two files and a web link give two paths, in the order
    // they were dropped.
    QList<QString> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    Shelf::shared().add(paths);
    event->acceptProposedAction();
}
