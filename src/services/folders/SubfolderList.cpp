/*
 * Lists the folders one level inside a folder: names collects bare names in one pass over the
 * directory, and subfolders sorts them and turns them into paths. Entries listed as folders are
 * taken at once, while links and untyped entries are gathered and looked up together after the
 * pass.
 */
#include "services/folders/SubfolderList.h"

#include "platform/files/FolderEntries.h"
#include "services/folders/FastDirectoryReader.h"
#include "support/NameOrder.h"
#include "support/Paths.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include <dirent.h>

namespace SubfolderList {

QStringList names(const QString& of, bool includeHidden)
{
    const QString folder = Paths::normalized(of);
    if (folder.isEmpty())
        return {};
    // The types are the listing's; only links (judged by what they lead to)
    // and entries the listing gave no type are looked up, as a folder read
    // looks its entries up: one that does not answer is left out.
    FolderEntries entries(Paths::encoded(folder).constData(), 0, FolderEntries::Types::asListed);
    QStringList names;
    QList<FastDirectoryReader::ListedEntry> untyped;
    while (const FolderEntries::Entry* entry = entries.next()) {
        const char* name = entry->name.data();
        if (!includeHidden && name[0] == '.')
            continue;
        if (entry->type == DT_DIR)
            names.append(Paths::decoded(name, qsizetype(entry->name.size())));
        else if (entry->type == DT_LNK || entry->type == DT_UNKNOWN)
            untyped.append({QByteArray(name, qsizetype(entry->name.size())), entry->type});
    }
    // The lookup works through the descriptor of `entries`, so that object must still be alive and
    // open here.
    if (!untyped.isEmpty() && entries.isOpen()) {
        for (const FileItem& item : FastDirectoryReader::lookUpListed(entries.fd(), folder, untyped)) {
            if (item.isFolder)
                names.append(item.name);
        }
    }
    return names;
}

QStringList subfolders(const QString& of, bool includeHidden)
{
    const QString folder = Paths::normalized(of);
    // The qualified name is needed because the local variable hides the function.
    const QStringList names = SubfolderList::names(folder, includeHidden);
    // Each sort key is made once, not at every comparison. Only indices are sorted, so keys and
    // names stay aligned: for "b", "a" the order goes from 0, 1 to 1, 0, and the paths are then
    // built in that order.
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
