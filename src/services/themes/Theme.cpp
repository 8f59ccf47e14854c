#include "services/themes/Theme.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "services/themes/ThemeStore.h"

namespace {

bool currentlyDark()
{
    return ApplicationAppearance::shared().isDark();
}

} // namespace

QColor ThemeColor::color() const
{
    return color(currentlyDark());
}

QColor ThemeColor::color(bool dark) const
{
    return Theme::toQColor(Theme::color(m_token, dark));
}

namespace Theme {

RGBA color(ColorToken token, bool dark)
{
    const QMap<ColorToken, RGBA> colors = ThemeStore::activeColors(dark);
    const auto it = colors.constFind(token);
    return it == colors.constEnd() ? standBy : *it;
}

QColor resolve(const Tint& tint)
{
    return tint.token ? ThemeColor(*tint.token).color() : tint.fixed;
}

QColor resolve(const Tint& tint, bool dark)
{
    return tint.token ? ThemeColor(*tint.token).color(dark) : tint.fixed;
}

QColor toQColor(const RGBA& colour)
{
    return QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue), float(colour.alpha));
}

} // namespace Theme
