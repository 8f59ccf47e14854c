/*
 * Checks that JSON documents are written and read back, and that an unusable file is moved aside
 * under a ".corrupt-" name. Each test works in its own TempTree, mostly filled from a short text
 * that lists files, folders and links. read() only reports why it failed, while readSettingAside()
 * also moves the entry, so the tests call read() first, while the path is still in place.
 */
#include "support/JsonFile.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <sys/stat.h>

namespace {

TEST(JsonFile, WritesAtomicallyAndReadsBack)
{
    TempTree tree;
    const QString path = tree.path(QStringLiteral("deep/folder/data.json"));
    // Nothing in the test creates deep/folder, so write() has to make the missing folders itself.
    ASSERT_TRUE(JsonFile::write(path, QJsonDocument(QJsonObject{{"a", 1}})).has_value());
    const auto read = JsonFile::read(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->object().value("a").toInt(), 1);
}

TEST(JsonFile, CorruptFileIsSetAsideNotLost)
{
    TempTree tree(QStringLiteral("data.json = {not json"));
    const QString path = tree.path(QStringLiteral("data.json"));
    EXPECT_EQ(JsonFile::read(path).error().failure, JsonFile::ReadFailure::malformed);
    EXPECT_FALSE(JsonFile::readSettingAside(path).has_value());
    EXPECT_FALSE(QFile::exists(path));
    // The wildcard leaves the end of the name open, so the test depends on the prefix alone.
    const QStringList aside = QDir(tree.root()).entryList({QStringLiteral("data.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(tree.path(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The bytes are compared as they are, since the content must survive even though it cannot be
    // parsed.
    EXPECT_EQ(kept.readAll(), QByteArray("{not json"));

    // A missing file is not an error worth setting aside.
    EXPECT_EQ(JsonFile::read(tree.path(QStringLiteral("none.json"))).error().failure, JsonFile::ReadFailure::missing);
    EXPECT_FALSE(JsonFile::readSettingAside(tree.path(QStringLiteral("none.json"))).has_value());
}

// Only a regular file is read: nothing waits on a FIFO, reads a device
// without end or takes in a file far larger than any store; each such file is
// unreadable, and what is set aside is the name itself, never its target.
TEST(JsonFile, ReadsOnlyRegularFilesWithinTheLimit)
{
    TempTree tree(QStringLiteral("good.json = {\"a\": 1}\n"
                                 "folder/\n"
                                 "zero.json -> /dev/zero\n"
                                 "linked.json -> good.json\n"
                                 "broken.json -> nowhere.json"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open in read() would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path(QStringLiteral("fifo.json"))).constData(), 0600), 0);
    QFile large(tree.path(QStringLiteral("large.json")));
    // One byte over the limit is the smallest size that has to be refused.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(JsonFile::maxBytes + 1)); // sparse
    large.close();

    struct Case {
        const char* name;
        // No value means that the file is expected to read well.
        std::optional<JsonFile::ReadFailure> failure;
    };
    const Case cases[] = {
        {"good.json", std::nullopt},
        {"linked.json", std::nullopt},
        {"broken.json", JsonFile::ReadFailure::notRegular},
        {"none.json", JsonFile::ReadFailure::missing},
        {"zero.json", JsonFile::ReadFailure::notRegular},
        {"fifo.json", JsonFile::ReadFailure::notRegular},
        {"folder", JsonFile::ReadFailure::notRegular},
        {"large.json", JsonFile::ReadFailure::tooLarge},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString path = tree.path(QString::fromLatin1(entry.name));
        const auto read = JsonFile::read(path);
        if (!entry.failure) {
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->object().value("a").toInt(), 1);
            // A good file is returned and stays where it is. The next row depends on this, because
            // linked.json points to good.json.
            EXPECT_TRUE(JsonFile::readSettingAside(path).has_value());
            continue;
        }
        ASSERT_FALSE(read.has_value());
        // broken.json counts as not regular instead of missing: its name exists although the
        // target does not, so there is an entry to set aside.
        EXPECT_EQ(read.error().failure, *entry.failure);
        EXPECT_FALSE(read.error().message.isEmpty());
        EXPECT_FALSE(JsonFile::readSettingAside(path).has_value());
        // QDir::System is needed to list FIFOs and broken links, which the other filters leave
        // out.
        const QStringList aside
            = QDir(tree.root()).entryList({QString::fromLatin1(entry.name) + QStringLiteral(".corrupt-*")}, QDir::AllEntries | QDir::System);
        // With a missing file there is no name to move, so it is the one failure that leaves
        // nothing behind.
        EXPECT_EQ(aside.size(), *entry.failure == JsonFile::ReadFailure::missing ? 0 : 1);
    }
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("linked.json"))).isSymLink());
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("good.json"))).isFile());
    // A caller's own, smaller limit.
    EXPECT_EQ(JsonFile::read(tree.path(QStringLiteral("good.json")), 3).error().failure, JsonFile::ReadFailure::tooLarge);
    // The file is 8 bytes long, so a limit equal to its size still lets it through, while the
    // limit of 3 above refuses it. The content comes back as raw bytes, not parsed.
    EXPECT_EQ(JsonFile::readContent(tree.path(QStringLiteral("good.json")), 8).value(), QByteArray("{\"a\": 1}"));
}

// A link to a file that is not JSON is set aside as the link: the file it
// points to stays where it is, as it was.
TEST(JsonFile, SetsAsideTheLinkNotItsTarget)
{
    TempTree tree(QStringLiteral("kept.txt = {not json\n"
                                 "store.json -> kept.txt"));
    const QString path = tree.path(QStringLiteral("store.json"));
    EXPECT_FALSE(JsonFile::readSettingAside(path).has_value());
    // isSymLink() looks at the name itself without following it, so false here means that the link
    // has left its place.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    const QStringList aside = QDir(tree.root()).entryList({QStringLiteral("store.json.corrupt-*")}, QDir::AllEntries | QDir::System);
    ASSERT_EQ(aside.size(), 1);
    // The entry set aside is still a link, which shows that it was moved and not replaced by a
    // copy of the target's content.
    EXPECT_TRUE(QFileInfo(tree.path(aside.first())).isSymLink());
    // The target is opened under its own name to show that it was neither moved nor changed.
    QFile kept(tree.path(QStringLiteral("kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{not json"));
}

} // namespace
