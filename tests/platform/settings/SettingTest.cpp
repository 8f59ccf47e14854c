#include "platform/settings/Setting.h"

#include "records/ViewMode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SettingTest : public testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("defaults.json")); }

    QTemporaryDir m_dir;
    UserDefaults m_defaults{path()};
};

QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

TEST_F(SettingTest, MissingOrUnreadableValuesGiveTheDefault)
{
    Setting<bool> flag(QStringLiteral("flag"), true);
    Setting<double> size(QStringLiteral("size"), 72);
    Setting<int> count(QStringLiteral("count"), 3);
    Setting<QString> name(QStringLiteral("name"), QStringLiteral("base"));
    Setting<QStringList> paths(QStringLiteral("paths"), {QStringLiteral("/a")});
    Setting<ViewMode> mode(QStringLiteral("mode"), ViewMode::list, SettingCodecs::rawValues(ViewModes::rawValues));
    Setting<std::optional<QString>> open(QStringLiteral("open"), std::nullopt,
                                         SettingCodecs::optional(SettingCodecs::plain<QString>()));

    const auto expectDefaults = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(flag.value(m_defaults), true);
        EXPECT_EQ(size.value(m_defaults), 72);
        EXPECT_EQ(count.value(m_defaults), 3);
        EXPECT_EQ(name.value(m_defaults), QStringLiteral("base"));
        EXPECT_EQ(paths.value(m_defaults), QStringList{QStringLiteral("/a")});
        EXPECT_EQ(mode.value(m_defaults), ViewMode::list);
        EXPECT_EQ(open.value(m_defaults), std::nullopt);
    };
    expectDefaults("missing");

    // Values of another type, and values of the right type that are no value of the setting.
    const QList<std::pair<QString, QJsonValue>> unreadable = {
        {"flag", "yes"},  {"flag", 1},         {"size", "72"},     {"size", QJsonValue(false)},
        {"count", 2.5},   {"count", 1e12},     {"name", 5},        {"name", QJsonArray{"x"}},
        {"paths", "/a"},  {"paths", QJsonArray{"/b", 2}},          {"mode", "huge"},
        {"mode", 1},      {"open", 7},         {"open", QJsonObject{{"$data", "AA=="}}},
    };
    for (const auto& [key, value] : unreadable)
        m_defaults.set(key, value);
    expectDefaults("unreadable");

    // A setting reads the defaults of its own store only.
    UserDefaults other(m_dir.filePath(QStringLiteral("other.json")));
    other.set(QStringLiteral("count"), 9);
    EXPECT_EQ(count.value(other), 9);
    EXPECT_EQ(count.value(m_defaults), 3);
}

TEST_F(SettingTest, SetStoresOnEveryCallAndNotifiesOnlyOnChange)
{
    Setting<double> size(QStringLiteral("gridIconSize"), 72);
    QSignalSpy changed(&size, &SettingBase::changed);

    size.set(96, m_defaults);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().value<UserDefaults*>(), &m_defaults);
    EXPECT_EQ(UserDefaults(path()).number(QStringLiteral("gridIconSize")), 96.0);

    size.set(96, m_defaults);
    EXPECT_EQ(changed.size(), 1) << "the same value is not a change";

    // The default, written where nothing was stored, is stored without a change.
    m_defaults.remove(QStringLiteral("gridIconSize"));
    size.set(72, m_defaults);
    EXPECT_EQ(m_defaults.number(QStringLiteral("gridIconSize")), 72.0);
    EXPECT_EQ(changed.size(), 1);

    // An unreadable stored value replaced by the default: stored, and the value read stays the same.
    m_defaults.set(QStringLiteral("gridIconSize"), QStringLiteral("large"));
    size.set(72, m_defaults);
    EXPECT_EQ(m_defaults.number(QStringLiteral("gridIconSize")), 72.0);
    EXPECT_EQ(changed.size(), 1);

    // An optional setting removes its key for nothing.
    Setting<std::optional<QString>> accent(QStringLiteral("accentColor"), std::nullopt,
                                           SettingCodecs::optional(SettingCodecs::plain<QString>()));
    QSignalSpy accentChanged(&accent, &SettingBase::changed);
    accent.set(QStringLiteral("#FF0000"), m_defaults);
    accent.set(std::nullopt, m_defaults);
    EXPECT_FALSE(UserDefaults(path()).contains(QStringLiteral("accentColor")));
    EXPECT_EQ(accentChanged.size(), 2);
}

TEST_F(SettingTest, ChangesFromOtherPathsAreSeenAndAnnouncedOnce)
{
    Setting<bool> hide(QStringLiteral("hideIgnored"), false);
    QSignalSpy changed(&hide, &SettingBase::changed);

    // Written behind the setting's back: read as it is, and setting it again is no change.
    m_defaults.set(QStringLiteral("hideIgnored"), true);
    EXPECT_TRUE(hide.value(m_defaults));
    hide.set(true, m_defaults);
    EXPECT_EQ(changed.size(), 0);

    // The stored form, as a settings page writes it.
    EXPECT_TRUE(hide.setJson(false, m_defaults));
    EXPECT_FALSE(hide.value(m_defaults));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(hide.json(m_defaults), QJsonValue(false));
    EXPECT_FALSE(hide.setJson(QStringLiteral("on"), m_defaults)) << "not a value of the setting";
    EXPECT_EQ(m_defaults.value(QStringLiteral("hideIgnored")), QJsonValue(false));
    EXPECT_EQ(changed.size(), 1);

    // Owners follow changes made through the setting to their own store only.
    QObject owner;
    UserDefaults other(m_dir.filePath(QStringLiteral("other.json")));
    QList<bool> followed;
    hide.onChanged(&owner, m_defaults, [&](bool value) { followed.append(value); });
    hide.set(true, other);
    hide.set(true, m_defaults);
    hide.set(true, m_defaults);
    EXPECT_EQ(followed, QList<bool>{true});
    EXPECT_EQ(changed.size(), 3);
}

TEST_F(SettingTest, ALegacyKeyIsReadWhileTheKeyHoldsNoValueOfItsType)
{
    Setting<ViewMode> mode(QStringLiteral("defaultViewMode"), ViewMode::list,
                           SettingCodecs::rawValues(ViewModes::rawValues), QStringLiteral("viewMode"));
    struct Case {
        QJsonValue key;
        QJsonValue legacy;
        ViewMode expected;
    };
    const QList<Case> cases = {
        {QJsonValue(QJsonValue::Undefined), "grid", ViewMode::grid},
        {3, "table", ViewMode::table},
        {"huge", "grid", ViewMode::list},
        {"columns", "grid", ViewMode::columns},
        {QJsonValue(QJsonValue::Undefined), "nothing", ViewMode::list},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(compact(c.key).toStdString() + " " + compact(c.legacy).toStdString());
        m_defaults.removeAll();
        m_defaults.set(QStringLiteral("defaultViewMode"), c.key);
        m_defaults.set(QStringLiteral("viewMode"), c.legacy);
        EXPECT_EQ(mode.value(m_defaults), c.expected);
    }

    // Writing goes to the key alone.
    mode.set(ViewMode::grid, m_defaults);
    EXPECT_EQ(m_defaults.string(QStringLiteral("defaultViewMode")), QStringLiteral("grid"));
    EXPECT_EQ(m_defaults.string(QStringLiteral("viewMode")), QStringLiteral("nothing"));
}

} // namespace
