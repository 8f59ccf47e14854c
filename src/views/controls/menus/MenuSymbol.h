#pragma once

#include <QIcon>
#include <QString>

// The icon of a menu entry drawn from a symbol of the `Symbols` table, in the
// theme's text colour, at the size menus show icons. Main thread only.
namespace MenuSymbol {

inline constexpr qreal points = 16;

QIcon icon(const QString& symbol);

// A name shown as a menu entry's title, its "&" kept as text (not a mnemonic).
inline QString title(QString name)
{
    return name.replace(u'&', QStringLiteral("&&"));
}

} // namespace MenuSymbol
