#include "support/Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Paths, Normalized)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/./c/../d.txt", "/a/b/d.txt"},
        {"/a/b/", "/a/b"},
        {"//a//b", "/a/b"},
        {"/", "/"},
        {"/..", "/"},
        {"/../a", "/a"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(Paths::normalized(QString::fromUtf8(given)), QString::fromUtf8(expected)) << given;
}

TEST(Paths, Components)
{
    EXPECT_EQ(Paths::fileName(QStringLiteral("/a/b.txt")), QStringLiteral("b.txt"));
    EXPECT_EQ(Paths::fileName(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(Paths::parent(QStringLiteral("/a/b.txt")), QStringLiteral("/a"));
    EXPECT_EQ(Paths::parent(QStringLiteral("/a")), QStringLiteral("/"));
    EXPECT_EQ(Paths::appending(QStringLiteral("/"), QStringLiteral("a")), QStringLiteral("/a"));
    EXPECT_EQ(Paths::appending(QStringLiteral("/x"), QStringLiteral("a")), QStringLiteral("/x/a"));

    const std::pair<const char*, const char*> extensions[] = {
        {"photo.JPG", "jpg"}, {".bashrc", ""}, {"archive.tar.gz", "gz"}, {"noext", ""}, {"trailing.", ""},
    };
    for (const auto& [name, expected] : extensions)
        EXPECT_EQ(Paths::extension(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;

    EXPECT_TRUE(Paths::isWithin(QStringLiteral("/a/b"), QStringLiteral("/a")));
    EXPECT_TRUE(Paths::isWithin(QStringLiteral("/a"), QStringLiteral("/a")));
    EXPECT_FALSE(Paths::isWithin(QStringLiteral("/ab"), QStringLiteral("/a")));
    EXPECT_TRUE(Paths::isWithin(QStringLiteral("/a"), QStringLiteral("/")));
}

} // namespace
