#pragma once

#include "support/NameText.h"

#include <QIcon>
#include <QString>

// The icon of a menu entry drawn from a symbol of the `Symbols` table, in the
// theme's text colour, at the size menus show icons. Main thread only.
namespace MenuSymbol {

inline constexpr qreal points = 16;

QIcon icon(const QString& symbol);

// A name shown as a menu entry's title: through the rule of every name
// (`NameText::singleLine`: a tab would start the entry's key column), its
// "&" kept as text (not a mnemonic).
inline QString title(const QString& name)
{
    return NameText::singleLine(name).replace(u'&', QStringLiteral("&&"));
}

} // namespace MenuSymbol
