/*
 * Runs a real ThemeStore against the theme folder, the shared settings and a fake appearance
 * portal. The store merges built-in and user themes, resolves the selected one, publishes it
 * through the static ThemeStore::active and raises its revision each time it applies. Theme::color
 * and its relatives read that published theme, so the tests check both the store and what would be
 * drawn. Folder changes reach the store through the event loop, hence the calls to waitUntil after
 * a file is written or removed. Choices and changed settings apply at once and are checked without
 * waiting.
 */
#include "services/themes/Theme.h"
#include "services/themes/ThemeStore.h"

#include "FakeAppearancePortal.h"
#include "ManualDelay.h"

#include "platform/settings/UserDefaults.h"
#include "records/FileCategory.h"
#include "support/Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Processes events until the condition holds; false when it never does.
bool waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(5000);
    // The condition is tested before the deadline, so one that already holds returns at once
    // without processing any event.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Each pass is limited to 50 ms, so the condition and the deadline are looked at again
        // even under a steady stream of events.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Creates the theme folder but no deeper one, so a name such as "sub/deep.json" needs its
// subfolder made first. QSaveFile writes to a temporary file and renames it on commit, so a reload
// finds either the old text or the complete new one.
void writeTheme(const QString& name, const QByteArray& text)
{
    QDir().mkpath(ThemeStore::folder());
    QSaveFile file(ThemeStore::folder() + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    ASSERT_TRUE(file.commit());
}

QStringList names(const ThemeStore& store)
{
    QStringList result;
    for (const ThemeDefinition& theme : store.themes())
        result.append(theme.name);
    return result;
}

class ThemeStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder path is shared by all tests, so files left by an earlier one would otherwise
        // be loaded as themes.
        QDir(ThemeStore::folder()).removeRecursively();
    }

    // The appearance object owns the portal; this raw pointer only lets a test send system
    // changes. It must be declared before the appearance, which takes it during its own
    // initialisation.
    FakeAppearancePortal* portal = new FakeAppearancePortal;
    ApplicationAppearance appearance{std::unique_ptr<AppearancePortal>(portal)};
};

TEST_F(ThemeStoreTest, StartsWithTheBuiltInThemesAndPublishesTheBase)
{
    ThemeStore store(appearance);
    EXPECT_EQ(names(store), (QStringList{"Tollin", "Paper", "Nord", "Dracula", "Solarized", "Catppuccin"}));
    EXPECT_TRUE(store.errors().isEmpty());
    EXPECT_EQ(store.selectedName(), QStringLiteral("Tollin"));
    EXPECT_EQ(store.appearanceMode(), AppearanceMode::system);
    EXPECT_FALSE(store.accentOverride());
    // The constructor already applies the theme once, so active() is valid before any choice is
    // made.
    EXPECT_GE(store.revision(), 1);
    EXPECT_EQ(ThemeStore::active(), store.resolve(QStringLiteral("Tollin")));
    // Starting up must not create the folder: prepareFolder writes its sample only when the folder
    // is new.
    EXPECT_FALSE(QFileInfo::exists(ThemeStore::folder()));

    // The selected theme's drawn colours, channels as stored.
    EXPECT_EQ(Theme::color(ColorToken::selection, false), (RGBA{0x5E / 255.0, 0x6A / 255.0, 0xD2 / 255.0, 0x24 / 255.0}));
    EXPECT_EQ(Theme::background.color(true), QColor(0x10, 0x10, 0x12));
    EXPECT_EQ(Theme::resolve(Tint::ofToken(ColorToken::text), false), QColor(0x1B, 0x1B, 0x1F));
    EXPECT_EQ(Theme::resolve(Tint::rgb(0.25, 0.66, 0.62), true), QColor::fromRgbF(0.25f, 0.66f, 0.62f));
    // Category tints resolve through the same tokens.
    EXPECT_EQ(Theme::resolve(FileCategory(FileCategory::folder).tint(), true), Theme::accent.color(true));
    EXPECT_EQ(Theme::resolve(FileCategory(FileCategory::text).tint(), false), Theme::textSecondary.color(false));
    EXPECT_EQ(Theme::resolve(FileCategory(FileCategory::image).tint(), false), QColor::fromRgbF(0.25f, 0.66f, 0.62f));
}

TEST_F(ThemeStoreTest, LoadsUserFilesInPathOrderAndReportsBrokenOnes)
{
    writeTheme(QStringLiteral("a.json"), R"({"name": "Nord", "colors": {"accent": "#00AA00"}})");
    writeTheme(QStringLiteral("b.JSON"), R"({"name": "Mine", "light": {"text": "#010101"}})");
    writeTheme(QStringLiteral("c.json"), R"({"name": "Mine", "light": {"text": "#020202"}})");
    writeTheme(QStringLiteral(".hidden.json"), R"({"name": "Hidden"})");
    writeTheme(QStringLiteral("broken.json"), R"({"name": "Broken", "rowHeight": "30"})");
    writeTheme(QStringLiteral("nameless.json"), R"({"colors": {}})");
    writeTheme(QStringLiteral("notes.txt"), R"({"name": "Text"})");
    QDir().mkpath(ThemeStore::folder() + QStringLiteral("/sub"));
    writeTheme(QStringLiteral("sub/deep.json"), R"({"name": "Deep"})");

    ThemeStore store(appearance);
    // A user theme removes an earlier one of the same name and goes to the end, so Nord leaves its
    // built-in place and Mine comes from c.json. Hidden leads the user themes because "." sorts
    // before letters. The extension matches in any case, other extensions are ignored and
    // subfolders are not entered.
    EXPECT_EQ(names(store), (QStringList{"Tollin", "Paper", "Dracula", "Solarized", "Catppuccin", "Hidden", "Nord", "Mine"}));
    EXPECT_EQ(store.themes().last().light->value(QStringLiteral("text")), QStringLiteral("#020202"));
    // A broken file costs only itself: it adds one error starting with its name, and the other
    // files still load.
    ASSERT_EQ(store.errors().size(), 2);
    EXPECT_TRUE(store.errors()[0].startsWith(QStringLiteral("broken.json: "))) << store.errors()[0].toStdString();
    EXPECT_TRUE(store.errors()[1].startsWith(QStringLiteral("nameless.json: "))) << store.errors()[1].toStdString();
}

// Only a regular file of at most 4 MiB is read: nothing waits on a FIFO or
// takes in a huge file, and each such entry is named in the errors.
TEST_F(ThemeStoreTest, ReadsOnlyRegularThemeFilesWithinTheLimit)
{
    const QString folder = ThemeStore::folder();
    writeTheme(QStringLiteral("good.json"), R"({"name": "Good"})");
    // Exactly at the limit still loads.
    QByteArray limit = R"({"name": "Limit"})";
    // Trailing spaces are valid JSON whitespace, so the text still decodes while the file has
    // exactly the largest allowed size.
    limit.append(QByteArray(ThemeDefinition::maxFileBytes - limit.size(), ' '));
    writeTheme(QStringLiteral("limit.json"), limit);
    // Opening a FIFO for reading blocks until a writer appears, so the store has to look at the
    // file type before it opens anything.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.json")).constData(), 0600), 0);
    QFile large(folder + QStringLiteral("/large.json"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(5 * 1024 * 1024)); // sparse
    large.close();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/folder.json")));
    // The first link points to nothing and is reported as not regular. The second is followed, so
    // the size of its target counts and it is reported as too large.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nowhere.json"), folder + QStringLiteral("/broken.json")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/large.json"), folder + QStringLiteral("/linked.json")));

    ThemeStore store(appearance);
    EXPECT_TRUE(names(store).contains(QStringLiteral("Good")));
    EXPECT_TRUE(names(store).contains(QStringLiteral("Limit")));
    EXPECT_EQ(store.errors(), (QStringList{
                                  QStringLiteral("broken.json: not a regular file"),
                                  QStringLiteral("fifo.json: not a regular file"),
                                  QStringLiteral("folder.json: not a regular file"),
                                  QStringLiteral("large.json: larger than 4 MB"),
                                  QStringLiteral("linked.json: larger than 4 MB"),
                              }));
}

TEST_F(ThemeStoreTest, AUserThemeNamedTollinChangesEveryThemeBuiltOnIt)
{
    // The file replaces the built-in base completely instead of being merged into it: the new
    // Tollin holds a single light token. Paper is built on Tollin by name and so picks up that
    // selection.
    writeTheme(QStringLiteral("base.json"), R"({"name": "Tollin", "light": {"selection": "#11223344"}})");
    ThemeStore store(appearance);
    EXPECT_EQ(names(store).last(), QStringLiteral("Tollin"));
    store.select(QStringLiteral("Paper"));
    EXPECT_EQ(ThemeStore::active().light.colors.value(ColorToken::selection), *RGBA::fromHex(QStringLiteral("#11223344")));
    // The replaced base has no background of its own now; Paper supplies one.
    EXPECT_TRUE(ThemeStore::active().light.colors.contains(ColorToken::background));
}

TEST_F(ThemeStoreTest, ChoicesAreStoredAndApplied)
{
    ThemeStore store(appearance);
    const int before = store.revision();

    store.select(QStringLiteral("Dracula"));
    EXPECT_EQ(UserDefaults::shared().string(QStringLiteral("theme")), QStringLiteral("Dracula"));
    EXPECT_EQ(ThemeStore::active().name, QStringLiteral("Dracula"));
    EXPECT_EQ(store.revision(), before + 1);

    store.setAccent(QStringLiteral("#ff7a59"));
    // The accent is normalised to upper case before it is kept and stored.
    EXPECT_EQ(store.accentOverride(), QStringLiteral("#FF7A59"));
    EXPECT_EQ(UserDefaults::shared().string(QStringLiteral("accentColor")), QStringLiteral("#FF7A59"));
    // #FF7A59 has the channels 255, 122 and 89. With an accent override the dark selection is that
    // colour at alpha 0.18, in place of Dracula's own.
    EXPECT_EQ(ThemeStore::active().dark.colors.value(ColorToken::selection), (RGBA{1, 122 / 255.0, 89 / 255.0, 0.18}));

    // A text that does not parse clears the override and removes the stored key, so the earlier
    // accent does not come back at the next start.
    store.setAccent(QStringLiteral("orange"));
    EXPECT_FALSE(store.accentOverride());
    EXPECT_FALSE(UserDefaults::shared().contains(QStringLiteral("accentColor")));

    // The same mode again still writes and applies.
    UserDefaults::shared().remove(QStringLiteral("appearanceMode"));
    // Taken after the key is removed, so only the effect of setAppearanceMode is counted.
    const int revision = store.revision();
    store.setAppearanceMode(AppearanceMode::system);
    EXPECT_EQ(UserDefaults::shared().string(QStringLiteral("appearanceMode")), QStringLiteral("system"));
    EXPECT_EQ(store.revision(), revision + 1);

    // A theme that no longer exists shows the base with the accent, keeping the name.
    store.setAccent(QStringLiteral("#00FF00"));
    store.select(QStringLiteral("Gone"));
    EXPECT_EQ(store.selectedName(), QStringLiteral("Gone"));
    EXPECT_EQ(ThemeStore::active(), store.resolve(QStringLiteral("Tollin"), QStringLiteral("#00FF00")));
}

TEST_F(ThemeStoreTest, FollowsChangesMadeThroughTheDeclaredSettings)
{
    ThemeStore store(appearance);
    int selected = 0;
    QObject::connect(&store, &ThemeStore::selectedNameChanged, [&] { ++selected; });
    const int revision = store.revision();

    // Writes the setting without going through the store. The store must react within the call,
    // since no events are processed before the checks.
    ASSERT_TRUE(ThemeStore::stored().theme.setJson(QStringLiteral("Nord")));
    EXPECT_EQ(store.selectedName(), QStringLiteral("Nord"));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(store.revision(), revision + 1);
    EXPECT_EQ(ThemeStore::active().name, QStringLiteral("Nord"));

    ThemeStore::stored().accent.set(QStringLiteral("#00FF00"));
    EXPECT_EQ(store.accentOverride(), QStringLiteral("#00FF00"));
    EXPECT_EQ(store.revision(), revision + 2);

    // Its own choice is announced and applied once.
    store.select(QStringLiteral("Dracula"));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(store.revision(), revision + 3);
}

TEST_F(ThemeStoreTest, StoredChoicesAreReadAtStart)
{
    UserDefaults::shared().set(QStringLiteral("theme"), QStringLiteral("Nord"));
    // Neither value is usable: the mode differs in case from "dark" and the accent has five hex
    // digits. The store falls back to system and to no accent, while the valid theme name is still
    // taken.
    UserDefaults::shared().set(QStringLiteral("appearanceMode"), QStringLiteral("Dark"));
    UserDefaults::shared().set(QStringLiteral("accentColor"), QStringLiteral("#12345"));
    ThemeStore store(appearance);
    EXPECT_EQ(store.selectedName(), QStringLiteral("Nord"));
    EXPECT_EQ(store.appearanceMode(), AppearanceMode::system);
    EXPECT_FALSE(store.accentOverride());

    UserDefaults::shared().set(QStringLiteral("appearanceMode"), QStringLiteral("light"));
    UserDefaults::shared().set(QStringLiteral("accentColor"), QStringLiteral("#abcdef"));
    ThemeStore second(appearance);
    EXPECT_EQ(second.appearanceMode(), AppearanceMode::light);
    // An accent read from the settings keeps its spelling, unlike one passed to setAccent, which
    // is turned into upper case.
    EXPECT_EQ(second.accentOverride(), QStringLiteral("#abcdef"));
}

TEST_F(ThemeStoreTest, AppearanceFollowsTheModeThenTheThemeThenTheSystem)
{
    writeTheme(QStringLiteral("night.json"), R"({"name": "Night", "appearance": "dark"})");
    ThemeStore store(appearance);
    EXPECT_FALSE(appearance.isDark());

    // The mode is still system here, so the appearance named by the theme decides.
    store.select(QStringLiteral("Night"));
    EXPECT_TRUE(appearance.isDark());
    store.setAppearanceMode(AppearanceMode::light);
    EXPECT_FALSE(appearance.isDark());
    store.setAppearanceMode(AppearanceMode::dark);
    // Tollin names no appearance, so the dark result comes from the mode alone.
    store.select(QStringLiteral("Tollin"));
    EXPECT_TRUE(appearance.isDark());

    store.setAppearanceMode(AppearanceMode::system);
    EXPECT_FALSE(appearance.isDark());
    // With mode system and a theme without an appearance, the system scheme decides, and a later
    // change of it is followed as well.
    portal->send(ColorScheme::dark);
    EXPECT_TRUE(appearance.isDark());
}

TEST_F(ThemeStoreTest, PrepareFolderWritesTheSampleOnlyIntoANewFolder)
{
    ThemeStore store(appearance);
    const int before = store.revision();
    // The call creates the folder, writes the sample and loads it before returning, so My Theme is
    // listed without waiting for the folder watcher.
    EXPECT_EQ(store.prepareFolder(), ThemeStore::folder());
    QFile sample(ThemeStore::folder() + QStringLiteral("/Example.json"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    EXPECT_EQ(sample.readAll(), ThemeDefinition::exampleText());
    EXPECT_EQ(names(store).last(), QStringLiteral("My Theme"));
    EXPECT_EQ(store.revision(), before + 1);

    ASSERT_TRUE(QFile::remove(sample.fileName()));
    // The reload caused by the removal has to finish before the revision is noted below, or it
    // could raise the count later and look like an effect of prepareFolder.
    ASSERT_TRUE(waitUntil([&] { return !names(store).contains(QStringLiteral("My Theme")); }));
    const int settled = store.revision();
    // The folder exists now, so a sample that the user deleted is not written again and nothing is
    // applied.
    EXPECT_EQ(store.prepareFolder(), ThemeStore::folder());
    EXPECT_FALSE(QFileInfo::exists(sample.fileName()));
    EXPECT_EQ(store.revision(), settled);
}

TEST_F(ThemeStoreTest, ChangesInTheWatchedFolderReload)
{
    // The folder exists before the store is built, so it can be watched from the start.
    QDir().mkpath(ThemeStore::folder());
    ThemeStore store(appearance);
    // No such theme exists yet, so the base is drawn while the name is kept. Once a file provides
    // Live, it applies without a new choice.
    store.select(QStringLiteral("Live"));
    EXPECT_EQ(ThemeStore::active().name, QStringLiteral("Tollin"));

    // The closing brace of the outer object is missing, so the file is not valid JSON.
    writeTheme(QStringLiteral("live.json"), R"({"name": "Live", "colors": {"accent": "#00FF00"})");
    ASSERT_TRUE(waitUntil([&] { return !store.errors().isEmpty(); }));
    EXPECT_TRUE(store.errors().first().startsWith(QStringLiteral("live.json: ")));
    EXPECT_EQ(ThemeStore::active().name, QStringLiteral("Tollin"));

    // A repaired file replaces the broken one: its error goes, the theme applies.
    writeTheme(QStringLiteral("live.json"), R"({"name": "Live", "light": {"background": "not a colour"}})");
    ASSERT_TRUE(waitUntil([&] { return store.errors().isEmpty() && ThemeStore::active().name == QStringLiteral("Live"); }));
    // A token that does not parse draws magenta; the others draw normally.
    EXPECT_EQ(Theme::color(ColorToken::background, false), Theme::standBy);
    EXPECT_EQ(Theme::background.color(false), QColor(255, 0, 255));
    // The bad text is in the light map only, so the dark background still comes from the base.
    EXPECT_EQ(Theme::color(ColorToken::background, true), *RGBA::fromHex(QStringLiteral("#101012")));

    // An edit in place reloads too.
    {
        // Unlike the rename done by writeTheme, this changes the contents without touching the
        // folder's list of names. The block ends before the wait so that the file is flushed and
        // closed.
        QFile file(ThemeStore::folder() + QStringLiteral("/live.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"name": "Live", "fontSize": 17})");
    }
    ASSERT_TRUE(waitUntil([&] { return ThemeStore::active().fontSize == 17; }));

    ASSERT_TRUE(QFile::remove(ThemeStore::folder() + QStringLiteral("/live.json")));
    ASSERT_TRUE(waitUntil([&] { return ThemeStore::active().name == QStringLiteral("Tollin"); }));
    // Losing the file does not change the choice, so Live would apply again if the file came back.
    EXPECT_EQ(store.selectedName(), QStringLiteral("Live"));
}

TEST_F(ThemeStoreTest, OtherThreadsReadWholeThemesWhileTheStoreApplies)
{
    ThemeStore store(appearance);
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        while (!done) {
            // The two reads are separate, and the store may apply another theme between them, so
            // each is checked on its own. A whole theme has 14 light tokens, and the stand-by
            // colour would mean that the background was missing.
            const ResolvedTheme theme = ThemeStore::active();
            const RGBA background = Theme::color(ColorToken::background, false);
            if (theme.light.colors.size() != 14 || background == Theme::standBy)
                ++torn;
        }
    });
    for (int i = 0; i < 200; ++i)
        store.select(i % 2 ? QStringLiteral("Nord") : QStringLiteral("Paper"));
    // Must be set before join, because the reader loops until it sees it.
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

} // namespace

// A burst of changes in the folder (many theme files written at once) is
// one reload: each change puts it off by the window, but never beyond the
// longest wait after the first; a change after that reload waits anew.
TEST_F(ThemeStoreTest, ABurstOfChangesInTheFolderReloadsOnce)
{
    // Declared before the store, so it outlives it. Delays then elapse only when the test fires
    // them.
    ManualDelays delays;
    // The clock reads this variable by reference, so changing it moves the time that the store
    // sees.
    std::chrono::steady_clock::time_point now{};
    Clock::setMonotonicForTesting([&now] { return now; });
    // Restores the real clock even when an assertion ends the test early. Declared after the time
    // variable, it is destroyed first, so the clock never refers to a dead variable.
    const struct RealClockAfter {
        ~RealClockAfter() { Clock::setMonotonicForTesting({}); }
    } realClockAfter;
    QDir().mkpath(ThemeStore::folder());
    ThemeStore store(appearance);
    // Connected after construction, so the initial load is not counted.
    QSignalSpy reloads(&store, &ThemeStore::themesChanged);
    for (int index = 0; index < 20; ++index)
        writeTheme(QStringLiteral("burst-%1.json").arg(index), QStringLiteral(R"({"name": "Burst %1"})").arg(index).toUtf8());
    // The time stands still during the burst, so the longest wait is not used up and each change
    // asks for the full window again.
    ASSERT_TRUE(waitUntil([&] { return delays.pendingWith(ThemeStore::reloadWindow) != nullptr; }));
    EXPECT_FALSE(names(store).contains(QStringLiteral("Burst 0")));

    // A change late in the burst waits only what is left of the longest wait.
    now += ThemeStore::reloadLongestWait - std::chrono::milliseconds(100);
    writeTheme(QStringLiteral("late.json"), R"({"name": "Late"})");
    ASSERT_TRUE(waitUntil([&] { return delays.pendingWith(std::chrono::milliseconds(100)) != nullptr; }));
    EXPECT_EQ(reloads.count(), 0);
    // The files are read on the pool; the store takes them on the main thread.
    delays.pendingWith(std::chrono::milliseconds(100))->fire();
    ASSERT_TRUE(waitUntil([&] { return reloads.count() > 0; }));
    // Gives a second, unwanted reload the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_TRUE(names(store).contains(QStringLiteral("Burst 19")));
    EXPECT_TRUE(names(store).contains(QStringLiteral("Late")));

    ASSERT_TRUE(QFile::remove(ThemeStore::folder() + QStringLiteral("/late.json")));
    // The time has not moved since the late change, so a full window here shows that the reload
    // cleared the start of the previous burst. Otherwise only 100 ms would be left.
    ASSERT_TRUE(waitUntil([&] { return delays.pendingWith(ThemeStore::reloadWindow) != nullptr; }));
    delays.pendingWith(ThemeStore::reloadWindow)->fire();
    EXPECT_TRUE(waitUntil([&] { return !names(store).contains(QStringLiteral("Late")); }));
}
