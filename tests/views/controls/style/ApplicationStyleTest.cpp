#include "views/controls/style/ApplicationStyle.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

// The menu bar's button for the menus that do not fit shows our chevron, drawn
// in the palette's text colour at the size asked; other icons are the style's own.
TEST(ApplicationStyle, DrawsTheExtensionButtonsFromSymbolsAndLeavesTheRestToTheStyle)
{
    ApplicationStyle style;
    const QColor text = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage image = style.standardIcon(which).pixmap(QSize(24, 24)).toImage();
        ASSERT_EQ(image.size(), QSize(24, 24));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    ++inked;
                    EXPECT_EQ(pixel.rgb(), text.rgb());
                }
            }
        }
        EXPECT_GT(inked, 4) << int(which);
    }
    EXPECT_FALSE(style.standardIcon(QStyle::SP_DialogOkButton).isNull());
}
