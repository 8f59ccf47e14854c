#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One node of a measured folder tree: the root, a folder, a package or a file
// of at least SpaceScan::largeFileSize bytes. Smaller files are summed into
// their folder. A parent owns its children; `parent` is a plain back
// reference, valid while the caller holds the root.
class SpaceNode final {
public:
    // The root of a scan of `root` (an absolute, normalised path).
    explicit SpaceNode(const QString& root);

    // A node made during the walk.
    SpaceNode(QString name, bool isFolder, bool isPackage, SpaceNode* parent);

    SpaceNode(const SpaceNode&) = delete;
    SpaceNode& operator=(const SpaceNode&) = delete;

    QString name;
    bool isFolder = false;
    bool isPackage = false;
    qint64 size = 0;       // bytes allocated on disk; folders: smallFiles + children, once totalled
    std::vector<std::unique_ptr<SpaceNode>> children; // largest first, once totalled
    qint64 smallFiles = 0; // bytes of the small files directly inside
    qint64 smallCount = 0;
    qint64 links = 0;      // symbolic links directly inside
    SpaceNode* parent = nullptr;
    std::optional<QString> rootURL; // the root only

    // The node's path: the root's `rootURL`, else the parent's path and `name`.
    QString url() const;

    // Takes `child` (one of this node's children) out and subtracts its size
    // from this node and every ancestor.
    void remove(const SpaceNode* child);
};

// Measures how many bytes a folder tree occupies on disk (allocated blocks),
// staying on the folder's volume and never following symbolic links. The
// first levels below the root are walked on several threads. Blocking: call
// it off the main thread.
namespace SpaceScan {

constexpr qint64 largeFileSize = 1'000'000;
// Progress and cancellation are looked at each time the count of entries
// crosses a multiple of this.
constexpr qint64 checkInterval = 8192;

// Lower-case extensions that make a folder a package, summed as one item.
const QSet<QString>& packageExtensions();

// The totalled tree below `url`, or nothing when `isCancelled` stopped the
// scan. A root that cannot be opened yields a root of size 0. Both callbacks
// may be called from any thread.
std::unique_ptr<SpaceNode> scan(const QString& url, const std::function<void(qint64)>& progress,
                                const std::function<bool()>& isCancelled);
inline std::unique_ptr<SpaceNode> scan(const QString& url, const std::function<bool()>& isCancelled)
{
    return scan(url, {}, isCancelled);
}

// The total of `url`'s tree; 0 when it was stopped (`whileTrue` returned false).
qint64 measure(const QString& url, const std::function<bool()>& whileTrue);

// As measure, but nothing when the root cannot be opened or the scan was
// stopped, so that an unreadable folder is not taken for an empty one.
std::optional<qint64> measureIfReadable(const QString& url, const std::function<bool()>& whileTrue = {});

} // namespace SpaceScan
