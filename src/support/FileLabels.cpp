/*
 * Keeps label names and colours in two parallel lists, built on first use. An index must mean the
 * same label in both, so add, remove or reorder entries in the two together.
 */
#include "support/FileLabels.h"

namespace FileLabels {

const QStringList& names()
{
    static const QStringList list{
        QStringLiteral("None"), QStringLiteral("Gray"), QStringLiteral("Green"), QStringLiteral("Purple"),
        QStringLiteral("Blue"), QStringLiteral("Yellow"), QStringLiteral("Red"), QStringLiteral("Orange"),
    };
    return list;
}

const QList<QColor>& colors()
{
    static const QList<QColor> list{
        QColor(Qt::transparent), QColor(0x8E, 0x8E, 0x93), QColor(0x34, 0xC7, 0x59), QColor(0xAF, 0x52, 0xDE),
        QColor(0x00, 0x7A, 0xFF), QColor(0xFF, 0xCC, 0x00), QColor(0xFF, 0x3B, 0x30), QColor(0xFF, 0x95, 0x00),
    };
    return list;
}

} // namespace FileLabels
