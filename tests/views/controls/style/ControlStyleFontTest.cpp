#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage drawn(const QFont& font, const QString& text)
{
    QImage image(420, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(4, 28), text);
    return image;
}

} // namespace

// The weight asked of the family may change; what is drawn and measured may
// not: for every weight, the program's font draws and measures its text as
// the same font asked for that weight directly does.
TEST(ControlStyleFont, AWeightTheFamilyLacksDrawsAndMeasuresAsBefore)
{
    const QString text = QStringLiteral("Keys worth knowing: Ctrl+K, F2 ↑ ↓ 0123 Wij");
    for (const int size : {11, 13, 19}) {
        for (int weight = 100; weight <= 900; weight += 100) {
            SCOPED_TRACE(QStringLiteral("%1 px, weight %2").arg(size).arg(weight).toStdString());
            QFont asked = QApplication::font();
            asked.setPixelSize(size);
            asked.setWeight(QFont::Weight(weight));
            const QFont font = ControlStyle::font(size, QFont::Weight(weight));
            EXPECT_LE(font.weight(), weight);
            EXPECT_EQ(QFontMetricsF(font).horizontalAdvance(text), QFontMetricsF(asked).horizontalAdvance(text));
            EXPECT_EQ(drawn(font, text), drawn(asked, text));
        }
    }
    // The regular weight and Bold and above are always asked as they are.
    const QFont font = ControlStyle::font(13);
    EXPECT_EQ(ControlStyle::drawnWeight(font, QFont::Normal), QFont::Normal);
    EXPECT_EQ(ControlStyle::drawnWeight(font, QFont::Bold), QFont::Bold);
    EXPECT_EQ(ControlStyle::drawnWeight(font, QFont::Black), QFont::Black);
}
