#pragma once

#include <QString>
#include <optional>

// What a pane sorts by. Stored by its raw value.
enum class SortKey { name, modified, size, kind };

namespace SortKeys {

QString rawValue(SortKey key);
std::optional<SortKey> fromRawValue(const QString& raw);

} // namespace SortKeys
