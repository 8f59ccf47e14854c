#pragma once

#include <QColor>
#include <QList>
#include <QStringList>

// The seven standard file labels (Finder tag colours) by colour index, index 0
// standing for no label. Linux has no such system list: this fixed table is it.
namespace FileLabels {

// "None", "Gray", "Green", "Purple", "Blue", "Yellow", "Red", "Orange".
const QStringList& names();

// The label colours by the same index; index 0 is transparent.
const QList<QColor>& colors();

} // namespace FileLabels
