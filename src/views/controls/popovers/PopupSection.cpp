/*
 * Measures and paints a heading as one left-aligned line, using one font and one set of margins
 * for both, so that at its hinted size the title fits without being shortened.
 */
#include "views/controls/popovers/PopupSection.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr int popupSectionSides = 6;
constexpr int popupSectionTop = 4;
constexpr int popupSectionBottom = 2;

QFont popupSectionFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
}

} // namespace

PopupSection::PopupSection(QString title, QWidget* parent)
    : QWidget(parent), m_title(std::move(title))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_title);
    ControlStyle::followTheme(this);
}

QSize PopupSection::sizeHint() const
{
    const QFontMetricsF metrics(popupSectionFont());
    // Both text measures are rounded up before the margins are added: a title 40.2 wide and 13.5
    // high gives 41 + 12 = 53 by 14 + 6 = 20.
    return {int(std::ceil(metrics.horizontalAdvance(m_title))) + 2 * popupSectionSides,
            int(std::ceil(metrics.height())) + popupSectionTop + popupSectionBottom};
}

void PopupSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(popupSectionFont());
    painter.setPen(Theme::textTertiary.color());
    const QRectF area = QRectF(rect()).adjusted(popupSectionSides, popupSectionTop, -popupSectionSides,
                                                -popupSectionBottom);
    // Elided only when the layout makes the heading narrower than its hint; measured with the
    // painter's font, so the cut matches what is drawn.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(m_title, Qt::ElideRight, area.width()));
}
