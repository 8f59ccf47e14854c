/*
 * Shows the current level of a SpacePanel as painted rows and turns pointer input into calls on
 * that panel. A change of level or revision runs rebuild(), which fetches the level and its items
 * and hands the row heights to ToolRowList; the paintRow and clickRow callbacks then work from
 * those same members. Hover takes a round trip: mouse moves report an item's url to the panel, and
 * its hoveredChanged signal repaints the viewport. Painting, hit testing and tooltips all read the
 * panel's hovered url, so the buttons drawn and the buttons that react stay the same.
 */
#include "views/space/BiggestList.h"

#include "model/space/SpacePanel.h"
#include "records/FileCategory.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "views/controls/style/ControlStyle.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>
#include <QToolTip>

namespace {

constexpr int biggestInset = 12;
constexpr int biggestSymbolFrame = 16;
constexpr int biggestGap = 8;
// Equals biggestSymbolFrame + biggestGap (16 + 8), which makes the bar start right under the name.
// Change the three together.
constexpr int biggestBarInset = 24;
constexpr qreal biggestBarHeight = 3;

// Rows from huedRows on share one grey, so a colour stands for one of the leading rows by its
// position, not for a kind of file.
QColor biggestTint(int row)
{
    if (row < SpacePanel::huedRows)
        return QColor::fromHsvF(float(SpacePanel::hue(row)), 0.5f, 0.85f);
    return Theme::textTertiary;
}

} // namespace

BiggestList::BiggestList(SpacePanel& panel, QWidget* parent)
    : ToolRowList(parent), m_panel(panel)
{
    setPadding(6);
    // Without tracking, Qt sends move events only while a button is held, and the hover would not
    // follow a free pointer.
    viewport()->setMouseTracking(true);
    paintRow = [this](QPainter& painter, const QRect& rect, int row) {
        if (row < m_items.size()) {
            paintItem(painter, rect, row);
        } else if (isLinksRow(row)) {
            // m_level needs no null check in the summary branches, because rebuild() adds these
            // rows only when there is a level.
            paintSummary(painter, rect, QStringLiteral("arrow.uturn.right"), SpacePanel::linksText(m_level->links),
                         QStringLiteral("not counted"));
        } else {
            paintSummary(painter, rect, QStringLiteral("square.stack.3d.up"), SpacePanel::smallFilesText(m_level->smallCount),
                         ByteCountFormatter::file(m_level->smallFiles));
        }
    };
    clickRow = [this](int row, const QPoint& inRow, const QRect& rowRect) {
        if (row >= m_items.size())
            return;
        const SpaceNode* item = m_items.at(row);
        // inRow counts from the row's corner while partAt() expects viewport coordinates, so the
        // corner is added back first.
        const Part part = partAt(inRow + rowRect.topLeft());
        if (part == Part::show)
            m_panel.show(item);
        else if (part == Part::trash)
            m_panel.trash(item, const_cast<SpaceNode*>(m_level));
        else
            m_panel.enter(item);
    };
    // A new level or revision can change the rows themselves, so both rebuild; a hover changes
    // only how rows look, and a repaint is enough. The direct rebuild() below fills the list for
    // the level that is current already.
    connect(&panel, &SpacePanel::currentChanged, this, &BiggestList::rebuild);
    connect(&panel, &SpacePanel::revisionChanged, this, &BiggestList::rebuild);
    connect(&panel, &SpacePanel::hoveredChanged, viewport(), qOverload<>(&QWidget::update));
    rebuild();
}

// Replaces m_level and m_items together, so that row numbers, pointers and heights describe the
// same state. The nodes are not owned here. Without a level the list has no rows. The order of the
// appends is a rule that isLinksRow() and the paintRow callback depend on: items, then links, then
// small files. Three items with both summaries give heights 40, 40, 40, 34, 34.
void BiggestList::rebuild()
{
    m_level = m_panel.current();
    m_items = m_level ? SpacePanel::listed(*m_level) : QList<const SpaceNode*>();
    QList<int> heights(m_items.size(), itemHeight);
    if (m_level && m_level->links > 0)
        heights.append(summaryHeight);
    if (m_level && m_level->smallCount > 0)
        heights.append(summaryHeight);
    setRows(heights);
}

// The links row, if there is one, comes straight after the items. With three items it is row 3;
// when the level has no links, row 3 is the small files row and this returns false.
bool BiggestList::isLinksRow(int row) const
{
    return row == m_items.size() && m_level && m_level->links > 0;
}

QStringList BiggestList::summaries() const
{
    QStringList texts;
    if (m_level && m_level->links > 0)
        texts.append(SpacePanel::linksText(m_level->links));
    if (m_level && m_level->smallCount > 0)
        texts.append(SpacePanel::smallFilesText(m_level->smallCount));
    return texts;
}

// Places trash at the right inset and show to its left, with 3 pixels between them. In a row
// spanning x 0 to 299, right is 287, trash covers 266 to 287 and show 241 to 262. The offset of 7
// and the line height must match paintItem(), or the buttons leave the name's line.
QRect BiggestList::buttonRect(int row, Part part) const
{
    const QRect rect = rowRect(row);
    const int right = rect.right() - biggestInset;
    const int top = rect.top() + 7;
    const int lineHeight = QFontMetrics(ControlStyle::font(ControlStyle::themeFontSize())).height();
    const int y = top + (lineHeight - buttonSide) / 2;
    if (part == Part::trash)
        return {right - buttonSide + 1, y, buttonSide, buttonSide};
    return {right - 2 * buttonSide - 2, y, buttonSide, buttonSide};
}

// Buttons count only on the row whose item is the hovered one; elsewhere the same spot is plain
// row, since the size is drawn there. Summary rows and points outside the rows give Part::none.
BiggestList::Part BiggestList::partAt(const QPoint& viewportPoint) const
{
    const int row = rowAt(viewportPoint);
    if (row < 0 || row >= m_items.size())
        return Part::none;
    const std::optional<QString>& hovered = m_panel.hovered();
    if (hovered && *hovered == m_items.at(row)->url()) {
        if (buttonRect(row, Part::trash).contains(viewportPoint))
            return Part::trash;
        if (buttonRect(row, Part::show).contains(viewportPoint))
            return Part::show;
    }
    return Part::row;
}

void BiggestList::paintItem(QPainter& painter, const QRect& rect, int row) const
{
    const SpaceNode* item = m_items.at(row);
    const QColor tint = biggestTint(row);
    const std::optional<QString>& hovered = m_panel.hovered();
    // Read from the panel rather than from m_entered, so a row also lights up when the hover was
    // set elsewhere.
    const bool lit = hovered && *hovered == item->url();
    painter.setRenderHint(QPainter::Antialiasing);
    if (lit)
        painter.fillRect(rect, QColor(Theme::hover));
    const double fontSize = ControlStyle::themeFontSize();
    const QFont nameFont = ControlStyle::font(fontSize);
    const int lineHeight = QFontMetrics(nameFont).height();
    const int left = rect.left() + biggestInset;
    const int right = rect.right() - biggestInset;
    const int top = rect.top() + 7;
    const int middle = top + lineHeight / 2;

    const FileCategory category(item->url(), item->isFolder, item->isPackage);
    ControlStyle::drawSymbol(painter, category.symbol(), QPointF(left + biggestSymbolFrame / 2.0, middle), 11, tint);

    // Left edge of whatever stands at the right, the size or the buttons. The name ends 6 pixels
    // before it, so a long name is shortened anew when the row lights up.
    int trailing = right;
    if (lit) {
        ControlStyle::drawSymbol(painter, QStringLiteral("arrow.right.circle"),
                                 QRectF(buttonRect(row, Part::show)).center(), fontSize, Theme::textTertiary);
        ControlStyle::drawSymbol(painter, QStringLiteral("trash"), QRectF(buttonRect(row, Part::trash)).center(), fontSize,
                                 Theme::textTertiary);
        trailing = buttonRect(row, Part::show).left();
    } else {
        const QFont small = ControlStyle::font(fontSize - 1);
        const QString size = ByteCountFormatter::file(item->size);
        const int width = QFontMetrics(small).horizontalAdvance(size);
        painter.setFont(small);
        painter.setPen(QColor(Theme::textTertiary));
        painter.drawText(QRect(right - width, top, width, lineHeight), Qt::AlignVCenter | Qt::AlignRight, size);
        trailing = right - width;
    }
    const int nameLeft = left + biggestSymbolFrame + biggestGap;
    const int nameWidth = std::max(0, trailing - 6 - nameLeft);
    painter.setFont(nameFont);
    painter.setPen(QColor(Theme::text));
    painter.drawText(QRect(nameLeft, top, nameWidth, lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     ControlStyle::elided(item->name, QFontMetricsF(nameFont), Qt::ElideMiddle, nameWidth));

    // At least 1, so that an empty level does not divide by zero.
    const qreal total = double(std::max<qint64>(m_level->size, 1));
    const QRectF track(left + biggestBarInset, top + lineHeight + 4, std::max(0, right - left - biggestBarInset),
                       biggestBarHeight);
    ControlStyle::fillShape(painter, track, biggestBarHeight / 2, Theme::hover);
    // The item's share of the level, not of the largest item: 250 of 1000 bytes on a 200-pixel
    // track fills 50. Tiny items still get 2 pixels and stay visible.
    const qreal fill = std::max(2.0, double(item->size) / total * track.width());
    ControlStyle::fillShape(painter, QRectF(track.left(), track.top(), fill, track.height()), biggestBarHeight / 2,
                            ControlStyle::faded(tint, 0.8));
}

void BiggestList::paintSummary(QPainter& painter, const QRect& rect, const QString& symbol, const QString& text,
                               const QString& trailing) const
{
    const double fontSize = ControlStyle::themeFontSize();
    const int left = rect.left() + biggestInset;
    const int right = rect.right() - biggestInset;
    painter.setRenderHint(QPainter::Antialiasing);
    ControlStyle::drawSymbol(painter, symbol, QPointF(left + biggestSymbolFrame / 2.0, rect.center().y()), 11,
                             Theme::textTertiary);
    const QFont small = ControlStyle::font(fontSize - 1);
    const int width = QFontMetrics(small).horizontalAdvance(trailing);
    painter.setFont(small);
    painter.setPen(QColor(Theme::textTertiary));
    painter.drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignVCenter | Qt::AlignRight, trailing);
    const int textLeft = left + biggestSymbolFrame + biggestGap;
    const QFont font = ControlStyle::font(fontSize);
    const int textWidth = std::max(0, right - width - 6 - textLeft);
    painter.setFont(font);
    painter.setPen(QColor(Theme::textSecondary));
    painter.drawText(QRect(textLeft, rect.top(), textWidth, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, textWidth));
}

// Takes -1, or any row that is not an item, as leaving. Moves within one item return early, so the
// panel hears only of real changes. It gets both the url left and the url entered, and m_entered
// already holds the new one when moveHover() runs.
void BiggestList::hoverRow(int row)
{
    const std::optional<QString> url =
        row >= 0 && row < m_items.size() ? std::optional(m_items.at(row)->url()) : std::nullopt;
    if (url == m_entered)
        return;
    m_panel.moveHover(std::exchange(m_entered, url), url);
}

void BiggestList::mouseMoveEvent(QMouseEvent* event)
{
    hoverRow(rowAt(event->position().toPoint()));
    ToolRowList::mouseMoveEvent(event);
}

bool BiggestList::viewportEvent(QEvent* event)
{
    // No mouse move follows once the pointer is outside, so the hover has to be cleared here.
    if (event->type() == QEvent::Leave) {
        hoverRow(-1);
    } else if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        QString text;
        switch (partAt(help->pos())) {
        case Part::show:
            text = QStringLiteral("Show in Tollin");
            break;
        case Part::trash:
            text = QStringLiteral("Move to Trash (Ctrl+Z puts it back)");
            break;
        default:
            // Summary rows have no Part of their own and arrive here as Part::none, so the links
            // row is told apart by its number.
            if (isLinksRow(row))
                text = QStringLiteral("Symbolic links take no space here; what they point to is measured where it lives");
            break;
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return ToolRowList::viewportEvent(event);
}
