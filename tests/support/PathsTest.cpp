/*
 * Checks path handling on plain strings and byte arrays, with no file system involved. The tests
 * cover normalizing, taking paths apart, a file name that may share storage with its path, the
 * mapping between name bytes and QString, and the tilde form of the home folder. The encoding test
 * relies on decoded and encoded being exact inverses, also for bytes that are not valid UTF-8.
 */
#include "support/Paths.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(Paths, Normalized)
{
    // The rules are purely textual: ".." at the root stays at the root, a relative path stays
    // relative, and empty stays empty rather than becoming "." or "/". Dots that are part of a
    // longer name, as in "..b", are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/./c/../d.txt", "/a/b/d.txt"},
        {"/a/b/", "/a/b"},
        {"//a//b", "/a/b"},
        {"/", "/"},
        {"/..", "/"},
        {"/../a", "/a"},
        {"", ""},
        {"/a/b.txt", "/a/b.txt"},
        {"/a/.hidden/..b", "/a/.hidden/..b"},
        {"/a/.", "/a"},
        {"/a/..", "/"},
        {"a/./b", "a/b"},
        {"./a", "a"},
        {"a", "a"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(Paths::normalized(QString::fromUtf8(given)), QString::fromUtf8(expected)) << given;
}

TEST(Paths, Components)
{
    EXPECT_EQ(Paths::fileName(QStringLiteral("/a/b.txt")), QStringLiteral("b.txt"));
    // The root has no last component, so it serves as its own name.
    EXPECT_EQ(Paths::fileName(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(Paths::parent(QStringLiteral("/a/b.txt")), QStringLiteral("/a"));
    EXPECT_EQ(Paths::parent(QStringLiteral("/a")), QStringLiteral("/"));
    // The root already ends in a slash, so joining must not give "//a".
    EXPECT_EQ(Paths::appending(QStringLiteral("/"), QStringLiteral("a")), QStringLiteral("/a"));
    EXPECT_EQ(Paths::appending(QStringLiteral("/x"), QStringLiteral("a")), QStringLiteral("/x/a"));

    // The extension is the lower-cased text after the last dot. A dot that starts the name, or one
    // with nothing after it, gives none.
    const std::pair<const char*, const char*> extensions[] = {
        {"photo.JPG", "jpg"}, {".bashrc", ""}, {"archive.tar.gz", "gz"}, {"noext", ""}, {"trailing.", ""},
    };
    for (const auto& [name, expected] : extensions)
        EXPECT_EQ(Paths::extension(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;

    // Containment goes by whole components and includes the folder itself. A bare prefix test
    // would wrongly put "/ab" inside "/a", and adding a slash to "/" would wrongly exclude "/a".
    EXPECT_TRUE(Paths::isWithin(QStringLiteral("/a/b"), QStringLiteral("/a")));
    EXPECT_TRUE(Paths::isWithin(QStringLiteral("/a"), QStringLiteral("/a")));
    EXPECT_FALSE(Paths::isWithin(QStringLiteral("/ab"), QStringLiteral("/a")));
    EXPECT_TRUE(Paths::isWithin(QStringLiteral("/a"), QStringLiteral("/")));
}

// The shared name equals fileName, stays null-terminated, and outlives or
// survives changes to the path it came from.
TEST(Paths, SharedFileName)
{
    for (const char* given : {"/a/b.txt", "/", "/a", "/a/résumé 2.pdf"}) {
        const QString path = QString::fromUtf8(given);
        EXPECT_EQ(Paths::sharedFileName(path), Paths::fileName(path)) << given;
    }

    // Joining at run time gives the path a buffer of its own instead of a literal's static data,
    // so the changes below really touch storage the name might share.
    QString path = QStringLiteral("/folder/") + QStringLiteral("name.txt");
    QString name = Paths::sharedFileName(path);
    EXPECT_EQ(name.utf16()[name.size()], u'\0');
    // Growing the path and overwriting a character in place must both leave the name as it was.
    path.append(QStringLiteral("-more"));
    path[1] = u'F';
    EXPECT_EQ(name, QStringLiteral("name.txt"));
    // With the path gone, the name must still have valid characters, and changing it at either end
    // must work as for any other QString.
    path = QString();
    name.append(QStringLiteral(".bak"));
    name.prepend(u'x');
    EXPECT_EQ(name, QStringLiteral("xname.txt.bak"));
}

} // namespace

// Every byte string a name can hold comes back from decoded → encoded
// unchanged, and names that differ only in invalid bytes decode apart.
TEST(Paths, EncodingRoundTripsEveryName)
{
    // Besides valid two- and four-byte sequences, the list has lone bytes, a cut-off sequence, an
    // encoded surrogate, an overlong form, a value above U+10FFFF and a genuine U+FFFD.
    const QList<QByteArray> names{
        "plain.txt", "caf\xc3\xa9", "\xf0\x9f\x98\x80 smile", "bad-\xff.txt", "bad-\xfe.txt",
        "\xc3", "\xed\xb2\x80 surrogate", "\xc0\xaf overlong", "\xf4\x90\x80\x80 too big", "bad-\xef\xbf\xbd.txt",
    };
    // Catches collisions: replacing invalid bytes with U+FFFD would make the names with 0xff and
    // 0xfe the same text.
    QSet<QString> seen;
    for (const QByteArray& name : names) {
        const QString text = Paths::decoded(name);
        EXPECT_EQ(Paths::encoded(text), name) << name.toHex().constData();
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), names.size());
    // Into one kept buffer: a shorter name after a longer one leaves nothing behind.
    QByteArray buffer;
    for (const QByteArray& name : names) {
        Paths::encode(Paths::decoded(name), buffer);
        EXPECT_EQ(buffer, name) << name.toHex().constData();
    }
    // An invalid byte becomes the lone surrogate 0xDC00 plus the byte, so 0xFF gives 0xDCFF. Valid
    // UTF-8 decodes as usual.
    EXPECT_EQ(Paths::decoded(QByteArray("bad-\xff.txt")), QStringLiteral("bad-") + QChar(0xDCFF) + QStringLiteral(".txt"));
    EXPECT_EQ(Paths::decoded(QByteArray("caf\xc3\xa9")), QString::fromUtf8("caf\xc3\xa9"));
}

TEST(Paths, AbbreviatesTheHomeFolderWithATilde)
{
    const QString home = QStringLiteral("/home/ann");
    EXPECT_EQ(Paths::abbreviatingWithTilde(QStringLiteral("/home/ann"), home), QStringLiteral("~"));
    EXPECT_EQ(Paths::abbreviatingWithTilde(QStringLiteral("/home/ann/Documents/"), home), QStringLiteral("~/Documents"));
    // "/home/anna" merely begins with the same letters, so the match must end at a component
    // boundary.
    EXPECT_EQ(Paths::abbreviatingWithTilde(QStringLiteral("/home/anna/x"), home), QStringLiteral("/home/anna/x"));
    EXPECT_EQ(Paths::abbreviatingWithTilde(QStringLiteral("/etc"), home), QStringLiteral("/etc"));
    // With the root as home, every absolute path would lie inside it, so nothing is abbreviated.
    EXPECT_EQ(Paths::abbreviatingWithTilde(QStringLiteral("/etc"), QStringLiteral("/")), QStringLiteral("/etc"));
}
