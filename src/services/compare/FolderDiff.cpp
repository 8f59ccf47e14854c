#include "services/compare/FolderDiff.h"

#include "services/compare/CompareWalk.h"
#include "services/compare/ContentCompare.h"
#include "support/NameOrder.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace FolderDiff {

qsizetype Result::count(Status status) const
{
    return std::count_if(entries.cbegin(), entries.cend(), [status](const Entry& entry) { return entry.status == status; });
}

namespace {

using CompareWalk::Folder;
using CompareWalk::Item;

// Two files of equal size whose contents decide between `same` and `changed`.
struct ContentJob {
    qsizetype entry = 0;
    std::string name;
    qint64 size = 0;
    qint64 leftModifiedNs = 0;
    qint64 rightModifiedNs = 0;
};

// Pairs of files in one pair of folders, read by one thread, so that each
// file is opened by its name in a folder opened once.
struct ContentBatch {
    static constexpr size_t capacity = 64;
    std::string leftFolder; // full paths
    std::string rightFolder;
    std::vector<ContentJob> jobs;
};

// A folder descriptor closed on every exit.
struct BatchFolder {
    int fd = -1;
    explicit BatchFolder(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    BatchFolder(const BatchFolder&) = delete;
    BatchFolder& operator=(const BatchFolder&) = delete;
    ~BatchFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Whether two files of equal size are identical. Large files are judged by
// their modification times, but only when both can be opened: a file that
// cannot be read is never the same as another.
bool sameContents(int leftFolder, int rightFolder, const ContentJob& job, const CancelFlag& cancel)
{
    const int left = ContentCompare::openForReading(leftFolder, job.name.c_str(), false);
    if (left < 0)
        return false;
    const int right = ContentCompare::openForReading(rightFolder, job.name.c_str(), false);
    if (right < 0) {
        ::close(left);
        return false;
    }
    const bool same = job.size > readLimit ? job.leftModifiedNs == job.rightModifiedNs
                                           : ContentCompare::sameBytes(left, right, job.size, &cancel);
    ::close(left);
    ::close(right);
    return same;
}

// Decides the pairs of one batch into `same` (one flag a job).
void readBatch(const ContentBatch& batch, char* same, const CancelFlag& cancel)
{
    const BatchFolder left(batch.leftFolder);
    const BatchFolder right(batch.rightFolder);
    if (left.fd < 0 || right.fd < 0)
        return; // unreadable: none of them is the same
    for (size_t i = 0; i < batch.jobs.size(); ++i)
        same[i] = sameContents(left.fd, right.fd, batch.jobs[i], cancel) ? 1 : 0;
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

// The entries of one folder pair's subtree, with the content reads that
// decide its pairs of equal size (their `entry` indexes into `entries`).
struct SubtreeListing {
    QList<Entry> entries;
    std::vector<ContentBatch> batches;

    void append(SubtreeListing&& other)
    {
        const qsizetype offset = entries.size();
        entries.append(std::move(other.entries));
        batches.reserve(batches.size() + other.batches.size());
        for (ContentBatch& batch : other.batches) {
            for (ContentJob& job : batch.jobs)
                job.entry += offset;
            batches.push_back(std::move(batch));
        }
    }
};

// Lists the differences of two folder trees in the file browser's order:
// names in `NameOrder`, a folder's contents right after it. The subtrees of
// the first levels are listed on several threads.
class TreeComparer {
public:
    TreeComparer(const CompareWalk::Tree& left, const CompareWalk::Tree& right, const CancelFlag& cancel)
        : m_leftRoot(left.root), m_rightRoot(right.root), m_cancel(cancel)
    {
    }

    void listFolders(const Folder* left, const Folder* right, const QString& prefix, const std::string& rawPrefix,
                     int depth, SubtreeListing& out) const
    {
        if (m_cancel.isCancelled())
            return;
        const std::vector<NamePair> pairs = joinedNames(left, right);

        // Folders on both sides are listed first, in parallel near the top.
        std::vector<size_t> shared;
        for (size_t i = 0; i < pairs.size(); ++i)
            if (pairs[i].left && pairs[i].right && pairs[i].left->isFolder && pairs[i].right->isFolder)
                shared.push_back(i);
        std::vector<SubtreeListing> sublistings(shared.size());
        const auto listShared = [&](size_t k) {
            const NamePair& pair = pairs[shared[k]];
            listFolders(pair.left->folder.get(), pair.right->folder.get(), joined(prefix, pair.name),
                        joined(rawPrefix, pair.rawName()), depth + 1, sublistings[k]);
        };
        if (depth < parallelListDepth && shared.size() >= 2)
            CompareWalk::inParallel(shared.size(), listShared);
        else
            for (size_t k = 0; k < shared.size(); ++k)
                listShared(k);

        size_t nextShared = 0;
        ContentBatch* batch = nullptr; // the batch this folder pair is filling
        for (size_t i = 0; i < pairs.size(); ++i) {
            const NamePair& pair = pairs[i];
            if (nextShared < shared.size() && shared[nextShared] == i) {
                out.append(std::move(sublistings[nextShared++]));
                batch = nullptr;
                continue;
            }
            const QString path = joined(prefix, pair.name);
            if (!pair.left || !pair.right) {
                listOneSided(pair.left ? *pair.left : *pair.right, pair.left ? Status::onlyLeft : Status::onlyRight, path,
                             out);
                continue;
            }
            const Item& l = *pair.left;
            const Item& r = *pair.right;
            const std::string rawPath = joined(rawPrefix, pair.rawName());
            if (l.isFolder != r.isFolder) {
                // A folder against a file: one changed entry, then the
                // folder's contents one by one as one-sided entries.
                out.entries.append(Entry{path, Status::changed, false, std::nullopt, std::nullopt, 0});
                if (l.isFolder)
                    listFolders(l.folder.get(), nullptr, path, rawPath, depth + 1, out);
                else
                    listFolders(nullptr, r.folder.get(), path, rawPath, depth + 1, out);
                batch = nullptr;
                continue;
            }
            if (l.size == r.size) {
                if (!batch || batch->jobs.size() == ContentBatch::capacity) {
                    out.batches.push_back({joined(m_leftRoot, rawPrefix), joined(m_rightRoot, rawPrefix), {}});
                    batch = &out.batches.back();
                }
                batch->jobs.push_back({out.entries.size(), pair.rawName(), l.size, l.modifiedNs, r.modifiedNs});
            }
            out.entries.append(Entry{path, Status::changed, false, l.size, r.size, 0});
        }
    }

private:
    static constexpr int parallelListDepth = 3;

    static QString joined(const QString& prefix, const QString& name)
    {
        return prefix.isEmpty() ? name : prefix + u'/' + name;
    }

    static std::string joined(const std::string& prefix, const std::string& name)
    {
        return prefix.empty() ? name : prefix + '/' + name;
    }

    static void listOneSided(const Item& item, Status status, const QString& path, SubtreeListing& out)
    {
        Entry entry{path, status, item.isFolder, std::nullopt, std::nullopt, 0};
        if (item.isFolder)
            entry.files = item.folder ? CompareWalk::countFiles(*item.folder) : 0;
        else if (status == Status::onlyLeft)
            entry.leftSize = item.size;
        else
            entry.rightSize = item.size;
        out.entries.append(std::move(entry));
    }

    const std::string& m_leftRoot;
    const std::string& m_rightRoot;
    const CancelFlag& m_cancel;
};

Result cancelledResult()
{
    return Result{{}, true};
}

} // namespace

Result compareNow(const QString& left, const QString& right, int limit, const CancelFlag& cancel)
{
    // The two sides are walked at the same time.
    CompareWalk::Tree trees[2];
    CompareWalk::inParallel(2, [&](size_t side) { trees[side] = CompareWalk::walk(side == 0 ? left : right, limit, cancel); });
    if (cancel.isCancelled())
        return cancelledResult();

    SubtreeListing listing;
    TreeComparer(trees[0], trees[1], cancel).listFolders(&trees[0].top, &trees[1].top, QString(), std::string(), 0, listing);
    if (cancel.isCancelled())
        return cancelledResult();

    // Pairs of equal size are read on every free thread, a batch at a time.
    std::vector<std::vector<char>> same(listing.batches.size());
    CompareWalk::inParallel(listing.batches.size(), [&](size_t b) {
        same[b].assign(listing.batches[b].jobs.size(), 0);
        readBatch(listing.batches[b], same[b].data(), cancel);
    });
    if (cancel.isCancelled())
        return cancelledResult();

    Result result{std::move(listing.entries), trees[0].isPartial || trees[1].isPartial};
    for (size_t b = 0; b < listing.batches.size(); ++b)
        for (size_t i = 0; i < listing.batches[b].jobs.size(); ++i)
            result.entries[listing.batches[b].jobs[i].entry].status = same[b][i] ? Status::same : Status::changed;
    return result;
}

QCoro::Task<Result> compare(QString left, QString right, int limit, CancelFlag cancel)
{
    // Awaited objects are named: g++ 12 destroys temporaries of a co_await expression twice.
    QFuture<Result> comparing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [left = std::move(left), right = std::move(right), limit, cancel] {
        return compareNow(left, right, limit, cancel);
    });
    Result result = co_await comparing;
    co_return result;
}

} // namespace FolderDiff
