#include "services/folders/DirectoryLoader.h"
#include "services/folders/FastDirectoryReader.h"
#include "support/Paths.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QList<FileItem> sortedByName(QList<FileItem> items)
{
    std::sort(items.begin(), items.end(), [](const FileItem& a, const FileItem& b) { return a.name < b.name; });
    return items;
}

QStringList names(const QList<FileItem>& items)
{
    QStringList result;
    for (const FileItem& item : sortedByName(items))
        result.append(item.name);
    return result;
}

const char* mixedTree = R"(
    docs/
    a.txt = hello
    b.txt = hi
    photo.png = p
    README
    .DS_Store
    .config/
    notes -> docs
    gone -> missing-target
)";

TEST(FolderReading, EmptyFolderGivesEmptyListFromBothReaders)
{
    TempTree tree(QStringLiteral("empty/"));
    const auto bulk = FastDirectoryReader::read(tree.path(QStringLiteral("empty")), true);
    ASSERT_TRUE(bulk.has_value());
    EXPECT_TRUE(bulk->isEmpty());
    const auto listed = DirectoryLoader::listEntries(tree.path(QStringLiteral("empty")), true);
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->isEmpty());
}

// The bulk reader gives what the fallback gives, and so do its lookups kept
// many in flight (as on a share), in the folder's own order.
TEST(FolderReading, BulkReaderAgreesWithTheFallbackAndWithLookupsInFlight)
{
    TempTree tree(QString::fromUtf8(mixedTree));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path(QStringLiteral("pipe"))).constData(), 0644), 0);
    for (bool showHidden : {false, true}) {
        const auto bulk = FastDirectoryReader::read(tree.root(), showHidden);
        const auto listed = DirectoryLoader::listEntries(tree.root(), showHidden);
        const auto inFlight = FastDirectoryReader::read(tree.root(), showHidden, FastDirectoryReader::parallelThreshold,
                                                        FastDirectoryReader::Lookups::manyInFlight);
        ASSERT_TRUE(bulk.has_value());
        ASSERT_TRUE(listed.has_value());
        ASSERT_TRUE(inFlight.has_value());
        EXPECT_EQ(sortedByName(*bulk), sortedByName(*listed)) << "showHidden " << showHidden;
        EXPECT_EQ(*inFlight, *bulk) << "showHidden " << showHidden;
    }
}

TEST(FolderReading, EntryFields)
{
    TempTree tree(QString::fromUtf8(mixedTree));
    const auto entries = FastDirectoryReader::read(tree.root(), false);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(names(*entries), (QStringList{"README", "a.txt", "b.txt", "docs", "gone", "notes", "photo.png"}));

    const auto find = [&](const QString& name) {
        return *std::find_if(entries->begin(), entries->end(), [&](const FileItem& e) { return e.name == name; });
    };
    const FileItem docs = find(QStringLiteral("docs"));
    EXPECT_EQ(docs.url, tree.path(QStringLiteral("docs")));
    EXPECT_EQ(docs.kind, QStringLiteral("Folder"));
    EXPECT_FALSE(docs.size.has_value());
    EXPECT_TRUE(docs.isFolder);

    EXPECT_EQ(find(QStringLiteral("README")).kind, QStringLiteral("Document"));
    EXPECT_EQ(find(QStringLiteral("a.txt")).kind, find(QStringLiteral("b.txt")).kind);
    EXPECT_EQ(find(QStringLiteral("a.txt")).size, 5);
    EXPECT_EQ(find(QStringLiteral("photo.png")).category, FileCategory::image);

    const FileItem link = find(QStringLiteral("notes"));
    EXPECT_TRUE(link.isFolder);
    EXPECT_EQ(link.destination, tree.path(QStringLiteral("docs")));
    const FileItem broken = find(QStringLiteral("gone"));
    EXPECT_EQ(broken.kind, QStringLiteral("Broken link"));
    EXPECT_EQ(broken.brokenTarget, tree.path(QStringLiteral("missing-target")));
}

TEST(FolderReading, HiddenEntriesFollowTheSwitch)
{
    TempTree tree(QString::fromUtf8(mixedTree));
    const auto shown = FastDirectoryReader::read(tree.root(), true);
    ASSERT_TRUE(shown.has_value());
    int hidden = 0;
    for (const FileItem& item : *shown) {
        EXPECT_EQ(item.isHidden, item.name.startsWith(u'.')) << item.name.toStdString();
        hidden += item.isHidden;
    }
    EXPECT_EQ(hidden, 2);
}

TEST(FolderReading, CloudStoreTestIsASubstringTest)
{
    TempTree tree(QStringLiteral("\"Library/Mobile Documents/inner/x.txt\"\nLibrary/CloudStorage/y.txt"));
    EXPECT_FALSE(FastDirectoryReader::read(tree.path(QStringLiteral("Library/Mobile Documents/inner")), false).has_value());
    // The store folder itself, without a closing slash, is read in bulk.
    EXPECT_TRUE(FastDirectoryReader::read(tree.path(QStringLiteral("Library/Mobile Documents")), false).has_value());
    EXPECT_TRUE(FastDirectoryReader::read(tree.path(QStringLiteral("Library/CloudStorage")), false).has_value());
    const auto listed = DirectoryLoader::read(tree.path(QStringLiteral("Library/Mobile Documents/inner")), false);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(names(*listed), QStringList{"x.txt"});
}

TEST(FolderReading, FailuresReachTheCaller)
{
    TempTree tree(QStringLiteral("file.txt = x"));
    const auto notAFolder = DirectoryLoader::read(tree.path(QStringLiteral("file.txt")), false);
    ASSERT_FALSE(notAFolder.has_value());
    EXPECT_EQ(notAFolder.error().code, ENOTDIR);
    EXPECT_EQ(notAFolder.error().message, QStringLiteral("“file.txt” couldn’t be opened because it isn’t a folder."));

    const auto missing = DirectoryLoader::read(tree.path(QStringLiteral("gone")), false);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_EQ(missing.error().message, QStringLiteral("The folder “gone” doesn’t exist."));
}

TEST(FolderReading, ErrorMessagesNameTheFolder)
{
    const QString folder = QStringLiteral("/somewhere/Reports");
    const struct {
        int code;
        QString message;
    } cases[] = {
        {ENOENT, QStringLiteral("The folder “Reports” doesn’t exist.")},
        {EACCES, QStringLiteral("The folder “Reports” couldn’t be opened because you don’t have permission to see its contents.")},
        {EPERM, QStringLiteral("The folder “Reports” couldn’t be opened because you don’t have permission to see its contents.")},
        {ENOTDIR, QStringLiteral("“Reports” couldn’t be opened because it isn’t a folder.")},
        {ELOOP, QStringLiteral("The folder “Reports” couldn’t be opened: ") + QString::fromLocal8Bit(std::strerror(ELOOP)) + u'.'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryLoader::messageForError(c.code, folder), c.message) << c.code;
}

TEST(FolderReading, UnreadableFolderFailsWithPermissionMessage)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    TempTree tree(QStringLiteral("locked/ mode=000\nlocked/inner.txt"));
    EXPECT_FALSE(FastDirectoryReader::read(tree.path(QStringLiteral("locked")), false).has_value());
    const auto result = DirectoryLoader::read(tree.path(QStringLiteral("locked")), false);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, EACCES);
    EXPECT_EQ(result.error().message, QStringLiteral("The folder “locked” couldn’t be opened because you don’t have permission to see its contents."));
}

TEST(FolderReading, NonUtf8NamesAreListed)
{
    TempTree tree;
    const QByteArray raw = QFile::encodeName(tree.root()) + "/bad-\xff\xfe.txt";
    FILE* file = std::fopen(raw.constData(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const auto entries = DirectoryLoader::read(tree.root(), false);
    ::unlink(raw.constData());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1);
    EXPECT_TRUE(entries->first().name.startsWith(QStringLiteral("bad-")));
    EXPECT_EQ(entries->first().category, FileCategory::text);
}

// Names that differ only in bytes outside UTF-8, beside the lossy spelling of
// one of them (U+FFFD), give one row each whose path reaches its own file.
TEST(FolderReading, NamesOutsideUtf8KeepTheirOwnFiles)
{
    TempTree tree;
    const QByteArray root = Paths::encoded(tree.root());
    const QList<QByteArray> rawNames{"bad-\xff.txt", "bad-\xfe.txt", "bad-\xef\xbf\xbd.txt"};
    for (qsizetype i = 0; i < rawNames.size(); ++i) {
        FILE* file = std::fopen((root + '/' + rawNames.at(i)).constData(), "w");
        ASSERT_NE(file, nullptr);
        std::fwrite("xxx", 1, size_t(i + 1), file); // sizes 1, 2, 3 tell the files apart
        std::fclose(file);
    }
    const auto fast = FastDirectoryReader::read(tree.root(), false);
    ASSERT_TRUE(fast.has_value());
    const auto listed = DirectoryLoader::listEntries(tree.root(), false);
    ASSERT_TRUE(listed.has_value());
    for (const QList<FileItem>& items : {*fast, *listed}) {
        ASSERT_EQ(items.size(), rawNames.size());
        QSet<QString> urls;
        for (const FileItem& item : items) {
            urls.insert(item.url);
            const QByteArray raw = Paths::encoded(item.url);
            const qsizetype index = rawNames.indexOf(raw.mid(root.size() + 1));
            ASSERT_GE(index, 0) << raw.constData();
            EXPECT_EQ(item.size, qint64(index + 1));
            struct stat info {};
            ASSERT_EQ(::lstat(raw.constData(), &info), 0);
            EXPECT_EQ(info.st_size, index + 1);
        }
        EXPECT_EQ(urls.size(), rawNames.size());
    }
    // Rename and remove each through its row's path: each acts on its own file.
    for (const FileItem& item : *fast) {
        const QByteArray raw = Paths::encoded(item.url);
        ASSERT_EQ(::rename(raw.constData(), (raw + ".moved").constData()), 0);
        struct stat info {};
        ASSERT_EQ(::lstat((raw + ".moved").constData(), &info), 0);
        EXPECT_EQ(info.st_size, item.size.value_or(-1));
        EXPECT_EQ(::unlink((raw + ".moved").constData()), 0);
    }
    EXPECT_TRUE(QDir(tree.root()).isEmpty());
}

} // namespace
