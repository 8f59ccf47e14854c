#include "platform/desktop/LaunchArguments.h"
#include "platform/files/FileURI.h"
#include "support/Paths.h"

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
    // Nothing is looked at: the working folder need not exist.
    const QString cwd = QStringLiteral("/nowhere/work");
    const LaunchArguments parsed = LaunchArguments::parse(
        launchBytes({"docs", "/abs/./x", "tollin://go?path=~/a", "Tollin:x", "http:odd", "-v", "--open", "~/Work",
                     "--", "-dash", "--open", "tollin:x"}),
        cwd);
    EXPECT_EQ(parsed.open, QStringLiteral("~/Work"));
    const auto file = [](const QString& path) { return LaunchArguments::Request{.request = FileURI::fromPath(path), .item = {}}; };
    // What looks like a URL names as well the item of that name in the working folder.
    const auto link = [&](const char* text, const char* item) {
        return LaunchArguments::Request{.request = QString::fromLatin1(text), .item = cwd + QString::fromLatin1(item)};
    };
    EXPECT_EQ(parsed.requests, (QList<LaunchArguments::Request>{
                                   file(cwd + QStringLiteral("/docs")),
                                   file(QStringLiteral("/abs/x")),
                                   link("tollin://go?path=~/a", "/tollin:/go?path=~/a"),
                                   link("Tollin:x", "/Tollin:x"),
                                   link("http:odd", "/http:odd"),
                                   file(cwd + QStringLiteral("/-dash")),
                                   file(cwd + QStringLiteral("/--open")),
                                   file(cwd + QStringLiteral("/tollin:x")),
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
