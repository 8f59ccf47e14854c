/*
 * Turns a symbol name into a menu icon; a symbol without a resource path, or a null pixmap, gives
 * a null QIcon.
 */
#include "views/controls/menus/MenuSymbol.h"

#include "services/themes/Theme.h"
#include "support/Symbols.h"
#include "views/controls/style/SymbolImage.h"

#include <QGuiApplication>
#include <QPixmap>

QIcon MenuSymbol::icon(const QString& symbol)
{
    if (Symbols::resourcePath(symbol).isEmpty())
        return {};
    const QPixmap image = SymbolImage::pixmap(symbol, points, Theme::text.color(), qApp ? qApp->devicePixelRatio() : 1.0);
    return image.isNull() ? QIcon() : QIcon(image);
}
