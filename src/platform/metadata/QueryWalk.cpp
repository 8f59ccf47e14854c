/*
 * Walks folder trees with several workers that share one queue. work() takes a folder from the
 * queue, has readFolder() evaluate its entries and collect its subfolders, then queues those.
 * While workers run, m_mutex guards the queue, m_pending, m_activeWorkers and m_found; matches
 * stay in a worker's own list until it ends. Roots and the worker count must be set before the
 * first work(). The matched hook is called without the mutex, because it may call wake(), which
 * takes it.
 */
#include "platform/metadata/QueryWalk.h"
#include "support/Paths.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace MetadataQuery {

QueryWalk::QueryWalk(const CompiledPredicate& predicate, const EvaluationContext& context, const Exclusions& exclusions, Hooks hooks)
    : m_predicate(predicate), m_context(context), m_exclusions(exclusions), m_hooks(std::move(hooks))
{
    for (const QString& name : exclusions.names)
        m_excludedNames.push_back(Paths::encoded(name.toLower()).toStdString());
    for (const QString& prefix : exclusions.prefixes)
        m_excludedPrefixes.push_back(Paths::encoded(prefix).toStdString());
}

int QueryWalk::idealWorkerCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

void QueryWalk::addRoot(const QString& root)
{
    if (isExcluded(root, m_exclusions))
        return;
    std::lock_guard lock(m_mutex);
    // Depth counts slashes: /home/u starts at 2 and its entries get 3, while / starts at 0 so that
    // its entries get 1.
    m_queue.push_back({Paths::encoded(root).toStdString(), int(root == QLatin1String("/") ? 0 : root.count(u'/'))});
    ++m_pending;
}

void QueryWalk::setWorkerCount(int count)
{
    std::lock_guard lock(m_mutex);
    m_activeWorkers = count;
}

void QueryWalk::wake()
{
    // Without the lock, the notice could fall between a worker's check of stopped() and its sleep,
    // and be lost.
    std::lock_guard lock(m_mutex);
    m_wake.notify_all();
}

bool QueryWalk::firstVisit(int fd)
{
    struct stat info {};
    // The open descriptor is asked, not the path, so the identity is that of the folder about to
    // be read.
    if (::fstat(fd, &info) != 0)
        return false;
    return m_visited.insert(info);
}

bool QueryWalk::nameExcluded(std::string_view name) const
{
    if (m_exclusions.hiddenNames && !name.empty() && name.front() == '.')
        return true;
    for (const std::string& excluded : m_excludedNames) {
        if (excluded.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) {
            char c = name[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c + ('a' - 'A'));
            same = c == excluded[i];
        }
        if (same)
            return true;
    }
    return false;
}

bool QueryWalk::prefixExcluded(const std::string& folderPath) const
{
    if (m_excludedPrefixes.empty())
        return false;
    // The added slash lets the folder /a/b match the prefix /a/b/ while /a/bc does not.
    const std::string withSlash = folderPath + '/';
    for (const std::string& prefix : m_excludedPrefixes)
        if (withSlash.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

void QueryWalk::readFolder(const Task& task, std::vector<Found>& results, std::vector<Task>& subfolders, FolderEntries::Buffer& buffer)
{
    FolderEntries entries(task.path.c_str(), buffer, O_NOFOLLOW);
    if (!entries.isOpen() || !firstVisit(entries.fd()))
        return;
    // A stop is looked at on the first entry and then every few entries, not at each one.
    constexpr unsigned stopCheckInterval = 64;
    // Starting at 0 puts the first check on entry 1; 63 entries then pass unchecked, so the next
    // checks fall on entries 65 and 129.
    unsigned sinceCheck = 0;
    while (const FolderEntries::Entry* entry = entries.next()) {
        if (sinceCheck-- == 0) {
            if (stopped())
                break;
            sinceCheck = stopCheckInterval - 1;
        }
        if (nameExcluded(entry->name))
            continue;
        const bool isFolder = entry->type == DT_DIR;
        const MetadataItem item{task.path, entries.fd(), entry->name, isFolder, m_context, {}, {}, {}, {}};
        if (m_predicate.matches(item)) {
            results.push_back({item.path(), task.depth + 1});
            m_hooks.matched();
        }
        if (isFolder) {
            std::string childPath = item.path();
            if (!prefixExcluded(childPath))
                subfolders.push_back({std::move(childPath), task.depth + 1});
        }
    }
}

bool QueryWalk::work()
{
    std::vector<Found> results;
    std::vector<Task> subfolders;
    FolderEntries::Buffer buffer;
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            // An empty queue alone does not end the walk: while m_pending is above 0, another
            // worker is still reading and may add folders.
            m_wake.wait(lock, [&] { return !m_queue.empty() || m_pending == 0 || stopped(); });
            if (stopped() || m_queue.empty())
                break;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        subfolders.clear();
        readFolder(task, results, subfolders, buffer);
        {
            std::lock_guard lock(m_mutex);
            for (Task& folder : subfolders)
                m_queue.push_back(std::move(folder));
            // The folder just read leaves the count as its subfolders join it: three subfolders
            // add 2, none subtracts 1.
            m_pending += qsizetype(subfolders.size()) - 1;
            if (m_pending == 0 || !subfolders.empty() || stopped())
                m_wake.notify_all();
        }
    }
    std::lock_guard lock(m_mutex);
    std::move(results.begin(), results.end(), std::back_inserter(m_found));
    return --m_activeWorkers == 0;
}

} // namespace MetadataQuery
