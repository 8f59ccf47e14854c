#pragma once

#include <QCollatorSortKey>
#include <QString>

// The file browser's order of names: locale-aware, case-insensitive, runs of
// digits compared by value ("file2" before "file10"). Each thread uses its
// own collator, so every function here is callable from any thread.
namespace NameOrder {

// Negative, zero or positive as `a` orders before, with or after `b`.
int compare(const QString& a, const QString& b);

inline bool lessThan(const QString& a, const QString& b)
{
    return compare(a, b) < 0;
}

// A key whose comparison gives the same order, for sorting many names.
QCollatorSortKey sortKey(const QString& name);

} // namespace NameOrder
