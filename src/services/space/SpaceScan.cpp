/*
 * Measures the disk space below a folder and builds a tree of SpaceNode from it. scanTree starts a
 * Walker at the root; near the top, subfolders are spread over threads, each with its own Walker
 * filling a separate subtree. The walkers have the Shared state in common: the entry count, the
 * stop flag and the files already met under another name. Folder sizes are not final until total
 * has summed and sorted the finished tree, which must wait until the walkers are done. A cancelled
 * scan gives no tree at all.
 */
#include "services/space/SpaceScan.h"

#include "platform/files/FileIdentities.h"
#include "platform/files/FolderEntries.h"
#include "support/Paths.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/ParallelLoop.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>

// ---------------------------------------------------------------- SpaceNode

SpaceNode::SpaceNode(const QString& root)
    : name(Paths::fileName(root)), isFolder(true), rootURL(root)
{
}

SpaceNode::SpaceNode(QString name, bool isFolder, bool isPackage, SpaceNode* parent)
    : name(std::move(name)), isFolder(isFolder), isPackage(isPackage), parent(parent)
{
}

// Built by climbing to the node that holds rootURL, so the ancestors must still be alive.
QString SpaceNode::url() const
{
    if (rootURL)
        return *rootURL;
    if (!parent)
        return name;
    return Paths::appending(parent->url(), name);
}

void SpaceNode::remove(const SpaceNode* child)
{
    const auto it = std::find_if(children.begin(), children.end(),
                                 [child](const auto& node) { return node.get() == child; });
    if (it == children.end())
        return;
    // Read before the erase, which destroys the child and leaves the caller's pointer dangling.
    // The size then comes off this node and each ancestor, so the totals stay right without a new
    // scan.
    const qint64 removed = (*it)->size;
    children.erase(it);
    for (SpaceNode* node = this; node; node = node->parent)
        node->size -= removed;
}

// ---------------------------------------------------------------- SpaceScan

namespace SpaceScan {
namespace {

// Folders at depths 0, 1 and 2 may hand their subfolders to other threads; deeper ones are walked
// in sequence.
constexpr int concurrentDepth = 3;

// The extensions as bytes, so that names can be tested as read from the folder, without decoding
// them first.
const std::unordered_set<std::string>& packageExtensionBytes()
{
    static const std::unordered_set<std::string> set = [] {
        std::unordered_set<std::string> result;
        for (const QString& extension : packageExtensions())
            result.insert(extension.toStdString());
        return result;
    }();
    return set;
}

bool isPackageName(std::string_view name)
{
    const size_t dot = name.rfind('.');
    // A leading dot alone marks a hidden name, not an extension: ".app" and "Notes." are no
    // packages, "Tool.APP" is one. Only ASCII letters are lowered below.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return false;
    std::string extension(name.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return packageExtensionBytes().contains(extension);
}

// What one scan shares between its walkers.
struct Shared {
    std::function<void(qint64)> progress;
    std::function<bool()> isCancelled;
    std::mutex lock;
    qint64 counted = 0; // under `lock`
    CancelFlag stop;

    // Counts `count` more entries; false when the scan is to stop.
    bool add(qint64 count)
    {
        qint64 before = 0;
        qint64 after = 0;
        {
            std::lock_guard guard(lock);
            before = counted;
            counted += count;
            after = counted;
        }
        // True when the count passes a multiple of checkInterval: with an interval of 100, going
        // from 90 to 110 does, from 110 to 190 does not. The callbacks run outside the lock, so a
        // slow one doesn't hold up the other walkers' counting; they can therefore run on several
        // threads at once.
        if (before / checkInterval != after / checkInterval) {
            if (isCancelled && isCancelled()) {
                stop.cancel();
                return false;
            }
            if (progress)
                progress(after);
        }
        // Also tells this walker of a stop that another one has set.
        return !stop.isCancelled();
    }

    bool isStopped() const { return stop.isCancelled(); }

    // The files with several names met so far: each counts once.
    FileIdentities linked;
};

struct Subfolder {
    std::string name;
    bool isPackage = false;
};

// One thread's walk, with its own read buffer.
class Walker {
public:
    Walker(Shared& shared, dev_t device)
        : m_shared(shared), m_device(device)
    {
    }

    dev_t device() const { return m_device; }
    bool rootOpened() const { return m_rootOpened; }

    // Returns false only when the scan is to stop. A folder that can't be opened returns true and
    // adds nothing, so the rest of the scan goes on. With keepsChildren false, `node` is the
    // enclosing package and takes the bytes of the whole subtree.
    bool walk(const std::string& path, SpaceNode* node, bool keepsChildren, int depth)
    {
        std::vector<Subfolder> subfolders;
        qint64 entries = 0;
        {
            // Lives only in this block, so m_buffer is free again before the recursion reads the
            // next folder; subfolder names are copied for the same reason. O_NOFOLLOW refuses a
            // folder that was replaced by a link after it was listed.
            FolderEntries folder(path.c_str(), m_buffer, O_NOFOLLOW);
            if (!folder.isOpen())
                return true;
            const int fd = folder.fd();
            struct stat status;
            if (::fstat(fd, &status) == 0) {
                if (depth == 0) {
                    m_device = status.st_dev;
                    m_rootOpened = true;
                } else if (status.st_dev != m_device) {
                    // A folder on another file system than the root's is left out: its node stays,
                    // with size 0.
                    return true;
                }
            } else if (depth == 0) {
                m_rootOpened = true;
            }

            while (const FolderEntries::Entry* entry = folder.next()) {
                if (entry->type == DT_LNK) {
                    ++entries;
                    if (keepsChildren)
                        ++node->links;
                    continue;
                }
                if (entry->type == DT_DIR) {
                    ++entries;
                    subfolders.push_back({std::string(entry->name), isPackageName(entry->name)});
                    continue;
                }
                struct stat entryStatus;
                if (entry->status)
                    entryStatus = *entry->status;
                else if (::fstatat(fd, entry->name.data(), &entryStatus, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // vanished: skipped, not counted
                ++entries;
                if (!m_shared.linked.counts(entryStatus))
                    continue; // another name of a file counted already
                // st_blocks counts units of 512 bytes, so this is the space taken on disk, not the
                // file's length: 8 blocks make 4096 bytes, even for a file of one byte.
                const qint64 allocated = qint64(entryStatus.st_blocks) * 512;
                if (!keepsChildren) {
                    node->size += allocated;
                } else if (allocated < largeFileSize) {
                    node->smallFiles += allocated;
                    ++node->smallCount;
                } else {
                    auto file = std::make_unique<SpaceNode>(Paths::decoded(entry->name.data(), qsizetype(entry->name.size())), false, false, node);
                    file->size = allocated;
                    node->children.push_back(std::move(file));
                }
            }
        }
        if (!m_shared.add(entries))
            return false;

        // Keeps a root of "/" from giving paths that start with "//".
        const std::string prefix = (!path.empty() && path.back() == '/') ? path : path + '/';
        if (!keepsChildren) {
            for (const Subfolder& subfolder : subfolders)
                if (!walk(prefix + subfolder.name, node, false, depth + 1))
                    return false;
            return true;
        }

        // Large files are already in the list, so subfolder i sits at firstFolder + i: after 3
        // files, the first subfolder has index 3. The nodes are all added before any is walked, so
        // the vector doesn't change while other threads read it.
        const size_t firstFolder = node->children.size();
        node->children.reserve(firstFolder + subfolders.size());
        for (const Subfolder& subfolder : subfolders)
            node->children.push_back(std::make_unique<SpaceNode>(
                Paths::decoded(subfolder.name.data(), qsizetype(subfolder.name.size())), true, subfolder.isPackage, node));

        if (depth < concurrentDepth && subfolders.size() >= 2) {
            const dev_t device = m_device;
            // Each iteration walks a whole subtree: a free thread of the
            // walkers' pool is asked to join after every one taken.
            ParallelLoop::perform(ThreadPools::Pool::spaceScanWalkers, subfolders.size(), [&](size_t i) {
                // A walker of its own, because the read buffer can't be shared. It starts below
                // depth 0 and so never sets the device itself; it must be given the root's.
                Walker walker(m_shared, device);
                SpaceNode* child = node->children[firstFolder + i].get();
                walker.walk(prefix + subfolders[i].name, child, !child->isPackage, depth + 1);
            }, {.atStart = false, .every = 1});
            // The walks' own results are dropped above; the stop flag stands for them.
            return !m_shared.isStopped();
        }
        for (size_t i = 0; i < subfolders.size(); ++i) {
            SpaceNode* child = node->children[firstFolder + i].get();
            if (!walk(prefix + subfolders[i].name, child, !child->isPackage, depth + 1))
                return false;
        }
        return true;
    }

private:
    Shared& m_shared;
    dev_t m_device = 0;
    bool m_rootOpened = false;
    FolderEntries::Buffer m_buffer;
};

qint64 total(SpaceNode* node)
{
    // Files and packages got their final size during the walk; only folders are summed. With 10
    // bytes in small files and children of 30 and 50, a folder gets 90 and lists the 50 first.
    if (!node->isFolder || node->isPackage)
        return node->size;
    qint64 sum = node->smallFiles;
    for (auto& child : node->children)
        sum += total(child.get());
    node->size = sum;
    std::stable_sort(node->children.begin(), node->children.end(),
                     [](const auto& a, const auto& b) { return a->size > b->size; });
    return sum;
}

std::unique_ptr<SpaceNode> scanTree(const QString& url, const std::function<void(qint64)>& progress,
                                    const std::function<bool()>& isCancelled, bool* rootOpened)
{
    auto root = std::make_unique<SpaceNode>(url);
    Shared shared;
    shared.progress = progress;
    shared.isCancelled = isCancelled;
    bool completed = false;
    {
        Walker walker(shared, 0);
        completed = walker.walk(Paths::encoded(url).toStdString(), root.get(), true, 0);
        if (rootOpened)
            *rootOpened = walker.rootOpened();
    }
    if (!completed)
        return nullptr;
    qint64 counted = 0;
    {
        std::lock_guard guard(shared.lock);
        counted = shared.counted;
    }
    // The walkers report only at interval crossings, so the exact final count is passed on here.
    if (progress)
        progress(counted);
    total(root.get());
    return root;
}

} // namespace

const QSet<QString>& packageExtensions()
{
    // Entries must be lower case, as isPackageName lowers a name's extension before looking it up.
    static const QSet<QString> extensions{
        QStringLiteral("app"), QStringLiteral("bundle"), QStringLiteral("framework"), QStringLiteral("plugin"),
        QStringLiteral("kext"), QStringLiteral("appex"), QStringLiteral("xpc"), QStringLiteral("photoslibrary"),
        QStringLiteral("musiclibrary"), QStringLiteral("tvlibrary"), QStringLiteral("xcodeproj"),
        QStringLiteral("xcworkspace"), QStringLiteral("playground"), QStringLiteral("rtfd"), QStringLiteral("pages"),
        QStringLiteral("numbers"), QStringLiteral("key"), QStringLiteral("logicx"), QStringLiteral("band"),
        QStringLiteral("fcpbundle"), QStringLiteral("lrlibrary"), QStringLiteral("lrdata"),
        QStringLiteral("sparsebundle"), QStringLiteral("pkg"), QStringLiteral("mpkg"),
        QStringLiteral("imovielibrary"), QStringLiteral("theater"), QStringLiteral("scptd"),
        QStringLiteral("prefpane"), QStringLiteral("saver"),
    };
    return extensions;
}

std::unique_ptr<SpaceNode> scan(const QString& url, const std::function<void(qint64)>& progress,
                                const std::function<bool()>& isCancelled)
{
    return scanTree(url, progress, isCancelled, nullptr);
}

qint64 measure(const QString& url, const std::function<bool()>& whileTrue)
{
    // An empty whileTrue means the scan is never cancelled. The result is 0 both for a stopped
    // scan and for a folder that can't be opened; measureIfReadable tells these from a folder that
    // is really empty.
    const auto root = scanTree(url, {}, [&whileTrue] { return whileTrue && !whileTrue(); }, nullptr);
    return root ? root->size : 0;
}

std::optional<qint64> measureIfReadable(const QString& url, const std::function<bool()>& whileTrue)
{
    bool rootOpened = false;
    const auto root = scanTree(url, {}, [&whileTrue] { return whileTrue && !whileTrue(); }, &rootOpened);
    if (!root || !rootOpened)
        return std::nullopt;
    return root->size;
}

} // namespace SpaceScan
