#include "support/SubfolderList.h"

#include "support/NameOrder.h"
#include "support/Paths.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace SubfolderList {

QStringList subfolders(const QString& of, bool includeHidden)
{
    const QString folder = Paths::normalized(of);
    if (folder.isEmpty())
        return {};
    DIR* dir = ::opendir(Paths::encoded(folder).constData());
    if (!dir)
        return {};
    const int fd = ::dirfd(dir);
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (!includeHidden && name[0] == '.')
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Links are judged by what they lead to; one that leads nowhere is skipped.
            struct stat status;
            isFolder = ::fstatat(fd, name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder)
            names.append(Paths::decoded(name));
    }
    ::closedir(dir);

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
