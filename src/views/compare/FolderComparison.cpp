/*
 * Shows a folder comparison as a filtered list and turns clicks into calls to the two callbacks it
 * was given. The setters store their value and then run `refresh`, which derives the chips, the
 * Sync button's state and the listed entries from the stored result, folders and filter. The list
 * holds only row heights; painting, clicks and tooltips use the row number as an index into
 * `m_shown`, so the two must change together. The static functions compute titles, counts and
 * texts from their arguments alone, apart from the theme colour in `badgeColor`.
 */
#include "views/compare/FolderComparison.h"

#include "records/FileCategory.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "support/Paths.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/buttons/TollinButtonStyle.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/layout/ToolRowList.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupDivider.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/popovers/PopupSection.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace {

using DiffStatus = FolderDiff::Status;

// The chip's size hint and its painting both build on these chip measures, so a change here keeps
// the drawn text within the width asked for.
constexpr int listingChipHeight = 24;
constexpr int listingChipInset = 10;
constexpr int listingChipGap = 5;
constexpr int listingRowInset = 10;
constexpr int listingRowGap = 10;
constexpr int listingSymbolBox = 16;
constexpr qreal listingRowSymbolSize = 12;
// The width is the same for every status, so the badges line up and the details before them end at
// one edge.
constexpr int listingBadgeWidth = 74;
constexpr int listingBadgeHeight = 18;
constexpr qreal listingBadgeFontSize = 10.5;
const QString listingPairTooltip = QStringLiteral("Compare the two versions");

// Everything that isn't the same counts as a difference: 10 entries of which 4 are the same give
// 6. The Differences chip and the Sync button's enabled state both rest on this number.
qsizetype differencesIn(const FolderDiff::Result& result)
{
    return result.entries.size() - result.count(DiffStatus::same);
}

// The font of counts and sizes (the application font's digits are of equal width).
QFont tabularFont(double size)
{
    return ControlStyle::font(size);
}

// One filter chip: its title and count on a capsule.
class CompareChip : public HoverButton {
public:
    CompareChip(QWidget* parent) : HoverButton(parent)
    {
        setFixedHeight(listingChipHeight);
        ControlStyle::followTheme(this);
    }

    // The size hint depends on both title and count, so the layout has to be told when either
    // changes; a count going from 9 to 10 needs a wider chip.
    void set(const QString& title, qsizetype count, bool selected)
    {
        m_title = title;
        m_count = QString::number(count);
        m_selected = selected;
        setText(title);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const double size = ControlStyle::themeFontSize() - 1;
        // With a title 60 wide and a count 14 wide this gives 60 + 5 + 14, and 99 with the inset
        // at both ends.
        const int width = QFontMetrics(ControlStyle::font(size)).horizontalAdvance(m_title) + listingChipGap
                          + QFontMetrics(tabularFont(size)).horizontalAdvance(m_count);
        return {width + 2 * listingChipInset, listingChipHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::fillShape(painter, rect(), height() / 2.0, QColor(m_selected ? Theme::selection : Theme::hover));
        const double size = ControlStyle::themeFontSize() - 1;
        const QFont font = ControlStyle::font(size);
        painter.setFont(font);
        painter.setPen(QColor(m_selected ? Theme::text : Theme::textSecondary));
        const int titleWidth = QFontMetrics(font).horizontalAdvance(m_title);
        painter.drawText(QRect(listingChipInset, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
        painter.setFont(tabularFont(size));
        painter.setPen(QColor(m_selected ? Theme::accent : Theme::textTertiary));
        // The rectangle runs past the chip's right edge on purpose of no precise width: the count
        // is left-aligned, so only its start position matters.
        painter.drawText(QRect(listingChipInset + titleWidth + listingChipGap, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, m_count);
    }

private:
    QString m_title;
    QString m_count;
    bool m_selected = false;
};

// The Sync button: the symbol and "Sync" in the secondary button look.
class CompareSyncButton : public HoverButton {
public:
    CompareSyncButton(QWidget* parent) : HoverButton(parent)
    {
        setText(QStringLiteral("Sync"));
        ControlStyle::followTheme(this);
    }

    QSize sizeHint() const override
    {
        const TollinButtonStyle::Look look = m_style.look();
        const int symbol = int(ControlStyle::symbolSide(look.fontSize));
        return {QFontMetrics(m_style.font()).horizontalAdvance(text()) + symbol + 6 + 2 * look.inset, look.height};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.4);
        const TollinButtonStyle::Look look = m_style.look();
        // The style draws the fill; the label is drawn here with its symbol.
        m_style.paint(painter, rect(), QString(), isDown());
        const qreal symbol = ControlStyle::symbolSide(look.fontSize);
        const int textWidth = QFontMetrics(m_style.font()).horizontalAdvance(text());
        // Symbol, gap and text are centred as one group. In a button 100 wide with a symbol of 14
        // and text of 30, the group is 50 wide and starts at 25; the symbol's centre is at 32 and
        // the text begins at 45.
        const qreal left = (width() - (symbol + 6 + textWidth)) / 2.0;
        ControlStyle::drawSymbol(painter, QStringLiteral("arrow.triangle.2.circlepath"), QPointF(left + symbol / 2, height() / 2.0),
                                 look.fontSize - 1, look.text);
        painter.setFont(m_style.font());
        painter.setPen(look.text);
        painter.drawText(QRectF(left + symbol + 6, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    TollinButtonStyle m_style{TollinButtonStyle::Kind::secondary};
};

} // namespace

FolderComparison::FolderComparison(FolderDiff::Result result, QString left, QString right,
                                   std::function<void(FolderDiff::SyncMode)> sync,
                                   std::function<void(const QString&)> openPair, QWidget* parent)
    : QWidget(parent), m_result(std::move(result)), m_left(std::move(left)), m_right(std::move(right)),
      m_syncAction(std::move(sync)), m_openPair(std::move(openPair))
{
    auto* column = Layouts::column(this);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(barHeight);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(14, 0, 14, 0);
    line->setSpacing(6);
    // The number of buttons has to equal the number of entries `chips` returns, because `refresh`
    // walks that list and indexes `m_chips` with the same position.
    for (int i = 0; i < 5; ++i) {
        auto* chip = new CompareChip(bar);
        // The button knows only its position and looks up the filter when clicked, so the order in
        // `chips` alone decides what each button does.
        connect(chip, &QAbstractButton::clicked, this, [this, i] { setFilter(chips(m_result, m_left, m_right).at(i).filter); });
        line->addWidget(chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
    }
    line->addStretch(1);
    m_sync = new CompareSyncButton(bar);
    line->addWidget(m_sync, 0, Qt::AlignVCenter);
    m_menu = tollinPopover(m_sync, false, [this] { return buildMenu(); });
    connect(m_sync, &QAbstractButton::clicked, this, [this] { m_menu->setPresented(true); });
    column->addWidget(bar);
    column->addWidget(new BorderLine(Qt::Horizontal, this));
    m_list = new ToolRowList(this);
    m_list->setPadding(6);
    m_list->paintRow = [this](QPainter& painter, const QRect& rect, int row) { paintRow(painter, rect, row); };
    // The row number is valid for `m_shown` because `refresh` sets the list's rows from that same
    // list. Rows that don't open a pair ignore the click.
    m_list->clickRow = [this](int row, const QPoint&, const QRect&) {
        const FolderDiff::Entry& entry = m_shown.at(row);
        if (opensPair(entry) && m_openPair)
            m_openPair(entry.path);
    };
    // Tooltip events over the rows go to the list's viewport, not to this widget, so they are
    // caught there in `eventFilter`.
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);
    // This comes last because `refresh` uses the chips, the Sync button and the list, which must
    // all exist by then. The callback runs it again for the theme; the direct call below fills the
    // view the first time.
    ControlStyle::followTheme(this, [this] { refresh(); });
    refresh();
}

// The chosen filter is kept, so a new result can leave the list empty under it; `emptyText` then
// fills the space.
void FolderComparison::setResult(const FolderDiff::Result& result)
{
    m_result = result;
    refresh();
}

void FolderComparison::setFolders(const QString& left, const QString& right)
{
    m_left = left;
    m_right = right;
    refresh();
}

void FolderComparison::setSyncAllowed(bool allowed)
{
    m_syncAllowed = allowed;
    refresh();
}

void FolderComparison::setFilter(const Filter& filter)
{
    m_filter = filter;
    refresh();
}

QList<FolderDiff::Entry> FolderComparison::shown() const
{
    return m_shown;
}

QList<FolderDiff::Entry> FolderComparison::shown(const FolderDiff::Result& result, const Filter& filter)
{
    QList<FolderDiff::Entry> kept;
    for (const FolderDiff::Entry& entry : result.entries) {
        // Without a status the filter means every entry but the same ones. For entries changed,
        // same and only left, it keeps the first and the third, while the filter for same keeps
        // just the second.
        if (filter.status ? entry.status == *filter.status : entry.status != DiffStatus::same)
            kept.append(entry);
    }
    return kept;
}

// The first count is the sum of the next three, since an entry that isn't the same is only left,
// only right or changed. The position of each line matters: the buttons are tied to it.
QList<FolderComparison::Chip> FolderComparison::chips(const FolderDiff::Result& result, const QString& left,
                                                      const QString& right)
{
    const auto only = [](const QString& folder) {
        return QStringLiteral("Only in “") + Paths::fileName(folder) + QStringLiteral("”");
    };
    return {
        {QStringLiteral("Differences"), differencesIn(result), Filter::differences()},
        {only(left), result.count(DiffStatus::onlyLeft), Filter::of(DiffStatus::onlyLeft)},
        {only(right), result.count(DiffStatus::onlyRight), Filter::of(DiffStatus::onlyRight)},
        {QStringLiteral("Changed"), result.count(DiffStatus::changed), Filter::of(DiffStatus::changed)},
        {QStringLiteral("Same"), result.count(DiffStatus::same), Filter::of(DiffStatus::same)},
    };
}

QList<FolderComparison::MenuLine> FolderComparison::menu(const FolderDiff::Result& result, const QString& left,
                                                         const QString& right)
{
    using Mode = FolderDiff::SyncMode;
    const qsizetype onlyLeft = result.count(DiffStatus::onlyLeft);
    const qsizetype onlyRight = result.count(DiffStatus::onlyRight);
    const auto quoted = [](const QString& folder) { return QStringLiteral("“") + Paths::fileName(folder) + QStringLiteral("”"); };
    // Lines without a mode are never clickable: a title makes a section heading, an empty title a
    // divider. The flag `true` stands for left to right, so the first copy row counts the entries
    // only on the left and names the right folder as its target. A copy row is disabled at a count
    // of 0; the other modes stay enabled, as the Sync button itself is disabled when nothing
    // differs.
    return {
        {QStringLiteral("Copy what's missing"), {}, false, std::nullopt},
        {QStringLiteral("Copy ") + QString::number(onlyLeft) + QStringLiteral(" to ") + quoted(right),
         QStringLiteral("arrow.right"), onlyLeft > 0, Mode::copyMissing(true)},
        {QStringLiteral("Copy ") + QString::number(onlyRight) + QStringLiteral(" to ") + quoted(left),
         QStringLiteral("arrow.left"), onlyRight > 0, Mode::copyMissing(false)},
        {QStringLiteral("Both ways, newer file wins"), QStringLiteral("arrow.left.arrow.right"), true, Mode::bothWays()},
        {QString(), {}, false, std::nullopt},
        {QStringLiteral("Mirror (extra files go to the Trash)"), {}, false, std::nullopt},
        {QStringLiteral("Make ") + quoted(right) + QStringLiteral(" match ") + quoted(left), QStringLiteral("arrow.right.square"),
         true, Mode::mirror(true)},
        {QStringLiteral("Make ") + quoted(left) + QStringLiteral(" match ") + quoted(right), QStringLiteral("arrow.left.square"),
         true, Mode::mirror(false)},
    };
}

QString FolderComparison::detail(const FolderDiff::Entry& entry, const QLocale& locale)
{
    // Folders are settled before the status is looked at, so their sizes are never used. A count
    // of 1 gives "1 file", while 0 gives "0 files".
    if (entry.isFolder)
        return entry.files == 1 ? QStringLiteral("1 file") : locale.toString(entry.files) + QStringLiteral(" files");
    const auto bytes = [&locale](const std::optional<qint64>& size) {
        return size ? ByteCountFormatter::file(*size, locale) : QString();
    };
    switch (entry.status) {
    case DiffStatus::onlyLeft:
    case DiffStatus::same:
        return bytes(entry.leftSize);
    case DiffStatus::onlyRight:
        return bytes(entry.rightSize);
    case DiffStatus::changed:
        // For a changed entry, a size missing on either side is read as a folder standing against
        // a file. This test must come first, because the lines below dereference both sizes.
        if (!entry.leftSize || !entry.rightSize)
            return QStringLiteral("file ↔ folder");
        // Sizes of 120 and 150 bytes show both values around the arrow; 120 and 120 show the size
        // once and say that the contents differ.
        if (*entry.leftSize != *entry.rightSize)
            return bytes(entry.leftSize) + QStringLiteral(" → ") + bytes(entry.rightSize);
        return bytes(entry.leftSize) + QStringLiteral(", contents differ");
    }
    return {};
}

QString FolderComparison::badge(DiffStatus status)
{
    switch (status) {
    case DiffStatus::onlyLeft: return QStringLiteral("only left");
    case DiffStatus::onlyRight: return QStringLiteral("only right");
    case DiffStatus::changed: return QStringLiteral("changed");
    case DiffStatus::same: return QStringLiteral("same");
    }
    return {};
}

QColor FolderComparison::badgeColor(DiffStatus status)
{
    switch (status) {
    case DiffStatus::onlyLeft: return QColor::fromRgbF(0.86f, 0.36f, 0.33f);
    case DiffStatus::onlyRight: return QColor::fromRgbF(0.25f, 0.65f, 0.40f);
    case DiffStatus::changed: return QColor::fromRgbF(0.85f, 0.60f, 0.20f);
    case DiffStatus::same: return QColor(Theme::textTertiary);
    }
    return {};
}

// The click handler and the tooltip both ask this function, so the hint to compare appears on the
// same rows that react to a click.
bool FolderComparison::opensPair(const FolderDiff::Entry& entry)
{
    return entry.status == DiffStatus::changed && !entry.isFolder && entry.leftSize.has_value();
}

QString FolderComparison::emptyText() const
{
    return m_filter == Filter::differences() ? QStringLiteral("No differences: every file matches")
                                             : QStringLiteral("Nothing here");
}

bool FolderComparison::isSyncOpen() const
{
    return m_menu->isPresented();
}

void FolderComparison::choose(const MenuLine& line)
{
    // Headings and dividers have no mode, and a disabled line is refused here too, so calling this
    // directly does no more than a click on the row could.
    if (!line.mode || !line.isEnabled)
        return;
    // The mode and the callback are copied before the menu closes. `line` may live in the closure
    // of the clicked popup row, which closing the menu may destroy, and the callback may go on to
    // replace this view. After `setPresented` only the local copies are used.
    const FolderDiff::SyncMode mode = *line.mode;
    const std::function<void(FolderDiff::SyncMode)> sync = m_syncAction;
    m_menu->setPresented(false);
    if (sync)
        sync(mode);
}

void FolderComparison::refresh()
{
    // The cast below holds because the constructor puts nothing but CompareChip objects into
    // `m_chips`. One chip is selected at a time: the five filters are no status and each of the
    // four statuses.
    const QList<Chip> all = chips(m_result, m_left, m_right);
    for (int i = 0; i < all.size(); ++i)
        static_cast<CompareChip*>(m_chips[i])->set(all[i].title, all[i].count, all[i].filter == m_filter);
    // Both conditions are needed: a comparison that stopped early stays locked even with
    // differences, and a complete one without differences has nothing to sync. The tooltip
    // explains only the first case.
    m_sync->setEnabled(m_syncAllowed && differencesIn(m_result) > 0);
    m_sync->setToolTip(m_syncAllowed ? QString() : QStringLiteral("The comparison stopped at its limit, so it can't be synced"));
    // `m_shown` is replaced before the list gets its new rows, so that a row painted or clicked
    // from then on finds its entry.
    m_shown = shown(m_result, m_filter);
    m_list->setEmptyText(emptyText());
    m_list->setRows(QList<int>(m_shown.size(), rowHeight));
    // A new filter can yield as many rows of the same height but with other entries, so the
    // repaint is requested whatever the row heights are.
    m_list->viewport()->update();
}

// The lines are taken from the result and folders held at the time of the call, so counts and
// names are those of that moment. The widget is made without a parent and handed to the popover
// that asked for it.
QWidget* FolderComparison::buildMenu()
{
    auto* content = new QWidget;
    content->setFixedWidth(menuWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);
    // The row closures hold a guarded pointer, which turns null when the view is deleted, so a row
    // that outlives the view does nothing.
    QPointer<FolderComparison> self(this);
    for (const MenuLine& line : menu(m_result, m_left, m_right)) {
        // The divider has no mode either, so the empty title must be tested first; otherwise it
        // would become a heading without text.
        if (line.title.isEmpty())
            column->addWidget(new PopupDivider(content));
        else if (!line.mode)
            column->addWidget(new PopupSection(line.title, content));
        else
            column->addWidget(new PopupRow(line.title, line.symbol, false, false, std::nullopt, line.isEnabled, [self, line] {
                if (self)
                    self->choose(line);
            }, content));
    }
    return content;
}

bool FolderComparison::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = m_list->rowAt(help->pos());
        // The bounds check covers positions that lie on no row. Passing the row's rectangle lets
        // Qt hide the tip once the pointer leaves that row.
        if (row >= 0 && row < m_shown.size() && opensPair(m_shown[row]))
            QToolTip::showText(help->globalPos(), listingPairTooltip, m_list->viewport(), m_list->rowRect(row));
        else
            QToolTip::hideText();
        // The event counts as handled whether or not a tip was shown, so the viewport doesn't
        // process it further.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The row is laid out from both ends, and the path gets what remains. In a row 600 wide starting
// at 0, the content ends at 589 and the badge starts at 515. A detail 60 wide then runs from 445
// to 505, and the path from 36 to 433, which is 397 wide.
void FolderComparison::paintRow(QPainter& painter, const QRect& rect, int row) const
{
    const FolderDiff::Entry& entry = m_shown.at(row);
    const double fontSize = ControlStyle::themeFontSize();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    int x = rect.left() + listingRowInset;
    const int right = rect.right() - listingRowInset;
    const int middle = rect.center().y();

    // The entry's path is put under the root only to form a full path for the category; it doesn't
    // point into either compared folder.
    const FileCategory category(Paths::appending(QStringLiteral("/"), entry.path), entry.isFolder, false);
    ControlStyle::drawSymbol(painter, category.symbol(), QPointF(x + listingSymbolBox / 2.0, middle), listingRowSymbolSize,
                             Theme::resolve(category.tint()));
    x += listingSymbolBox + listingRowGap;

    // The badge at the trailing end, then the detail before it.
    const DiffStatus status = entry.status;
    const QColor colour = badgeColor(status);
    const QRectF badgeRect(right - listingBadgeWidth, middle - listingBadgeHeight / 2.0, listingBadgeWidth, listingBadgeHeight);
    ControlStyle::fillShape(painter, badgeRect, listingBadgeHeight / 2.0, ControlStyle::faded(colour, 0.12));
    painter.setFont(ControlStyle::font(listingBadgeFontSize, QFont::DemiBold));
    painter.setPen(colour);
    painter.drawText(badgeRect.adjusted(6, 0, -6, 0), Qt::AlignCenter, badge(status));

    const QFont detailFont = tabularFont(fontSize - 1);
    const QString detailText = detail(entry);
    // The detail is measured before the path is drawn, because a longer detail such as two sizes
    // with an arrow leaves the path less room.
    const int detailWidth = QFontMetrics(detailFont).horizontalAdvance(detailText);
    const int detailRight = int(badgeRect.left()) - listingRowGap;
    painter.setFont(detailFont);
    painter.setPen(QColor(Theme::textTertiary));
    painter.drawText(QRect(detailRight - detailWidth, rect.top(), detailWidth, rect.height()), Qt::AlignVCenter | Qt::AlignRight,
                     detailText);

    const int pathRight = detailRight - detailWidth - 12;
    const QFont pathFont = ControlStyle::font(fontSize);
    // In a very narrow row the badge and detail can pass the path's start; the width then stops at
    // 0 instead of going negative.
    const int pathWidth = std::max(0, pathRight - x);
    painter.setFont(pathFont);
    painter.setPen(QColor(Theme::text));
    // Cutting at the left keeps the end of the path, where the file's own name is.
    painter.drawText(QRect(x, rect.top(), pathWidth, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     ControlStyle::elided(entry.path, QFontMetricsF(pathFont), Qt::ElideLeft, pathWidth));
    painter.restore();
}
