/*
 * Paints a drive's symbol and texts itself and leaves the Eject button and the usage bar to child
 * widgets. All changes go through follow(), which brings the children, the tooltip and the fixed
 * height in line with m_drive and the theme, then places the children again. topRowHeight() is the
 * shared measure: sizeHint(), resizeEvent() and paintEvent() all build on it, so the height
 * reserved matches what is drawn.
 */
#include "views/space/DriveCard.h"

#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/indicators/UsageBar.h"
#include "views/controls/style/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int driveInset = 14;
constexpr int driveIcon = 32;
constexpr int driveGap = 10;

} // namespace

DriveCard::DriveCard(Drive drive, std::function<void()> open, std::function<void()> eject, QWidget* parent)
    : HoverWidget(parent), m_drive(std::move(drive)), m_open(std::move(open)),
      m_eject(new GhostButton(QStringLiteral("Eject"), QStringLiteral("eject"), false, std::move(eject), this)),
      m_bar(new UsageBar(0, 6, std::nullopt, this))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The callback is follow() and not just a repaint, because the card's height depends on the
    // theme's font size.
    ControlStyle::followTheme(this, [this] { follow(); });
    follow();
}

void DriveCard::setDrive(const Drive& drive)
{
    // An unchanged drive costs no new layout, so this can be called on every refresh.
    if (drive == m_drive)
        return;
    m_drive = drive;
    follow();
}

// The startup flag wins over the network one, so at most one of the two words appears. A network
// drive with format nfs gives "Network · nfs"; with no flag and no format the text is empty.
QString DriveCard::detail(const Drive& drive)
{
    QStringList parts;
    if (drive.isStartup)
        parts.append(QStringLiteral("Startup disk"));
    else if (drive.isNetwork)
        parts.append(QStringLiteral("Network"));
    if (!drive.format.isEmpty())
        parts.append(drive.format);
    return parts.join(QStringLiteral(" · "));
}

QString DriveCard::freeText(const Drive& drive)
{
    if (drive.total <= 0)
        return {};
    return ByteCountFormatter::file(drive.free) + QStringLiteral(" free of ") + ByteCountFormatter::file(drive.total);
}

double DriveCard::fraction(const Drive& drive)
{
    if (drive.total <= 0)
        return 0;
    // Held at 0 or above in case a drive reports more free than total. With 500 in total and 245
    // free, 255 are used and the fraction is 0.51.
    const qint64 used = std::max<qint64>(0, drive.total - drive.free);
    return double(used) / double(drive.total);
}

// The tallest of the symbol, the two text lines with 1 pixel between them, and the Eject button.
// The button counts even while hidden, so ejectable or not makes no difference to the height.
int DriveCard::topRowHeight() const
{
    const double base = ControlStyle::themeFontSize();
    const int lines = QFontMetrics(ControlStyle::font(base, QFont::Medium)).height() + 1
        + QFontMetrics(ControlStyle::font(base - 1)).height();
    return std::max({driveIcon, lines, m_eject->sizeHint().height()});
}

// The second part is added under the same capacity test that shows the bar and the free text. With
// a top row of 32 and a text line of 15 the height is 28 + 32 = 60, or 60 + 10 + 6 + 10 + 15 = 101
// with a capacity.
QSize DriveCard::sizeHint() const
{
    int height = 2 * driveInset + topRowHeight();
    if (m_drive.total > 0)
        height += driveGap + 6 + driveGap + QFontMetrics(ControlStyle::font(ControlStyle::themeFontSize() - 1)).height();
    return {250, height};
}

void DriveCard::follow()
{
    m_eject->setVisible(m_drive.isEjectable);
    m_bar->setVisible(m_drive.total > 0);
    m_bar->setFraction(fraction(m_drive));
    setToolTip(ControlStyle::nameTooltip(QStringLiteral("Open ") + m_drive.name));
    setFixedHeight(sizeHint().height());
    updateGeometry();
    // Qt sends a resize only when the size really changes, but a new font can change the button's
    // size or the top row while the card keeps its own. Calling the handler directly places the
    // children in either case.
    QResizeEvent event(size(), size());
    resizeEvent(&event);
    update();
}

void DriveCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize button = m_eject->sizeHint();
    const int top = driveInset + (topRowHeight() - button.height()) / 2;
    m_eject->setGeometry(width() - driveInset - button.width(), top, button.width(), button.height());
    m_bar->setGeometry(driveInset, driveInset + topRowHeight() + driveGap, std::max(0, width() - 2 * driveInset), 6);
}

void DriveCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = ControlStyle::themeRadius() + 4;
    const QRectF shape = QRectF(rect());
    ControlStyle::fillShape(painter, shape, radius, isHovering() ? Theme::hover : Theme::elevated);
    ControlStyle::strokeInside(painter, shape, radius, Theme::border);

    const double base = ControlStyle::themeFontSize();
    const int rowHeight = topRowHeight();
    const int middle = driveInset + rowHeight / 2;
    ControlStyle::drawSymbol(painter, m_drive.isNetwork ? QStringLiteral("network") : QStringLiteral("externaldrive"),
                             QPointF(driveInset + driveIcon / 2.0, middle), driveIcon * 0.75, Theme::textSecondary);
    const int left = driveInset + driveIcon + driveGap;
    // The texts stop 4 pixels short of the button, or of the inset when there is none. This reads
    // the button's geometry, so resizeEvent() must have placed it.
    const int right = (m_drive.isEjectable ? m_eject->geometry().left() : width() - driveInset) - 4;
    const QFont nameFont = ControlStyle::font(base, QFont::Medium);
    const QFont detailFont = ControlStyle::font(base - 1);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int detailHeight = QFontMetrics(detailFont).height();
    const int textTop = middle - (nameHeight + 1 + detailHeight) / 2;
    const int textWidth = std::max(0, right - left);
    painter.setFont(nameFont);
    painter.setPen(QColor(Theme::text));
    painter.drawText(QRect(left, textTop, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     ControlStyle::elided(m_drive.name, QFontMetricsF(nameFont), Qt::ElideRight, textWidth));
    painter.setFont(detailFont);
    painter.setPen(QColor(Theme::textTertiary));
    painter.drawText(QRect(left, textTop + nameHeight + 1, textWidth, detailHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(detailFont).elidedText(detail(m_drive), Qt::ElideRight, textWidth));
    if (m_drive.total > 0) {
        // QRect::bottom() is the last row inside the bar, hence the + 1. With a top row of 32 the
        // bar covers y 56 to 61 and the text starts at 72, as sizeHint() reckons.
        const int y = m_bar->geometry().bottom() + 1 + driveGap;
        painter.setPen(QColor(Theme::textSecondary));
        painter.drawText(QRect(driveInset, y, width() - 2 * driveInset, detailHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         freeText(m_drive));
    }
}

void DriveCard::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void DriveCard::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click needs a left press and a release both on the card; the flag is cleared whatever the
    // outcome.
    if (std::exchange(m_pressed, false) && rect().contains(event->position().toPoint()) && m_open)
        m_open();
}
