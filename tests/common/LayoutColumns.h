#pragma once

#include "records/FileItem.h"
#include "services/properties/PropertyColumn.h"

#include <QStringList>

// A shown property column and a file item at a path, for the tests of the
// board, gallery and calendar layouts.
inline PropertyColumn layoutColumn(const QString& key, PropertyType type, QStringList options = {})
{
    return PropertyColumn{key, type, std::move(options), {}};
}

inline FileItem layoutItem(const QString& path)
{
    FileItem item;
    item.url = path;
    item.name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return item;
}
