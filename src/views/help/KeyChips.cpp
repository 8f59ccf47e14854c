/*
 * Shows a shortcut as a row of keycaps: `GuideBrowsing::keyChips` splits the text and each piece
 * becomes a child that measures and paints itself. Both steps take their font from `capFont()`,
 * built afresh from the look and the theme, so the box and the text in it agree after the theme
 * changes.
 */
#include "views/help/KeyChips.h"

#include "model/help/GuideBrowsing.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/style/ControlStyle.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

KeyCap::KeyCap(QString text, Look look, QWidget* parent) : QWidget(parent), m_text(std::move(text)), m_look(look)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A theme can change the font's size and so the cap's: the layout has to ask for the size hint
    // again, as a repaint alone would draw the new text in the old box.
    ControlStyle::followTheme(this, [this] {
        updateGeometry();
        update();
    });
}

QFont KeyCap::capFont() const
{
    QFont font = ControlStyle::font(m_look.fontSize.value_or(ControlStyle::themeFontSize() + m_look.step), QFont::Medium);
    if (m_look.rounded && !ControlStyle::isGenericSansSerif(font))
        font.setStyleHint(QFont::SansSerif);
    return font;
}

QSize KeyCap::sizeHint() const
{
    const QFontMetricsF metrics(capFont());
    // Rounded up so that no fraction of a letter is cut: a text 12.3 wide with an inset of 7 gives
    // 13 + 14 = 27, which a minimum width of 44 raises to 44.
    const int width = qCeil(metrics.horizontalAdvance(m_text)) + 2 * m_look.inset;
    const int height = qCeil(metrics.height());
    return {std::max(width, m_look.minimum.width()), std::max(height, m_look.minimum.height())};
}

void KeyCap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    ControlStyle::fillShape(painter, shape, radius, Theme::hover);
    ControlStyle::strokeInside(painter, shape, radius, Theme::border);
    painter.setFont(capFont());
    painter.setPen(QColor(m_look.color));
    painter.drawText(shape, Qt::AlignCenter, m_text);
}

KeyChips::KeyChips(const QString& keys, QWidget* parent) : QWidget(parent)
{
    auto* line = Layouts::row(this, spacing);
    for (const QString& chip : GuideBrowsing::keyChips(keys)) {
        const int inset = chip.size() > 1 ? wideInset : 0;
        line->addWidget(new KeyCap(chip, {fontSize, 0, Theme::textSecondary, {minimumSide, minimumSide}, inset, false}, this),
                        0, Qt::AlignVCenter);
    }
}

QList<KeyCap*> KeyChips::caps() const
{
    return findChildren<KeyCap*>(QString(), Qt::FindDirectChildrenOnly);
}
