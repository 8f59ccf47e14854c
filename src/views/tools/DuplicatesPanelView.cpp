/*
 * Shows groups of equal files as one flat list of headings and file rows, and passes ticks, the
 * size filter and the footer buttons on to a panel object. follow() turns the panel's groups into
 * m_lines, the table that translates a list row into a group and file; painting, clicking and
 * tooltips all go through it. The table holds indexes, not copies, so it is valid only for the
 * groups it was built from and must be rebuilt when they change. The size choices keep no state
 * either and read the chosen minimum from the panel while painting.
 */
#include "views/tools/DuplicatesPanelView.h"

#include "model/panels/PanelRequest.h"
#include "model/tools/DuplicatesPanel.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "support/Formatters.h"
#include "support/Paths.h"
#include "views/controls/buttons/CheckboxMark.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/ToolRowList.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int duplicatesGap = 10;
constexpr int duplicatesCheckbox = 13;
constexpr int duplicatesShowWidth = 20;
constexpr qreal duplicatesSymbolSize = 12;
const QString duplicatesShowHelp = QStringLiteral("Show in its folder");

// The size choices: one capsule per choice, the chosen one on the selection colour.
class DuplicatesSizeChoices : public QWidget {
public:
    static constexpr int capsuleHeight = 22;
    static constexpr int padding = 9;
    static constexpr int spacing = 4;

    explicit DuplicatesSizeChoices(DuplicatesPanel& panel, QWidget* parent) : QWidget(parent), m_panel(panel)
    {
        setCursor(Qt::PointingHandCursor);
        ControlStyle::followTheme(this);
    }

    // The last capsule decides the width, without the spacing after it. Capsules 40 and 50 wide
    // start at 0 and 44, so the last one's right() is 93 and the hint is 94. With no sizes the
    // width is 0.
    QSize sizeHint() const override
    {
        int width = 0;
        for (const QRect& rect : capsules())
            width = rect.right() + 1;
        return {width, capsuleHeight};
    }

    // Computes the layout afresh from the current theme font, so the hint, the painting and the
    // hit test agree after a font change. The rectangles are in the order of
    // DuplicatesPanel::sizes(), and callers use the same index for both.
    QList<QRect> capsules() const
    {
        const QFontMetrics metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        QList<QRect> rects;
        int x = 0;
        for (const DuplicatesPanel::Size& size : DuplicatesPanel::sizes()) {
            const int width = metrics.horizontalAdvance(size.title) + 2 * padding;
            // Centres the capsules vertically when the layout makes the widget taller than 22
            // pixels.
            rects.append(QRect(x, (height() - capsuleHeight) / 2, width, capsuleHeight));
            x += width + spacing;
        }
        return rects;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        const QList<QRect> rects = capsules();
        for (int index = 0; index < rects.size(); ++index) {
            const DuplicatesPanel::Size& size = DuplicatesPanel::sizes().at(index);
            const bool chosen = size.bytes == m_panel.minimumSize();
            ControlStyle::fillShape(painter, rects[index], capsuleHeight / 2.0, QColor(chosen ? Theme::selection : Theme::hover));
            painter.setPen(QColor(chosen ? Theme::text : Theme::textSecondary));
            painter.drawText(rects[index], Qt::AlignCenter, size.title);
        }
    }

    // Acts on release, by where the pointer is then. Qt sends the release to the pressed widget
    // even when the pointer has left it, so a release outside the capsules, or in a gap between
    // them, changes nothing.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QList<QRect> rects = capsules();
        for (int index = 0; index < rects.size(); ++index) {
            if (rects[index].contains(event->position().toPoint()))
                m_panel.setMinimumSize(DuplicatesPanel::sizes().at(index).bytes);
        }
    }

private:
    DuplicatesPanel& m_panel;
};

} // namespace

// The panel is a child of this view and goes with it. The closing lambda needs m_panel, which is
// not yet set while the ToolCard constructor runs.
DuplicatesPanelView::DuplicatesPanelView(WindowState& window, QString folder, WindowFocus& focus, QWidget* parent)
    : ToolCard(window, focus, {.size = {760, 560}}, [this] { m_panel->close(); }, parent), m_window(&window),
      m_panel(new DuplicatesPanel(window, std::move(folder), this))
{
    // The scan starts before anything is built: its result comes through the
    // event loop, after this constructor.
    m_panel->find();
    onCommandDelete = [this] { m_panel->trashChosen(); };

    PanelHeader* header = addToolHeader(QStringLiteral("square.on.square"), QStringLiteral("Find Duplicates"), m_panel->folder());
    m_sizes = new DuplicatesSizeChoices(*m_panel, card());
    header->add(m_sizes);
    addRule();
    m_list = new ToolRowList(card());
    m_spinner = new Spinner;
    m_list->setEmptyAccessory(m_spinner);
    m_list->paintRow = [this](QPainter& painter, const QRect& rect, int row) { paintLine(painter, rect, row); };
    m_list->clickRow = [this](int row, const QPoint& point, const QRect& rect) { clickLine(row, point, rect); };
    // Tooltip events arrive at the list's viewport, not at this view, so eventFilter() has to
    // watch it.
    m_list->viewport()->installEventFilter(this);
    column()->addWidget(m_list, 1);
    addRule();
    QHBoxLayout* footer = addRow(52, 12);
    m_summary = new ReviewText(QString(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, card());
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    footer->addWidget(m_summary, 1, Qt::AlignVCenter);
    m_tick = new TollinButton(QStringLiteral("Tick Extra Copies"), TollinButtonStyle::Kind::secondary, card());
    m_tick->setToolTip(QStringLiteral("Every copy but one in each group shown: the oldest, or the one not named like a copy"));
    connect(m_tick, &QAbstractButton::clicked, this, [this] { m_panel->tickExtraCopies(); });
    footer->addWidget(m_tick, 0, Qt::AlignVCenter);
    m_trash = new PanelButton(QString(), true, card());
    connect(m_trash, &QAbstractButton::clicked, this, [this] { m_panel->trashChosen(); });
    footer->addWidget(m_trash, 0, Qt::AlignVCenter);

    connect(m_panel, &DuplicatesPanel::changed, this, &DuplicatesPanelView::follow);
    // Gives the widgets their first contents, since the panel may not have reported any change
    // yet.
    follow();
}

QString DuplicatesPanelView::summary() const
{
    return m_summary->text();
}

// Rebuilds the row table and the heights together, one entry each per row. Groups of 2 and 3 files
// give 7 rows: headings at 0 and 3, files at 1 to 2 and 4 to 6.
void DuplicatesPanelView::follow()
{
    const QList<Duplicates::Group>& groups = m_panel->groups();
    m_lines.clear();
    QList<int> heights;
    for (int group = 0; group < groups.size(); ++group) {
        // A file index of -1 marks a heading; the other methods test for it before looking up a
        // file.
        m_lines.append({group, -1});
        heights.append(headingHeight);
        for (int file = 0; file < groups[group].files.size(); ++file) {
            m_lines.append({group, file});
            heights.append(fileRowHeight);
        }
    }
    // The spinner runs for as long as there is no scan result; a result without any groups also
    // stops it.
    m_spinner->setEnabled(!m_panel->scan().has_value());
    m_list->setEmptyText(m_panel->emptyText());
    // m_lines has to be complete by now, because the list's row numbers are looked up in it when
    // painting and clicking.
    m_list->setRows(heights);
    // The capsules have no connection of their own to the panel, so this is what shows a newly
    // chosen size.
    m_sizes->update();
    m_summary->setText(m_panel->summary());
    m_tick->setEnabled(!groups.isEmpty());
    m_trash->setText(m_panel->trashTitle());
    // Asks for the ticked files in view, whereas the row checkboxes use chosen().
    m_trash->setEnabled(!m_panel->chosenInView().isEmpty());
    m_trash->updateGeometry();
}

// Draws either a heading or a file row. In a file row the date and the arrow are placed from the
// right edge, and the path with its tag is fitted into the rest.
void DuplicatesPanelView::paintLine(QPainter& painter, const QRect& rect, int index) const
{
    const Line line = m_lines.at(index);
    const Duplicates::Group& group = m_panel->groups().at(line.group);
    const double fontSize = ControlStyle::themeFontSize();
    const QFont small = ControlStyle::font(fontSize - 1);
    if (line.file < 0) {
        // Taking 10 pixels off the top and 2 off the bottom moves the centred text down by 4,
        // closer to the files it heads.
        const QRect text = rect.adjusted(inset, 10, -inset, -2);
        const QFont count = ControlStyle::font(fontSize - 2, QFont::Medium);
        const QString copies = QString::number(group.files.size()) + QStringLiteral(" copies");
        painter.setFont(count);
        painter.setPen(QColor(Theme::textSecondary));
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, copies);
        painter.setFont(small);
        painter.setPen(QColor(Theme::textTertiary));
        painter.drawText(text.adjusted(QFontMetrics(count).horizontalAdvance(copies) + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("· ") + ByteCountFormatter::file(group.size) + QStringLiteral(" each"));
        return;
    }
    const Duplicates::File& file = group.files.at(line.file);
    const bool ticked = m_panel->chosen().contains(file.url);
    const int middle = rect.center().y();
    int x = rect.left() + inset;
    CheckboxMark::paint(painter, QRectF(x, middle - duplicatesCheckbox / 2.0, duplicatesCheckbox, duplicatesCheckbox), ticked);
    x += duplicatesCheckbox + duplicatesGap;
    const FileCategory category = categoryOf(file.url);
    // The symbol is centred in a slot of 16 pixels whatever its own width, so the paths of all
    // file rows start at the same x.
    ControlStyle::drawSymbol(painter, category.symbol(), QPointF(x + 8, middle), duplicatesSymbolSize, Theme::resolve(category.tint()));
    x += 16 + duplicatesGap;

    const int right = rect.right() - inset;
    ControlStyle::drawSymbol(painter, QStringLiteral("arrow.right.circle"), QPointF(right - duplicatesShowWidth / 2.0, middle),
                             duplicatesSymbolSize, Theme::textTertiary);
    const QString date = Formatters::date(file.modified);
    const int dateWidth = QFontMetrics(small).horizontalAdvance(date);
    const int dateLeft = right - duplicatesShowWidth - duplicatesGap - dateWidth;
    painter.setFont(small);
    painter.setPen(QColor(Theme::textTertiary));
    painter.drawText(QRect(dateLeft, rect.top(), dateWidth, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, date);

    const bool anyTicked = std::any_of(group.files.cbegin(), group.files.cend(),
                                       [this](const Duplicates::File& other) { return m_panel->chosen().contains(other.url); });
    // The tag marks the files that would remain. With one of three copies ticked, the other two
    // get it; with none or all ticked, no row does.
    const bool keep = !ticked && anyTicked;
    const QFont tagFont = ControlStyle::font(10.5, QFont::DemiBold);
    const int tagWidth = keep ? QFontMetrics(tagFont).horizontalAdvance(QStringLiteral("Keep")) + 12 : 0;
    // Leaves 8 pixels before the date and room for the tag if there is one. With dateLeft at 500
    // and a tag 40 wide, the path ends by 442 and the tag spans at most 452 to 492.
    const int pathRight = dateLeft - 8 - (keep ? tagWidth + duplicatesGap : 0);
    QFont pathFont = ControlStyle::font(fontSize);
    pathFont.setStrikeOut(ticked);
    const QString path = ControlStyle::elided(m_panel->relative(file.url), QFontMetricsF(pathFont), Qt::ElideLeft, std::max(0, pathRight - x));
    painter.setFont(pathFont);
    painter.setPen(QColor(ticked ? Theme::textTertiary : Theme::text));
    painter.drawText(QRect(x, rect.top(), std::max(0, pathRight - x), rect.height()), Qt::AlignVCenter | Qt::AlignLeft, path);
    if (keep) {
        const QRect tag(x + QFontMetrics(pathFont).horizontalAdvance(path) + duplicatesGap, middle - 8, tagWidth, 16);
        ControlStyle::fillShape(painter, tag, 8, ControlStyle::faded(QColor(Theme::accent), 0.12));
        painter.setFont(tagFont);
        painter.setPen(QColor(Theme::accent));
        painter.drawText(tag, Qt::AlignCenter, QStringLiteral("Keep"));
    }
}

// Rows are painted often and many share an extension, so the category is worked out once per
// extension and kept in m_categories. The key is the extension exactly as Paths::extension()
// returns it.
FileCategory DuplicatesPanelView::categoryOf(const QString& url) const
{
    const QString extension = Paths::extension(Paths::fileName(url));
    auto found = m_categories.constFind(extension);
    if (found == m_categories.constEnd())
        found = m_categories.insert(extension, FileCategory::forExtension(extension, false, false));
    return *found;
}

// A click on a heading does nothing, one on the arrow's area closes the panel and reveals the
// file, and one anywhere else in the row flips its tick.
void DuplicatesPanelView::clickLine(int index, const QPoint& point, const QRect& rect)
{
    const Line line = m_lines.at(index);
    if (line.file < 0)
        return;
    // The group and the URL are copied, so they stay valid if close() or toggle() changes the
    // panel's groups.
    const Duplicates::Group group = m_panel->groups().at(line.group);
    const QString url = group.files.at(line.file).url;
    // The point is relative to the row, while the button's rectangle is in the list's coordinates,
    // hence the added corner.
    if (showButtonRect(index, rect).contains(rect.topLeft() + point)) {
        // Closing comes first, and after it only local variables are used, so this view need not
        // outlive the call. The guarded pointer becomes null if the window is destroyed meanwhile.
        QPointer<WindowState> window = m_window;
        m_panel->close();
        if (window)
            window->reveal(url);
        return;
    }
    m_panel->toggle(url, !m_panel->chosen().contains(url), group);
}

// The target is larger than the symbol: it covers the full row height and runs on through the
// inset to the row's edge. With an inset of 20, a row 700 wide starting at 0 gives x from 660 to
// 699. Headings and indexes outside the table give an empty rectangle, which contains no point.
QRect DuplicatesPanelView::showButtonRect(int index, const QRect& rect) const
{
    if (index < 0 || index >= m_lines.size() || m_lines.at(index).file < 0)
        return {};
    return QRect(rect.left() + rect.width() - inset - duplicatesShowWidth, rect.top(), inset + duplicatesShowWidth, rect.height());
}

bool DuplicatesPanelView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = m_list->rowAt(help->pos());
        const QRect button = showButtonRect(row, m_list->rowRect(row));
        // Passing the button's rectangle makes Qt hide the tip once the pointer leaves it.
        // Elsewhere in the list a tip still showing is hidden at once.
        if (button.contains(help->pos()))
            QToolTip::showText(help->globalPos(), duplicatesShowHelp, m_list->viewport(), button);
        else
            QToolTip::hideText();
        // The tooltip event is finished here; all other events go on to ToolCard, which may filter
        // some itself.
        return true;
    }
    return ToolCard::eventFilter(watched, event);
}

QWidget* DuplicatesPanelView::create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent)
{
    return new DuplicatesPanelView(window, request.folder(), focus, parent);
}
