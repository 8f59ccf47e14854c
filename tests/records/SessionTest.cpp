#include "records/Session.h"

#include "platform/settings/AppPaths.h"
#include "platform/settings/UserDefaults.h"
#include "support/Paths.h"

#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using SessionGrid = QList<QList<QString>>;

QString sessionHome()
{
    return Paths::normalized(AppPaths::home());
}

class SessionTest : public ::testing::Test {
protected:
    TempTree tree{QStringLiteral("F/\nG/\nH/\nI/\nfile.txt\nlink -> G")};
    QString f = tree.path(QStringLiteral("F"));
    QString g = tree.path(QStringLiteral("G"));
    QString h = tree.path(QStringLiteral("H"));
    QString i = tree.path(QStringLiteral("I"));
};

TEST_F(SessionTest, EncodingRoundTrips)
{
    const Session session{{Session::Tab{f, std::nullopt, false, SessionGrid{{f}}, 0},
                           Session::Tab{g, h, true, SessionGrid{{g}, {h, i}}, 1},
                           Session::Tab{i, std::nullopt, false, std::nullopt, std::nullopt}},
                          2, true};
    EXPECT_EQ(Session::decoded(session.encoded()), session);
    session.save();
    EXPECT_EQ(UserDefaults::shared().data(Session::defaultsKey), session.encoded());
}

TEST_F(SessionTest, UnreadableSessionsDecodeToNothing)
{
    const char* unreadable[] = {
        "",
        "not json",
        "[]",
        R"({"selected":0,"showPreview":false})",
        R"({"tabs":[],"showPreview":false})",
        R"({"tabs":[],"selected":0})",
        R"({"tabs":[{"left":"/"}],"selected":0,"showPreview":false})",
        R"({"tabs":[{"rightIsActive":false}],"selected":0,"showPreview":false})",
        R"({"tabs":[{"left":"/","rightIsActive":"no"}],"selected":0,"showPreview":false})",
        R"({"tabs":[{"left":"/","rightIsActive":false,"columns":[["/",1]]}],"selected":0,"showPreview":false})",
        R"({"tabs":[{"left":"/","rightIsActive":false,"active":1.5}],"selected":0,"showPreview":false})",
        R"({"tabs":[],"selected":"0","showPreview":false})",
        R"({"tabs":{},"selected":0,"showPreview":false})",
    };
    for (const char* json : unreadable)
        EXPECT_FALSE(Session::decoded(QByteArray(json))) << json;

    // Null optionals, unknown keys and any key order are fine.
    const auto read = Session::decoded(
        R"({"extra":1,"showPreview":true,"selected":-2,"tabs":[{"right":null,"columns":null,"active":null,"rightIsActive":true,"left":"/x"}]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->selected, -2);
    EXPECT_EQ(read->tabs, QList<Session::Tab>{(Session::Tab{QStringLiteral("/x"), std::nullopt, true, std::nullopt, std::nullopt})});
}

// The pane's read tests the folder (WindowStateSessionTest): nothing is asked here.
TEST_F(SessionTest, FolderIsThePathMadeAbsolute)
{
    EXPECT_EQ(Session::folder(f), f);
    EXPECT_EQ(Session::folder(f + QStringLiteral("/")), f);
    EXPECT_EQ(Session::folder(tree.path(QStringLiteral("link"))), tree.path(QStringLiteral("link")));
    EXPECT_EQ(Session::folder(tree.path(QStringLiteral("gone"))), tree.path(QStringLiteral("gone")));
    EXPECT_EQ(Session::folder(QStringLiteral("rel/../x")), Paths::normalized(QDir::currentPath()) + QStringLiteral("/x"));
    EXPECT_EQ(Session::folder(QString()), sessionHome());
}

// The stored session is handed out once per process; only this test reads it.
TEST_F(SessionTest, OnlyTheFirstWindowRestores)
{
    const Session good{{Session::Tab{f, std::nullopt, false, SessionGrid{{f}}, 0}}, 0, false};
    good.save();
    EXPECT_EQ(Session::forNewWindow(), good);
    EXPECT_FALSE(Session::forNewWindow());
}

TEST_F(SessionTest, AnUnreadableStoredSessionIsReplacedByTheNextSave)
{
    UserDefaults::shared().setData(Session::defaultsKey, QByteArray(R"({"tabs":[{"left":"/"}],"selected":0,"showPreview":false})"));
    EXPECT_FALSE(Session::decoded(*UserDefaults::shared().data(Session::defaultsKey)));
    const Session good{{Session::Tab{f, std::nullopt, false, SessionGrid{{f}}, 0}}, 0, false};
    good.save();
    EXPECT_EQ(Session::decoded(*UserDefaults::shared().data(Session::defaultsKey)), good);

    // A value of another type under the key counts as absent.
    UserDefaults::shared().set(Session::defaultsKey, QStringLiteral("text"));
    EXPECT_FALSE(UserDefaults::shared().data(Session::defaultsKey));
}

// The keys of the defaults file that hold a session set aside.
QHash<QString, QJsonValue> sessionsSetAside()
{
    QFile file(UserDefaults::shared().path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QJsonValue> aside;
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().startsWith(QLatin1String("session.corrupt-")))
            aside.insert(it.key(), it.value());
    }
    return aside;
}

TEST_F(SessionTest, AnUnreadableStoredSessionIsKeptAsideBeforeTheNextSave)
{
    const Session good{{Session::Tab{f, std::nullopt, false, SessionGrid{{f}}, 0}}, 0, false};
    const QJsonValue unreadable[] = {
        UserDefaults::dataValue(QByteArray(R"({"tabs":[{"left":"/"}],"selected":0,"showPreview":false})")),
        UserDefaults::dataValue(QByteArray("{")),
        QJsonValue(QStringLiteral("text")),
        QJsonValue(QJsonObject{{QStringLiteral("$data"), 1}}),
    };
    for (const QJsonValue& value : unreadable) {
        UserDefaults::shared().removeAll();
        UserDefaults::shared().set(Session::defaultsKey, value);
        good.save();
        good.save();
        EXPECT_EQ(UserDefaults::shared().value(Session::defaultsKey), UserDefaults::dataValue(good.encoded()));
        const QHash<QString, QJsonValue> aside = sessionsSetAside();
        ASSERT_EQ(aside.size(), 1) << QJsonDocument(QJsonArray{value}).toJson().constData();
        EXPECT_EQ(aside.begin().value(), value);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^session\\.corrupt-\\d{8}-\\d{6}$")).match(aside.begin().key()).hasMatch())
            << aside.begin().key().toStdString();
    }

    // A later unreadable value is kept beside the first.
    const QString first = sessionsSetAside().begin().key();
    UserDefaults::shared().set(Session::defaultsKey, QStringLiteral("other"));
    good.save();
    const QHash<QString, QJsonValue> aside = sessionsSetAside();
    EXPECT_EQ(aside.size(), 2);
    EXPECT_EQ(aside.value(first), unreadable[3]);

    // Nothing is set aside for a readable session or none.
    UserDefaults::shared().removeAll();
    good.save();
    Session{}.save();
    EXPECT_TRUE(sessionsSetAside().isEmpty());
}

} // namespace
