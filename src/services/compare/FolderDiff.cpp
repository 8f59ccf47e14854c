#include "services/compare/FolderDiff.h"

#include "services/compare/ContentCompare.h"
#include "services/compare/FolderWalk.h"
#include "support/NameOrder.h"
#include "support/Paths.h"

#include <QCoroFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <fcntl.h>
#include <unistd.h>

namespace FolderDiff {

QString rawValue(Status status)
{
    switch (status) {
    case Status::onlyLeft:
        return QStringLiteral("onlyLeft");
    case Status::onlyRight:
        return QStringLiteral("onlyRight");
    case Status::changed:
        return QStringLiteral("changed");
    case Status::same:
        return QStringLiteral("same");
    }
    return QStringLiteral("same");
}

std::optional<Status> statusFromRawValue(const QString& rawValue)
{
    for (const Status status : allStatuses)
        if (FolderDiff::rawValue(status) == rawValue)
            return status;
    return std::nullopt;
}

qsizetype Result::count(Status status) const
{
    return std::count_if(entries.cbegin(), entries.cend(), [status](const Entry& entry) { return entry.status == status; });
}

namespace {

using FolderWalk::Folder;
using FolderWalk::Item;

// The threads that read file contents, shared by all comparisons.
QThreadPool& contentReaderPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("FolderDiff readers"));
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

// Two files of equal size whose contents decide between `same` and `changed`.
struct ContentJob {
    qsizetype entry = 0;
    std::string left;  // full paths
    std::string right;
    qint64 size = 0;
    qint64 leftModifiedNs = 0;
    qint64 rightModifiedNs = 0;
};

// Whether two files of equal size are identical. Large files are judged by
// their modification times, but only when both can be opened: a file that
// cannot be read is never the same as another.
bool sameContents(const ContentJob& job, const CancelFlag& cancel)
{
    struct stat leftStatus;
    struct stat rightStatus;
    const int left = ContentCompare::openRegular(QByteArray::fromRawData(job.left.c_str(), qsizetype(job.left.size() + 1)),
                                                 false, &leftStatus);
    if (left < 0)
        return false;
    const int right = ContentCompare::openRegular(
        QByteArray::fromRawData(job.right.c_str(), qsizetype(job.right.size() + 1)), false, &rightStatus);
    if (right < 0) {
        ::close(left);
        return false;
    }
    bool same = false;
    if (job.size > readLimit) {
        same = job.leftModifiedNs == job.rightModifiedNs;
    } else {
        ::posix_fadvise(left, 0, 0, POSIX_FADV_SEQUENTIAL);
        ::posix_fadvise(right, 0, 0, POSIX_FADV_SEQUENTIAL);
        same = ContentCompare::sameRemainingBytes(left, right, &cancel);
    }
    ::close(left);
    ::close(right);
    return same;
}

// What the content reads of one comparison share; held by every reader, so
// that a reader that starts after the work is done touches only live memory.
struct ContentWork {
    std::vector<ContentJob> jobs;
    std::vector<char> same;
    CancelFlag cancel;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
};

void readContents(const std::shared_ptr<ContentWork>& work)
{
    const size_t count = work->jobs.size();
    for (;;) {
        const size_t i = work->next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count)
            return;
        work->same[i] = sameContents(work->jobs[i], work->cancel) ? 1 : 0;
        if (work->done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
            std::lock_guard lock(work->mutex);
            work->finished.notify_all();
        }
    }
}

// Decides every job on the calling thread and on the free reader threads.
void runContentJobs(const std::shared_ptr<ContentWork>& work)
{
    const size_t count = work->jobs.size();
    if (count == 0)
        return;
    work->same.assign(count, 0);
    const int helpers = int(std::min<size_t>(count - 1, size_t(contentReaderPool().maxThreadCount())));
    for (int i = 0; i < helpers; ++i)
        contentReaderPool().start([work] { readContents(work); });
    readContents(work);
    std::unique_lock lock(work->mutex);
    work->finished.wait(lock, [&] { return work->done.load(std::memory_order_acquire) == count; });
}

// One name of a folder pair: the item on each side, either may be absent.
struct NamePair {
    const Item* left = nullptr;
    const Item* right = nullptr;
    QString name;

    const std::string& rawName() const { return left ? left->name : right->name; }
};

// The names of both folders, joined by their bytes (names are case-sensitive
// here), in name order, ties broken by the bytes.
std::vector<NamePair> joinedNames(const Folder* left, const Folder* right)
{
    std::vector<const Item*> lefts;
    std::vector<const Item*> rights;
    if (left)
        for (const Item& item : left->items)
            lefts.push_back(&item);
    if (right)
        for (const Item& item : right->items)
            rights.push_back(&item);
    const auto byBytes = [](const Item* a, const Item* b) { return a->name < b->name; };
    std::sort(lefts.begin(), lefts.end(), byBytes);
    std::sort(rights.begin(), rights.end(), byBytes);

    std::vector<NamePair> pairs;
    pairs.reserve(std::max(lefts.size(), rights.size()));
    size_t l = 0;
    size_t r = 0;
    while (l < lefts.size() || r < rights.size()) {
        NamePair pair;
        if (r == rights.size() || (l < lefts.size() && lefts[l]->name < rights[r]->name)) {
            pair.left = lefts[l++];
        } else if (l == lefts.size() || rights[r]->name < lefts[l]->name) {
            pair.right = rights[r++];
        } else {
            pair.left = lefts[l++];
            pair.right = rights[r++];
        }
        const std::string& raw = pair.rawName();
        pair.name = Paths::decoded(raw.data(), qsizetype(raw.size()));
        pairs.push_back(std::move(pair));
    }

    // Small folders compare names directly; larger ones through sort keys.
    constexpr size_t keyedSortSize = 24;
    if (pairs.size() < keyedSortSize) {
        std::sort(pairs.begin(), pairs.end(), [](const NamePair& a, const NamePair& b) {
            const int order = NameOrder::compare(a.name, b.name);
            return order != 0 ? order < 0 : a.rawName() < b.rawName();
        });
        return pairs;
    }
    std::vector<std::pair<QCollatorSortKey, size_t>> keys;
    keys.reserve(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        keys.emplace_back(NameOrder::sortKey(pairs[i].name), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : pairs[a.second].rawName() < pairs[b.second].rawName();
    });
    std::vector<NamePair> sorted;
    sorted.reserve(pairs.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(pairs[key.second]));
    return sorted;
}

// Lists the differences of two folder trees in the file browser's order.
class TreeComparer {
public:
    TreeComparer(const FolderWalk::Tree& left, const FolderWalk::Tree& right, const CancelFlag& cancel)
        : m_leftRoot(left.root), m_rightRoot(right.root), m_cancel(cancel)
    {
    }

    bool compareFolders(const Folder* left, const Folder* right, const QString& prefix, const std::string& rawPrefix)
    {
        if (m_cancel.isCancelled())
            return false;
        for (const NamePair& pair : joinedNames(left, right)) {
            const QString path = prefix.isEmpty() ? pair.name : prefix + u'/' + pair.name;
            const std::string rawPath = rawPrefix.empty() ? pair.rawName() : rawPrefix + '/' + pair.rawName();
            if (!pair.left || !pair.right) {
                listOneSided(pair.left ? *pair.left : *pair.right, pair.left ? Status::onlyLeft : Status::onlyRight, path);
                continue;
            }
            const Item& l = *pair.left;
            const Item& r = *pair.right;
            if (l.isFolder && r.isFolder) {
                if (!compareFolders(l.folder.get(), r.folder.get(), path, rawPath))
                    return false;
                continue;
            }
            if (l.isFolder != r.isFolder) {
                // A folder against a file: one changed entry, then the
                // folder's contents one by one as one-sided entries.
                m_entries.append(Entry{path, Status::changed, false, std::nullopt, std::nullopt, 0});
                const bool ok = l.isFolder ? compareFolders(l.folder.get(), nullptr, path, rawPath)
                                           : compareFolders(nullptr, r.folder.get(), path, rawPath);
                if (!ok)
                    return false;
                continue;
            }
            Entry entry{path, Status::changed, false, l.size, r.size, 0};
            if (l.size == r.size) {
                m_jobs.push_back({m_entries.size(), m_leftRoot + '/' + rawPath, m_rightRoot + '/' + rawPath, l.size,
                                  l.modifiedNs, r.modifiedNs});
            }
            m_entries.append(std::move(entry));
        }
        return true;
    }

    QList<Entry> takeEntries() { return std::move(m_entries); }
    std::vector<ContentJob> takeJobs() { return std::move(m_jobs); }

private:
    void listOneSided(const Item& item, Status status, const QString& path)
    {
        Entry entry{path, status, item.isFolder, std::nullopt, std::nullopt, 0};
        if (item.isFolder)
            entry.files = item.folder ? FolderWalk::countFiles(*item.folder) : 0;
        else if (status == Status::onlyLeft)
            entry.leftSize = item.size;
        else
            entry.rightSize = item.size;
        m_entries.append(std::move(entry));
    }

    const std::string& m_leftRoot;
    const std::string& m_rightRoot;
    const CancelFlag& m_cancel;
    QList<Entry> m_entries;
    std::vector<ContentJob> m_jobs;
};

Result cancelledResult()
{
    return Result{{}, true};
}

} // namespace

Result compareNow(const QString& left, const QString& right, int limit, const CancelFlag& cancel)
{
    // The two sides are walked at the same time.
    QFuture<FolderWalk::Tree> leftWalk =
        QtConcurrent::run(&contentReaderPool(), [left, limit, cancel] { return FolderWalk::walk(left, limit, cancel); });
    FolderWalk::Tree rightTree = FolderWalk::walk(right, limit, cancel);
    FolderWalk::Tree leftTree = leftWalk.takeResult();
    if (cancel.isCancelled())
        return cancelledResult();

    TreeComparer comparer(leftTree, rightTree, cancel);
    if (!comparer.compareFolders(&leftTree.top, &rightTree.top, QString(), std::string()))
        return cancelledResult();
    Result result{comparer.takeEntries(), leftTree.isPartial || rightTree.isPartial};

    auto work = std::make_shared<ContentWork>();
    work->jobs = comparer.takeJobs();
    work->cancel = cancel;
    runContentJobs(work);
    if (cancel.isCancelled())
        return cancelledResult();
    for (size_t i = 0; i < work->jobs.size(); ++i)
        result.entries[work->jobs[i].entry].status = work->same[i] ? Status::same : Status::changed;
    return result;
}

QCoro::Task<Result> compare(QString left, QString right, int limit, CancelFlag cancel)
{
    // Awaited objects are named: g++ 12 destroys temporaries of a co_await expression twice.
    QFuture<Result> comparing = QtConcurrent::run([left = std::move(left), right = std::move(right), limit, cancel] {
        return compareNow(left, right, limit, cancel);
    });
    Result result = co_await comparing;
    co_return result;
}

} // namespace FolderDiff
