#pragma once

#include "records/FileItem.h"

#include <QList>
#include <QStringList>

// The names of entries, in their order.
inline QStringList names(const QList<FileItem>& items)
{
    QStringList result;
    for (const FileItem& item : items)
        result.append(item.name);
    return result;
}
