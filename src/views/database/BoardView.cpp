/*
 * Shows files as lanes of cards, grouped by one property column. BoardView::setInputs() splits the
 * files into lanes; a lane estimates the height of every card without building it, and makes
 * widgets only near the area that BoardView::showAreas() reports as in view. Scrolling, a resized
 * viewport and changes of selection or rename all come back through BoardLane::showArea() to
 * placeCards(), which binds, measures and places the cards. The static height functions and the
 * widgets' own heights follow the same sums, so a change to a card's layout has to be made in
 * both.
 */
#include "views/database/BoardView.h"

#include "model/database/BoardLanes.h"
#include "model/pane/PaneState.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/database/NameCell.h"
#include "views/database/PropertyDrop.h"
#include "views/filelist/rows/ItemText.h"
#include "views/filelist/rows/RenameField.h"
#include "views/icons/FileIcon.h"
#include "views/properties/OptionChip.h"
#include "views/properties/PropertyValueView.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <utility>

namespace {

// The "New" button at the foot of a lane: a plus and "New", faint, on the
// hover colour while the pointer is over it.
class LaneNewButton : public HoverButton {
public:
    explicit LaneNewButton(QWidget* parent) : HoverButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("New"));
        setFixedHeight(30);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(100, 30); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovering())
            ControlStyle::fillShape(painter, rect(), 6, Theme::hover.color());
        const QColor colour = Theme::textTertiary.color();
        const qreal side = ControlStyle::symbolSide(11);
        ControlStyle::drawSymbol(painter, QStringLiteral("plus"), QPointF(8 + side / 2, height() / 2.0), 11, colour);
        painter.setFont(ControlStyle::font(ControlStyle::themeFontSize()));
        painter.setPen(colour);
        painter.drawText(QRectF(8 + side + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("New"));
    }
};

// Measuring, wrapping and painting of a card's name all take the font from here; if one of them
// used another, the lines would not fit the height reserved for them.
QFont cardNameFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium);
}

} // namespace

// MARK: - Card properties

CardProperties::CardProperties(QWidget* parent)
    : QWidget(parent)
{
    // Pointer events over the properties go to the card beneath, so the card reacts as one
    // surface.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ControlStyle::followTheme(this);
}

QFont CardProperties::font()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

// Keeps the order of the columns and leaves out a file's missing keys, unchecked checkboxes and
// values with empty text. An unchecked checkbox, "A", a missing key and "B" give two rows, A and
// B.
QList<CardProperties::Row> CardProperties::rows(const FileProperties::Properties& values,
                                                const QList<PropertyColumn>& columns)
{
    QList<Row> rows;
    // Every column is looked at; only the first four kept are shown.
    for (const PropertyColumn& column : columns) {
        const auto found = values.constFind(column.key);
        if (found == values.constEnd())
            continue;
        const bool kept = column.type == PropertyType::checkbox ? PropertyValueView::isChecked(*found)
                                                                : !found->textView().isEmpty();
        if (kept && rows.size() < maximumRows)
            rows.append(Row{column, *found});
    }
    return rows;
}

void CardProperties::set(const FileItem& item, const QList<PropertyColumn>& columns)
{
    QList<Row> rows = CardProperties::rows(FileProperties::shared().values().value(item.url), columns);
    // A lane sets its cards again on each scroll step, so equal rows stop here and keep their
    // drawings and measured size.
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    // m_drawings runs parallel to m_rows, index for index: rowHeight(), sizeHint() and
    // paintEvent() use one index for both.
    m_drawings.clear();
    m_drawings.reserve(m_rows.size());
    for (const Row& row : std::as_const(m_rows))
        m_drawings.append(PropertyValueView::drawing(row.column, row.value, QString()));
    // sizeHint() checks its kept size against the font alone, so new rows have to drop it here.
    m_size.reset();
    setVisible(!m_rows.isEmpty());
    updateGeometry();
    update();
}

QString CardProperties::keySymbol(PropertyType type)
{
    return type == PropertyType::checkbox ? QStringLiteral("checkmark.square.fill") : QString();
}

// A checkbox row consists of its symbol and key alone, text and number show the key before the
// value, and the other types show just the value.
bool CardProperties::showsKey(PropertyType type)
{
    return type == PropertyType::checkbox || type == PropertyType::text || type == PropertyType::number;
}

// Symbol, gap of 4, key text and 1 to spare: a symbol 12.3 wide and a key of 40 give 13 + 4 + 40 +
// 1 = 58, and without a symbol 41. The result is 0 for a type that shows no key, which sizeHint()
// reads as no gap before the value.
int CardProperties::keyWidth(const Row& row, const QFontMetrics& metrics)
{
    if (!showsKey(row.column.type))
        return 0;
    const QFont small = font();
    // pointSizeF() is -1 for a font whose size was set in pixels, so the pixel size stands in.
    const qreal size = small.pointSizeF() > 0 ? small.pointSizeF() : small.pixelSize();
    const int symbol = keySymbol(row.column.type).isEmpty() ? 0 : int(std::ceil(ControlStyle::symbolSide(size))) + 4;
    return symbol + metrics.horizontalAdvance(row.column.key) + 1;
}

int CardProperties::rowHeight(qsizetype index, const QFontMetrics& metrics) const
{
    return rowHeight(m_rows[index], m_drawings[index], metrics, font());
}

// The taller of the key's line and the value. A checkbox has no value drawn, so its key alone
// counts; a type without a key starts at 0 and takes the height of its value.
int CardProperties::rowHeight(const Row& row, const PropertyValueView::Drawing& drawing, const QFontMetrics& metrics,
                              const QFont& small)
{
    int height = showsKey(row.column.type) ? metrics.height() : 0;
    if (row.column.type != PropertyType::checkbox)
        height = std::max(height, PropertyValueView::size(drawing, small).height());
    return height;
}

// The height a CardProperties showing these rows would have, without making one. It has to agree
// with the sum in sizeHint(), because a lane lays out its unbuilt cards by it. Gaps stand only
// between rows, so three rows add two of them.
int CardProperties::height(const QList<Row>& rows)
{
    if (rows.isEmpty())
        return 0;
    const QFont small = font();
    const QFontMetrics metrics(small);
    int height = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // A row's height hangs on the shape of its value alone: chips, or a line of text.
        PropertyValueView::Drawing shape;
        // Only the kind of shape is filled in, not the value's text. A select or list without
        // entries stays a line of text.
        if ((row.column.type == PropertyType::select || row.column.type == PropertyType::list)
            && !row.value.listView().isEmpty())
            shape.shape = PropertyValueView::Drawing::Shape::chips;
        height += rowHeight(row, shape, metrics, small) + (i > 0 ? rowSpacing : 0);
    }
    return height;
}

QSize CardProperties::sizeHint() const
{
    // Measured once per set of rows and font: a board asks every card for it many times.
    const QFont small = font();
    // The font is compared because it follows the theme and can change without a call of set().
    if (m_size && m_sizeFont == small)
        return *m_size;
    const QFontMetrics metrics(small);
    int width = 0;
    int height = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        int line = keyWidth(m_rows[i], metrics);
        // The gap belongs between key and value, so a row without a key starts with its value at
        // 0.
        if (m_rows[i].column.type != PropertyType::checkbox)
            line += (line > 0 ? rowSpacing : 0) + PropertyValueView::size(m_drawings[i], font()).width();
        width = std::max(width, line);
        height += rowHeight(i, metrics) + (i > 0 ? rowSpacing : 0);
    }
    m_sizeFont = small;
    m_size = QSize(width, height);
    return *m_size;
}

void CardProperties::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont small = font();
    const QFontMetrics metrics(small);
    const qreal symbolSize = small.pointSizeF() > 0 ? small.pointSizeF() : small.pixelSize();
    const QColor dateColour = Theme::text.color();
    int top = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        const int height = rowHeight(i, metrics);
        const QRect line(0, top, width(), height);
        // Moved on before anything is drawn, because a checkbox row leaves this turn of the loop
        // early.
        top += height + rowSpacing;
        int left = 0;
        // The key, with a symbol before a checked checkbox's.
        if (showsKey(row.column.type)) {
            // In a narrow card the key is cut to the line's width and elided below; the value gets
            // what is left, which may be nothing.
            const int keyWidth = std::min(line.width(), CardProperties::keyWidth(row, metrics));
            const QRect key(0, line.top() + (line.height() - metrics.height()) / 2, keyWidth, metrics.height());
            const QColor colour =
                row.column.type == PropertyType::checkbox ? Theme::textSecondary.color() : Theme::textTertiary.color();
            qreal textLeft = key.left();
            const QString symbol = keySymbol(row.column.type);
            if (!symbol.isEmpty()) {
                const qreal side = ControlStyle::symbolSide(symbolSize);
                ControlStyle::drawSymbol(painter, symbol, QPointF(key.left() + side / 2, key.top() + key.height() / 2.0),
                                         symbolSize, colour);
                textLeft += side + 4;
            }
            painter.setFont(small);
            painter.setPen(colour);
            // QRect::right() is the last pixel inside, so 1 is added to reach the edge. A key 58
            // wide with its text starting at 16.3 leaves 57 + 1 - 16.3 = 41.7 for the text.
            const QRectF text(textLeft, key.top(), key.right() + 1 - textLeft, key.height());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(row.column.key, Qt::ElideRight, int(std::max<qreal>(0, text.width()))));
            left = keyWidth + rowSpacing;
        }
        if (row.column.type == PropertyType::checkbox)
            continue;
        // A key that fills the line, plus the gap after it, would make this width negative, so it
        // stops at 0.
        const QRect value(left, line.top(), std::max(0, line.width() - left), line.height());
        painter.save();
        // The clip keeps a long value inside its own part of the row; the save and restore around
        // it keep it from cutting off the next row's key.
        painter.setClipRect(value, Qt::IntersectClip);
        PropertyValueView::paint(painter, value, m_drawings[i], small, false, dateColour);
        painter.restore();
    }
}

// MARK: - Card

BoardCard::BoardCard(const LayoutBrowser& browser, const FileItem& item, QWidget* parent)
    : HoverWidget(parent)
    , m_browser(browser)
    , m_item(item)
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_icon = new FileIcon(item, 16, this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_properties = new CardProperties(this);
    m_properties->hide();
    // set() binds again only for a changed item, so the first item has to be bound here.
    if (browser.bindItem)
        browser.bindItem(this, item);
    setToolTip(ControlStyle::nameTooltip(item.name));
}

// Serves new cards, reused ones and plain refreshes alike. Icon, tooltip and binding follow a
// changed item only; properties and rename are looked at on every call, as they can change while
// the item stays the same. The rename has to be settled before place(), because nameHeight()
// depends on whether a field exists.
void BoardCard::set(const FileItem& item, const QList<PropertyColumn>& others, State state)
{
    const bool changedItem = !(item == m_item);
    m_item = item;
    if (changedItem) {
        m_icon->setItem(item);
        setToolTip(ControlStyle::nameTooltip(item.name));
        if (m_browser.bindItem)
            m_browser.bindItem(this, item);
    }
    m_properties->set(item, others);
    followRename(m_rename, state.isRenaming, m_browser, item, this);
    if (state != m_state || changedItem) {
        m_state = state;
        update();
    }
    updateGeometry();
    place();
}

// Makes or removes the field so that it matches isRenaming, and does nothing when it already does.
// `field` is the caller's own pointer, set and cleared through the reference. The callback holds
// copies of the rename function and the item, not the card, so it still names the right file after
// the card has been bound to another.
void BoardCard::followRename(RenameField*& field, bool isRenaming, const LayoutBrowser& browser,
                             const FileItem& item, QWidget* card)
{
    if (isRenaming && !field) {
        field = new RenameField(item.name, [rename = browser.rename, item](std::optional<QString> name) {
            if (rename)
                rename(item, std::move(name));
        }, card);
        field->show();
    } else if (!isRenaming && field) {
        // Hiding the field may end the rename, which comes back here: it is gone from the card first.
        RenameField* gone = std::exchange(field, nullptr);
        gone->hide();
        // Not deleted at once, since this may run inside the field's own callback, which has to
        // return first.
        gone->deleteLater();
    }
}

QString BoardCard::title() const
{
    return NameCell::displayName(m_item);
}

QColor BoardCard::fill() const
{
    if (m_state.isSelected)
        return m_state.isFocused ? Theme::selection.color() : Theme::selectionUnfocused.color();
    return Theme::elevated.color();
}

QColor BoardCard::outline() const
{
    return isHovering() ? Theme::borderStrong.color() : Theme::border.color();
}

QStringList BoardCard::nameLines(int width) const
{
    // Wrapping shapes the text: the lines are kept for the last width, name and font.
    const QFont font = cardNameFont();
    const QString name = title();
    if (m_lines && m_linesWidth == width && m_linesName == name && m_linesFont == font)
        return *m_lines;
    // The width right of the icon: both paddings, the icon's 16 and the gap are taken off, as in
    // paintEvent() and in the static height(). Where nothing is left, the text is still wrapped to
    // a width of 1.
    const qreal textWidth = width - 2 * padding - 16 - spacing;
    m_lines = ItemText::wrappedTail(name, font, std::max<qreal>(1, textWidth), 2);
    m_linesWidth = width;
    m_linesName = name;
    m_linesFont = font;
    return *m_lines;
}

// During a rename the field's height replaces that of the lines. The result is at least 16, the
// icon's side: one line of 14 gives 16, two lines of 17 give 34. A name that yields no lines
// counts as one.
int BoardCard::nameHeight(int width) const
{
    if (m_rename)
        return std::max(16, m_rename->sizeHint().height());
    const int lines = int(std::max<qsizetype>(1, nameLines(width).size()));
    return std::max(16, lines * QFontMetrics(cardNameFont()).height());
}

// Works out from the item and the shared property values what heightForWidth() would give for a
// built card, so that a lane can lay out many files without widgets. It knows nothing of a rename
// field; placeCards() corrects the height once the card is built.
int BoardCard::height(const FileItem& item, const QList<PropertyColumn>& others, int width)
{
    const QFont font = cardNameFont();
    const QFontMetrics metrics(font);
    const QString name = NameCell::displayName(item);
    const qreal textWidth = std::max<qreal>(1, width - 2 * padding - 16 - spacing);
    // A name that fits on one line needs no wrapping.
    const qsizetype lines = !ControlStyle::breaksLine(name) && metrics.horizontalAdvance(ControlStyle::singleLine(name)) <= textWidth
        ? 1
        : std::max<qsizetype>(1, ItemText::wrappedTail(name, font, textWidth, 2).size());
    int height = 2 * padding + std::max(16, int(lines) * metrics.height());
    const QList<CardProperties::Row> rows =
        CardProperties::rows(FileProperties::shared().values().value(item.url), others);
    if (!rows.isEmpty())
        height += spacing + CardProperties::height(rows);
    return height;
}

int BoardCard::heightForWidth(int width) const
{
    int height = 2 * padding + nameHeight(width);
    // A card without rows leaves out the gap as well as the block, as the static height() does.
    if (!m_properties->shownRows().isEmpty())
        height += spacing + m_properties->sizeHint().height();
    return height;
}

QSize BoardCard::sizeHint() const
{
    const int width = BoardLane::laneWidth - 2 * BoardLane::padding;
    return QSize(width, heightForWidth(width));
}

// Depends on the width, the rename field and the rows, so it runs after a resize and after each
// set(). The icon is centred on the name: a name 34 high puts it (34 - 16) / 2 = 9 below the
// padding.
void BoardCard::place()
{
    const int name = nameHeight(width());
    m_icon->move(padding, padding + (name - 16) / 2);
    if (m_rename)
        m_rename->setGeometry(padding + 16 + spacing, padding, width() - 2 * padding - 16 - spacing, name);
    m_properties->setGeometry(padding, padding + name + spacing, width() - 2 * padding,
                              m_properties->sizeHint().height());
}

void BoardCard::resizeEvent(QResizeEvent*)
{
    place();
}

void BoardCard::hoverChanged()
{
    // The shadow lies outside the card and is painted by the lane, which draws a hovered card's
    // shadow wider, so the lane has to repaint too.
    if (parentWidget())
        parentWidget()->update();
}

void BoardCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    ControlStyle::fillShape(painter, box, radius, fill());
    ControlStyle::strokeInside(painter, box, radius, outline());
    // The rename field stands where the name would be drawn.
    if (m_rename)
        return;
    const QFont font = cardNameFont();
    painter.setFont(font);
    painter.setPen(Theme::text.color());
    const QStringList lines = nameLines(width());
    const int lineHeight = QFontMetrics(font).height();
    const int name = nameHeight(width());
    const qreal left = padding + 16 + spacing;
    // The lines are centred in the name's height: one line of 14 in the minimum of 16 starts 1
    // below the padding.
    qreal top = padding + (name - lineHeight * lines.size()) / 2.0;
    for (const QString& line : lines) {
        painter.drawText(QRectF(left, top, width() - left - padding, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += lineHeight;
    }
}

// The rings overlap, so the shadow is darkest next to the card. A blur of 6 gives 3 rings, grown
// by 3, 2 and 1, each with an alpha of 255 * 0.12 / 3, rounded to 10, at an opacity of 0.12. A
// blur of 2 gives one ring, grown by 1. At least one ring is kept, since a blur below 1 would
// round to none and the opacity is divided by their number.
void BoardCard::paintShadow(QPainter& painter, const QRectF& card, qreal radius, qreal opacity, qreal blur)
{
    // Rings spread over the blur radius, one point down: a soft edge without an offscreen blur.
    const int rings = std::max(1, int(std::round(blur / 2)));
    const QRectF base = card.translated(0, 1);
    for (int ring = rings; ring >= 1; --ring) {
        const qreal grow = blur * ring / (2.0 * rings);
        painter.fillPath(ControlStyle::continuousRect(base.adjusted(-grow, -grow, grow, grow), radius + grow),
                         QColor(0, 0, 0, int(std::round(255 * opacity / rings))));
    }
}

// MARK: - Lane

BoardLane::BoardLane(PaneState& pane, const LayoutBrowser& browser, std::optional<QString> option, QWidget* parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_browser(browser)
    , m_option(std::move(option))
{
    // BoardView::showAreas() computes where each lane stands from laneWidth instead of asking the
    // widget, so the width must not vary.
    setFixedWidth(laneWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_new = new LaneNewButton(this);
    // m_newItem is looked up at the click, because each set() replaces it.
    connect(m_new, &QAbstractButton::clicked, this, [this] {
        if (m_newItem)
            m_newItem();
    });
    // The write is put together when it is asked for: m_group gets its value from set(), after
    // this constructor. The lane without an option gives no value.
    m_drop = new PropertyDrop(pane, browser.undoManager, this, [this] {
        return PropertyDrop::Write{m_group.key,
                                   m_option ? std::optional<PropertyValue>(PropertyValue::text(*m_option)) : std::nullopt};
    });
    ControlStyle::followTheme(this);
}

// Goes through the items, since the hash has no order of its own; files whose card is not built
// are left out.
QList<BoardCard*> BoardLane::cards() const
{
    QList<BoardCard*> cards;
    for (const FileItem& item : m_items)
        if (BoardCard* card = m_cards.value(item.url))
            cards.append(card);
    return cards;
}

QString BoardLane::headerText() const
{
    return m_option ? *m_option : QStringLiteral("No ") + m_group.key;
}

// Estimates the heights anew, takes out the cards of files no longer listed, then lays out and
// places. Files that stay keep their widgets. When A, B, C becomes B, C, D, A's card is set aside,
// and it joins the spare ones only after the placing, so D gets an earlier spare or a new card.
void BoardLane::set(const PropertyColumn& group, const QList<FileItem>& items, const QList<PropertyColumn>& others,
                    std::function<void()> newItem)
{
    m_group = group;
    m_others = others;
    m_newItem = std::move(newItem);
    m_items = items;
    const int width = laneWidth - 2 * padding;
    m_heights.clear();
    m_heights.reserve(items.size());
    QSet<QString> listed;
    listed.reserve(items.size());
    for (const FileItem& item : items) {
        m_heights.append(BoardCard::height(item, m_others, width));
        listed.insert(item.url);
    }
    // The cards of files that left the lane wait for others.
    QList<BoardCard*> leaving;
    for (auto card = m_cards.begin(); card != m_cards.end();) {
        if (listed.contains(card.key())) {
            ++card;
            continue;
        }
        leaving.append(*card);
        card = m_cards.erase(card);
    }
    // Has to come before showArea(), which finds the cards near the view by the tops computed
    // here.
    relayout();
    showArea(m_area);
    update();
    retire(leaving);
}

void BoardLane::retire(const QList<BoardCard*>& cards)
{
    // Hiding a card may end its rename, which places the cards again: the
    // lane's cards are settled first, and a card waits only once hidden.
    for (BoardCard* card : cards) {
        card->hide();
        m_spare.append(card);
    }
}

QRect BoardLane::cardRect(qsizetype index) const
{
    return QRect(padding, m_tops.value(index), laneWidth - 2 * padding, m_heights.value(index));
}

// Turns the heights into tops, puts the New button under the last card and fixes the lane's
// height, so it has to follow each change of m_heights. Heights of 60 and 80 put the second card
// 60 + spacing below the first, and the button 80 + spacing below the second. An empty lane has
// the button right under the header.
void BoardLane::relayout()
{
    m_tops.resize(m_heights.size());
    int top = padding + headerHeight + spacing;
    for (qsizetype i = 0; i < m_heights.size(); ++i) {
        m_tops[i] = top;
        top += m_heights[i] + spacing;
    }
    m_new->setGeometry(padding, top, laneWidth - 2 * padding, newHeight);
    m_height = top + newHeight + padding;
    setFixedHeight(m_height);
}

// isFocused may be unset, which counts as not focused.
BoardCard::State BoardLane::stateOf(const FileItem& item) const
{
    return BoardCard::State{m_pane.selectionModel().selection().contains(item.url),
                            m_browser.isFocused && m_browser.isFocused(), m_pane.renaming() == item.url};
}

void BoardLane::showArea(const QRect& area)
{
    // Stored even while a pass is running, so that the repeated pass works with the newest area.
    m_area = area;
    // Ending a rename hides its field, which may come back here while cards are taken out.
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    // placeCards() copies the area as it starts, so a call that arrives during a pass needs
    // another one. Several such calls are met by a single further pass.
    do {
        m_placeAgain = false;
        placeCards();
    } while (m_placeAgain);
    m_placing = false;
}

// Looks at every item, but gives a card only to those within overscan of the area. The loop binds
// and measures; geometry is set after it, because one corrected height moves all the cards below.
void BoardLane::placeCards()
{
    const QRect area = m_area;
    const QRect near = area.adjusted(-overscan, -overscan, overscan, overscan);
    const int width = laneWidth - 2 * padding;
    QHash<QString, BoardCard*> kept;
    QList<std::pair<qsizetype, BoardCard*>> shown;
    bool resized = false;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!near.intersects(cardRect(i)))
            continue;
        const FileItem& item = m_items[i];
        // Taken out rather than looked up, so that m_cards ends up holding just the cards no
        // longer needed. The file's own card is preferred, then a spare one, then a new widget, so
        // the number of widgets goes by the size of the view and not by the number of files.
        BoardCard* card = m_cards.take(item.url);
        if (!card && !m_spare.isEmpty())
            card = m_spare.takeLast();
        if (!card)
            card = new BoardCard(m_browser, item, this);
        card->set(item, m_others, stateOf(item));
        // A built card knows its height best (a rename field, a name that wraps otherwise).
        const int height = card->heightForWidth(width);
        // Only noted here: the tops stay those of the last layout until the loop is done, and one
        // relayout() then covers all corrections.
        if (height != m_heights[i]) {
            m_heights[i] = height;
            resized = true;
        }
        kept.insert(item.url, card);
        shown.append({i, card});
    }
    // Collected before m_cards is replaced, or the lane would lose track of these widgets, neither
    // hiding nor reusing them.
    const QList<BoardCard*> leaving = m_cards.values();
    m_cards = std::move(kept);
    if (resized)
        relayout();
    for (const auto& [index, card] : std::as_const(shown)) {
        card->setGeometry(cardRect(index));
        card->show();
    }
    retire(leaving);
}

void BoardLane::refreshStates()
{
    // Another pass over the same area sets each card near it again, which brings selection, focus
    // and rename up to date. Files further off get their state when a card is bound to them.
    showArea(m_area);
}

void BoardLane::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const bool target = m_drop->isDropTarget();
    ControlStyle::fillShape(painter, box, radius,
                            target ? ControlStyle::faded(Theme::accent.color(), 0.08)
                                   : ControlStyle::faded(Theme::hover.color(), 0.35));
    // The lane paints the shadows because a card cannot paint outside its own rectangle; the
    // cards, as its children, are drawn over them.
    for (BoardCard* card : std::as_const(m_cards)) {
        const QRect area = card->geometry();
        // The 8 covers the widest shadow drawn here, which grows by 3 and sits 1 lower. A smaller
        // margin could leave parts of shadows unpainted in a partial update.
        if (!area.adjusted(-8, -8, 8, 8).intersects(event->rect()))
            continue;
        if (card->isHovering())
            BoardCard::paintShadow(painter, area, BoardCard::radius, 0.12, 6);
        else
            BoardCard::paintShadow(painter, area, BoardCard::radius, 0.05, 2);
    }
    if (target)
        ControlStyle::strokeInside(painter, box, radius, ControlStyle::faded(Theme::accent.color(), 0.6), 1.5);

    // The header: the option's chip, or "No " and the key; then the count.
    const QRectF header(padding + 4, padding, width() - 2 * padding - 8, headerHeight);
    const QFont small = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    const QFontMetricsF metrics(small);
    painter.setFont(small);
    qreal left = header.left();
    if (m_option) {
        // The 40 held back keep room for the gap of 6 and the count, however long the option is.
        const qreal chipWidth = std::min(OptionChip::width(*m_option), header.width() - 40);
        OptionChip::paint(painter, QRectF(left, header.center().y() - OptionChip::chipHeight / 2.0, chipWidth,
                                          OptionChip::chipHeight),
                          *m_option, m_group.colorIndex(*m_option));
        left += chipWidth + 6;
        // Set again so that the count does not depend on the font the chip's painting leaves
        // behind.
        painter.setFont(small);
    } else {
        const QString text = headerText();
        painter.setPen(Theme::textTertiary.color());
        painter.drawText(QRectF(left, header.top(), header.width() - 40, header.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, header.width() - 40));
        left += std::min(metrics.horizontalAdvance(text), header.width() - 40) + 6;
    }
    painter.setPen(Theme::textTertiary.color());
    painter.drawText(QRectF(left, header.top(), header.right() - left, header.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(m_items.size()));
}

// MARK: - Board

BoardView::BoardView(PaneState& pane, LayoutBrowser browser, NewItem newItem, QWidget* parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_browser(std::move(browser))
    , m_newItem(std::move(newItem))
{
    auto* stack = Layouts::column(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_content = new QWidget;
    m_row = new QHBoxLayout(m_content);
    m_row->setContentsMargins(padding, padding, padding, padding);
    m_row->setSpacing(laneSpacing);
    m_row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(m_content);
    // A scroll bar that comes or goes changes the viewport's size without moving either scroll
    // value, so the size is watched separately.
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &BoardView::showAreas);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &BoardView::showAreas);
    if (m_browser.chrome)
        m_browser.chrome(m_scroll);
    stack->addWidget(m_scroll);

    auto* add = new QPushButton(QStringLiteral("Add Status"));
    connect(add, &QPushButton::clicked, this, &BoardView::addStatus);
    m_empty = new LayoutEmptyState(QStringLiteral("rectangle.split.3x1"),
                                   QStringLiteral("A board groups files by a select, like Status."), add, this);
    stack->addWidget(m_empty);
    m_empty->hide();

    // The cards' state reads only the selection itself, so changes of other fields need no new
    // pass.
    connect(&pane.selectionModel(), &PaneSelection::changed, this, [this](PaneSelection::Fields fields) {
        if (fields & PaneSelection::Field::selection)
            refreshStates();
    });
    connect(&pane, &PaneState::renamingChanged, this, &BoardView::refreshStates);
}

// Shows the empty state when there is no column to group by; otherwise it reuses or rebuilds the
// lanes and hands each its files.
void BoardView::setInputs(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns,
                          const QList<FileItem>& items)
{
    const std::optional<QString> key = BoardLanes::groupKey(settings, columns);
    // A key that matches none of the columns ends at cend(), just like no key at all. The lanes
    // are then hidden but kept, and can be used again once a group is back.
    const auto group = key ? std::find_if(columns.cbegin(), columns.cend(), [&](const PropertyColumn& column) {
        return column.key == *key;
    }) : columns.cend();
    if (group == columns.cend()) {
        m_scroll->hide();
        m_empty->show();
        return;
    }
    m_empty->hide();
    m_scroll->show();
    const QList<BoardLanes::Lane> lanes = BoardLanes::board(*group, items, FileProperties::shared().values());
    // The grouping column is left off the cards, as the lane's header already shows its value.
    QList<PropertyColumn> others;
    for (const PropertyColumn& column : columns)
        if (column.key != group->key)
            others.append(column);

    // Lanes with the same options in the same order are kept, and their built cards with them; a
    // mere change of order rebuilds them all. Titles are enough to compare, since set() passes on
    // the rest. The sizes are compared first, which keeps the index into m_lanes within range.
    bool same = lanes.size() == m_lanes.size();
    for (qsizetype i = 0; same && i < lanes.size(); ++i)
        same = lanes[i].title == m_lanes[i]->option();
    if (!same) {
        for (BoardLane* lane : std::as_const(m_lanes))
            lane->deleteLater();
        m_lanes.clear();
        for (const BoardLanes::Lane& lane : lanes) {
            auto* view = new BoardLane(m_pane, m_browser, lane.title, m_content);
            m_row->addWidget(view, 0, Qt::AlignTop);
            m_lanes.append(view);
        }
    }
    const QString groupKey = group->key;
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        const std::optional<QString> option = lanes[i].title;
        // Holds copies of the key and the option, because `group` and `lanes` are gone by the time
        // of the click. The lane without an option passes an empty hash.
        m_lanes[i]->set(*group, lanes[i].items, others, [this, groupKey, option] {
            QHash<QString, PropertyValue> values;
            if (option)
                values.insert(groupKey, PropertyValue::text(*option));
            m_newItem(values);
        });
    }
    // set() places cards for the last area a lane was told, and a new lane has been told none, so
    // the areas are handed out again.
    showAreas();
}

void BoardView::showAreas()
{
    // Lanes stand side by side from the top left; the scroller moves the content under its viewport.
    const QRect shown(m_scroll->horizontalScrollBar()->value(), m_scroll->verticalScrollBar()->value(),
                      m_scroll->viewport()->width(), m_scroll->viewport()->height());
    for (qsizetype i = 0; i < m_lanes.size(); ++i) {
        // Computed instead of read from the widget, so it is right even before the layout has run.
        // With the content scrolled 500 to the right, a lane at 300 gets an area that starts at
        // 200 in its own coordinates. A lane far out of view gets an area that misses its cards,
        // and gives them up for reuse.
        const QPoint at(padding + int(i) * (BoardLane::laneWidth + laneSpacing), padding);
        m_lanes[i]->showArea(shown.translated(-at));
    }
}

bool BoardView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        showAreas();
    // The event is only observed, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// Can run when a status column already exists: the key is not listed twice and options already
// there stay, while the type is set to select in any case. No widget is touched here; the board
// appears when setInputs() is called with the new settings.
void BoardView::addStatus()
{
    const QString status = QStringLiteral("status");
    FileProperties::shared().update(m_pane.url(), [&](FileProperties::FolderColumns& settings) {
        if (!settings.shown.contains(status))
            settings.shown.append(status);
        settings.types.insert(status, PropertyType::select);
        if (!settings.options.contains(status))
            settings.options.insert(status, {QStringLiteral("Not started"), QStringLiteral("In progress"), QStringLiteral("Done")});
    });
}

void BoardView::refreshStates()
{
    for (BoardLane* lane : std::as_const(m_lanes))
        lane->refreshStates();
}
