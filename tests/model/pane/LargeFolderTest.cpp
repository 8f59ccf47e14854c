// A large mixed folder read and arranged on several threads gives exactly what
// one thread gives: the same entries in the same order, the same sort orders.
#include "model/pane/Arrangement.h"
#include "services/folders/DirectoryLoader.h"
#include "services/folders/FastDirectoryReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int largeFolderEntries = 20'000;
constexpr qsizetype oneThread = std::numeric_limits<qsizetype>::max();
constexpr qsizetype allThreads = 0;

// The first index at which two lists differ, or -1 when they are equal.
qsizetype firstDifference(const QList<FileItem>& a, const QList<FileItem>& b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!(a.at(i) == b.at(i)))
            return i;
    return a.size() == b.size() ? -1 : std::min(a.size(), b.size());
}

// Names of every sort the reader and the name order meet: extensions in both
// cases, numbers that collate alike ("a7", "a07"), accents, bytes that are not
// UTF-8, hidden entries, folders and links (to files, to folders, broken).
void makeLargeFolder(const QByteArray& root)
{
    static const char* extensions[] = {".txt", ".JPG", ".png", ".md", ".tar.gz", "", ".json", ".pdf"};
    for (int i = 0; i < largeFolderEntries; ++i) {
        const QByteArray number = QByteArray::number(i);
        const QByteArray path = root + '/';
        QByteArray name;
        switch (i % 10) {
        case 0: name = "dir " + number; break;
        case 1: name = "a" + number; break;
        case 2: name = "a0" + QByteArray::number(i - 1); break;
        case 3: name = ".hidden" + number; break;
        case 4: name = "r\xc3\xa9sum\xc3\xa9 " + number + extensions[i % 8]; break;
        case 5: name = "bad \xff" + number; break;
        case 6: name = "link" + number; break;
        default: name = "File" + number + extensions[i % 8]; break;
        }
        const QByteArray full = path + name;
        if (i % 10 == 0) {
            ASSERT_EQ(::mkdir(full.constData(), 0755), 0);
        } else if (i % 10 == 6) {
            const char* targets[] = {"File7.pdf", "dir 0", "missing"};
            ASSERT_EQ(::symlink(targets[i % 3], full.constData()), 0);
            continue;
        } else {
            const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << full.constData();
            const QByteArray content(i % 13, 'x');
            ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
            ::close(fd);
        }
        // Few distinct times, some apart by less than a millisecond, so date sorts meet many ties.
        const struct timespec times[2] = {{1'700'000'000 + (i % 41) * 3600, long(i % 3) * 100'000}, {1'700'000'000 + (i % 41) * 3600, long(i % 3) * 100'000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, full.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
}

// Empties the folder by its names' bytes before QTemporaryDir removes it, which
// cannot remove names that are not UTF-8.
struct LargeFolderCleanup {
    QByteArray root;
    ~LargeFolderCleanup()
    {
        DIR* folder = ::opendir(root.constData());
        if (!folder)
            return;
        while (const struct dirent* entry = ::readdir(folder)) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            if (::unlinkat(::dirfd(folder), entry->d_name, 0) != 0)
                (void)::unlinkat(::dirfd(folder), entry->d_name, AT_REMOVEDIR);
        }
        ::closedir(folder);
    }
};

TEST(LargeFolder, ParallelReadAndSortGiveTheSingleThreadedResult)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const LargeFolderCleanup cleanup{QFile::encodeName(dir.path())};
    makeLargeFolder(QFile::encodeName(dir.path()));
    if (HasFatalFailure())
        return;

    for (bool showHidden : {false, true}) {
        SCOPED_TRACE(showHidden ? "hidden shown" : "hidden left out");
        const auto single = FastDirectoryReader::read(dir.path(), showHidden, oneThread);
        const auto parallel = FastDirectoryReader::read(dir.path(), showHidden, allThreads);
        ASSERT_TRUE(single && parallel);
        ASSERT_EQ(single->size(), showHidden ? largeFolderEntries : largeFolderEntries - largeFolderEntries / 10);
        EXPECT_EQ(firstDifference(*single, *parallel), -1);
        // Each entry looked up on its own, many in flight (as on a share), gives the same.
        const auto inFlight = FastDirectoryReader::read(dir.path(), showHidden, oneThread,
                                                        FastDirectoryReader::Lookups::manyInFlight);
        ASSERT_TRUE(inFlight);
        EXPECT_EQ(firstDifference(*single, *inFlight), -1);
        // The loader's read of a folder this size is the parallel one.
        const auto loaded = DirectoryLoader::read(dir.path(), showHidden);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(firstDifference(*loaded, *single), -1);
    }

    const auto items = *FastDirectoryReader::read(dir.path(), true, oneThread);
    for (SortKey key : {SortKey::name, SortKey::kind, SortKey::modified, SortKey::size}) {
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(testing::Message() << "key " << int(key) << (ascending ? " ascending" : " descending"));
            const auto single = Arrangement::sorted(items, key, ascending, oneThread);
            EXPECT_EQ(firstDifference(single, Arrangement::sorted(items, key, ascending, allThreads)), -1);
        }
    }
    EXPECT_EQ(firstDifference(Arrangement::newestFirst(items, oneThread), Arrangement::newestFirst(items, allThreads)), -1);

    // Property values: numbers (some NaN), texts that collate alike, and none.
    Arrangement::PropertySortValues values;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& url = items.at(i).url;
        switch (i % 5) {
        case 0: values.insert(url, PropertyValue::SortValue::number(double(i % 17))); break;
        case 1: values.insert(url, PropertyValue::SortValue::number(std::nan(""))); break;
        case 2: values.insert(url, PropertyValue::SortValue::text(i % 2 ? QStringLiteral("e\u0301") : QStringLiteral("\u00e9"))); break;
        case 3: values.insert(url, PropertyValue::SortValue::text(QString::number(i % 23))); break;
        default: break;
        }
    }
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "by property, ascending" : "by property, descending");
        EXPECT_EQ(firstDifference(Arrangement::sorted(items, values, ascending, oneThread),
                                  Arrangement::sorted(items, values, ascending, allThreads)),
                  -1);
    }
}

} // namespace
