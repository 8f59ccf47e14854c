#include "services/folders/Frecency.h"

#include "platform/files/FolderEntries.h"
#include "platform/settings/AppPaths.h"
#include "support/Clock.h"
#include "support/JsonFile.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/Delay.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSaveFile>
#include <QtConcurrent>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double ageingThreshold = 2000.0;
constexpr double ageingFactor = 0.9;
constexpr double referenceDate = 978307200.0; // 1 January 2001 in seconds since 1970

const QString countKey = QStringLiteral("count");
const QString lastVisitKey = QStringLiteral("lastVisit");

double weight(double age)
{
    if (age < 3600)
        return 4.0;
    if (age < 86400)
        return 2.0;
    if (age < 604800)
        return 0.5;
    return 0.25;
}

// Siblings tested together from one listing of their folder, from this many on.
constexpr size_t listingThreshold = 4;
// Folders whose directory data is larger than this are not listed whole.
constexpr off_t maxListedFolderBytes = 1 << 20;
// Paths tested one by one, in tasks of this many: a path whose file system
// stops answering holds back the answers of its own task only.
constexpr size_t singleChunk = 16;

// The paths below are views of whole null-terminated strings, so a path and
// its last component can be handed to the system as they are.
using PathList = std::vector<std::string_view>;
using Indexes = std::vector<size_t>;

// Tests a path, or a leaf inside the open folder `fd`, the way access(F_OK)
// does: symbolic links followed, any type accepted.
bool existsAt(int fd, const char* path)
{
    return ::faccessat(fd, path, F_OK, 0) == 0;
}

void testSingles(const PathList& paths, const Indexes& indexes, std::vector<char>& exists)
{
    for (const size_t index : indexes)
        exists[index] = existsAt(AT_FDCWD, paths[index].data());
}

// Tests the paths of `group`, all directly inside `parent`, by listing `parent` once.
void testSiblings(std::string_view parent, const Indexes& group, const PathList& paths, const PathList& leaves,
                  std::vector<char>& exists)
{
    FolderEntries folder(std::string(parent).c_str());
    if (!folder.isOpen()) {
        if (folder.error() != ENOENT && folder.error() != ENOTDIR)
            testSingles(paths, group, exists);
        return; // a missing folder holds nothing
    }
    const int fd = folder.fd();
    // A folder that cannot be searched hides its entries from a path test too.
    if (::faccessat(fd, ".", X_OK, 0) != 0)
        return;
    struct stat status;
    if (::fstat(fd, &status) != 0 || status.st_size > maxListedFolderBytes) {
        for (const size_t index : group)
            exists[index] = existsAt(fd, leaves[index].data());
        return;
    }
    std::unordered_map<std::string_view, size_t> wanted;
    wanted.reserve(group.size());
    for (const size_t index : group)
        wanted.emplace(leaves[index], index);
    while (const FolderEntries::Entry* entry = folder.next()) {
        const auto found = wanted.find(entry->name);
        if (found == wanted.end())
            continue;
        exists[found->second] = entry->type != DT_LNK || existsAt(fd, entry->name.data());
    }
}

struct Task {
    std::string_view parent; // empty for a chunk of single paths
    Indexes indexes;
};

// How the existence of `paths` (local 8-bit) is tested: paths that share a
// folder are answered from one listing of it, a few system calls instead of
// one path resolution per path; the others one by one, in chunks.
QList<Task> planExistence(const PathList& paths, PathList& leaves)
{
    leaves.assign(paths.size(), {});
    std::unordered_map<std::string_view, Indexes> byParent;
    Indexes singles;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string_view path = paths[i];
        const size_t slash = path.rfind('/');
        if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size()) {
            singles.push_back(i);
            continue;
        }
        leaves[i] = path.substr(slash + 1);
        byParent[path.substr(0, slash)].push_back(i);
    }
    QList<Task> tasks;
    for (auto& [parent, group] : byParent) {
        if (group.size() < listingThreshold)
            singles.insert(singles.end(), group.begin(), group.end());
        else
            tasks.append(Task{parent, std::move(group)});
    }
    for (size_t start = 0; start < singles.size(); start += singleChunk) {
        const auto first = singles.begin() + qsizetype(start);
        tasks.append(Task{{}, Indexes(first, first + qsizetype(std::min(singleChunk, singles.size() - start)))});
    }
    return tasks;
}

// One task of the existence test, with its own copy of its paths: the
// records of one folder listed together, or a few tested one by one.
struct Probe {
    std::string parent; // empty for paths tested one by one
    std::vector<std::string> paths;
    std::vector<std::string> leaves;
    QStringList keys;
};

// Which of the probe's paths exist now, as access(F_OK) answers.
std::vector<char> existing(const Probe& probe)
{
    PathList paths;
    PathList leaves;
    Indexes indexes;
    for (size_t i = 0; i < probe.paths.size(); ++i) {
        paths.emplace_back(probe.paths[i]);
        leaves.emplace_back(probe.leaves[i]);
        indexes.push_back(i);
    }
    std::vector<char> exists(paths.size(), 0);
    if (probe.parent.empty())
        testSingles(paths, indexes, exists);
    else
        testSiblings(probe.parent, indexes, paths, leaves, exists);
    return exists;
}

} // namespace

// The table's records in one order, with the plan of their existence test;
// made again after the table changes.
struct Frecency::Layout {
    std::vector<const QString*> keys;
    std::vector<const Entry*> entries;
    PathList paths;
    PathList leaves;
    QList<Task> tasks;
};

Frecency& Frecency::shared()
{
    static Frecency* const instance = [] {
        auto* frecency = new Frecency(AppPaths::dataFile(QStringLiteral("frecency.json")));
        if (auto* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, frecency, &Frecency::flush);
        return frecency;
    }();
    return *instance;
}

// One writer thread: saves land in the order they were started.
static_assert(ThreadPools::declaration(ThreadPools::Pool::frecencyWriter).threads == 1);

Frecency::Frecency(QString fileURL, QObject* parent)
    : QObject(parent)
    , m_fileURL(std::move(fileURL))
    , m_save(Delay::make())
{
    load();
}

Frecency::~Frecency()
{
    m_writes.waitForDone();
}

double Frecency::now()
{
    return double(Clock::now().toMSecsSinceEpoch()) / 1000.0 - referenceDate;
}

void Frecency::load()
{
    auto document = JsonFile::read(m_fileURL);
    if (!document) {
        if (document.error().failure != JsonFile::ReadFailure::missing)
            JsonFile::setAside(m_fileURL);
        return;
    }
    // One malformed record makes the whole file unusable; it is kept aside.
    bool usable = document->isObject();
    Table entries;
    if (usable) {
        const QJsonObject object = document->object();
        entries.reserve(object.size());
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QJsonObject record = it.value().toObject();
            const QJsonValue count = record.value(countKey);
            const QJsonValue lastVisit = record.value(lastVisitKey);
            if (!it.value().isObject() || !count.isDouble() || !lastVisit.isDouble()) {
                usable = false;
                break;
            }
            entries.insert(it.key(), Entry{count.toDouble(), lastVisit.toDouble(), Paths::encoded(it.key())});
        }
    }
    if (!usable) {
        JsonFile::setAside(m_fileURL);
        return;
    }
    m_entries = std::move(entries);
}

void Frecency::visit(const QString& url)
{
    const QString key = Paths::normalized(url);
    const double time = now();
    m_layout.reset();
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        it = m_entries.insert(key, Entry{0, time, Paths::encoded(key)});
    it->count += 1.0;
    it->lastVisit = time;

    double sum = 0;
    for (const Entry& entry : std::as_const(m_entries))
        sum += entry.count;
    if (sum > ageingThreshold) {
        for (auto entry = m_entries.begin(); entry != m_entries.end();) {
            entry->count *= ageingFactor;
            if (entry->count < 1.0)
                entry = m_entries.erase(entry);
            else
                ++entry;
        }
    }
    scheduleSave();
}

QList<Frecency::Ranked> Frecency::ranked()
{
    if (!m_layout) {
        auto layout = std::make_unique<Layout>();
        const size_t size = size_t(m_entries.size());
        layout->keys.reserve(size);
        layout->entries.reserve(size);
        layout->paths.reserve(size);
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            layout->keys.push_back(&it.key());
            layout->entries.push_back(&it.value());
            layout->paths.emplace_back(it->encodedPath.constData(), size_t(it->encodedPath.size()));
        }
        layout->tasks = planExistence(layout->paths, layout->leaves);
        m_layout = std::move(layout);
    }
    const Layout& layout = *m_layout;
    // A listener told of new answers reads them: testing again for each one
    // would test every record once for each answer that comes.
    if (!m_announcing)
        testExistence();
    const double time = now();

    // Sorted as (score, position) pairs, stable, then made into the result.
    std::vector<std::pair<double, size_t>> order;
    order.reserve(layout.keys.size());
    for (size_t i = 0; i < layout.keys.size(); ++i) {
        if (m_exists.value(*layout.keys[i])) {
            const Entry& entry = *layout.entries[i];
            order.emplace_back(entry.count * weight(time - entry.lastVisit), i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<Ranked> result;
    result.reserve(qsizetype(order.size()));
    for (const auto& [score, i] : order)
        result.append(Ranked{*layout.keys[i], score});
    return result;
}

bool Frecency::isTesting() const
{
    return !m_testing.isEmpty();
}

void Frecency::testExistence()
{
    const Layout& layout = *m_layout;
    for (const Task& task : layout.tasks) {
        Probe probe;
        probe.parent = std::string(task.parent);
        for (const size_t index : task.indexes) {
            const QString& key = *layout.keys[index];
            // A record still being tested keeps its last answer.
            if (m_testing.contains(key))
                continue;
            probe.paths.emplace_back(layout.paths[index]);
            probe.leaves.emplace_back(layout.leaves[index]);
            probe.keys.append(key);
        }
        if (probe.keys.isEmpty())
            continue;
        for (const QString& key : std::as_const(probe.keys))
            m_testing.insert(key);
        const QStringList keys = probe.keys;
        auto testing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                         [probe = std::move(probe)] { return existing(probe); });
        Async::deliver(std::move(testing), this, [this, keys](const std::vector<char>& exists) {
            bool changed = false;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                m_testing.remove(keys[i]);
                const bool found = exists[size_t(i)] != 0;
                const auto known = m_exists.constFind(keys[i]);
                if (known == m_exists.cend() ? found : *known != found)
                    changed = true;
                m_exists.insert(keys[i], found);
            }
            if (changed)
                m_announce.schedule();
        });
    }
}

void Frecency::announce()
{
    m_announcing = true;
    emit rankingChanged();
    m_announcing = false;
}

void Frecency::scheduleSave()
{
    m_save->start(saveDelay, [this] { startSave(); }); // replaces the pending save
}

void Frecency::startSave()
{
    Async::deliver(m_writes.run([entries = m_entries, fileURL = m_fileURL] { write(entries, fileURL); }), this,
                   [this] { emit saved(); });
}

void Frecency::flush()
{
    if (!m_save->isPending())
        return;
    m_save->cancel();
    m_writes.waitForDone();
    write(m_entries, m_fileURL);
    emit saved();
}

void Frecency::write(const Table& entries, const QString& fileURL)
{
    QJsonObject object;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        object.insert(it.key(), QJsonObject{{countKey, it->count}, {lastVisitKey, it->lastVisit}});
    // The stored form escapes each slash; in compact JSON a slash only occurs inside strings.
    QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    data.replace("/", "\\/");

    // A failure is ignored: the table in memory stays, and the next visit tries again.
    QDir().mkpath(Paths::parent(fileURL));
    QSaveFile file(fileURL);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(data);
    file.commit();
}
