#include "platform/desktop/LaunchArguments.h"
#include "platform/files/FileURI.h"
#include "support/Paths.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

namespace {

QList<QByteArray> launchBytes(std::initializer_list<const char*> arguments)
{
    QList<QByteArray> bytes;
    for (const char* argument : arguments)
        bytes.append(QByteArray(argument));
    return bytes;
}

TEST(FileURI, RoundTripsPathsThatAreNotValidUtf8)
{
    const QString odd = QStringLiteral("/tmp/a b/%/") + Paths::decoded(QByteArray("caf\xe9 #?", 8));
    const QString uri = FileURI::fromPath(odd);
    EXPECT_TRUE(uri.startsWith(QLatin1String("file:///tmp/a%20b/%25/caf%E9%20%23%3F")));
    EXPECT_EQ(FileURI::toPath(uri), odd);
}

TEST(FileURI, ReadsOnlyLocalAbsoluteFileURIs)
{
    const struct {
        const char* uri;
        std::optional<QString> path;
    } cases[] = {
        {"file:///home/u/a%20b", QStringLiteral("/home/u/a b")},
        {"FILE:///x/./y/../z/", QStringLiteral("/x/z")},
        {"file://localhost/srv/x", QStringLiteral("/srv/x")},
        {"file:/one/slash", QStringLiteral("/one/slash")},
        {"file:///x?query#fragment", QStringLiteral("/x")},
        {"file://otherhost/srv/x", std::nullopt},
        {"file:relative", std::nullopt},
        {"http://example.com/x", std::nullopt},
        {"tollin:?path=/x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileURI::toPath(QString::fromLatin1(c.uri)), c.path) << c.uri;
}

TEST(LaunchArguments, SortsOpenPathsLinksAndOptions)
{
    TempTree tree(QStringLiteral("docs/\nhttp:odd"));
    const QString cwd = tree.root();
    const LaunchArguments parsed = LaunchArguments::parse(
        launchBytes({"docs", "/abs/./x", "tollin://go?path=~/a", "Tollin:x", "http:odd", "-v", "--open", "~/Work",
                     "--", "-dash", "--open"}),
        cwd);
    EXPECT_EQ(parsed.open, QStringLiteral("~/Work"));
    EXPECT_EQ(parsed.requests, (QStringList{
                                   FileURI::fromPath(cwd + QStringLiteral("/docs")),
                                   QStringLiteral("file:///abs/x"),
                                   QStringLiteral("tollin://go?path=~/a"),
                                   QStringLiteral("Tollin:x"),
                                   // An existing item's name is a path even when it looks like a URL.
                                   FileURI::fromPath(cwd + QStringLiteral("/http:odd")),
                                   FileURI::fromPath(cwd + QStringLiteral("/-dash")),
                                   FileURI::fromPath(cwd + QStringLiteral("/--open")),
                               }));
}

TEST(LaunchArguments, OpenArgumentForms)
{
    EXPECT_EQ(LaunchArguments::parse(launchBytes({"-open", "/x"}), QStringLiteral("/w")).open, QStringLiteral("/x"));
    EXPECT_EQ(LaunchArguments::parse(launchBytes({"--open=rel"}), QStringLiteral("/w")).open, QStringLiteral("/w/rel"));
    EXPECT_EQ(LaunchArguments::parse(launchBytes({"--open"}), QStringLiteral("/w")).open, std::nullopt);
    EXPECT_TRUE(LaunchArguments::parse(launchBytes({}), QStringLiteral("/w")).requests.isEmpty());
}

} // namespace
