// A FIFO, socket or device is never opened for its content: every reader of
// a file's content answers at once with nothing, and listings tell such items
// for what they are. A FIFO nobody writes hangs whoever opens it for reading
// the usual way; the watchdog below lets such a reader go after a while (and
// the test fails), so a fault never hangs the test run.
#include "platform/files/FileSystem.h"
#include "platform/media/ImageSource.h"
#include "platform/media/ThumbnailGenerator.h"
#include "records/FileItem.h"
#include "services/compare/FileCompare.h"
#include "services/folders/DirectoryLoader.h"
#include "services/images/PictureIO.h"
#include "services/info/InfoFacts.h"
#include "services/preview/ColorPalette.h"
#include "services/preview/FontFace.h"
#include "services/preview/MediaInfo.h"
#include "services/preview/PhotoDetails.h"
#include "services/preview/PreviewKind.h"
#include "services/preview/PreviewReading.h"
#include "support/Paths.h"

#include "PreviewFixtures.h"

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Opens the FIFOs for writing now and then while it lives: a reader stuck in
// its open() is let go, and `released` tells that one was.
class FifoWatchdog {
public:
    // The thread starts within the member initialisers and holds its own copy of the paths, so the
    // caller's list need not outlive the constructor.
    explicit FifoWatchdog(QStringList fifos)
        : m_thread([this, fifos = std::move(fifos)] {
            std::unique_lock lock(m_mutex);
            // The wait returns the value of m_stop. After 3 seconds without a stop it gives false
            // and the loop probes the FIFOs; once the destructor sets the flag it gives true and
            // the loop ends. A test that finishes within 3 seconds never probes at all.
            while (!m_done.wait_for(lock, std::chrono::seconds(3), [this] { return m_stop; })) {
                // O_NONBLOCK makes a write-only open of a FIFO fail at once when nobody reads it,
                // so the watchdog cannot get stuck itself.
                for (const QString& fifo : fifos) {
                    // Succeeds only while someone holds the other end open.
                    const int fd = ::open(Paths::encoded(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        // Closing the descriptor straight away leaves the freed reader without a
                        // writer, so its next read meets end of file instead of waiting again.
                        m_released = true;
                        ::close(fd);
                    }
                }
            }
        })
    {
    }
    ~FifoWatchdog()
    {
        {
            // The flag changes under the mutex so that the wake-up cannot fall between the
            // thread's check of m_stop and its sleep. The lock must be gone before join(), because
            // the thread needs it to leave its wait.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    bool released() const { return m_released; }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::atomic<bool> m_released{false};
    // Declared last on purpose: members are built in order, and the running thread uses the mutex,
    // the condition and both flags from its first moment.
    std::thread m_thread;
};

} // namespace

TEST(NonRegularFiles, NoReaderOpensAFifoOrADeviceForItsContent)
{
    QTemporaryDir dir;
    // Uses EXPECT_EQ because the ASSERT macros return without a value and cannot stand in a lambda
    // that returns a path.
    const auto fifo = [&](const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_EQ(::mkfifo(Paths::encoded(path).constData(), 0600), 0);
        return path;
    };
    const QString note = fifo("pipe.md");
    const QString picture = fifo("pipe.png");
    const QString svg = fifo("pipe.svg");
    const QString movie = fifo("pipe.mp4");
    const QString document = fifo("pipe.pdf");
    const QString font = fifo("pipe.ttf");
    const QString text = dir.filePath(QStringLiteral("plain.txt"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(text, "same\n"));
    // Declared after dir, so it is destroyed first and its thread has ended before the folder is
    // removed. It must exist before the first reader runs.
    const FifoWatchdog watchdog({note, picture, svg, movie, document, font});

    // Each entry returns true when its reader came back with nothing, whatever form nothing takes
    // there: an empty optional, a null image or an empty list.
    const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> readers{
        {"readRegularHead", [](const QString& path) { return !FileSystem::readRegularHead(path, 64); }},
        {"preview text", [](const QString& path) { return !PreviewReading::readText(path).text; }},
        {"preview head", [](const QString& path) { return PreviewReading::readHead(path, 64).bytes.isEmpty(); }},
        {"checksum", [](const QString& path) { return !InfoFacts::sha256Now(path); }},
        {"image properties", [](const QString& path) { return !ImageSource::properties(path); }},
        {"image thumbnail", [](const QString& path) { return ImageSource::thumbnail(path, 64).isNull(); }},
        {"generated thumbnail", [](const QString& path) { return ThumbnailGenerator::generate(path, 64).isNull(); }},
        {"stored picture size", [](const QString& path) { return !PictureIO::storedSize(path); }},
        {"scaled picture", [](const QString& path) { return PictureIO::readScaled(path, 64).isNull(); }},
        {"media details", [](const QString& path) {
             // The three calls are joined by &&, so the video and PDF readers run only if the
             // image reader found no width.
             return !MediaInfo::image(path).width && !MediaInfo::video(path).duration && !MediaInfo::pdf(path).pages;
         }},
        {"colour palette", [](const QString& path) { return ColorPalette::extract(path, 6).isEmpty(); }},
        {"photo details", [](const QString& path) { return !PhotoDetails::read(path); }},
        {"font faces", [](const QString& path) { return FontFace::load(path).isEmpty(); }},
        {"compare text", [&](const QString& path) { return FileCompare::diffNow(path, text).isEmpty(); }},
        {"compare bytes", [&](const QString& path) { return !FileCompare::sameBytesNow(path, text); }},
    };
    // Seven paths by fifteen readers make 105 checks. /dev/zero opens at once and yields bytes
    // without end, so there a wrong reader shows by having content.
    for (const QString& path : {note, picture, svg, movie, document, font, QStringLiteral("/dev/zero")}) {
        for (const auto& [name, readsNothing] : readers)
            EXPECT_TRUE(readsNothing(path)) << name << " of " << path.toStdString();
    }
    // Nobody else writes to these FIFOs, so a reader blocked in open() could only have come back
    // through the watchdog.
    EXPECT_FALSE(watchdog.released()) << "a reader waited in open() on a FIFO";
}

TEST(NonRegularFiles, ListingsTellThemForWhatTheyAre)
{
    QTemporaryDir dir;
    const QString note = dir.filePath(QStringLiteral("pipe.md"));
    ASSERT_EQ(::mkfifo(Paths::encoded(note).constData(), 0600), 0);
    // The target is relative and resolves against the link's own folder, so the link leads to the
    // pipe beside it.
    ASSERT_EQ(::symlink("pipe.md", Paths::encoded(dir.filePath(QStringLiteral("link.md"))).constData()), 0);
    ASSERT_TRUE(PreviewFixtures::writeBytes(dir.filePath(QStringLiteral("real.md")), "# Real\n"));

    // By path (links followed for the kind) and in a folder's listing.
    QHash<QString, FileItem> listed;
    const DirectoryLoader::Result listing = DirectoryLoader::read(dir.path(), false);
    ASSERT_TRUE(listing);
    for (const FileItem& item : *listing)
        listed.insert(item.name, item);
    // The pipe and the link to it are each checked twice, once built from the path and once taken
    // from the listing. A name absent from the listing gives a default-constructed item here.
    for (const FileItem& item : {FileItem(note), FileItem(dir.filePath(QStringLiteral("link.md"))), listed.value(QStringLiteral("pipe.md")),
                                 listed.value(QStringLiteral("link.md"))}) {
        EXPECT_TRUE(item.isSpecial) << item.url.toStdString();
        EXPECT_EQ(item.kind, QStringLiteral("Named pipe")) << item.url.toStdString();
        EXPECT_EQ(item.category, FileCategory::other) << item.url.toStdString();
        EXPECT_EQ(PreviewKind(item), PreviewKind::quickLook) << item.url.toStdString();
    }
    // A regular file with the same suffix still counts as markdown, which shows that the file type
    // and not the name decided the checks above.
    const FileItem real = listed.value(QStringLiteral("real.md"));
    EXPECT_FALSE(real.isSpecial);
    EXPECT_EQ(PreviewKind(real), PreviewKind::markdown);

    const FileItem device(QStringLiteral("/dev/null"));
    EXPECT_TRUE(device.isSpecial);
    EXPECT_EQ(device.kind, QStringLiteral("Character device"));
}
