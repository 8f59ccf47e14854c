/*
 * Lays out one card per file plus a closing "New" card, and paints their grounds, names, outlines
 * and shadows. GalleryView keeps the items and columns and answers the tiled base class's
 * questions by index, where the index just past the last item stands for the "New" card. Changes
 * of selection, renaming, cut files, width or theme end in reload(), and updateCell() gathers an
 * item's state afresh and hands it to GalleryCard::set(). Heights are worked out from the data in
 * itemHeight(), without a card, so the sums in GalleryCard::height() and sizeHint() belong
 * together. Shadows are painted by the view on its viewport, since they reach beyond the cards'
 * own rectangles.
 */
#include "views/database/GalleryView.h"

#include "model/pane/PaneState.h"
#include "services/fileops/Clipboard.h"
#include "services/themes/Theme.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/database/BoardView.h"
#include "views/database/GalleryCover.h"
#include "views/database/NameCell.h"
#include "views/filelist/rows/RenameField.h"
#include "views/icons/FileIcon.h"
#include "views/properties/OptionChip.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>
#include <utility>

namespace {

// Stands among the items' urls as a cell identity, so it must not equal one of them; identity()
// hands it out and newCard() looks it up.
const QString newCardIdentity = QStringLiteral("\n new");

QFont galleryNameFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium);
}

// At least 16, the icon's side, so that a small theme font can't make the name line shorter than
// the icon beside it.
int galleryNameHeight()
{
    return std::max(16, QFontMetrics(galleryNameFont()).height());
}

// A row of card values: the taller of its small text and an option chip.
int galleryRowHeight()
{
    return std::max(QFontMetrics(ControlStyle::font(ControlStyle::themeFontSize() - 1)).height(), OptionChip::chipHeight);
}

// The card's outline, over the cover and the details.
class GalleryCardOutline : public QWidget {
public:
    explicit GalleryCardOutline(GalleryCard* card) : QWidget(card), m_card(card)
    {
        // The outline covers the whole card, so without this it would take the clicks and hover
        // meant for the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const auto [width, colour] = m_card->outline();
        const QRectF box = rect();
        // The key carries width and colour because the cached picture is reused for an equal key;
        // anything else that comes to affect the stroke has to join it.
        ControlStyle::drawCached(painter, QPointF(), box.size(),
                                 QStringLiteral("gallery-outline:%1:%2").arg(width).arg(colour.rgba(), 8, 16),
                                 [&](QPainter& offscreen) {
                                     ControlStyle::strokeInside(offscreen, box, GalleryCard::radius, colour, width);
                                 });
    }

private:
    GalleryCard* m_card;
};

} // namespace

// MARK: - Card

GalleryCard::GalleryCard(const LayoutBrowser& browser, const FileItem& item, QWidget* parent)
    : HoverWidget(parent)
    , m_browser(browser)
    , m_item(item)
{
    m_cover = new GalleryCover(item, this);
    m_icon = new FileIcon(item, 16, this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_properties = new CardProperties(this);
    m_properties->hide();
    m_outline = new GalleryCardOutline(this);
    // The binding is made for one item, so set() repeats it when the card takes another.
    if (browser.bindItem)
        browser.bindItem(this, item);
    tollinTooltip(this, item.name);
}

QString GalleryCard::title() const
{
    return NameCell::displayName(m_item);
}

// Decides where the name starts: 10 + 16 + 6 = 32 from the left with an icon, 10 without.
bool GalleryCard::showsIcon() const
{
    return !NameCell::isMarkdownNote(m_item);
}

// Selection goes before hover: a selected card keeps its 2 wide outline under the pointer, and
// focus changes only its colour.
std::pair<qreal, QColor> GalleryCard::outline() const
{
    if (m_state.isSelected)
        return {2, m_state.isFocused ? Theme::accent.color() : Theme::borderStrong.color()};
    return {1, isHovering() ? Theme::borderStrong.color() : Theme::border.color()};
}

// Static, so that the view can measure entries that have no card. With a 16 high name and no rows
// it gives 140 + 20 + 16 = 176. set() sizes the built card by sizeHint(), so a change to this sum
// belongs there too.
int GalleryCard::height(int rows)
{
    int height = GalleryCover::coverHeight + 2 * padding + galleryNameHeight();
    if (rows > 0)
        height += spacing + rows * galleryRowHeight() + (rows - 1) * CardProperties::rowSpacing;
    return height;
}

QSize GalleryCard::sizeHint() const
{
    int height = GalleryCover::coverHeight + 2 * padding
        + std::max(galleryNameHeight(), m_rename ? m_rename->sizeHint().height() : 0);
    if (!m_properties->shownRows().isEmpty())
        height += spacing + m_properties->sizeHint().height();
    return QSize(width(), height);
}

void GalleryCard::set(const FileItem& item, const QList<PropertyColumn>& columns, State state, int width)
{
    if (!(item == m_item)) {
        // A new url means the card now stands for another file, so the old hover is dropped; a
        // change to the same file keeps it.
        if (item.url != m_item.url)
            setHovering(false);
        m_item = item;
        m_cover->setItem(item);
        m_icon->setItem(item);
        tollinTooltip(this, item.name);
        if (m_browser.bindItem)
            m_browser.bindItem(this, item);
    }
    m_icon->setVisible(showsIcon());
    m_properties->set(item, columns);
    // Comes before the size is taken, as sizeHint() and place() both read m_rename.
    BoardCard::followRename(m_rename, state.isRenaming, m_browser, item, this);
    // Compares with the previous state, so it has to run before m_state is assigned.
    if (state.isFaded != m_state.isFaded || !isVisible())
        ControlStyle::setFade(this, state.isFaded ? 0.5 : 1.0);
    m_state = state;
    resize(width, sizeHint().height());
    // Called directly because a resize to the same size sends no resize event, while the icon or
    // rename field may still have changed.
    place();
    update();
    m_outline->update();
}

void GalleryCard::place()
{
    m_outline->setGeometry(rect());
    // Keeps the outline above its sibling widgets, including a rename field added after it.
    m_outline->raise();
    m_cover->setGeometry(0, 0, width(), GalleryCover::coverHeight);
    const int top = GalleryCover::coverHeight + padding;
    const int name = std::max(galleryNameHeight(), m_rename ? m_rename->sizeHint().height() : 0);
    int left = padding;
    if (showsIcon()) {
        m_icon->move(left, top + (name - 16) / 2);
        left += 16 + spacing;
    }
    if (m_rename)
        m_rename->setGeometry(left, top, width() - left - padding, name);
    m_properties->setGeometry(padding, top + name + spacing, width() - 2 * padding, m_properties->sizeHint().height());
}

void GalleryCard::resizeEvent(QResizeEvent*)
{
    place();
}

void GalleryCard::hoverChanged()
{
    m_outline->update();
    // The shadow deepens on hover and is painted by the parent, outside this card's rectangle, so
    // the parent has to repaint as well.
    if (parentWidget())
        parentWidget()->update();
}

void GalleryCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // The details' ground; the cover draws itself above it, clipped by the rounding drawn over its corners.
    const QColor ground = Theme::elevated.color();
    ControlStyle::drawCached(painter, QPointF(), box.size(), QStringLiteral("gallery-card:%1").arg(ground.rgba(), 8, 16),
                             [&](QPainter& offscreen) { ControlStyle::fillShape(offscreen, box, radius, ground); });
    painter.fillRect(QRectF(0, GalleryCover::coverHeight - 1, width(), 1), Theme::border.color());
    // The rename field takes the name's place while it exists. The left edge repeats the sum in
    // place(), so the two must change together.
    if (!m_rename) {
        const int top = GalleryCover::coverHeight + padding;
        const qreal left = showsIcon() ? padding + 16 + spacing : padding;
        painter.setFont(galleryNameFont());
        painter.setPen(Theme::text.color());
        const QRectF line(left, top, width() - left - padding, galleryNameHeight());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         ControlStyle::elided(title(), QFontMetricsF(galleryNameFont()), Qt::ElideMiddle, line.width()));
    }
}

// MARK: - New card

GalleryNewCard::GalleryNewCard(QWidget* parent)
    : HoverButton(parent)
{
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // The label is only painted, so assistive tools get the button's name from here.
    setAccessibleName(QStringLiteral("New"));
}

void GalleryNewCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (isHovering())
        ControlStyle::fillShape(painter, box, GalleryCard::radius, Theme::hover.color());
    QPen dashed(Theme::border.color(), 1);
    dashed.setDashPattern({4, 3});
    // Qt's default square cap would lengthen each dash by half the pen at both ends, turning 4 on
    // and 3 off into 5 and 2.
    dashed.setCapStyle(Qt::FlatCap);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards keeps the whole 1 wide stroke inside the widget; the radius shrinks by
    // the same amount so the corner stays parallel to the card's.
    painter.drawPath(ControlStyle::continuousRect(box.adjusted(0.5, 0.5, -0.5, -0.5), GalleryCard::radius - 0.5));
    const QColor colour = Theme::textTertiary.color();
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize());
    const qreal side = ControlStyle::symbolSide(16);
    const qreal text = QFontMetricsF(font).height();
    // Centres symbol, gap and label as one block: with a side of 16 and text 18 high, (192 − 16 −
    // 6 − 18) ÷ 2 = 76.
    const qreal top = (height() - side - 6 - text) / 2;
    ControlStyle::drawSymbol(painter, QStringLiteral("plus"), QPointF(width() / 2.0, top + side / 2), 16, colour);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, top + side + 6, width(), text), Qt::AlignCenter, QStringLiteral("New"));
}

// MARK: - Gallery

GalleryView::GalleryView(PaneState& pane, LayoutBrowser browser, NewItem newItem, QWidget* parent)
    : TiledView(parent)
    , m_pane(pane)
    , m_browser(std::move(browser))
    , m_newItem(std::move(newItem))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One change can carry both flags. Cards hold a copy of their selection state, so they need a
    // reload; a cursor move only scrolls.
    connect(&pane.selectionModel(), &PaneSelection::changed, this, [this](PaneSelection::Fields fields) {
        if (fields & PaneSelection::Field::selection)
            reload();
        if (fields & PaneSelection::Field::cursor)
            revealCursor();
    });
    connect(&pane, &PaneState::renamingChanged, this, &TiledView::reload);
    connect(&Clipboard::shared(), &Clipboard::cutURLsChanged, this, &TiledView::reload);
    connect(this, &TiledView::viewportWidthChanged, this, [this](int width) {
        // Stored first, as relayout() computes columns and cell width from it.
        m_width = width;
        relayout();
        reload();
    });
    if (m_browser.chrome)
        m_browser.chrome(this);
    // The theme's font size enters the card heights, so new metrics are needed and not just a
    // repaint.
    ControlStyle::followTheme(this, [this] {
        relayout();
        reload();
    });
    // The width is still 0 here, which gives one column and a cell width held at 1 until the
    // viewport reports its own.
    relayout();
}

// A width of 700 gives 684 ÷ 222 = 3.08, so 3 columns; the second column appears at 460. The
// finite check comes before the cast, because converting infinity or NaN to int is undefined.
int GalleryView::columnCount(double width)
{
    const double columns = std::trunc((width - 2 * padding + spacing) / (minimum + spacing));
    return std::isfinite(columns) && columns >= 2 ? int(columns) : 1;
}

void GalleryView::setInputs(const QList<PropertyColumn>& columns, const QList<FileItem>& items)
{
    m_columns = columns;
    m_items = items;
    m_index.clear();
    m_index.reserve(items.size());
    for (int i = 0; i < items.size(); ++i)
        m_index.insert(items[i].url, i);
    // itemCount() reads m_items, so the section is made after the items are stored. Three files
    // make four cells, the last being the "New" card; an empty folder still has that one.
    setSections({Section{QString(), 0, itemCount()}});
    reload();
}

void GalleryView::relayout()
{
    const int columns = columnCount(m_width);
    Metrics metrics;
    metrics.columns = columns;
    // At 700 wide with 3 columns: (700 − 28 − 24) ÷ 3 = 216.
    metrics.cellWidth = std::max(1.0, (m_width - 2 * padding - (columns - 1) * spacing) / columns);
    metrics.cellHeight = GalleryCard::height(0);
    metrics.spacing = spacing;
    metrics.padding = padding;
    // Room below the last row, so that it scrolls clear of the selection bar.
    metrics.bottomInset = 56;
    setMetrics(metrics);
    if (m_pane.gridColumns() != columns)
        m_pane.setGridColumns(columns);
}

void GalleryView::showEvent(QShowEvent* event)
{
    TiledView::showEvent(event);
    // Runs at every show, replacing whatever count the pane holds by then; relayout() passes it on
    // only at construction and at width or theme changes.
    m_pane.setGridColumns(columnCount());
}

void GalleryView::revealCursor()
{
    const std::optional<QString>& cursor = m_pane.selectionModel().cursor();
    if (!cursor)
        return;
    // A cursor on a file that isn't among the items scrolls nowhere.
    const auto found = m_index.constFind(*cursor);
    if (found != m_index.cend())
        scrollToIndex(*found);
}

GalleryCard* GalleryView::card(const QString& url) const
{
    // The cast also turns a missing cell or one of the other kind into null, so callers have to
    // check.
    return qobject_cast<GalleryCard*>(cell(url));
}

GalleryNewCard* GalleryView::newCard() const
{
    return qobject_cast<GalleryNewCard*>(cell(newCardIdentity));
}

int GalleryView::itemCount() const
{
    return int(m_items.size()) + 1;
}

QString GalleryView::identity(int index) const
{
    return index < m_items.size() ? m_items[index].url : newCardIdentity;
}

qreal GalleryView::itemHeight(int index) const
{
    if (index >= m_items.size())
        return GalleryNewCard::cardHeight;
    // Counts the rows from the file's stored values and the current columns, so it works before
    // any card exists.
    const qsizetype rows =
        CardProperties::rows(FileProperties::shared().values().value(m_items[index].url), m_columns).size();
    return GalleryCard::height(int(rows));
}

QWidget* GalleryView::createCell(int index)
{
    if (index >= m_items.size()) {
        auto* card = new GalleryNewCard(viewport());
        connect(card, &QAbstractButton::clicked, this, [this] {
            // The callback may be empty, and calling an empty std::function throws. The empty hash
            // passes no property values for the new entry.
            if (m_newItem)
                m_newItem({});
        });
        updateCell(card, index);
        return card;
    }
    auto* card = new GalleryCard(m_browser, m_items[index], viewport());
    updateCell(card, index);
    return card;
}

bool GalleryView::canReuse(QWidget* cell, int index) const
{
    // set() can turn a file's card into another file's, but a "New" card can't become one, nor the
    // reverse.
    return index < m_items.size() && qobject_cast<GalleryCard*>(cell);
}

void GalleryView::updateCell(QWidget* cell, int index)
{
    // Widgets have whole sizes; rounding down, as from 216.67 to 216, keeps a card from running
    // into the gap.
    const int width = int(std::floor(metrics().cellWidth));
    if (index >= m_items.size()) {
        cell->resize(width, GalleryNewCard::cardHeight);
        return;
    }
    auto* card = qobject_cast<GalleryCard*>(cell);
    if (!card)
        return;
    const FileItem& item = m_items[index];
    GalleryCard::State state;
    state.isSelected = m_pane.selectionModel().selection().contains(item.url);
    // Without a focus callback the view counts as unfocused, and selected cards take the plainer
    // outline.
    state.isFocused = m_browser.isFocused && m_browser.isFocused();
    state.isRenaming = m_pane.renaming() == item.url;
    state.isFaded = item.isHidden || Clipboard::shared().cutURLs().contains(item.url);
    card->set(item, m_columns, state, width);
}

void GalleryView::paintEvent(QPaintEvent* event)
{
    TiledView::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // The cards' shadows lie on the ground beneath them.
    for (QWidget* built : builtCells()) {
        auto* card = qobject_cast<GalleryCard*>(built);
        // The 10 matches the widest shadow margin, a hover blur of 8 plus 2; a larger blur needs a
        // larger reach here, or partial repaints would leave pieces out.
        if (!card || !card->isVisible() || !card->geometry().adjusted(-10, -10, 10, 10).intersects(event->rect()))
            continue;
        // The card's own fade doesn't reach a shadow painted by the view, so it is halved here
        // too: a faded card under the pointer gets 0.5 × 0.12 = 0.06.
        const qreal opacity = (card->state().isFaded ? 0.5 : 1.0) * (card->isHovering() ? 0.12 : 0.04);
        const qreal blur = card->isHovering() ? 8 : 2;
        // Drawn once per card size and look, then copied.
        const qreal margin = blur + 2;
        const QSizeF size = QSizeF(card->size()) + QSizeF(2 * margin, 2 * margin);
        // The picture is larger than the card by the margin on each side, so it starts that far up
        // and left: a resting 216 × 176 card has a 224 × 184 shadow picture.
        ControlStyle::drawCached(painter, QPointF(card->pos()) - QPointF(margin, margin), size,
                                 QStringLiteral("gallery-shadow:%1:%2").arg(opacity).arg(blur), [&](QPainter& offscreen) {
                                     BoardCard::paintShadow(offscreen, QRectF(QPointF(margin, margin), card->size()),
                                                            GalleryCard::radius, opacity, blur);
                                 });
    }
}
