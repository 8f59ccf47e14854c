/*
 * Renders a named symbol in the theme's text colour as an icon, or a null icon for an empty name.
 */
#include "views/header/MenuSymbol.h"

#include "services/themes/Theme.h"
#include "views/icons/SymbolImage.h"

#include <QGuiApplication>

QIcon MenuSymbol::icon(const QString& symbol)
{
    if (symbol.isEmpty())
        return {};
    return QIcon(SymbolImage::pixmap(symbol, points, Theme::text, qApp->devicePixelRatio()));
}
