#pragma once

#include "records/FileItem.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"

#include <QList>
#include <QString>
#include <optional>

// How the board lays a folder's files out in lanes by a select property.
namespace BoardLanes {

struct Lane {
    std::optional<QString> title;
    QList<FileItem> items;
    bool operator==(const Lane&) const = default;
};

// The select property the board groups by: the stored `groupBy` when a
// shown select column has that key, else the first select column.
std::optional<QString> groupKey(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns);
// The lanes for a grouping column: the lane without a value first, then one
// per option in option order. Files whose value's text equals an option
// exactly go to its lane, all others to the lane without a value.
QList<Lane> board(const PropertyColumn& group, const QList<FileItem>& items, const FileProperties::Values& values);

} // namespace BoardLanes
