/*
 * Checks how a tag is parsed from its stored text and how tags are read from a file's extended
 * attribute. encode and stringArray build binary property lists, setAttribute puts them on files
 * in a temporary tree, and the tests read them back through TagAttribute. The tree must lie on a
 * filesystem that accepts the attribute, or the ASSERTs on setAttribute fail.
 */
#include "platform/TagAttribute.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/xattr.h>

namespace {

// Takes ownership of root: the node is freed here, so a caller must not use or free it afterwards.
QByteArray encode(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // QByteArray copies the bytes, so the buffer libplist allocated can be freed right after.
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

QByteArray stringArray(const QStringList& strings)
{
    plist_t array = plist_new_array();
    // The array takes over each string node, so the one plist_free in encode releases them all.
    for (const QString& s : strings)
        plist_array_append_item(array, plist_new_string(s.toUtf8().constData()));
    return encode(array);
}

bool setAttribute(const QString& path, const QByteArray& value)
{
    return ::setxattr(QFile::encodeName(path).constData(), TagAttribute::name, value.constData(), size_t(value.size()), 0) == 0;
}

} // namespace

TEST(TagAttribute, parsesEntries)
{
    using E = TagAttribute::Entry;
    // A colour counts only as a whole integer after the line feed: "Work\n6" gives 6 and "A\n+3"
    // gives 3, while " 6", "six", an overflowing number or a second line feed leave 0. With
    // nothing before the line feed, "\n6" makes "6" the name. A carriage return before the line
    // feed keeps the whole text as the name.
    const struct {
        QString stored;
        E expected;
    } cases[] = {
        {QStringLiteral("Work\n6"), {QStringLiteral("Work"), 6}},
        {QStringLiteral("Plain"), {QStringLiteral("Plain"), 0}},
        {QStringLiteral("\n6"), {QStringLiteral("6"), 0}},
        {QString(), {QString(), 0}},
        {QStringLiteral("A\n 6"), {QStringLiteral("A"), 0}},
        {QStringLiteral("A\nsix"), {QStringLiteral("A"), 0}},
        {QStringLiteral("A\n99999999999999999999"), {QStringLiteral("A"), 0}},
        {QStringLiteral("A\n12"), {QStringLiteral("A"), 12}},
        {QStringLiteral("A\n-1"), {QStringLiteral("A"), -1}},
        {QStringLiteral("A\n+3"), {QStringLiteral("A"), 3}},
        {QStringLiteral("A\n6\n7"), {QStringLiteral("A"), 0}},
        {QStringLiteral("A\r\n6"), {QStringLiteral("A\r\n6"), 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagAttribute::parse(c.stored), c.expected) << c.stored.toStdString();
}

TEST(TagAttribute, readsTheFilesOwnAttribute)
{
    TempTree tree(QStringLiteral("tagged.txt\nplain.txt\nnumbers.txt\ngarbage.txt\nlink -> tagged.txt\n"));
    ASSERT_TRUE(setAttribute(tree.path(QStringLiteral("tagged.txt")), stringArray({QStringLiteral("Red\n6"), QStringLiteral("Projekt Ä")})));
    EXPECT_EQ(TagAttribute::names(tree.path(QStringLiteral("tagged.txt"))), (QStringList{QStringLiteral("Red"), QStringLiteral("Projekt Ä")}));
    const auto entries = TagAttribute::read(tree.path(QStringLiteral("tagged.txt")));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].color, 6);
    EXPECT_EQ(entries[1].color, 0);

    EXPECT_TRUE(TagAttribute::read(tree.path(QStringLiteral("plain.txt"))).isEmpty());
    // The link's own attribute counts, not its target's.
    EXPECT_TRUE(TagAttribute::read(tree.path(QStringLiteral("link"))).isEmpty());
    EXPECT_TRUE(TagAttribute::read(tree.path(QStringLiteral("missing"))).isEmpty());

    // An array holding a number among strings is no tag list at all.
    plist_t mixed = plist_new_array();
    plist_array_append_item(mixed, plist_new_string("A"));
    plist_array_append_item(mixed, plist_new_uint(3));
    ASSERT_TRUE(setAttribute(tree.path(QStringLiteral("numbers.txt")), encode(mixed)));
    EXPECT_TRUE(TagAttribute::read(tree.path(QStringLiteral("numbers.txt"))).isEmpty());

    ASSERT_TRUE(setAttribute(tree.path(QStringLiteral("garbage.txt")), QByteArray("not a plist")));
    EXPECT_TRUE(TagAttribute::read(tree.path(QStringLiteral("garbage.txt"))).isEmpty());
}

TEST(TagAttribute, decodesXmlPropertyLists)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>Blue\n4</string></array></plist>";
    EXPECT_EQ(TagAttribute::decode(xml), QStringList{QStringLiteral("Blue\n4")});
    // Empty input gives no value, which is not the same as an empty list.
    EXPECT_FALSE(TagAttribute::decode(QByteArray()));
}
