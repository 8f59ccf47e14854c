#pragma once

#include <QString>
#include <QStringList>

// The symbol images that views draw, asked for by their symbol names
// ("folder.fill", "doc.text", ...). Each name maps to one SVG of the Phosphor
// icon set, compiled in under ":/symbols". Thread-safe.
namespace Symbols {

// The resource path of a symbol's SVG; empty for an unknown name.
QString resourcePath(const QString& name);

// Every symbol name the table knows.
QStringList names();

} // namespace Symbols
