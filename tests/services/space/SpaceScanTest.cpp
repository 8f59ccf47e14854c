/*
 * Builds real folder trees in temporary places, scans them and compares the result with sizes read
 * separately through lstat. A scan returns a tree of nodes in which folders and large files are
 * nodes of their own, while small files are summed up in their folder. The measuring calls return
 * a total without a tree. Most tests take their expected numbers from the helpers at the top,
 * since allocated sizes depend on the file system. Later tests cover links, permissions, threads,
 * cancellation, removal of a node and volumes mounted inside.
 */
#include "services/space/SpaceScan.h"

#include "TreeBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes `bytes` real bytes (not a hole) so that the file gets blocks allocated.
void writeFile(const QString& path, qint64 bytes)
{
    // Missing parent folders are created, so tests can write straight to nested paths.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    const QByteArray chunk(64 * 1024, 'x');
    // The last write is cut to what is left: 100000 bytes go out as 65536 and 34464, after which
    // left is negative and the loop ends. Zero bytes create an empty file.
    for (qint64 left = bytes; left > 0; left -= chunk.size())
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
}

// Uses lstat, so a symbolic link is measured itself and not its target. Returns -1 when the path
// cannot be read.
qint64 allocated(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // st_blocks counts units of 512 bytes, whatever block size the file system uses.
    return qint64(status.st_blocks) * 512;
}

// What the scan should find: the allocated bytes of every regular file below
// `root`, links not followed.
qint64 expectedTotal(const QString& root)
{
    qint64 sum = 0;
    // Hidden and system entries must be asked for, or dot files would be missing from the sum. A
    // file with several hard links is added once per name here, so this total does not suit trees
    // with hard links.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        sum += allocated(it.next());
    return sum;
}

// Looks at direct children only. The node stays owned by its parent, and nullptr means there is no
// node of that name, which is also the case for a small file.
const SpaceNode* child(const SpaceNode& node, const QString& name)
{
    for (const auto& c : node.children)
        if (c->name == name)
            return c.get();
    return nullptr;
}

// The largest size a file may have and still be small, in whole blocks.
qint64 smallestLargeFile(const QString& probeFolder)
{
    // Allocation is in whole blocks: find the block size from a probe file.
    const QString probe = probeFolder + QStringLiteral("/.probe");
    writeFile(probe, 1);
    const qint64 block = allocated(probe);
    // The probe must go again, or it would count as an extra entry and small file in the tree
    // under test.
    QFile::remove(probe);
    // Rounds the limit up to whole blocks, so a file of this size allocates no more than its
    // length. With a limit of 10000 and blocks of 4096: (10000 + 4095) / 4096 is 3, giving 12288.
    return (SpaceScan::largeFileSize + block - 1) / block * block;
}

} // namespace

TEST(SpaceScan, SumsSmallFilesAndKeepsLargeFilesAndFoldersAsSortedNodes)
{
    TempTree tree(QStringLiteral("sub/deeper/\n"
                                 "empty/\n"));
    const qint64 large = smallestLargeFile(tree.root());
    writeFile(tree.path(QStringLiteral("a.txt")), 5000);
    writeFile(tree.path(QStringLiteral(".hidden")), 3000);
    // With blocks of 4096 bytes this is one block less than the smallest large file, and so just
    // under the limit.
    writeFile(tree.path(QStringLiteral("just-small.bin")), large - 4096);
    writeFile(tree.path(QStringLiteral("large.bin")), large);
    writeFile(tree.path(QStringLiteral("sub/big.bin")), 3 * large);
    writeFile(tree.path(QStringLiteral("sub/deeper/c.txt")), 100);
    // Following this link would count everything in sub twice.
    ASSERT_EQ(::symlink("sub", QFile::encodeName(tree.path(QStringLiteral("to-sub"))).constData()), 0);

    qint64 lastProgress = -1;
    // The second callable asks whether to cancel; false lets the scan run to its end.
    const auto root = SpaceScan::scan(tree.root(), [&](qint64 n) { lastProgress = n; }, [] { return false; });
    ASSERT_TRUE(root);
    EXPECT_EQ(root->size, expectedTotal(tree.root()));
    // Small files leave a count and a byte sum in their own folder. Those in sub are part of the
    // root's size but not of these two fields.
    EXPECT_EQ(root->smallCount, 3); // a.txt, .hidden, just-small.bin
    EXPECT_EQ(root->smallFiles, allocated(tree.path(QStringLiteral("a.txt"))) + allocated(tree.path(QStringLiteral(".hidden")))
                                    + allocated(tree.path(QStringLiteral("just-small.bin"))));
    EXPECT_EQ(root->links, 1);
    EXPECT_EQ(lastProgress, 10); // 7 entries in the root, 2 in sub, 1 in deeper
    EXPECT_EQ(root->rootURL, tree.root());
    EXPECT_EQ(root->url(), tree.root());

    // Children: large.bin, sub, empty, largest first.
    ASSERT_EQ(root->children.size(), 3u);
    // The folder wins with three times the large size plus c.txt, against one large file. Folders
    // and files are sorted together by size, and an empty folder still gets a node.
    EXPECT_EQ(root->children[0]->name, QStringLiteral("sub"));
    EXPECT_EQ(root->children[1]->name, QStringLiteral("large.bin"));
    EXPECT_EQ(root->children[2]->name, QStringLiteral("empty"));
    EXPECT_EQ(root->children[1]->size, allocated(tree.path(QStringLiteral("large.bin"))));
    EXPECT_FALSE(root->children[1]->isFolder);
    EXPECT_EQ(root->children[2]->size, 0);

    const SpaceNode* sub = root->children[0].get();
    EXPECT_EQ(sub->parent, root.get());
    EXPECT_TRUE(sub->isFolder);
    EXPECT_EQ(sub->url(), tree.path(QStringLiteral("sub")));
    EXPECT_EQ(sub->size, expectedTotal(tree.path(QStringLiteral("sub"))));
    const SpaceNode* deeper = child(*sub, QStringLiteral("deeper"));
    ASSERT_TRUE(deeper);
    EXPECT_EQ(deeper->smallCount, 1);
    // As a small file, c.txt shows up in the count of its folder and has no node.
    EXPECT_EQ(child(*deeper, QStringLiteral("c.txt")), nullptr);
    EXPECT_EQ(child(*sub, QStringLiteral("big.bin"))->url(), tree.path(QStringLiteral("sub/big.bin")));
}

TEST(SpaceScan, PackagesAreOneItemAndAPackageRootIsAFolder)
{
    TempTree tree;
    const qint64 large = smallestLargeFile(tree.root());
    writeFile(tree.path(QStringLiteral("Project.xcodeproj/project.pbxproj")), 2000);
    writeFile(tree.path(QStringLiteral("Project.xcodeproj/deep/er/big.bin")), large);
    // The extension is written in capitals to check that packages are recognized regardless of
    // case.
    writeFile(tree.path(QStringLiteral("Photos.PHOTOSLIBRARY/a.jpg")), 7000);
    writeFile(tree.path(QStringLiteral("plain.folder/x.txt")), 10);
    ASSERT_EQ(::symlink("/usr", QFile::encodeName(tree.path(QStringLiteral("Project.xcodeproj/link"))).constData()), 0);

    const auto root = SpaceScan::scan(tree.root(), [] { return false; });
    ASSERT_TRUE(root);
    const SpaceNode* project = child(*root, QStringLiteral("Project.xcodeproj"));
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->isPackage);
    EXPECT_TRUE(project->isFolder);
    // Even a large file deep inside gets no node, and the link inside is not reported, yet the
    // size covers the whole content.
    EXPECT_TRUE(project->children.empty());
    EXPECT_EQ(project->links, 0);
    EXPECT_EQ(project->size, expectedTotal(tree.path(QStringLiteral("Project.xcodeproj"))));
    EXPECT_TRUE(child(*root, QStringLiteral("Photos.PHOTOSLIBRARY"))->isPackage);
    EXPECT_FALSE(child(*root, QStringLiteral("plain.folder"))->isPackage);
    EXPECT_EQ(root->size, expectedTotal(tree.root()));

    // Scanning the package itself treats it as a folder.
    const auto packageRoot = SpaceScan::scan(tree.path(QStringLiteral("Project.xcodeproj")), [] { return false; });
    ASSERT_TRUE(packageRoot);
    EXPECT_FALSE(packageRoot->isPackage);
    // Now that the package is the root, its link is counted and its subfolders appear as nodes.
    EXPECT_EQ(packageRoot->links, 1);
    EXPECT_NE(child(*packageRoot, QStringLiteral("deep")), nullptr);
}

TEST(SpaceScan, LinksAndUnopenableRootsAddNothing)
{
    TempTree tree(QStringLiteral("real/\n"));
    writeFile(tree.path(QStringLiteral("real/big.bin")), 2'000'000);
    ASSERT_EQ(::symlink("real", QFile::encodeName(tree.path(QStringLiteral("link"))).constData()), 0);
    // This link points at its own folder, so a walk that followed links would go round in circles.
    ASSERT_EQ(::symlink(".", QFile::encodeName(tree.path(QStringLiteral("real/loop"))).constData()), 0);

    const auto root = SpaceScan::scan(tree.root(), [] { return false; });
    ASSERT_TRUE(root);
    EXPECT_EQ(root->size, allocated(tree.path(QStringLiteral("real/big.bin"))));
    // Links are counted per folder and not summed upwards: one in the root, one in real.
    EXPECT_EQ(root->links, 1);
    EXPECT_EQ(child(*root, QStringLiteral("real"))->links, 1);

    // Three roots that cannot be opened as a folder: a link to one, a missing path and a plain
    // file. The scan still returns a node, empty and of size 0, because a null result stands for
    // cancellation.
    for (const QString& path : {tree.path(QStringLiteral("link")), tree.path(QStringLiteral("missing")),
                                tree.path(QStringLiteral("real/big.bin"))}) {
        const auto linked = SpaceScan::scan(path, [] { return false; });
        ASSERT_TRUE(linked) << path.toStdString();
        EXPECT_EQ(linked->size, 0);
        EXPECT_TRUE(linked->children.empty());
        // The callable of measure has the opposite sense to that of scan: true means go on. A
        // total of 0 does not tell an unreadable root from an empty one, whereas measureIfReadable
        // returns nullopt.
        EXPECT_EQ(SpaceScan::measure(path, [] { return true; }), 0);
        EXPECT_EQ(SpaceScan::measureIfReadable(path), std::nullopt);
    }
    EXPECT_EQ(SpaceScan::measureIfReadable(tree.path(QStringLiteral("real"))),
              allocated(tree.path(QStringLiteral("real/big.bin"))));
}

// A file with several names takes its blocks once, as du counts it.
TEST(SpaceScan, HardLinkedFilesCountOnce)
{
    TempTree tree(QStringLiteral("a/\nb/\n"));
    writeFile(tree.path(QStringLiteral("a/big.bin")), 2'000'000);
    writeFile(tree.path(QStringLiteral("a/small.txt")), 10'000);
    // The large file ends up with two names and the small one with three, across folders as well
    // as within one.
    for (const auto& [from, to] : {std::pair{"a/big.bin", "b/same.bin"}, {"a/small.txt", "b/small.txt"}, {"a/small.txt", "a/again.txt"}})
        ASSERT_EQ(::link(QFile::encodeName(tree.path(QLatin1String(from))).constData(),
                         QFile::encodeName(tree.path(QLatin1String(to))).constData()), 0);
    // Five names but two files. The sum is built by hand because expectedTotal would add the
    // blocks for each name.
    const qint64 once = allocated(tree.path(QStringLiteral("a/big.bin"))) + allocated(tree.path(QStringLiteral("a/small.txt")));

    const auto root = SpaceScan::scan(tree.root(), [] { return false; });
    ASSERT_TRUE(root);
    EXPECT_EQ(root->size, once);
    EXPECT_EQ(SpaceScan::measure(tree.root(), [] { return true; }), once);
    EXPECT_EQ(SpaceScan::measureIfReadable(tree.root()), once);
}

TEST(SpaceScan, UnreadableSubfoldersAddNothingButCountAsEntries)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    TempTree tree(QStringLiteral("locked/inner.txt = secret\nlocked/ mode=000\nopen.txt = hello\n"));
    qint64 counted = 0;
    const auto root = SpaceScan::scan(tree.root(), [&](qint64 n) { counted = n; }, [] { return false; });
    ASSERT_TRUE(root);
    // The locked folder itself and open.txt are counted; inner.txt is never seen.
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(root->size, allocated(tree.path(QStringLiteral("open.txt"))));
    EXPECT_EQ(child(*root, QStringLiteral("locked"))->size, 0);
}

TEST(SpaceScan, WideTreesAddUpTheSameOnEveryThread)
{
    TempTree tree;
    // Four levels of four folders, each with a few small files: the first
    // three levels are walked in parallel.
    std::function<void(const QString&, int)> make = [&](const QString& folder, int depth) {
        // Each folder gets files of 100, 1100 and 2100 bytes. Depths 0 to 4 hold 1 + 4 + 16 + 64 +
        // 256 = 341 folders, so 1023 files in all.
        for (int f = 0; f < 3; ++f)
            writeFile(folder + QStringLiteral("/f%1.txt").arg(f), 100 + 1000 * f);
        if (depth == 4)
            return;
        for (int d = 0; d < 4; ++d)
            make(folder + QStringLiteral("/d%1").arg(d), depth + 1);
    };
    make(tree.root(), 0);
    const qint64 expected = expectedTotal(tree.root());
    // Repeated because thread timing differs from run to run; a lost or doubled addition might not
    // show the first time.
    for (int run = 0; run < 5; ++run) {
        const auto root = SpaceScan::scan(tree.root(), [] { return false; });
        ASSERT_TRUE(root);
        ASSERT_EQ(root->size, expected);
        ASSERT_EQ(root->children.size(), 4u);
        // Four steps down is the deepest level, whose folders hold just their three files.
        EXPECT_EQ(root->children[0]->children[0]->children[0]->children[0]->smallCount, 3);
    }
}

TEST(SpaceScan, CancellationIsLookedAtEveryCheckInterval)
{
    TempTree tree(QStringLiteral("few/\nmany/\n"));
    for (int i = 0; i < 100; ++i)
        writeFile(tree.path(QStringLiteral("few/f%1").arg(i)), 0);
    // The files are spread over 50 folders, and those folders count as entries too.
    for (int i = 0; i < SpaceScan::checkInterval + 10; ++i)
        writeFile(tree.path(QStringLiteral("many/d%1/f").arg(i % 50) + QString::number(i)), 0);

    // Atomic because the scan may ask from several threads at once.
    std::atomic<int> asked{0};
    const auto cancelled = [&] { ++asked; return true; };
    // The callable would cancel, but 100 entries do not reach the check interval, so it is never
    // asked and the scan completes.
    EXPECT_TRUE(SpaceScan::scan(tree.path(QStringLiteral("few")), cancelled));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(SpaceScan::scan(tree.path(QStringLiteral("many")), cancelled));
    EXPECT_GE(asked, 1);
    // For the measuring calls false means stop. A stopped measure gives 0, and measureIfReadable
    // gives nullopt, the same as for an unreadable root.
    EXPECT_EQ(SpaceScan::measure(tree.path(QStringLiteral("many")), [] { return false; }), 0);
    EXPECT_EQ(SpaceScan::measureIfReadable(tree.path(QStringLiteral("many")), [] { return false; }), std::nullopt);

    // Not cancelled: progress comes at each multiple and once at the end.
    QList<qint64> reports;
    // Progress may be reported from several threads, and appending to the list needs protection.
    std::mutex mutex;
    const auto root = SpaceScan::scan(tree.path(QStringLiteral("many")), [&](qint64 n) {
        std::lock_guard lock(mutex);
        reports.append(n);
    }, [] { return false; });
    ASSERT_TRUE(root);
    ASSERT_EQ(reports.size(), 2);
    // The first report may already be past the multiple, so only a lower bound is tested. The last
    // one is exact: all files plus the 50 folders.
    EXPECT_GE(reports[0], SpaceScan::checkInterval);
    EXPECT_EQ(reports[1], SpaceScan::checkInterval + 10 + 50);
}

TEST(SpaceScan, RemovingAChildShrinksEveryAncestorAndKeepsTheOrder)
{
    constexpr qint64 gb = 1'000'000'000;
    SpaceNode root(QStringLiteral("/data"));
    // Nodes are held through unique_ptr, so these raw pointers stay valid while the children
    // vectors grow. Sizes are not derived from children here and have to be set by hand below.
    auto* parent = root.children.emplace_back(std::make_unique<SpaceNode>(QStringLiteral("p"), true, false, &root)).get();
    auto* big = parent->children.emplace_back(std::make_unique<SpaceNode>(QStringLiteral("big"), false, false, parent)).get();
    parent->children.emplace_back(std::make_unique<SpaceNode>(QStringLiteral("mid"), true, false, parent));
    parent->children.emplace_back(std::make_unique<SpaceNode>(QStringLiteral("low"), false, false, parent));
    big->size = 5 * gb;
    parent->children[1]->size = 2 * gb;
    parent->children[2]->size = gb;
    parent->size = 8 * gb;
    root.size = 9 * gb;

    EXPECT_EQ(big->url(), QStringLiteral("/data/p/big"));
    // Takes 5 GB off the parent and each node above it: 8 becomes 3 and 9 becomes 4. The pointer
    // is not used afterwards, as its owner is no longer in the list.
    parent->remove(big);
    EXPECT_EQ(parent->size, 3 * gb);
    EXPECT_EQ(root.size, 4 * gb);
    ASSERT_EQ(parent->children.size(), 2u);
    EXPECT_EQ(parent->children[0]->name, QStringLiteral("mid"));
    EXPECT_EQ(parent->children[1]->name, QStringLiteral("low"));
}

TEST(SpaceScan, VolumesMountedInsideAddNothing)
{
    // /dev normally holds other volumes (/dev/pts, /dev/shm, /dev/mqueue).
    struct stat dev, inner;
    QString mounted;
    // A folder whose device number differs from that of /dev lies on another volume. The first
    // such candidate is enough.
    for (const char* candidate : {"/dev/pts", "/dev/shm", "/dev/mqueue"})
        if (::stat("/dev", &dev) == 0 && ::stat(candidate, &inner) == 0 && S_ISDIR(inner.st_mode) && inner.st_dev != dev.st_dev)
        {
            // Skips the five characters of "/dev/", so "/dev/pts" gives "pts", the name of the
            // node.
            mounted = QString::fromLatin1(candidate + 5);
            break;
        }
    if (mounted.isEmpty())
        GTEST_SKIP() << "no volume is mounted inside /dev here";
    const auto root = SpaceScan::scan(QStringLiteral("/dev"), [] { return false; });
    ASSERT_TRUE(root);
    const SpaceNode* node = child(*root, mounted);
    // The mount point keeps its node, but nothing below it is counted.
    ASSERT_TRUE(node);
    EXPECT_EQ(node->size, 0);
    EXPECT_TRUE(node->children.empty());
    EXPECT_EQ(node->smallCount, 0);
}
