/*
 * Maps each sort key to its stored text, and back by trying every key against that same mapping,
 * so the two directions agree.
 */
#include "records/SortKey.h"

namespace SortKeys {

QString rawValue(SortKey key)
{
    switch (key) {
    case SortKey::name: return QStringLiteral("name");
    case SortKey::modified: return QStringLiteral("modified");
    case SortKey::size: return QStringLiteral("size");
    case SortKey::kind: return QStringLiteral("kind");
    }
    return QStringLiteral("name");
}

std::optional<SortKey> fromRawValue(const QString& raw)
{
    for (SortKey key : {SortKey::name, SortKey::modified, SortKey::size, SortKey::kind})
        if (rawValue(key) == raw)
            return key;
    return std::nullopt;
}

} // namespace SortKeys
