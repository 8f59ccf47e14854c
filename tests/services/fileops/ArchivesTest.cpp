#include "services/fileops/ArchiveMember.h"
#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "UndoSteps.h"
#include "FileOperationsFixture.h"
#include "ImmutableFolder.h"
#include "TestFiles.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs a tool to its end in `in`; its exit status, or -1.
// The fixtures' own tool runs read and write names as UTF-8 whatever the session's locale.
QProcessEnvironment utf8Environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

int runArchiveTool(const QString& program, const QStringList& arguments, const QString& in)
{
    QProcess process;
    process.setProcessEnvironment(utf8Environment());
    process.setWorkingDirectory(in);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Writes `archive` (kind by its name) holding the given entries of `folder`.
void makeArchive(const QString& archive, const QString& folder, const QStringList& entries, const QStringList& extra = {})
{
    QStringList arguments{QStringLiteral("-a"), QStringLiteral("-c"), QStringLiteral("-f"), archive};
    arguments += extra;
    arguments << QStringLiteral("--");
    arguments += entries;
    ASSERT_EQ(runArchiveTool(QStringLiteral("/usr/bin/bsdtar"), arguments, folder), 0) << archive.toStdString();
}

// The member names of an archive, sorted.
QStringList archiveListing(const QString& archive)
{
    QProcess process;
    process.setProcessEnvironment(utf8Environment());
    process.start(QStringLiteral("/usr/bin/bsdtar"), {QStringLiteral("-t"), QStringLiteral("-f"), archive});
    process.waitForFinished(60000);
    QStringList names = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// Makes a file or (with a trailing "/") a folder at a path given by its bytes.
void makeRawItem(const QString& folder, const QByteArray& relative, const QByteArray& content = "x")
{
    const QByteArray path = Paths::encoded(folder) + '/' + relative;
    if (relative.endsWith('/')) {
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << path.toStdString();
        return;
    }
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

// The member names of an archive at any path, as bsdtar shows them (bytes
// outside UTF-8 as "\351"), sorted.
QStringList rawArchiveListing(const QString& archive)
{
    TempTree alias;
    const QString link = alias.path("archive");
    if (::symlink(Paths::encoded(archive).constData(), Paths::encoded(link).constData()) != 0)
        return {};
    return archiveListing(link);
}

QStringList archiveTestEntries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray archiveTestContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands a named pipe in for an archive: a thread feeds the tool the first
// half of the archive's bytes and then waits, without writing more, until the
// tool has closed its end. The archive is put back as it was afterwards.
class HeldBackArchive {
public:
    explicit HeldBackArchive(const QString& archive) : m_archive(Paths::encoded(archive))
    {
        QFile file(archive);
        if (file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
        EXPECT_FALSE(m_bytes.isEmpty());
        EXPECT_EQ(::unlink(m_archive.constData()), 0);
        EXPECT_EQ(::mkfifo(m_archive.constData(), 0644), 0);
        m_feeder = std::thread([this] {
            // A write after the tool is gone fails instead of ending the tests.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = ::open(m_archive.constData(), O_WRONLY);
            if (fd < 0)
                return;
            const QByteArray half = m_bytes.left(m_bytes.size() / 2);
            qsizetype written = 0;
            while (written < half.size()) {
                const ssize_t n = ::write(fd, half.constData() + written, size_t(half.size() - written));
                if (n <= 0)
                    break;
                written += n;
            }
            m_fed = true;
            // The reader's end closing shows as an error on ours.
            pollfd end{fd, 0, 0};
            ::poll(&end, 1, 120000);
            ::close(fd);
        });
    }
    ~HeldBackArchive()
    {
        if (!m_fed) {
            // The tool never read it: read what the feeder holds so that it ends.
            const int reader = ::open(m_archive.constData(), O_RDONLY | O_NONBLOCK);
            char buffer[65536];
            while (reader >= 0 && !m_fed) {
                if (::read(reader, buffer, sizeof buffer) <= 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (reader >= 0)
                ::close(reader);
        }
        m_feeder.join();
        ::unlink(m_archive.constData());
        QFile file(QString::fromUtf8(m_archive));
        if (file.open(QIODevice::WriteOnly))
            file.write(m_bytes);
    }

private:
    QByteArray m_archive;
    QByteArray m_bytes;
    std::atomic<bool> m_fed = false;
    std::thread m_feeder;
};

// The service as the fixture sets it up, with jobs' titles noted; and, when
// asked, the job cancelled as it appears (or a while after).
class ArchivesTest : public FileOperationsFixture {
protected:
    void SetUp() override
    {
        FileOperationsFixture::SetUp();
        watching = QObject::connect(&ops(), &FileOperations::jobsChanged, [this] {
            for (const FileOperations::Job& job : ops().jobs()) {
                if (titles.contains(job->title))
                    continue;
                titles << job->title;
                if (cancelAt) {
                    std::shared_ptr<CopyProgress> progress = job->progress;
                    if (cancelAt->isEmpty()) {
                        progress->cancel();
                        continue;
                    }
                    // Part way: once the tool has written something.
                    partWayPoll.disconnect();
                    QObject::connect(&partWayPoll, &QTimer::timeout, [this, progress, folder = *cancelAt] {
                        QDirIterator written(folder, {QStringLiteral(".tollin-*")}, QDir::Dirs | QDir::Hidden);
                        while (written.hasNext()) {
                            if (!QDir(written.next()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                                progress->cancel();
                                partWayPoll.stop();
                                return;
                            }
                        }
                    });
                    partWayPoll.setInterval(1);
                    partWayPoll.start();
                }
            }
        });
    }
    void TearDown() override
    {
        partWayPoll.stop();
        QObject::disconnect(watching);
        FileOperationsFixture::TearDown();
        EXPECT_TRUE(ops().jobs().isEmpty());
    }

    std::optional<QString> extract(const QString& archive) { return QCoro::waitFor(ops().extract(archive, &undo)); }
    std::optional<QString> compress(const QList<QString>& items) { return QCoro::waitFor(ops().compress(items, &undo)); }

    QStringList titles;
    // Cancels each job as it appears (an empty folder path), or once the tool
    // has written into its ".tollin-" folder inside the given folder.
    std::optional<QString> cancelAt;
    QTimer partWayPoll;
    QMetaObject::Connection watching;
};

// --- Extracting ------------------------------------------------------------

TEST_F(ArchivesTest, TheResultIsTheSingleItemOrAFolderNamedAfterTheArchive)
{
    const struct {
        const char* archive;
        const char* source;
        QStringList entries;
        const char* result;
        QStringList resultHolds;
    } cases[] = {
        {"Photos.ZIP", "Photos/a.jpg = a\n__MACOSX/._a.jpg = m", {"Photos", "__MACOSX"}, "Photos", {"a.jpg"}},
        {"report.zip", "report.pdf = pdf", {"report.pdf"}, "report.pdf", {}},
        {"logs.tar.gz", "a.log = a\nb.log = b\n__MACOSX/x = m", {"a.log", "b.log", "__MACOSX"}, "logs", {"__MACOSX", "a.log", "b.log"}},
        {"logs.tgz", "a.log = a\nb.log = b", {"a.log", "b.log"}, "logs", {"a.log", "b.log"}},
        {"LOGS.TAR.GZ", "a.log = a\nb.log = b", {"a.log", "b.log"}, "LOGS.TAR", {"a.log", "b.log"}},
        {"x.tar.xz", "a.txt = a\nb.txt = b", {"a.txt", "b.txt"}, "x", {"a.txt", "b.txt"}},
        {"x.tar.bz2", "a.txt = a\nb.txt = b", {"a.txt", "b.txt"}, "x", {"a.txt", "b.txt"}},
        {"seven.7z", "a.txt = a\nb.txt = b", {"a.txt", "b.txt"}, "seven", {"a.txt", "b.txt"}},
        {"dsstore.zip", "Photos/a.jpg = a\n.DS_Store = d", {"Photos", ".DS_Store"}, "dsstore", {".DS_Store", "Photos"}},
        {"onlymac.zip", "__MACOSX/x = m", {"__MACOSX"}, "onlymac", {"__MACOSX"}},
        {"-dash.tar", "-rf = r", {"-rf"}, "-rf", {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.archive);
        TempTree source(QString::fromUtf8(item.source));
        TempTree folder;
        const QString archive = folder.path(QString::fromUtf8(item.archive));
        makeArchive(archive, source.root(), item.entries);
        clearToasts();
        titles.clear();

        const QString expected = folder.path(QString::fromUtf8(item.result));
        EXPECT_EQ(extract(archive), expected);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        QStringList present{QString::fromUtf8(item.archive), QString::fromUtf8(item.result)};
        present.sort();
        EXPECT_EQ(archiveTestEntries(folder.root()), present);
        EXPECT_EQ(archiveTestEntries(expected), item.resultHolds);
        EXPECT_EQ(titles, QStringList{QStringLiteral("Extracting “%1”").arg(QString::fromUtf8(item.archive))});
        EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Extracted “%1”").arg(QString::fromUtf8(item.result))});
        errors.clear();
    }
}

TEST_F(ArchivesTest, AnEmptyArchiveYieldsAnEmptyFolderAndATakenNameIsNotReplaced)
{
    TempTree folder(QStringLiteral("Photos/old.jpg = old"));
    makeArchive(folder.path("empty.zip"), folder.root(), {}, {QStringLiteral("-T"), QStringLiteral("/dev/null")});
    EXPECT_EQ(extract(folder.path("empty.zip")), folder.path("empty"));
    EXPECT_TRUE(archiveTestEntries(folder.path("empty")).isEmpty());

    TempTree source(QStringLiteral("Photos/new.jpg = new"));
    makeArchive(folder.path("Photos.zip"), source.root(), {"Photos"});
    const QByteArray archiveBytes = archiveTestContent(folder.path("Photos.zip"));
    EXPECT_EQ(extract(folder.path("Photos.zip")), folder.path("Photos 2"));
    EXPECT_EQ(archiveTestContent(folder.path("Photos/old.jpg")), "old");
    EXPECT_EQ(archiveTestContent(folder.path("Photos 2/new.jpg")), "new");
    EXPECT_EQ(archiveTestContent(folder.path("Photos.zip")), archiveBytes);

    // Through a symbolic link to the archive: the result lands beside the link.
    TempTree other;
    ASSERT_TRUE(QFile::link(folder.path("Photos.zip"), other.path("Linked.zip")));
    EXPECT_EQ(extract(other.path("Linked.zip")), other.path("Photos"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ArchivesTest, UndoingAnExtractionTrashesTheResultAndKeepsTheArchive)
{
    TempTree source(QStringLiteral("a.txt = a\nb.txt = b"));
    TempTree folder;
    makeArchive(folder.path("pair.tar.gz"), source.root(), {"a.txt", "b.txt"});
    ASSERT_EQ(extract(folder.path("pair.tar.gz")), folder.path("pair"));
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Extract"));
    ASSERT_EQ(Toasts::shared().items().size(), 1);
    EXPECT_TRUE(bool(Toasts::shared().items().first().undo));

    undoAndWait(undo);
    EXPECT_EQ(archiveTestEntries(folder.root()), QStringList{"pair.tar.gz"});
    redoAndWait(undo);
    EXPECT_EQ(archiveTestEntries(folder.root()), (QStringList{"pair", "pair.tar.gz"}));
    EXPECT_EQ(archiveTestContent(folder.path("pair/b.txt")), "b");
}

TEST_F(ArchivesTest, HostileArchivesWriteNothingOutside)
{
    TempTree outside(QStringLiteral("target/"));
    TempTree source(QStringLiteral("f.txt = evil\nlinks/ \nfill/lnk/pwned = pw"));
    ASSERT_TRUE(QFile::link(outside.path("target"), source.path("links/lnk")));
    TempTree folder(QStringLiteral("mine.txt = mine"));
    // Members "../f.txt" and an absolute path, written only with -P; a link
    // to a folder outside followed by a member below it; a file that is no archive.
    makeArchive(folder.path("dotdot.tar"), source.root(), {"f.txt"}, {"-P", "-s", ",^,../,"});
    makeArchive(folder.path("absolute.tar"), source.root(), {"f.txt"}, {"-P", "-s", ",^," + outside.path("target") + "/,"});
    makeArchive(folder.path("link.tar"), source.path("links"), {"lnk", "@" + [&] {
                    const QString inner = source.path("inner.tar");
                    makeArchive(inner, source.path("fill"), {"lnk/pwned"});
                    return inner;
                }()});
    // A hard link whose target climbs into the archive's folder.
    ASSERT_EQ(::link(Paths::encoded(source.path("f.txt")).constData(), Paths::encoded(source.path("hard.txt")).constData()), 0);
    makeArchive(folder.path("hardlink.tar"), source.root(), {"f.txt", "hard.txt"}, {"-P", "-s", ",^f.txt$,../mine.txt,"});
    QFile bad(folder.path("bad.zip"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("PK\x03\x04 this is not a zip archive");
    bad.close();

    EXPECT_EQ(extract(folder.path("dotdot.tar")), std::nullopt);
    EXPECT_EQ(extract(folder.path("link.tar")), std::nullopt);
    EXPECT_EQ(extract(folder.path("hardlink.tar")), std::nullopt);
    EXPECT_EQ(extract(folder.path("bad.zip")), std::nullopt);
    EXPECT_EQ(errors, (QStringList{"Couldn’t extract “dotdot.tar”.", "Couldn’t extract “link.tar”.",
                                   "Couldn’t extract “hardlink.tar”.", "Couldn’t extract “bad.zip”."}));
    EXPECT_EQ(archiveTestEntries(folder.root()),
              (QStringList{"absolute.tar", "bad.zip", "dotdot.tar", "hardlink.tar", "link.tar", "mine.txt"}));
    EXPECT_EQ(archiveTestContent(folder.path("mine.txt")), "mine");
    struct stat mine {};
    ASSERT_EQ(::lstat(Paths::encoded(folder.path("mine.txt")).constData(), &mine), 0);
    EXPECT_EQ(mine.st_nlink, 1u);
    EXPECT_FALSE(QFileInfo::exists(folder.path("../f.txt")));

    // The absolute member lands inside the result, never at its own path.
    const auto result = extract(folder.path("absolute.tar"));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(Paths::isWithin(*result, folder.root()));
    EXPECT_TRUE(archiveTestEntries(outside.path("target")).isEmpty());
    EXPECT_TRUE(Toasts::shared().items().size() == 1);
}

TEST_F(ArchivesTest, ACancelledExtractionLeavesOnlyWhatWasThere)
{
    // Bytes that do not compress, so that half the archive brings half the file.
    TempTree source(QStringLiteral("small.txt = s"));
    QFile big(source.path("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    QByteArray noise(4 << 20, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    big.write(noise);
    big.close();
    TempTree folder(QStringLiteral("mine.txt = mine"));
    makeArchive(folder.path("big.tar.gz"), source.root(), {"big.bin", "small.txt"});

    for (const bool partWay : {false, true}) {
        SCOPED_TRACE(partWay);
        titles.clear();
        cancelAt = partWay ? folder.root() : QString();
        // Part way, the archive comes through a pipe that holds back its
        // second half until the tool is stopped: the tool has written
        // something when the job is cancelled and cannot have finished.
        std::optional<HeldBackArchive> held;
        if (partWay)
            held.emplace(folder.path("big.tar.gz"));
        EXPECT_EQ(extract(folder.path("big.tar.gz")), std::nullopt);
        held.reset();
        EXPECT_EQ(archiveTestEntries(folder.root()), (QStringList{"big.tar.gz", "mine.txt"}));
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_TRUE(Toasts::shared().items().isEmpty());
        EXPECT_FALSE(undo.canUndo());
    }
}

TEST_F(ArchivesTest, NamesBeyondAsciiWhateverTheSessionsLocale)
{
    TempTree source(QStringLiteral("été.txt = summer\nü/ö.txt = o"));
    TempTree folder;
    makeArchive(folder.path("u.zip"), source.root(), {"été.txt"});
    makeArchive(folder.path("u.7z"), source.root(), {"été.txt", "ü"});
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C");

    EXPECT_EQ(extract(folder.path("u.zip")), folder.path("été.txt"));
    EXPECT_EQ(extract(folder.path("u.7z")), folder.path("u"));
    EXPECT_EQ(archiveTestContent(folder.path("u/ü/ö.txt")), "o");
    TempTree peek;
    const auto member = QCoro::waitFor(ArchiveMember::extract("ü/ö.txt", folder.path("u.7z"), peek.path("m")));
    EXPECT_TRUE(member.has_value());
    EXPECT_EQ(compress({folder.path("u")}), folder.path("u 2.zip"));

    qputenv("LC_ALL", saved);
    EXPECT_EQ(archiveListing(folder.path("u 2.zip")), (QStringList{"u/", "u/été.txt", "u/ü/", "u/ü/ö.txt"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ArchivesTest, NamesOutsideUtf8ReachTheToolsAsTheirBytes)
{
    const QByteArray saved = qgetenv("LC_ALL");
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        qputenv("LC_ALL", locale);
        TempTree folder(QStringLiteral("a.txt = a"));
        const auto raw = [&](const char* relative) { return Paths::decoded(Paths::encoded(folder.root()) + '/' + relative); };
        makeRawItem(folder.root(), "caf\xe9/");
        makeRawItem(folder.root(), "caf\xe9/d\xfc.txt", "inner");
        makeRawItem(folder.root(), "caf\xe9.txt", "cafe");

        // A folder named outside UTF-8, and such an item beside another.
        EXPECT_EQ(compress({raw("caf\xe9")}), raw("caf\xe9.zip"));
        EXPECT_EQ(rawArchiveListing(raw("caf\xe9.zip")), (QStringList{"caf\\351/", "caf\\351/d\\374.txt"}));
        EXPECT_EQ(compress({folder.path("a.txt"), raw("caf\xe9.txt")}), folder.path("Archive.zip"));
        EXPECT_EQ(archiveListing(folder.path("Archive.zip")), (QStringList{"a.txt", "caf\\351.txt"}));

        // Items in a folder whose own path is outside UTF-8.
        EXPECT_EQ(compress({raw("caf\xe9/d\xfc.txt")}), raw("caf\xe9/d\xfc.txt.zip"));
        EXPECT_EQ(rawArchiveListing(raw("caf\xe9/d\xfc.txt.zip")), QStringList{"d\\374.txt"});

        // An archive whose own path is outside UTF-8.
        makeArchive(folder.path("two.zip"), folder.root(), {"a.txt", "Archive.zip"});
        ASSERT_EQ(::rename(Paths::encoded(folder.path("two.zip")).constData(), Paths::encoded(raw("caf\xe9/\xe9t\xe9.zip")).constData()), 0);
        EXPECT_EQ(extract(raw("caf\xe9/\xe9t\xe9.zip")), raw("caf\xe9/\xe9t\xe9"));
        EXPECT_EQ(archiveTestContent(folder.path("a.txt")), "a");
        struct stat extracted {};
        EXPECT_EQ(::lstat((Paths::encoded(folder.root()) + "/caf\xe9/\xe9t\xe9/a.txt").constData(), &extracted), 0);

        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        errors.clear();
        // QTemporaryDir cannot remove names outside UTF-8.
        for (const char* made : {"caf\xe9", "caf\xe9.txt", "caf\xe9.zip"})
            EXPECT_TRUE(FileSystem::removeItem(raw(made)).has_value());
    }
    qputenv("LC_ALL", saved);
}

// --- Compressing -----------------------------------------------------------

TEST_F(ArchivesTest, CompressingNamesTheArchiveAfterWhatItHolds)
{
    TempTree folder(QStringLiteral("photo.jpg = jpg\n"
                                   "Photos/a.jpg = a\nPhotos/.DS_Store = d\nPhotos/sub/.DS_Store = d\nPhotos/sub/b.jpg = b\n"
                                   "Photos/link -> a.jpg\n"
                                   "-m = dash\nnotes.txt = n"));
    EXPECT_EQ(compress({folder.path("photo.jpg")}), folder.path("photo.jpg.zip"));
    EXPECT_EQ(compress({folder.path("photo.jpg")}), folder.path("photo.jpg 2.zip"));
    EXPECT_EQ(archiveListing(folder.path("photo.jpg 2.zip")), QStringList{"photo.jpg"});

    EXPECT_EQ(compress({folder.path("Photos")}), folder.path("Photos.zip"));
    EXPECT_EQ(archiveListing(folder.path("Photos.zip")),
              (QStringList{"Photos/", "Photos/a.jpg", "Photos/link", "Photos/sub/", "Photos/sub/b.jpg"}));
    // The link is stored as a link.
    TempTree unpacked;
    ASSERT_EQ(runArchiveTool("/usr/bin/bsdtar", {"-x", "-f", folder.path("Photos.zip")}, unpacked.root()), 0);
    EXPECT_TRUE(QFileInfo(unpacked.path("Photos/link")).isSymLink());

    EXPECT_EQ(compress({folder.path("-m")}), folder.path("-m.zip"));
    EXPECT_EQ(archiveListing(folder.path("-m.zip")), QStringList{"-m"});

    const QList<QString> three{folder.path("photo.jpg"), folder.path("-m"), folder.path("notes.txt")};
    EXPECT_EQ(compress(three), folder.path("Archive.zip"));
    EXPECT_EQ(compress(three), folder.path("Archive 2.zip"));
    EXPECT_EQ(archiveListing(folder.path("Archive 2.zip")), (QStringList{"-m", "notes.txt", "photo.jpg"}));

    EXPECT_EQ(titles, (QStringList{"Compressing “photo.jpg”", "Compressing “Photos”", "Compressing “-m”",
                                   "Compressing 3 items"}));
    EXPECT_EQ(toastMessages().last(), QStringLiteral("Created “Archive 2.zip”"));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(archiveTestEntries(folder.root()).join(u'|').contains(QStringLiteral(".tollin-")));
}

TEST_F(ArchivesTest, ItemsFromSeveralFoldersKeepTheirPathsFromTheCommonFolder)
{
    TempTree folder(QStringLiteral("a/x.txt = x\nb/deep/y.txt = y\nb/x.txt = other"));
    const auto archive = compress({folder.path("a/x.txt"), folder.path("b/deep/y.txt")});
    EXPECT_EQ(archive, folder.path("a/Archive.zip"));
    EXPECT_EQ(archiveListing(folder.path("a/Archive.zip")), (QStringList{"a/x.txt", "b/deep/y.txt"}));
}

TEST_F(ArchivesTest, AFailedOrCancelledCompressionRemovesOnlyWhatItMade)
{
    TempTree folder(QStringLiteral("keep.txt = k\nArchive.zip = not a zip\nbig.bin size=209715200\nsmall.txt = s"));
    const QStringList before = archiveTestEntries(folder.root());

    // Told in our words, never zip's: a missing item fails the run before zip
    // starts (zip would leave it out and end with status 0), and zip failing
    // (reading /proc/self/mem, zip runs in "/") gives the title alone.
    ASSERT_EQ(::mkfifo(Paths::encoded(folder.path("pipe")).constData(), 0644), 0);
    const QStringList withPipe = archiveTestEntries(folder.root());
    const struct {
        QList<QString> items;
        QString error;
    } failing[] = {
        {{folder.path("gone.txt")}, "Couldn’t compress “gone.txt”.\n“gone.txt” doesn’t exist."},
        {{folder.path("keep.txt"), folder.path("gone.txt")}, "Couldn’t compress 2 items.\n“gone.txt” doesn’t exist."},
        {{folder.path("pipe")}, "Couldn’t compress “pipe”.\nNamed pipes, sockets and devices can’t be put in an archive."},
        {{folder.path("keep.txt"), "/proc/self/mem"}, "Couldn’t compress 2 items."},
    };
    for (const auto& item : failing) {
        SCOPED_TRACE(item.error.toStdString());
        errors.clear();
        EXPECT_EQ(compress(item.items), std::nullopt);
        EXPECT_EQ(errors, QStringList{item.error});
        EXPECT_EQ(archiveTestEntries(folder.root()), withPipe);
    }
    ASSERT_EQ(::unlink(Paths::encoded(folder.path("pipe")).constData()), 0);
    EXPECT_EQ(archiveTestEntries(folder.root()), before);

    errors.clear();
    for (const bool partWay : {false, true}) {
        SCOPED_TRACE(partWay);
        titles.clear();
        cancelAt = partWay ? folder.root() : QString();
        EXPECT_EQ(compress({folder.path("big.bin"), folder.path("small.txt")}), std::nullopt);
        EXPECT_EQ(archiveTestEntries(folder.root()), before);
        EXPECT_EQ(archiveTestContent(folder.path("Archive.zip")), "not a zip");
    }
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(Toasts::shared().items().isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(compress({}), std::nullopt);
}

// A folder that refuses new entries fails the compression as any other
// failure does, in our words: before zip runs (no staging folder can be made)
// and after it (the finished archive cannot move in beside the items).
TEST_F(ArchivesTest, ACompressionIntoAFolderThatCannotBeWrittenIsToldAsAFailure)
{
    TempTree folder(QStringLiteral("locked/a.txt = a\nlocked/b.txt = b"));
    const QString locked = folder.path("locked");
    {
        ImmutableFolder immutable(locked);
        if (!immutable.isLocked())
            GTEST_SKIP() << "no immutable folders here";
        EXPECT_EQ(compress({folder.path("locked/a.txt")}), std::nullopt);
        EXPECT_EQ(compress({folder.path("locked/a.txt"), folder.path("locked/b.txt")}), std::nullopt);
    }
    EXPECT_EQ(errors, (QStringList{"Couldn’t compress “a.txt”.", "Couldn’t compress 2 items."}));
    EXPECT_EQ(archiveTestEntries(locked), (QStringList{"a.txt", "b.txt"}));

    // Locked once the job has started: zip writes into its staging folder,
    // and the move of the archive beside the item is what fails.
    errors.clear();
    std::optional<ImmutableFolder> lockedLater;
    const auto locking = QObject::connect(&ops(), &FileOperations::jobsChanged, [&] {
        if (!ops().jobs().isEmpty() && !lockedLater)
            lockedLater.emplace(locked);
    });
    EXPECT_EQ(compress({folder.path("locked/a.txt")}), std::nullopt);
    QObject::disconnect(locking);
    ASSERT_TRUE(lockedLater && lockedLater->isLocked());
    lockedLater.reset();
    EXPECT_EQ(errors, QStringList{"Couldn’t compress “a.txt”."});
    EXPECT_FALSE(archiveTestEntries(locked).join(u'|').contains(QStringLiteral(".zip")));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(Toasts::shared().items().isEmpty());
}

// FIFOs, sockets and devices, named or inside a named folder, are left out
// (zip never opens a FIFO, and a socket no longer fails the run) and the
// toast names them; names holding zip's wildcards or starting with "-" leave
// out only themselves.
TEST_F(ArchivesTest, CompressingLeavesOutPipesSocketsAndDevices)
{
    TempTree folder(QStringLiteral("F/a.txt = a\nF/sub/b.txt = b\nF/-m/Sx[1]y = kept\nF/-m/S*1y = kept\nkeep.txt = k"));
    ASSERT_EQ(::mkfifo(Paths::encoded(folder.path("F/pipe.md")).constData(), 0644), 0);
    ASSERT_EQ(::mkfifo(Paths::encoded(folder.path("pipe")).constData(), 0644), 0);
    makeSocket(folder.path("F/sub/sock.txt"));
    makeSocket(folder.path("F/-m/S*[1]?"));
    makeSocket(folder.path("F/-m/line\nbreak"));
    int special = 4;
    // A device can be made only with the privilege to; zip skips one by itself too.
    if (::mknod(Paths::encoded(folder.path("F/null")).constData(), S_IFCHR | 0644, makedev(1, 3)) == 0)
        ++special;

    EXPECT_EQ(compress({folder.path("F")}), folder.path("F.zip"));
    EXPECT_EQ(archiveListing(folder.path("F.zip")),
              (QStringList{"F/", "F/-m/", "F/-m/S*1y", "F/-m/Sx[1]y", "F/a.txt", "F/sub/", "F/sub/b.txt"}));
    const QString toast = toastMessages().last();
    EXPECT_TRUE(toast.startsWith(QStringLiteral("Created “F.zip” · left out “"))) << toast.toStdString();
    EXPECT_TRUE(toast.endsWith(QStringLiteral("” and %1 more").arg(special - 1))) << toast.toStdString();

    EXPECT_EQ(compress({folder.path("keep.txt"), folder.path("pipe")}), folder.path("Archive.zip"));
    EXPECT_EQ(archiveListing(folder.path("Archive.zip")), QStringList{"keep.txt"});
    EXPECT_EQ(toastMessages().last(), QStringLiteral("Created “Archive.zip” · left out “pipe”"));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(archiveTestEntries(folder.root()).join(u'|').contains(QStringLiteral(".tollin-")));
}

TEST_F(ArchivesTest, UndoingACompressionTrashesTheArchiveAndKeepsTheItems)
{
    TempTree folder(QStringLiteral("a.txt = a"));
    ASSERT_EQ(compress({folder.path("a.txt")}), folder.path("a.txt.zip"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Compress"));
    undoAndWait(undo);
    EXPECT_EQ(archiveTestEntries(folder.root()), QStringList{"a.txt"});
    EXPECT_EQ(archiveTestContent(folder.path("a.txt")), "a");
}

// --- Taking one member out --------------------------------------------------

TEST_F(ArchivesTest, AMemberIsTakenOutIntoAPrivatePeekFolder)
{
    ArchiveMember::clearPeekFolder();
    TempTree source(QStringLiteral("docs/readme.txt = read me\ndocs/other.txt = o\na[1].txt = bracket\na1.txt = plain\n-m = dash"));
    TempTree folder;
    makeArchive(folder.path("a.tar.gz"), source.root(), {"docs", "a[1].txt", "a1.txt", "-m"});

    const QString peek = ArchiveMember::peekFolder();
    EXPECT_TRUE(peek.startsWith(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))));
    const auto fresh = [&] { return Paths::appending(peek, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()); };

    const QString into = fresh();
    const auto member = QCoro::waitFor(ArchiveMember::extract("docs/readme.txt", folder.path("a.tar.gz"), into));
    ASSERT_TRUE(member.has_value()) << member.error().message.toStdString();
    EXPECT_EQ(*member, into + "/docs/readme.txt");
    EXPECT_EQ(archiveTestContent(*member), "read me");
    EXPECT_EQ(archiveTestEntries(into + "/docs"), QStringList{"readme.txt"});
    struct stat status {};
    ASSERT_EQ(::lstat(Paths::encoded(peek).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Names are literal, never patterns or options.
    for (const char* name : {"a[1].txt", "-m"}) {
        const QString target = fresh();
        const auto taken = QCoro::waitFor(ArchiveMember::extract(name, folder.path("a.tar.gz"), target));
        ASSERT_TRUE(taken.has_value()) << name;
        EXPECT_EQ(archiveTestEntries(target), QStringList{name});
    }

    ArchiveMember::clearPeekFolder();
    EXPECT_FALSE(QFileInfo::exists(peek));
    ArchiveMember::clearPeekFolder();
}

TEST_F(ArchivesTest, AMemberThatCannotBeTakenOutFailsWithToolsWords)
{
    TempTree outside(QStringLiteral("target/"));
    TempTree source(QStringLiteral("a.txt = a\nlinks/\nfill/lnk/pwned = pw"));
    ASSERT_TRUE(QFile::link(outside.path("target"), source.path("links/lnk")));
    TempTree folder;
    makeArchive(folder.path("a.tar"), source.root(), {"a.txt"});
    makeArchive(folder.path("inner.tar"), source.path("fill"), {"lnk/pwned"});
    makeArchive(folder.path("link.tar"), source.path("links"), {"lnk", "@" + folder.path("inner.tar")});
    const QString prefix = QStringLiteral("The file couldn't be taken out of the archive. ");

    TempTree peek;
    const auto missing = QCoro::waitFor(ArchiveMember::extract("nothing.txt", folder.path("a.tar"), peek.path("1")));
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().message.startsWith(prefix + "bsdtar: nothing.txt: Not found in archive"))
        << missing.error().message.toStdString();

    for (const char* refused : {"../a.txt", "/etc/passwd", ""}) {
        const auto result = QCoro::waitFor(ArchiveMember::extract(refused, folder.path("a.tar"), peek.path("2")));
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().message.startsWith(prefix));
        EXPECT_FALSE(QFileInfo::exists(peek.path("2")));
    }

    // Never through a link that points out: the member alone lands inside.
    const auto through = QCoro::waitFor(ArchiveMember::extract("lnk/pwned", folder.path("link.tar"), peek.path("3")));
    ASSERT_TRUE(through.has_value());
    EXPECT_EQ(*through, peek.path("3/lnk/pwned"));
    EXPECT_FALSE(QFileInfo(peek.path("3/lnk")).isSymLink());
    EXPECT_TRUE(archiveTestEntries(outside.path("target")).isEmpty());

    const auto noArchive = QCoro::waitFor(ArchiveMember::extract("a.txt", folder.path("none.tar"), peek.path("4")));
    ASSERT_FALSE(noArchive.has_value());
    EXPECT_TRUE(noArchive.error().message.startsWith(prefix));
}

} // namespace
