/*
 * Shows the mounted drives as a grid of cards, with a breakdown section below for the startup
 * drive. Most work runs through refresh(), called when the page is shown and when the volumes
 * change: it reads the drives, reuses the cards it can, lays them out and starts the reads for
 * network drives, whose answers arrive in showSpace(). The drive list sets the order on screen,
 * and the card table finds a card by its drive's url. Resizing only moves existing cards to
 * another number of columns.
 */
#include "views/space/ThisMacView.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "platform/mounts/Volumes.h"
#include "services/themes/Theme.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"
#include "views/space/DriveCard.h"
#include "views/space/SpaceBreakdownView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QSysInfo>

namespace {

// A section label: smaller, medium, tertiary, shown in upper case.
class ThisMacCaption : public QWidget {
public:
    ThisMacCaption(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The height comes from the theme's font size, so the layout must ask for the size hint
        // again after a theme change.
        ControlStyle::followTheme(this, [this] { updateGeometry(); });
    }
    void setText(const QString& text)
    {
        // A repaint is enough, because the size hint does not depend on the text.
        m_text = text;
        update();
    }
    const QString& text() const { return m_text; }
    // The width of 100 is just a starting value, as the expanding policy lets the layout stretch
    // the label.
    QSize sizeHint() const override { return {100, QFontMetrics(captionFont()).height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(captionFont());
        painter.setPen(QColor(Theme::textTertiary));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    static QFont captionFont()
    {
        QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
        // Capitals are applied in drawing alone, so text() still returns the string as it was
        // given.
        font.setCapitalization(QFont::AllUppercase);
        return font;
    }
    QString m_text;
};

// The header: the computer symbol, its name and the system's name.
class ThisMacHeader : public QWidget {
public:
    explicit ThisMacHeader(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(48);
        ControlStyle::followTheme(this);
    }
    static QString computerName()
    {
        const QString name = QSysInfo::machineHostName();
        return name.isEmpty() ? QStringLiteral("This Computer") : name;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("desktopcomputer"), QPointF(24, 24), 34, Theme::textSecondary);
        const double base = ControlStyle::themeFontSize();
        const QFont nameFont = ControlStyle::font(base + 5, QFont::DemiBold);
        const QFont systemFont = ControlStyle::font(base - 1);
        const int nameHeight = QFontMetrics(nameFont).height();
        const int systemHeight = QFontMetrics(systemFont).height();
        // Centres the two lines and the 2 points between them as one block. With line heights of
        // 20 and 15 in the fixed height of 48, the top is (48 - 20 - 2 - 15) / 2, which is 5 in
        // whole numbers.
        const int top = (height() - nameHeight - 2 - systemHeight) / 2;
        const int left = 48 + 14;
        painter.setFont(nameFont);
        painter.setPen(QColor(Theme::text));
        painter.drawText(QRect(left, top, width() - left, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, computerName());
        painter.setFont(systemFont);
        painter.setPen(QColor(Theme::textTertiary));
        painter.drawText(QRect(left, top + nameHeight + 2, width() - left, systemHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QSysInfo::prettyProductName());
    }
};

} // namespace

// Builds the empty frame of the page. No drives are read here: the first refresh() comes with the
// show event, and the breakdown section stays hidden until a startup drive is found.
ThisMacView::ThisMacView(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent)
    : QScrollArea(parent), m_window(&window), m_pane(std::move(pane))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(page);
    m_column->setMaximumWidth(columnLimit);
    // The column takes the width until it reaches its limit of 1000, and the empty stretch after
    // it takes the rest, which keeps the content at the left in a wide pane.
    outer->addWidget(m_column, 1);
    outer->addStretch(0);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(28);
    column->addWidget(new ThisMacHeader(m_column));

    auto* drivesSection = new QWidget(m_column);
    auto* drives = Layouts::column(drivesSection, 10);
    drives->addWidget(new ThisMacCaption(QStringLiteral("Drives"), drivesSection));
    m_grid = new QWidget(drivesSection);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(cardGap);
    drives->addWidget(m_grid);
    column->addWidget(drivesSection);

    m_breakdownSection = new QWidget(m_column);
    m_breakdownColumn = Layouts::column(m_breakdownSection, 10);
    m_breakdownLabel = new ThisMacCaption(QString(), m_breakdownSection);
    m_breakdownColumn->addWidget(m_breakdownLabel);
    m_breakdownSection->hide();
    column->addWidget(m_breakdownSection);
    column->addStretch(1);
    // The page was made without a parent, and the scroll area becomes its owner here.
    setWidget(page);

    // Page and viewport get the same colour, so no other shade shows where the page does not cover
    // the viewport.
    const auto paintBackground = [this, page] {
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, Theme::background);
        page->setPalette(palette);
        viewport()->setPalette(palette);
    };
    ControlStyle::followTheme(this, paintBackground);
    paintBackground();
    connect(&Volumes::shared(), &Volumes::changed, this, &ThisMacView::refresh);
}

QString ThisMacView::title() const
{
    return ThisMacHeader::computerName();
}

// A row of n cards needs n * 250 + (n - 1) * 12, which turns into n = (width + 12) / 262 in whole
// numbers. A width of 774 gives 786 / 262 = 3, while 773 gives 2. Narrow or negative widths still
// give one column, so layoutCards() can divide by the result.
int ThisMacView::columnsFor(int width)
{
    return std::max(1, (width + cardGap) / (cardMinimum + cardGap));
}

QList<DriveCard*> ThisMacView::cards() const
{
    QList<DriveCard*> shown;
    for (const Drive& drive : m_drives) {
        if (DriveCard* card = m_cards.value(drive.url))
            shown.append(card);
    }
    return shown;
}

void ThisMacView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    refresh();
}

void ThisMacView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutCards();
}

void ThisMacView::refresh()
{
    QList<Drive> drives = Drive::all();
    // A network drive's space comes from the background: its last figures stand meanwhile.
    for (Drive& drive : drives) {
        // A total of 0 stands for figures not known yet. The free and total values are then
        // carried over from the previous list, matched by url, so the card does not drop to empty
        // on each refresh.
        if (drive.total > 0)
            continue;
        for (const Drive& known : std::as_const(m_drives)) {
            if (known.url == drive.url) {
                drive.free = known.free;
                drive.total = known.total;
            }
        }
    }
    m_drives = std::move(drives);
    QHash<QString, DriveCard*> kept;
    for (const Drive& drive : std::as_const(m_drives)) {
        // Takes the card out of the old table, so once the loop is done the table holds just the
        // cards of drives that have gone, and these are deleted below. A kept card is updated in
        // place.
        DriveCard* card = m_cards.take(drive.url);
        if (card) {
            card->setDrive(drive);
        } else {
            // The callbacks hold their own copy of the url, since the drive list is replaced on
            // the next refresh while the card lives on.
            const QString url = drive.url;
            card = new DriveCard(
                drive,
                [this, url] {
                    if (m_pane)
                        m_pane->navigate(url, {});
                },
                [this, url] {
                    if (m_window)
                        m_window->eject(url);
                },
                m_grid);
        }
        kept.insert(drive.url, card);
    }
    qDeleteAll(m_cards);
    m_cards = kept;
    // No layout has 0 columns, so this forces layoutCards() past its early return. Otherwise
    // swapping one drive for another would leave the column and card counts equal and the new card
    // unplaced.
    m_columns = 0;
    layoutCards();
    readNetworkSpace();

    const auto startup = std::find_if(m_drives.cbegin(), m_drives.cend(), [](const Drive& d) { return d.isStartup; });
    if (startup == m_drives.cend()) {
        // Deleting the widget also takes it out of its layout, and the pointer is cleared because
        // breakdown() hands it out.
        delete m_breakdown;
        m_breakdown = nullptr;
        m_breakdownSection->hide();
        return;
    }
    // The member is declared as a plain QWidget because the caption class is local to this source;
    // the constructor puts nothing else in it.
    static_cast<ThisMacCaption*>(m_breakdownLabel)->setText(QStringLiteral("What's using space on ") + startup->name);
    // Made once, then kept over later refreshes while a startup drive is present.
    if (!m_breakdown && m_window && m_pane) {
        m_breakdown = new SpaceBreakdownView(*m_window, *m_pane, *startup, m_breakdownSection);
        m_breakdownColumn->addWidget(m_breakdown);
    }
    m_breakdownSection->show();
}

void ThisMacView::readNetworkSpace()
{
    for (const Drive& drive : std::as_const(m_drives)) {
        if (drive.isNetwork)
            m_spaceReads.read(drive.url);
    }
}

// Takes the result of a background read. A missing figure is stored as 0, which refresh() treats
// as unknown. If the drive has gone in the meantime, no url matches and nothing happens.
void ThisMacView::showSpace(const QString& url, std::optional<qint64> available, std::optional<qint64> total)
{
    for (Drive& drive : m_drives) {
        if (drive.url != url)
            continue;
        const qint64 free = available.value_or(0);
        const qint64 size = total.value_or(0);
        if (drive.free == free && drive.total == size)
            return;
        drive.free = free;
        drive.total = size;
        if (DriveCard* card = m_cards.value(url))
            card->setDrive(drive);
        return;
    }
}

void ThisMacView::layoutCards()
{
    // The 48 is the column's left and right margins of 24. At the limit this leaves 1000 - 48 =
    // 952, enough for three columns.
    const int columns = columnsFor(std::min(viewport()->width(), columnLimit) - 48);
    if (columns == m_columns && m_gridLayout->count() == m_cards.size())
        return;
    m_columns = columns;
    // Deletes the layout items alone; the cards themselves stay alive as children of m_grid and
    // are placed again below.
    while (m_gridLayout->count() > 0)
        delete m_gridLayout->takeAt(0);
    const QList<DriveCard*> shown = cards();
    // Fills row by row: with three columns, card 4 goes to row 1, column 1, counting from 0.
    for (int i = 0; i < shown.size(); ++i)
        m_gridLayout->addWidget(shown[i], i / columns, i % columns, Qt::AlignTop);
    // Columns no longer in use must lose their stretch, or they would go on taking a share of the
    // width. Three is the most that the width limit allows.
    for (int c = 0; c < 3; ++c)
        m_gridLayout->setColumnStretch(c, c < columns ? 1 : 0);
}
