#include "services/properties/FileProperties.h"

#include "QtPrinters.h"
#include "TestFiles.h"
#include "platform/files/ExtendedAttributes.h"
#include "platform/files/FileRewriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

using PV = PropertyValue;
using Props = FileProperties::Properties;

bool userAttributesWork(const QString& folder)
{
    const QString probe = folder + "/.probe";
    writeFile(probe, "");
    const bool works = ExtendedAttributes::writeFollowingLinks(probe, "probe", "1") == 0;
    QFile::remove(probe);
    return works;
}

QByteArray rawAttribute(const QString& path)
{
    return ExtendedAttributes::readFollowingLinks(path, FileProperties::attributeName).value_or("<none>");
}

QByteArray storedFileBytes(const QString& path)
{
    return FileRewriter::read(path).value_or("<unreadable>");
}

class PropertyStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!userAttributesWork(dir.path()))
            GTEST_SKIP() << "no user attributes on this file system";
    }
    QString file(const QString& name, const QByteArray& content = {})
    {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(PropertyStorage, AttributeRoundTripAndRemovalOfTheLastKey)
{
    const QString path = file("a.txt");
    ASSERT_TRUE(FileProperties::write("title", PV::text("Plan"), path));
    ASSERT_TRUE(FileProperties::write("n", PV::number(3), path));
    ASSERT_TRUE(FileProperties::write("tags", PV::list({"a", "b"}), path));
    EXPECT_EQ(FileProperties::readAttribute(path),
              (Props{{"title", PV::text("Plan")}, {"n", PV::number(3)}, {"tags", PV::list({"a", "b"})}}));
    EXPECT_FALSE(rawAttribute(path).contains(' '));

    for (const char* key : {"title", "n", "tags"})
        ASSERT_TRUE(FileProperties::write(key, std::nullopt, path));
    EXPECT_EQ(rawAttribute(path), "<none>");
    EXPECT_TRUE(FileProperties::write("absent", std::nullopt, path)); // nothing to remove is no failure
}

TEST_F(PropertyStorage, CorruptAttributeReadsEmptyAndIsReplacedOnWrite)
{
    const QString path = file("a.txt");
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray("[1]"), QByteArray(R"({"a":null,"b":"x"})"),
                                  QByteArray(R"({"a":[1]})"), QByteArray("\xff\xfe")}) {
        ASSERT_EQ(ExtendedAttributes::writeFollowingLinks(path, FileProperties::attributeName, bad), 0);
        EXPECT_TRUE(FileProperties::readAttribute(path).isEmpty()) << bad.toStdString();
    }
    ASSERT_EQ(ExtendedAttributes::writeFollowingLinks(path, FileProperties::attributeName, R"({"a":null,"b":"x"})"), 0);
    ASSERT_TRUE(FileProperties::write("k", PV::boolean(true), path));
    EXPECT_EQ(rawAttribute(path), R"({"k":true})");
}

TEST_F(PropertyStorage, AttributeFollowsLinksAndRefusesNonFiniteNumbers)
{
    const QString target = file("target.txt");
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(FileProperties::write("k", PV::text("v"), link));
    EXPECT_EQ(FileProperties::readAttribute(target), (Props{{"k", PV::text("v")}}));

    const auto infinite = FileProperties::write("n", PV::number(std::numeric_limits<double>::infinity()), target);
    ASSERT_FALSE(infinite);
    EXPECT_TRUE(infinite.error().message.contains("target.txt"));
    EXPECT_EQ(FileProperties::readAttribute(target), (Props{{"k", PV::text("v")}}));

    // A folder, also one named like a note, keeps its properties in the attribute.
    QDir().mkpath(dir.filePath("notes.md"));
    ASSERT_TRUE(FileProperties::write("k", PV::text("folder"), dir.filePath("notes.md")));
    EXPECT_EQ(FileProperties::readAttribute(dir.filePath("notes.md")), (Props{{"k", PV::text("folder")}}));

    const auto missing = FileProperties::write("k", PV::text("v"), dir.filePath("gone.txt"));
    EXPECT_FALSE(missing);
}

TEST_F(PropertyStorage, FrontMatterReadsAndWritesInPlace)
{
    const QString note = file("Plan.MD", "---\ntitle: Plan\ntags: [a, b]\n---\n# Body\n");
    EXPECT_TRUE(FileProperties::isNote(note, false));
    EXPECT_EQ(FileProperties::readFrontMatter(note), (Props{{"title", PV::text("Plan")}, {"tags", PV::list({"a", "b"})}}));

    ASSERT_TRUE(FileProperties::write("due", PV::text("2024-05-01"), note));
    EXPECT_EQ(storedFileBytes(note), "---\ntitle: Plan\ntags: [a, b]\ndue: 2024-05-01\n---\n# Body\n");
    ASSERT_TRUE(FileProperties::write("title", std::nullopt, note));
    EXPECT_EQ(storedFileBytes(note), "---\ntags: [a, b]\ndue: 2024-05-01\n---\n# Body\n");
    EXPECT_EQ(rawAttribute(note), "<none>");

    // A value already written the same way leaves the file untouched (same inode, no rename).
    const auto inode = [&] {
        struct stat status {};
        ::stat(QFile::encodeName(note).constData(), &status);
        return status.st_ino;
    };
    const auto before = inode();
    ASSERT_TRUE(FileProperties::write("due", PV::text("2024-05-01"), note));
    EXPECT_EQ(inode(), before);

    const QString plain = file("plain.md", "Just text\n");
    ASSERT_TRUE(FileProperties::write("n", PV::number(std::numeric_limits<double>::infinity()), plain));
    EXPECT_EQ(storedFileBytes(plain), "---\nn: inf\n---\nJust text\n");
    EXPECT_EQ(FileProperties::readFrontMatter(plain), (Props{{"n", PV::number(std::numeric_limits<double>::infinity())}}));
}

TEST_F(PropertyStorage, CrlfNotesAreEditedInTheirOwnLineEnd)
{
    const QString note = file("crlf.md", "---\r\ntitle: Plan\r\n---\r\nBody\r\n");
    EXPECT_EQ(FileProperties::readFrontMatter(note), (Props{{"title", PV::text("Plan")}}));
    ASSERT_TRUE(FileProperties::write("title", PV::text("Done"), note));
    ASSERT_TRUE(FileProperties::write("n", PV::number(1), note));
    EXPECT_EQ(storedFileBytes(note), "---\r\ntitle: Done\r\nn: 1\r\n---\r\nBody\r\n");
    EXPECT_EQ(FileProperties::readFrontMatter(note), (Props{{"title", PV::text("Done")}, {"n", PV::number(1)}}));
}

TEST_F(PropertyStorage, BadNotesKeepTheirBody)
{
    // Not UTF-8: no properties, and a write is refused rather than re-encoding the note.
    const QByteArray latin1 = "---\ntitle: caf\xe9\n---\nbody \xe9\n";
    const QString bad = file("latin.md", latin1);
    EXPECT_TRUE(FileProperties::readFrontMatter(bad).isEmpty());
    const auto refused = FileProperties::write("k", PV::text("v"), bad);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.contains("UTF-8"));
    EXPECT_EQ(storedFileBytes(bad), latin1);


    // Keys that would break the block are refused; the note is untouched.
    const QString note = file("keys.md", "---\na: 1\n---\n");
    for (const QString& key : {QStringLiteral("a:b"), QStringLiteral("x\ny: 1"), QStringLiteral("- a"), QStringLiteral(" a")}) {
        EXPECT_FALSE(FileProperties::write(key, PV::text("v"), note)) << key.toStdString();
        EXPECT_EQ(storedFileBytes(note), "---\na: 1\n---\n");
    }
    // A byte-order mark is kept, and the block behind it is read.
    const QString marked = file("bom.md", "\xef\xbb\xbf---\na: 1\n---\n");
    EXPECT_EQ(FileProperties::readFrontMatter(marked), (Props{{"a", PV::number(1)}}));
    ASSERT_TRUE(FileProperties::write("a", PV::number(2), marked));
    EXPECT_EQ(storedFileBytes(marked), "\xef\xbb\xbf---\na: 2\n---\n");
}

// Front matter the reader can't read is never written: what the window shows
// of such a note (nothing) is not what it holds.
TEST_F(PropertyStorage, FrontMatterThatDoesNotReadIsNeverWritten)
{
    const QByteArray longBlock = "---\ndone: true\n" + QByteArray(FileProperties::frontMatterReadLimit, '#') + "\n---\nbody\n";
    const QByteArray longUnclosed = "---\ndone: true\n" + QByteArray(FileProperties::frontMatterReadLimit, 'x') + "\n";
    const QList<std::pair<const char*, QByteArray>> unreadable = {
        {"block scalar", "---\ndone: true\nabout: |\n  text\n---\nbody\n"},
        {"nested mapping", "---\ndone: true\na:\n  b: 1\n---\nbody\n"},
        {"closing line past the read limit", longBlock},
        {"no closing line within the read limit", longUnclosed},
        {"opening with a blank, closed", "--- \ndone: true\n---\nbody\n"},
        {"crlf block scalar", "---\r\ndone: true\r\nabout: >\r\n---\r\n"},
    };
    for (const auto& [name, content] : unreadable) {
        const QString note = file("unreadable.md", content);
        EXPECT_FALSE(FileProperties::readStoredIfReadable(note)) << name;
        EXPECT_TRUE(FileProperties::readFrontMatter(note).isEmpty()) << name;
        for (const std::optional<PV>& value : {std::optional<PV>(PV::boolean(false)), std::optional<PV>()}) {
            const auto refused = FileProperties::write("done", value, note);
            ASSERT_FALSE(refused) << name;
            EXPECT_EQ(refused.error().message, "The properties of “unreadable.md” can’t be read, so the note was left as it is.");
        }
        EXPECT_EQ(storedFileBytes(note), content) << name;
    }

    // These read (as nothing, or their block) and are written.
    const QList<std::tuple<const char*, QByteArray, QByteArray>> readable = {
        {"empty note", "", "---\ndone: true\n---\n"},
        {"no front matter", "# Plan\n", "---\ndone: true\n---\n# Plan\n"},
        {"unclosed fence, the whole note read", "---\nx\n", "---\ndone: true\n---\n---\nx\n"},
        {"crlf", "---\r\na: 1\r\n---\r\nbody\r\n", "---\r\na: 1\r\ndone: true\r\n---\r\nbody\r\n"},
    };
    for (const auto& [name, content, written] : readable) {
        const QString note = file("readable.md", content);
        EXPECT_TRUE(FileProperties::readStoredIfReadable(note)) << name;
        const auto change = FileProperties::write("done", PV::boolean(true), note);
        ASSERT_TRUE(change) << name;
        EXPECT_EQ(storedFileBytes(note), written) << name;
        EXPECT_EQ(change->before, content) << name;
        EXPECT_EQ(change->after, written) << name;
        EXPECT_EQ(FileProperties::readFrontMatter(note).value("done"), PV::boolean(true)) << name;
    }

    // A write that would push the block's end past the read limit is refused.
    const QByteArray full = "---\nk: " + QByteArray(FileProperties::frontMatterReadLimit - 20, 'v') + "\n---\n";
    const QString nearlyFull = file("full.md", full);
    ASSERT_TRUE(FileProperties::readStoredIfReadable(nearlyFull));
    EXPECT_FALSE(FileProperties::write("more", PV::text("0123456789abcdef"), nearlyFull));
    EXPECT_EQ(storedFileBytes(nearlyFull), full);
}

TEST_F(PropertyStorage, RestorePutsBackTheBytesOnlyOverWhatTheWriteLeft)
{
    // A note: its whole text, whatever the reader made of it.
    const QByteArray original = "---\nurl: 'https://example.org/a?b=1'\ntags: [x,y]\n---\nbody\n";
    const QString note = file("n.md", original);
    const auto change = FileProperties::write("tags", std::nullopt, note);
    ASSERT_TRUE(change);
    ASSERT_TRUE(FileProperties::restore(*change));
    EXPECT_EQ(storedFileBytes(note), original);
    EXPECT_FALSE(FileProperties::restore(*change)); // it holds `before` now, not `after`
    ASSERT_TRUE(FileProperties::restore(change->reversed()));
    EXPECT_EQ(storedFileBytes(note), "---\nurl: 'https://example.org/a?b=1'\n---\nbody\n");

    // Another program's change since the write is kept, and the restore refused.
    writeFile(note, "edited elsewhere\n");
    const auto refused = FileProperties::restore(*change);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "“n.md” has changed since this edit, so it was left as it is.");
    EXPECT_EQ(storedFileBytes(note), "edited elsewhere\n");

    // An attribute: its JSON bytes, absent included.
    const QString plain = file("plain.txt");
    const auto added = FileProperties::write("k", PV::text("v"), plain);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->before, std::nullopt);
    ASSERT_TRUE(FileProperties::restore(*added));
    EXPECT_EQ(rawAttribute(plain), "<none>");
    ASSERT_EQ(::setxattr(QFile::encodeName(plain).constData(), "user.app.tollin.properties#S", "{\"a\":1, \"k\":\"w\"}", 16, 0), 0);
    const auto replaced = FileProperties::write("k", PV::text("v"), plain);
    ASSERT_TRUE(replaced);
    ASSERT_TRUE(FileProperties::restore(*replaced));
    EXPECT_EQ(rawAttribute(plain), "{\"a\":1, \"k\":\"w\"}");
    ASSERT_TRUE(FileProperties::write("k", PV::text("other"), plain));
    EXPECT_FALSE(FileProperties::restore(replaced->reversed())); // changed since
}

TEST_F(PropertyStorage, OnlyTheFirst16KiBOfANoteAreRead)
{
    const QByteArray block = "---\ntitle: \"é\"\n---\n";
    // The block ends well before the limit; the limit falls inside a two-byte character.
    QByteArray body(FileProperties::frontMatterReadLimit - block.size() - 1, 'x');
    body += "é and more text after the limit";
    const QString longNote = file("long.md", block + body);
    EXPECT_EQ(FileProperties::readFrontMatter(longNote), (Props{{"title", PV::text("é")}}));

    const QString late = file("late.md", "---\ntitle: x\n" + QByteArray(FileProperties::frontMatterReadLimit, '#') + "\n---\n");
    EXPECT_TRUE(FileProperties::readFrontMatter(late).isEmpty());
    // Writing still works on the whole note, and keeps everything after the block.
    const QString big = file("big.md", block + QByteArray(100000, 'y'));
    ASSERT_TRUE(FileProperties::write("n", PV::number(1), big));
    EXPECT_EQ(storedFileBytes(big), "---\ntitle: \"é\"\nn: 1\n---\n" + QByteArray(100000, 'y'));
}

TEST_F(PropertyStorage, UnreadableThingsReadEmpty)
{
    EXPECT_TRUE(FileProperties::readFrontMatter(dir.filePath("missing.md")).isEmpty());
    EXPECT_TRUE(FileProperties::readAttribute(dir.filePath("missing.txt")).isEmpty());
    EXPECT_TRUE(FileProperties::readFrontMatter(file("empty.md")).isEmpty());
    const QString fifo = dir.filePath("pipe.md");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(FileProperties::readFrontMatter(fifo).isEmpty()); // never waits on a pipe
    EXPECT_FALSE(FileProperties::write("k", PV::text("v"), fifo));
}

} // namespace
