#include "views/controls/style/SymbolImage.h"

#include "WidgetImages.h"
#include "support/Symbols.h"

#include <QImage>
#include <gtest/gtest.h>

// A symbol drawn ahead on the pool is, in every colour, what drawing it at once
// gives; asking for it while the pool may still be drawing it (or has not come
// to it) waits for or takes over that drawing instead of drawing a second one
// or a blank.
TEST(SymbolImage, ASymbolDrawnAheadIsTheSymbolInEveryColour)
{
    const QStringList names = Symbols::names().mid(0, 24);
    ASSERT_EQ(names.size(), 24);
    constexpr int pixels = 19; // a size no other test asks for
    // Asked for ahead before any is drawn: a symbol drawn once is not asked
    // for ahead again.
    for (const QString& name : names)
        SymbolImage::prepare(name, pixels / 2.0, 2.0);
    QList<QImage> redAhead;
    QList<QImage> blueAhead;
    for (const QString& name : names) {
        redAhead.append(SymbolImage::render(name, pixels, Qt::red));
        blueAhead.append(SymbolImage::render(name, pixels, Qt::blue));
    }
    // Drawn at once now: the outlines were taken.
    QList<QImage> red;
    QList<QImage> blue;
    for (const QString& name : names) {
        red.append(SymbolImage::render(name, pixels, Qt::red));
        blue.append(SymbolImage::render(name, pixels, Qt::blue));
        ASSERT_FALSE(isTransparent(red.last())) << name.toStdString();
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(redAhead[i], red[i]) << names[i].toStdString();
        EXPECT_EQ(blueAhead[i], blue[i]) << names[i].toStdString();
    }
}

TEST(SymbolImage, AnUnknownNameDrawsNothingAheadOrAtOnce)
{
    SymbolImage::prepare(QStringLiteral("no.such.symbol"), 12, 1.0);
    const QImage image = SymbolImage::render(QStringLiteral("no.such.symbol"), 12, Qt::red);
    EXPECT_EQ(image.size(), QSize(12, 12));
    EXPECT_TRUE(isTransparent(image));
}
