/*
 * Checks how an item is sorted into a kind of preview and how a file's bytes are read as text or
 * as a raw head. The choice tests build their items in memory and need no file. The reading tests
 * write bytes into a temporary directory, pass the path to the reader and look at the result,
 * often as a whole struct, so that a wrong flag fails like wrong text does. Where the reader names
 * a limit the sizes derive from it; the 8192-byte probe is written out as a number.
 */
#include "records/FileItem.h"
#include "services/preview/PreviewKind.h"
#include "services/preview/PreviewReading.h"

#include "PreviewFixtures.h"
#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fields are set by hand, so the category is what the test claims and not what the name
// suggests. That lets a case pair a name with any category, such as "face.woff2" with other.
FileItem itemNamed(const QString& name, FileCategory category, bool isFolder = false)
{
    FileItem item(QStringLiteral("/tmp/x/") + name);
    item.name = name;
    item.category = category;
    item.isFolder = isFolder;
    return item;
}

} // namespace

// The rows fix the order of the tests: folder, then extension, then category. "face.woff2" has
// category other yet becomes a font by its extension, while "blob" has no extension and falls
// through to text. Extensions match in any letter case, as "README.MD" and "photo.JPG" show.
TEST(PreviewKindChoice, FirstTestThatHoldsDecides)
{
    const struct {
        const char* name;
        FileCategory category;
        bool isFolder;
        PreviewKind::Value kind;
    } cases[] = {
        {"README.MD", FileCategory::text, false, PreviewKind::markdown},
        {"notes.Markdown", FileCategory::text, false, PreviewKind::markdown},
        {"notes.md", FileCategory::folder, true, PreviewKind::folder},        // the folder test first
        {"backup.tar.gz", FileCategory::archive, false, PreviewKind::archive}, // by its last extension
        {"report.pdf", FileCategory::pdf, false, PreviewKind::quickLook},
        {"photo.gif", FileCategory::image, false, PreviewKind::quickLook},    // in no list: its category
        {"photo.JPG", FileCategory::image, false, PreviewKind::image},
        {"face.woff2", FileCategory::other, false, PreviewKind::font},
        {"main.cpp", FileCategory::code, false, PreviewKind::text},
        {"table.csv", FileCategory::data, false, PreviewKind::text},
        {"LICENSE", FileCategory::text, false, PreviewKind::text},
        {"blob", FileCategory::other, false, PreviewKind::text},             // other goes the text way
        {"disk", FileCategory::diskImage, false, PreviewKind::quickLook},
        {"song.mp3", FileCategory::audio, false, PreviewKind::quickLook},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewKind(itemNamed(QString::fromUtf8(c.name), c.category, c.isFolder)), c.kind) << c.name;

    // A link goes by its own name, never by its target's.
    FileItem link = itemNamed(QStringLiteral("list.md"), FileCategory::other);
    // If the target were consulted, its .png would make this an image.
    link.destination = QStringLiteral("/tmp/x/target.png");
    EXPECT_EQ(PreviewKind(link), PreviewKind::markdown);
    // The sizes catch an extension lost from or added to a list by accident; a deliberate change
    // must update them.
    EXPECT_EQ(ViewerExtensions::image().size(), 10);
    EXPECT_EQ(ViewerExtensions::font().size(), 7);
}

class PreviewReadingTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
        // does not compile in a function that returns a QString.
        EXPECT_TRUE(PreviewFixtures::writeBytes(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(PreviewReadingTest, TextLimitsBinaryProbeAndDecoding)
{
    using PreviewReading::Text;
    const qint64 limit = PreviewReading::textLimit;
    QByteArray zeroAtProbeEnd(9000, 'a');
    // Index 8191 is the last of the first 8192 bytes and 8192 the first one after them, so the two
    // arrays sit on either side of the probe's edge.
    zeroAtProbeEnd[8191] = '\0';
    QByteArray zeroAfterProbe(9000, 'a');
    zeroAfterProbe[8192] = '\0';
    // The cut falls inside "é" (two bytes): the last character decodes as U+FFFD.
    QByteArray cutInside(limit - 1, 'a');
    // limit - 1 letters plus two bytes make limit + 1, so a read of limit bytes ends after 0xC3
    // and loses 0xA9.
    cutInside += "\xc3\xa9";

    // An empty file has a text, the empty string; a file that can't be opened has none, as the
    // last check of this test shows.
    EXPECT_EQ(PreviewReading::readText(write("empty", {})), (Text{QString(), false, false, true, false}));
    const Text exact = PreviewReading::readText(write("exact", QByteArray(limit, 'x')));
    EXPECT_FALSE(exact.isTruncated);
    EXPECT_TRUE(exact.isEditable());
    const Text longer = PreviewReading::readText(write("longer", QByteArray(limit + 1, 'x')));
    EXPECT_TRUE(longer.isTruncated);
    // The text is ASCII, one QChar per byte, so the character count equals the number of bytes
    // kept.
    EXPECT_EQ(longer.text->size(), limit);
    EXPECT_FALSE(longer.isEditable());

    EXPECT_TRUE(PreviewReading::readText(write("probe", zeroAtProbeEnd)).isBinary);
    const Text late = PreviewReading::readText(write("late", zeroAfterProbe));
    EXPECT_FALSE(late.isBinary);
    EXPECT_EQ(late.text->at(8192), QChar(u'\0'));

    const Text cut = PreviewReading::readText(write("cut", cutInside));
    EXPECT_TRUE(cut.isTruncated);
    // The file itself is valid UTF-8; the flag describes the bytes that were read, which end in
    // half a character.
    EXPECT_FALSE(cut.isUTF8);
    EXPECT_EQ(cut.text->back(), QChar(0xFFFD));

    // 0xE9 announces a longer UTF-8 sequence, but a line feed follows, so it decodes as one
    // U+FFFD. Saving such text would replace the original byte, hence not editable.
    const Text latin = PreviewReading::readText(write("latin", "caf\xe9\n"));
    EXPECT_EQ(latin, (Text{QStringLiteral("caf\uFFFD\n"), false, false, false, false}));
    EXPECT_FALSE(latin.isEditable());

    // Not opened: the binary answer.
    EXPECT_EQ(PreviewReading::readText(dir.filePath("missing")), (Text{std::nullopt, true, false, false, false}));
}

TEST_F(PreviewReadingTest, AReadErrorAfterOpeningIsUnreadableNeverEditable)
{
    // The process's own memory opens, but reading its first page fails.
    const PreviewReading::Text text = PreviewReading::readText(QStringLiteral("/proc/self/mem"));
    ASSERT_TRUE(text.isUnreadable);
    EXPECT_EQ(text.text, QString());
    // This keeps a failed read apart from a failed open, which gives the binary answer.
    EXPECT_FALSE(text.isBinary);
    EXPECT_FALSE(text.isEditable());
    EXPECT_TRUE(PreviewReading::readHead(QStringLiteral("/proc/self/mem"), 64).bytes.isEmpty());
}

TEST_F(PreviewReadingTest, HeadAndStamp)
{
    const qint64 limit = PreviewReading::hexLimit;
    EXPECT_EQ(PreviewReading::readHead(write("twenty", QByteArray(20, 'z')), limit),
              (PreviewReading::Head{QByteArray(20, 'z'), 20}));
    const PreviewReading::Head big = PreviewReading::readHead(write("big", QByteArray(limit + 1, 'q')), limit);
    EXPECT_EQ(big.bytes.size(), limit);
    // The head reports the size of the whole file, not of the bytes it returns, so a caller can
    // tell that something was left out.
    EXPECT_EQ(big.size, limit + 1);
    EXPECT_EQ(PreviewReading::readHead(dir.filePath("missing"), limit), PreviewReading::Head{});

    const QString path = write("stamped", "abc");
    const PreviewReading::Stamp stamp = PreviewReading::stamp(path);
    EXPECT_EQ(stamp.size, 3);
    ASSERT_TRUE(stamp.modified);
    // A touch with the same size is a change; so is a vanished file.
    QFile file(path);
    // ReadWrite doesn't truncate, so the size stays 3 and only the time differs. Setting the time
    // 60 seconds back avoids depending on how finely the file system records times.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp.modified->addSecs(-60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_NE(PreviewReading::stamp(path), stamp);
    EXPECT_EQ(PreviewReading::stamp(dir.filePath("missing")), PreviewReading::Stamp{});
}

TEST(PreviewReadingFirstLine, EndsAtTheFirstLineFeed)
{
    // The carriage return goes only because it stands right before the line feed.
    EXPECT_EQ(PreviewReading::firstLine(u"a;b\r\nc,d,e"), u"a;b");
    EXPECT_EQ(PreviewReading::firstLine(u"a\rb,c\nd"), u"a\rb,c"); // a lone CR does not end the line
    EXPECT_EQ(PreviewReading::firstLine(u"only"), u"only");
    EXPECT_EQ(PreviewReading::firstLine(u""), u"");
}
