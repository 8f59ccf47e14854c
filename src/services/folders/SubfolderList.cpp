#include "services/folders/SubfolderList.h"

#include "platform/files/FolderEntries.h"
#include "support/NameOrder.h"
#include "support/Paths.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace SubfolderList {

QStringList names(const QString& of, bool includeHidden)
{
    const QString folder = Paths::normalized(of);
    if (folder.isEmpty())
        return {};
    FolderEntries entries(Paths::encoded(folder).constData());
    QStringList names;
    while (const FolderEntries::Entry* entry = entries.next()) {
        const char* name = entry->name.data();
        if (!includeHidden && name[0] == '.')
            continue;
        bool isFolder = entry->type == DT_DIR;
        if (entry->type == DT_LNK) {
            // Links are judged by what they lead to; one that leads nowhere is skipped.
            struct stat status;
            isFolder = ::fstatat(entries.fd(), name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder)
            names.append(Paths::decoded(name, qsizetype(entry->name.size())));
    }
    return names;
}

QStringList subfolders(const QString& of, bool includeHidden)
{
    const QString folder = Paths::normalized(of);
    const QStringList names = SubfolderList::names(folder, includeHidden);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& name : std::as_const(names))
        keys.push_back(NameOrder::sortKey(name));
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    QStringList result;
    result.reserve(names.size());
    for (const size_t index : order)
        result.append(Paths::appending(folder, names[qsizetype(index)]));
    return result;
}

} // namespace SubfolderList
