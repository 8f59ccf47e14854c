/*
 * Builds a card around its own panel object, asks it to scan, and redraws a checkbox list from
 * whatever that object reports. Data flows one way: the panel's two signals lead to follow(),
 * which copies its state into the widgets, while paintRow() reads the rows directly from the
 * panel. Clicks and the delete shortcut only call the panel, so no ticks are stored here. List row
 * numbers double as indexes into the panel's rows, so follow() has to run after each change to
 * them.
 */
#include "views/tools/CleanUpPanelView.h"

#include "model/panels/PanelRequest.h"
#include "model/tools/CleanUpPanel.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "views/controls/buttons/CheckboxMark.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/indicators/Spinner.h"
#include "views/controls/layout/ToolRowList.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr int cleanUpGap = 10;
constexpr int cleanUpCheckbox = 13;
constexpr qreal cleanUpFolderSymbol = 12;

// A missing value shows as an ellipsis. The test is for presence, so a folder of 0 bytes still
// gets a formatted size.
QString cleanUpSize(const std::optional<qint64>& bytes)
{
    return bytes ? ByteCountFormatter::file(*bytes) : QStringLiteral("…");
}

} // namespace

// The closing lambda reads m_panel, which is set only after the ToolCard constructor returns, so
// it must not be called before then. The panel is a child of this view and is deleted with it.
CleanUpPanelView::CleanUpPanelView(WindowState& window, QString folder, WindowFocus& focus, QWidget* parent)
    : ToolCard(window, focus, {.size = {720, 520}}, [this] { m_panel->close(); }, parent),
      m_panel(new CleanUpPanel(window, std::move(folder), this))
{
    onCommandDelete = [this] { m_panel->trashChosen(); };

    addToolHeader(QStringLiteral("sparkles"), QStringLiteral("Clean Up Build Folders"), m_panel->folder());
    addRule();
    m_list = new ToolRowList(card());
    m_list->setPadding(6);
    m_spinner = new Spinner;
    m_list->setEmptyAccessory(m_spinner);
    m_list->paintRow = [this](QPainter& painter, const QRect& rect, int row) { paintRow(painter, rect, row); };
    // Only x is tested, so the target is the full row height and 4 pixels wider than the box on
    // either side: from inset - 4 to inset + 17.
    m_list->clickRow = [this](int row, const QPoint& point, const QRect&) {
        // Only the checkbox takes clicks.
        if (point.x() < inset - 4 || point.x() > inset + cleanUpCheckbox + 4)
            return;
        const CleanUpPanel::Row& clicked = m_panel->rows().at(row);
        m_panel->setChosen(clicked.found.url, !clicked.isChosen);
    };
    column()->addWidget(m_list, 1);
    addRule();
    QHBoxLayout* footer = addRow(52, 12);
    m_note = new ReviewText(QString(), -1, QFont::Normal, Theme::textTertiary, Qt::ElideRight, card());
    // The ignored width keeps a long note from widening the card; the note takes the space left by
    // the button and is elided.
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    footer->addWidget(m_note, 1, Qt::AlignVCenter);
    m_trash = new PanelButton(QString(), true, card());
    connect(m_trash, &QAbstractButton::clicked, this, [this] { m_panel->trashChosen(); });
    footer->addWidget(m_trash, 0, Qt::AlignVCenter);

    connect(m_panel, &CleanUpPanel::rowsChanged, this, &CleanUpPanelView::follow);
    connect(m_panel, &CleanUpPanel::scanningChanged, this, &CleanUpPanelView::follow);
    // The first call fills the widgets before the scan begins. The signals are connected by then,
    // so changes reported from within scan() are shown too.
    follow();
    m_panel->scan();
}

QString CleanUpPanelView::note() const
{
    return m_note->text();
}

// Copies everything afresh instead of tracking what changed, so it can be called at any time.
void CleanUpPanelView::follow()
{
    QList<int> heights(m_panel->rows().size(), rowHeight);
    m_spinner->setEnabled(m_panel->isScanning());
    m_list->setEmptyText(m_panel->emptyText());
    m_list->setRows(heights);
    m_note->setText(m_panel->note());
    m_trash->setText(m_panel->buttonTitle());
    m_trash->setEnabled(!m_panel->chosen().isEmpty());
    // The new title can need another width, so the layout has to ask for the size hint again.
    m_trash->updateGeometry();
}

// The fixed parts are measured from both edges and the path gets what remains between them.
void CleanUpPanelView::paintRow(QPainter& painter, const QRect& rect, int row) const
{
    const CleanUpPanel::Row& entry = m_panel->rows().at(row);
    const double fontSize = ControlStyle::themeFontSize();
    int x = rect.left() + inset;
    const int middle = rect.center().y();
    CheckboxMark::paint(painter, QRectF(x, middle - cleanUpCheckbox / 2.0, cleanUpCheckbox, cleanUpCheckbox), entry.isChosen);
    x += cleanUpCheckbox + cleanUpGap;
    const qreal symbolSide = ControlStyle::symbolSide(cleanUpFolderSymbol);
    ControlStyle::drawSymbol(painter, QStringLiteral("folder"), QPointF(x + symbolSide / 2, middle), cleanUpFolderSymbol,
                             Theme::accent);
    x += int(symbolSide) + cleanUpGap;

    const QFont small = ControlStyle::font(fontSize - 1);
    const QFont digits = small;
    const QString size = cleanUpSize(entry.bytes);
    const int sizeWidth = QFontMetrics(digits).horizontalAdvance(size);
    const int right = rect.right() - inset;
    painter.setFont(digits);
    painter.setPen(QColor(Theme::textSecondary));
    painter.drawText(QRect(right - sizeWidth, rect.top(), sizeWidth, rect.height()), Qt::AlignVCenter | Qt::AlignRight, size);

    const int kindWidth = QFontMetrics(small).horizontalAdvance(entry.found.kind);
    // Reserves room for the kind, which follows the path directly. With right at 700, a size 50
    // wide and a kind 60 wide, the path must end by 572; the kind then spans 582 to 642, 8 short
    // of the size at 650.
    const int pathRight = right - sizeWidth - 8 - kindWidth - cleanUpGap;
    const QFont pathFont = ControlStyle::font(fontSize);
    const QString path = ControlStyle::elided(m_panel->relative(entry.found.url), QFontMetricsF(pathFont), Qt::ElideLeft,
                                                           std::max(0, pathRight - x));
    painter.setFont(pathFont);
    painter.setPen(QColor(entry.isChosen ? Theme::text : Theme::textTertiary));
    painter.drawText(QRect(x, rect.top(), std::max(0, pathRight - x), rect.height()), Qt::AlignVCenter | Qt::AlignLeft, path);
    // Measures the elided text, so the kind sits next to a short path instead of in a column of
    // its own.
    const int pathWidth = QFontMetrics(pathFont).horizontalAdvance(path);
    painter.setFont(small);
    painter.setPen(QColor(Theme::textTertiary));
    painter.drawText(QRect(x + pathWidth + cleanUpGap, rect.top(), kindWidth, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     entry.found.kind);
}

QWidget* CleanUpPanelView::create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent)
{
    return new CleanUpPanelView(window, request.folder(), focus, parent);
}
