#include "model/Settings.h"

#include "platform/settings/UserDefaults.h"
#include "records/Session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QJsonValue storedSession()
{
    Session session;
    session.tabs = {Session::Tab{QStringLiteral("/home/me"), QStringLiteral("/tmp"), true, std::nullopt, std::nullopt}};
    session.showPreview = true;
    return UserDefaults::dataValue(session.encoded());
}

// A value other than the default for every declared key, in its stored form.
QHash<QString, QJsonValue> samples()
{
    return {
        {"defaultViewMode", "grid"},
        {"gridForMedia", false},
        {"folderViewModes", QJsonObject{{"/home/me/Pictures", "grid"}, {"/tmp", "table"}}},
        {"vimKeys", true},
        {"showSidebar", false},
        {"previewWidth", 380},
        {"terminalHeight", 312.5},
        {"gridIconSize", 128},
        {"pinnedFolders", QJsonArray{"/home/me/Projects", "/srv"}},
        {"hideIgnored", true},
        {"theme", "Nord"},
        {"appearanceMode", "dark"},
        {"accentColor", "#FF7A59"},
        {"folderSizes", false},
        {"updateLinksOnMove", false},
        {"loadRemoteContent", true},
        {"session", storedSession()},
        {"spaceBreakdown", UserDefaults::dataValue(R"({"at":1.5,"rows":[{"bytes":3,"url":"file:///usr"}]})")},
        {"open", "~/Downloads"},
        {"editorApp", "code.desktop"},
        {"terminalApp", "org.kde.konsole.desktop"},
        {"globalHotKey", "optionSpace"},
        {"recentServers", QJsonArray{"smb://nas/share", "sftp://me@host/"}},
        {"welcomeSeen", true},
        {"guideSeenVersion", "0.9"},
    };
}

// Every key of the program's user defaults, as its table of settings keys
// lists them: each is declared, by itself or as the legacy key of the one that
// replaced it. Keys with no counterpart on Linux are left out, with why.
const char* const userDefaultKeys[] = {
    "appearanceMode", "theme", "accentColor",
    "defaultViewMode", "viewMode", "gridForMedia", "folderViewModes", "vimKeys", "gridIconSize",
    "showSidebar", "session",
    "folderSizes",
    "hideIgnored",
    "globalHotKey",
    // "redirectFinderWindows": no desktop here lets another program take its icons' double-clicks.
    "editorApp", "terminalApp", "recentServers",
    // "movedFromOldBundleID": the program has had one identity on Linux, so nothing is copied or recorded.
    "previewWidth", "terminalHeight",
    "pinnedFolders",
    "updateLinksOnMove", "loadRemoteContent",
    "spaceBreakdown",
    "welcomeSeen", "guideSeenVersion",
    // The launch argument, outside the stored keys, declared all the same.
    "open",
    // "NSFileViewer": the default file manager is the desktop's default application
    // for folders (mimeapps.list), not a key of ours.
};

TEST(Settings, EachKeyIsDeclaredOnce)
{
    QSet<QString> keys;
    for (const SettingBase* setting : Settings::all()) {
        EXPECT_FALSE(setting->key().isEmpty());
        EXPECT_FALSE(keys.contains(setting->key())) << setting->key().toStdString();
        keys.insert(setting->key());
    }
    for (const SettingBase* setting : Settings::all()) {
        if (!setting->legacyKey().isEmpty()) {
            EXPECT_FALSE(keys.contains(setting->legacyKey())) << setting->legacyKey().toStdString();
        }
    }
}

TEST(Settings, EveryKeyOfTheUserDefaultsIsDeclared)
{
    QSet<QString> declared;
    for (const SettingBase* setting : Settings::all()) {
        declared.insert(setting->key());
        if (!setting->legacyKey().isEmpty())
            declared.insert(setting->legacyKey());
    }
    for (const char* key : userDefaultKeys)
        EXPECT_TRUE(declared.contains(QString::fromUtf8(key))) << key;
}

TEST(Settings, EveryDeclaredSettingRoundTripsThroughTheDefaultsFile)
{
    const QHash<QString, QJsonValue> table = samples();
    QSet<QString> declared;
    for (const SettingBase* setting : Settings::all())
        declared.insert(setting->key());
    ASSERT_EQ(declared, QSet<QString>(table.keyBegin(), table.keyEnd())) << "every declared key has a sample";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    for (SettingBase* setting : Settings::all()) {
        const QString& key = setting->key();
        const QJsonValue sample = table.value(key);
        SCOPED_TRACE(key.toStdString());
        UserDefaults defaults(path);
        defaults.removeAll();

        EXPECT_EQ(setting->json(defaults), setting->defaultJson()) << "missing";
        ASSERT_NE(sample, setting->defaultJson());

        QSignalSpy changed(setting, &SettingBase::changed);
        ASSERT_TRUE(setting->setJson(sample, defaults));
        EXPECT_EQ(changed.size(), 1);
        EXPECT_EQ(UserDefaults(path).value(key), sample);
        EXPECT_EQ(setting->json(UserDefaults(path)), sample);

        defaults.set(key, sample.isString() ? QJsonValue(1.5) : QJsonValue(QStringLiteral("wrong")));
        EXPECT_EQ(setting->json(UserDefaults(path)), setting->defaultJson()) << "wrongly typed";
    }
}

} // namespace
