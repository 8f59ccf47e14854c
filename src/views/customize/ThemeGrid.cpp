/*
 * Lays out theme cards in columns but creates them only for rows in or near the visible part,
 * reusing cards that leave it. Row positions come from measured names, not from card widgets, so
 * the grid knows its full height without building them. placeCards is the centre: new entries,
 * resizes, showing and movements of the ancestors all lead to it. Previews, name widths and row
 * tops are cached by index or width and dropped when setEntries replaces the list.
 */
#include "views/customize/ThemeGrid.h"

#include "views/customize/ThemeCard.h"

#include <QEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far beyond the part in view cards are made: at least this much, and
// at least the height in view, above and below it.
constexpr int themeGridReach = 400;

// How many widths' row tops are kept at most (a layout asks at a few).
constexpr size_t keptLayouts = 8;

} // namespace

ThemeGrid::ThemeGrid(Previewer preview, std::function<void(const QString& name)> choose, QWidget* parent)
    : QWidget(parent), m_preview(std::move(preview)), m_choose(std::move(choose))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ThemeGrid::setEntries(QList<Entry> entries)
{
    m_entries = std::move(entries);
    // These caches are keyed by index or built from the names, so they must go before
    // updateGeometry and placeCards read them again. NaN marks a name width not measured yet.
    // Cards already built are kept, and placeCards rebinds those in reach.
    m_previews.clear();
    m_rowTops.clear();
    m_nameAdvances.assign(size_t(m_entries.size()), std::numeric_limits<qreal>::quiet_NaN());
    updateGeometry();
    placeCards();
    emit entriesChanged();
}

const std::optional<ThemeGrid::Preview>& ThemeGrid::preview(int index) const
{
    auto known = m_previews.find(index);
    // A name without a preview is remembered as well, so the previewer is asked once per index
    // until the entries change. The index must be in range.
    if (known == m_previews.end())
        known = m_previews.insert(index, m_preview ? m_preview(m_entries[index].name) : std::nullopt);
    return *known;
}

QList<ThemeCard*> ThemeGrid::cards() const
{
    QList<int> indexes = m_built.keys();
    std::sort(indexes.begin(), indexes.end());
    QList<ThemeCard*> shown;
    for (int index : std::as_const(indexes))
        shown.append(m_built.value(index));
    return shown;
}

ThemeCard* ThemeGrid::card(int index) const
{
    // Null when no card is built at the index. A card may be bound to another index after
    // scrolling, so don't hold on to the pointer as that entry's card.
    return m_built.value(index);
}

int ThemeGrid::cellWidth(int width) const
{
    // The division rounds down, so up to columns - 1 points stay unused at the trailing edge.
    return std::max(0, (width - 2 * inset - (columns - 1) * columnSpacing) / columns);
}

qreal ThemeGrid::nameAdvance(qsizetype index) const
{
    qreal& advance = m_nameAdvances[size_t(index)];
    // Infinity, the answer for names that must be laid out, is not NaN and so is cached like any
    // other width.
    if (std::isnan(advance))
        advance = ThemeCard::nameAdvance(m_entries[index].name, m_entries[index].isSelected);
    return advance;
}

const std::vector<int>& ThemeGrid::rowTops(int width) const
{
    if (const auto known = m_rowTops.find(width); known != m_rowTops.end())
        return known->second;
    // A full cache is emptied as a whole, which ends the life of references returned earlier; use
    // a result before asking for another width.
    if (m_rowTops.size() >= keptLayouts)
        m_rowTops.clear();
    const int cell = cellWidth(width);
    // Names on one line (most of them) need no layout of their own.
    const qreal room = ThemeCard::nameRoom(cell);
    const int oneLine[] = {ThemeCard::heightFor(QString(), false, cell), ThemeCard::heightFor(QString(), true, cell)};
    const int rows = int((m_entries.size() + columns - 1) / columns);
    std::vector<int>& tops = m_rowTops[width];
    // One entry more than there are rows: the last is where a further row would start. With an
    // inset of 10, a spacing of 12 and rows 110 and 126 high, the tops are 10, 132 and 270, and
    // heightForWidth gives 270 - 12 + 10 = 268.
    tops.assign(size_t(rows) + 1, inset);
    for (int row = 0; row < rows; ++row) {
        int height = 0;
        for (int column = 0; column < columns; ++column) {
            const qsizetype index = qsizetype(row) * columns + column;
            if (index >= m_entries.size())
                break;
            const Entry& entry = m_entries[index];
            // The extra point is a margin against rounding between the measured width and the real
            // layout. An infinite width fails the test and takes the full layout. The flag picks
            // the one-line height for its font weight.
            height = std::max(height, nameAdvance(index) + 1 <= room ? oneLine[entry.isSelected]
                                                                      : ThemeCard::heightFor(entry.name, entry.isSelected, cell));
        }
        tops[size_t(row) + 1] = tops[size_t(row)] + height + rowSpacing;
    }
    return tops;
}

int ThemeGrid::heightForWidth(int width) const
{
    const std::vector<int>& tops = rowTops(width);
    // The last row's spacing gives way to the inset.
    return tops.size() > 1 ? tops.back() - rowSpacing + inset : 2 * inset;
}

QSize ThemeGrid::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 600;
    return {width, heightForWidth(width)};
}

QSize ThemeGrid::minimumSizeHint() const
{
    // As high as the rows at the width the grid has (a narrower one would
    // wrap names more and ask for more than the rows take).
    const int width = this->width() > 0 ? this->width() : 600;
    return {2 * inset + columns * ThemeCard::sidebarWidth, heightForWidth(width)};
}

QRect ThemeGrid::cellRect(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    const int row = index / columns;
    const int column = index % columns;
    const int cell = cellWidth(width());
    const std::vector<int>& tops = rowTops(width());
    const Entry& entry = m_entries[index];
    // The height is the card's own, not the row's, so a shorter card lines up with the top of its
    // row.
    return {inset + column * (cell + columnSpacing), tops[size_t(row)], cell,
            ThemeCard::heightFor(entry.name, entry.isSelected, cell)};
}

void ThemeGrid::bind(ThemeCard* card, int index)
{
    const Entry& entry = m_entries[index];
    const std::optional<Preview>& shown = preview(index);
    // The caller must have checked that the index has a preview; it is dereferenced without a
    // test.
    card->setTheme(shown->theme);
    card->setDark(shown->isDark);
    card->setSelected(entry.isSelected);
    // The name is captured by value, so a click doesn't depend on the index still meaning the same
    // entry. Reused cards get their old action replaced here.
    card->setAction([this, name = entry.name] {
        if (m_choose)
            m_choose(name);
    });
    card->setGeometry(cellRect(index));
}

void ThemeGrid::placeCards()
{
    const int count = int(m_entries.size());
    int first = 0;
    int end = 0;
    const QRect seen = isVisible() ? visibleRegion().boundingRect() : QRect();
    if (!seen.isEmpty() && count > 0) {
        const int reach = std::max(themeGridReach, seen.height());
        const std::vector<int>& tops = rowTops(width());
        // The rows that reach into [top, bottom).
        const int top = seen.top() - reach;
        const int bottom = seen.bottom() + 1 + reach;
        const int rows = int(tops.size()) - 1;
        // The first row is the last one starting at or above top; the end row is the first
        // starting at or below bottom. With rows every 122 from 10, a view 600 high at 900 reaches
        // from 300 to 2100: row 2 starts at 254 and row 17 at 2084, so rows 2 to 17 get cards. The
        // clamp catches a top above the first row.
        const int firstRow = std::clamp(int(std::upper_bound(tops.begin(), tops.end(), top) - tops.begin()) - 1, 0, rows);
        const int endRow = std::clamp(int(std::lower_bound(tops.begin(), tops.end(), bottom) - tops.begin()), firstRow, rows);
        first = firstRow * columns;
        end = std::min(count, endRow * columns);
    } else if (!isVisible()) {
        // Hidden: the cards wait for the grid to show.
        first = end = 0;
    } else {
        // Out of view: what is built stays.
        return;
    }

    // Cards outside the range are released before the loop below asks for any, so scrolling can
    // reuse them instead of creating more.
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (it.key() >= first && it.key() < end) {
            ++it;
            continue;
        }
        it.value()->hide();
        m_spare.append(it.value());
        it = m_built.erase(it);
    }
    for (int index = first; index < end; ++index) {
        ThemeCard* card = m_built.value(index);
        if (!preview(index)) {
            // No theme to preview: the cell stays empty.
            if (card) {
                card->hide();
                m_spare.append(m_built.take(index));
            }
            continue;
        }
        if (!card) {
            card = m_spare.isEmpty() ? new ThemeCard(preview(index)->theme, false, false, {}, this) : m_spare.takeLast();
            m_built.insert(index, card);
        }
        // Cards that stay are bound again too, because their entry or the grid's width may have
        // changed. Binding before show keeps a reused card from appearing with its old content or
        // place.
        bind(card, index);
        card->show();
    }
}

void ThemeGrid::watchAncestors()
{
    // Filters on the former ancestors are removed first, or a page the grid has left would still
    // trigger placement. The guarded pointers are null for ancestors already destroyed.
    for (const QPointer<QWidget>& widget : std::as_const(m_watched)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        m_watched.append(ancestor);
        if (ancestor->isWindow())
            break;
    }
}

bool ThemeGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchAncestors();
    return QWidget::event(event);
}

bool ThemeGrid::eventFilter(QObject* watched, QEvent* event)
{
    // A scrolled page moves, and a resized window shows more or less of it.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        placeCards();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ThemeGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The wanted height depends on the width alone, so a change of height needs no new layout,
    // though it can still bring other rows into reach.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
    placeCards();
}

void ThemeGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Repeated on each show, since an ancestor further up may have been given another parent,
    // which sends the grid itself no ParentChange.
    watchAncestors();
    placeCards();
}
