// The Appearance page: the Views section, the appearance mode, the accent
// row with the colour panel, the theme cards and the user's theme files.
#include "views/customize/AppearanceSettings.h"

#include "model/ViewPreferences.h"
#include "model/palette/PaletteState.h"
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/appearance/ApplicationAppearance.h"
#include "platform/settings/UserDefaults.h"
#include "services/themes/ThemeStore.h"
#include "views/controls/buttons/TollinSwitch.h"
#include "views/controls/fields/ColorPanel.h"
#include "views/customize/AccentRow.h"
#include "views/customize/SettingsText.h"
#include "views/customize/SmallButton.h"
#include "views/customize/SwitchRow.h"
#include "views/customize/TabButton.h"
#include "views/customize/SettingsSection.h"
#include "views/customize/ThemeCard.h"
#include "views/customize/ThemeGrid.h"
#include "views/customize/ViewsSettings.h"

#include "../controls/ControlTestSupport.h"
#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The folder is created first because resetThemes() removes it. The file is closed as it goes out
// of scope, so a reload after this call reads the whole text; until ThemeStore::reload() runs, the
// store knows nothing of it. A failed ASSERT leaves just this helper, and the calling test carries
// on.
void writeTheme(const QString& fileName, const QByteArray& json)
{
    QDir().mkpath(ThemeStore::folder());
    QFile file(ThemeStore::folder() + u'/' + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
}

// The folder goes before reload(), so that the store drops the user's themes before "Tollin" is
// selected again. The three setters also write to UserDefaults, which is why SetUp() clears those
// after calling this.
void resetThemes()
{
    QDir(ThemeStore::folder()).removeRecursively();
    ThemeStore& store = ThemeStore::shared();
    store.reload();
    store.setAccent(std::nullopt);
    store.setAppearanceMode(AppearanceMode::system);
    store.select(QStringLiteral("Tollin"));
}

// The theme store, the view preferences, the defaults and the colour panel are shared objects that
// outlive a test, so what one test leaves in them would reach the next. They are put back to known
// values around each test of this fixture.
class AppearancePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetThemes();
        ViewPreferences& preferences = ViewPreferences::shared();
        preferences.setDefault(ViewMode::list);
        preferences.setGridForMedia(true);
        preferences.forgetFolderModes();
        // Must come after the setters above: choosing a mode or a theme stores it, and tests here
        // check which keys are present, such as "accentColor" being absent once the accent is
        // cleared.
        UserDefaults::shared().removeAll();
        // Far off the screen, the pointer cannot rest on a card and give it its hover border.
        QCursor::setPos(QPoint(-10000, -10000));
    }
    void TearDown() override
    {
        // The accent test leaves the shared panel open, and no page or row owns it, so it is
        // hidden here.
        ColorPanel::shared().dialog()->hide();
        resetThemes();
    }

    // The page is a child of `host`, which deletes it, so the pointer holds until the fixture
    // goes. No layout ties the two together, hence both are resized. The height of 1400 leaves
    // room to click the page's controls without scrolling.
    AppearanceSettings* show()
    {
        auto* page = new AppearanceSettings(window, &host);
        host.resize(720, 1400);
        page->resize(720, 1400);
        host.show();
        page->show();
        QApplication::processEvents();
        return page;
    }

    // The page in `area` (which fills the page to its width) of 720 by `height`, shown.
    AppearanceSettings* showScrolled(QScrollArea& area, int height)
    {
        area.setWidgetResizable(true);
        // No parent is given because setWidget() hands the page to the scroll area. The area is a
        // local of the test and is destroyed before the fixture's `window`, which the page was
        // given.
        auto* page = new AppearanceSettings(window, nullptr);
        area.setWidget(page);
        area.resize(720, height);
        area.show();
        // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
        return page;
    }

    // Searches the cards that exist as widgets. With a folder of many themes a card far from the
    // view is not among them, and the result is null, as for an unknown name. Callers use the
    // result unchecked, so this suits tests with a handful of themes.
    static ThemeCard* card(AppearanceSettings* page, const QString& name)
    {
        for (ThemeCard* card : page->cards())
            if (card->theme().name == name)
                return card;
        return nullptr;
    }

    // The order of these three matters. `window` is built from a path in `tree`, so `tree` comes
    // first; `host` comes last so that it is destroyed first, taking the page with it while the
    // window state it was given still exists.
    TempTree tree{QStringLiteral("docs/\n")};
    WindowState window{tree.path(QStringLiteral("docs"))};
    QWidget host;
};

} // namespace

// A light or dark mode decides by itself; in the system mode the theme's own appearance decides,
// and the page's scheme counts when the theme has none. So a light theme on a dark page stays
// light, while a theme without an appearance turns dark there.
TEST(AppearanceSettingsIsDark, FollowsTheModeThenTheThemeThenThePage)
{
    ResolvedTheme dark = ResolvedTheme::fallback();
    dark.appearance = QStringLiteral("dark");
    ResolvedTheme light = ResolvedTheme::fallback();
    light.appearance = QStringLiteral("light");
    ResolvedTheme none = ResolvedTheme::fallback();
    ResolvedTheme odd = ResolvedTheme::fallback();
    // The appearance is compared with its case: "Dark" is not "dark", so on a light page this
    // theme comes out light.
    odd.appearance = QStringLiteral("Dark");
    struct Case {
        const ResolvedTheme* theme;
        AppearanceMode mode;
        bool page;
        bool dark;
    };
    const Case cases[] = {
        {&dark, AppearanceMode::system, false, true},  {&light, AppearanceMode::system, true, false},
        {&none, AppearanceMode::system, true, true},   {&none, AppearanceMode::system, false, false},
        {&odd, AppearanceMode::system, false, false},  {&dark, AppearanceMode::light, true, false},
        {&light, AppearanceMode::dark, false, true},   {&none, AppearanceMode::dark, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppearanceSettings::isDark(*c.theme, c.mode, c.page), c.dark)
            << c.theme->appearance.value_or(QStringLiteral("-")).toStdString() << " " << int(c.mode) << " " << c.page;
}

TEST_F(AppearancePageTest, ViewsSectionShowsAndStoresTheViewPreferences)
{
    AppearanceSettings* page = show();
    ViewsSettings* views = page->viewsSection();
    ViewPreferences& preferences = ViewPreferences::shared();
    QStringList titles;
    for (TabButton* button : views->modeButtons()) {
        titles.append(button->title());
        // SetUp() made the list the default, so that segment alone is chosen when the page opens.
        EXPECT_EQ(button->isSelected(), button->title() == QStringLiteral("List"));
    }
    EXPECT_EQ(titles, QStringList({QStringLiteral("Grid"), QStringLiteral("List"), QStringLiteral("Columns"),
                                   QStringLiteral("Table")}));
    EXPECT_TRUE(views->gridSwitch()->isOn());
    EXPECT_EQ(views->countLabel()->text(), QStringLiteral("0 folders have their own view"));
    EXPECT_FALSE(views->forgetButton()->isEnabled());
    EXPECT_DOUBLE_EQ(views->forgetButton()->drawnOpacity(), ViewsSettings::forgetDisabledOpacity);

    // Table is a valid default; the chosen segment again writes again.
    QTest::mouseClick(views->modeButtons().at(3), Qt::LeftButton);
    EXPECT_EQ(preferences.defaultMode(), ViewMode::table);
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("defaultViewMode")).toString(), QStringLiteral("table"));
    EXPECT_TRUE(views->modeButtons().at(3)->isSelected());
    EXPECT_FALSE(views->modeButtons().at(1)->isSelected());
    // Taking the key away behind the preferences' back leaves the mode in memory at table. The
    // second click then changes nothing in memory but still has to write the key, which a setter
    // that returns early on an equal value would fail to do.
    UserDefaults::shared().remove(QStringLiteral("defaultViewMode"));
    QTest::mouseClick(views->modeButtons().at(3), Qt::LeftButton);
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("defaultViewMode")).toString(), QStringLiteral("table"));

    QTest::mouseClick(views->gridSwitch()->toggle(), Qt::LeftButton);
    EXPECT_FALSE(preferences.gridForMedia());
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("gridForMedia")), false);
    EXPECT_FALSE(views->gridSwitch()->isOn());

    // Counts follow the remembered folders, changed anywhere.
    preferences.remember(ViewMode::grid, tree.path(QStringLiteral("docs")));
    // The folder is remembered through the preferences and not through the page, and no events are
    // run in between, so the label has to follow at once. One folder takes "has its own view";
    // none and two take the plural.
    EXPECT_EQ(views->countLabel()->text(), QStringLiteral("1 folder has its own view"));
    preferences.remember(ViewMode::columns, tree.root());
    EXPECT_EQ(views->countLabel()->text(), QStringLiteral("2 folders have their own view"));
    EXPECT_TRUE(views->forgetButton()->isEnabled());
    EXPECT_DOUBLE_EQ(views->forgetButton()->drawnOpacity(), 1.0);
    // A default set from elsewhere moves the chosen segment as well, without a click.
    preferences.setDefault(ViewMode::grid);
    EXPECT_TRUE(views->modeButtons().at(0)->isSelected());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-appearance-page.png"));

    QTest::mouseClick(views->forgetButton(), Qt::LeftButton);
    EXPECT_TRUE(preferences.folderModes().isEmpty());
    // Forgetting stores an empty object and does not remove the key: a missing key would give a
    // value that is no object, and the check below would fail.
    const QJsonValue stored = UserDefaults::shared().value(QStringLiteral("folderViewModes"));
    EXPECT_TRUE(stored.isObject() && stored.toObject().isEmpty());
    EXPECT_EQ(views->countLabel()->text(), QStringLiteral("0 folders have their own view"));
    EXPECT_FALSE(views->forgetButton()->isEnabled());
}

TEST_F(AppearancePageTest, ModesAndThemeCardsFollowTheStoreAndChooseThroughIt)
{
    writeTheme(QStringLiteral("Night.json"),
               R"({"name": "Night", "extends": "Tollin", "appearance": "dark", "colors": {"accent": "#FF7A59"}})");
    writeTheme(QStringLiteral("Nord.json"), R"({"name": "Nord", "extends": "Tollin"})");
    ThemeStore& store = ThemeStore::shared();
    store.reload();
    AppearanceSettings* page = show();

    // One card per theme: the built-in ones, then the user's, a user "Nord" replacing the built-in one.
    QStringList names;
    for (ThemeCard* card : page->cards())
        names.append(card->theme().name);
    // The user's "Nord" shows once, at the end among the user's themes, and no longer in the
    // built-in part. With five built-in names left and two of the user's, that makes seven cards.
    EXPECT_EQ(names, QStringList({QStringLiteral("Tollin"), QStringLiteral("Paper"), QStringLiteral("Dracula"),
                                  QStringLiteral("Solarized"), QStringLiteral("Catppuccin"), QStringLiteral("Night"),
                                  QStringLiteral("Nord")}));
    int selected = 0;
    for (ThemeCard* card : page->cards())
        selected += card->isSelected();
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(card(page, QStringLiteral("Tollin"))->isSelected());
    // In the System mode a dark theme previews its dark palette whatever the page's scheme.
    EXPECT_TRUE(card(page, QStringLiteral("Night"))->isDark());
    EXPECT_TRUE(page->modeButtons().at(0)->isSelected());

    // The segments are System, Light and Dark, in that order. A fixed mode beats a theme's own
    // appearance, so in Light even the dark "Night" previews its light palette, and in Dark all of
    // them turn dark.
    QTest::mouseClick(page->modeButtons().at(1), Qt::LeftButton);
    EXPECT_EQ(store.appearanceMode(), AppearanceMode::light);
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("appearanceMode")).toString(), QStringLiteral("light"));
    for (ThemeCard* card : page->cards())
        EXPECT_FALSE(card->isDark()) << card->theme().name.toStdString();
    QTest::mouseClick(page->modeButtons().at(2), Qt::LeftButton);
    for (ThemeCard* card : page->cards())
        EXPECT_TRUE(card->isDark()) << card->theme().name.toStdString();
    EXPECT_TRUE(page->modeButtons().at(2)->isSelected());

    // Choosing a card selects its theme through the store, which applies it at once.
    ThemeCard* night = card(page, QStringLiteral("Night"));
    // Two pixels in from the bottom right corner, away from both the miniature and the name: the
    // whole card has to take the click.
    QTest::mouseClick(night, Qt::LeftButton, {}, QPoint(night->width() - 2, night->height() - 2));
    EXPECT_EQ(store.selectedName(), QStringLiteral("Night"));
    EXPECT_EQ(ThemeStore::active().name, QStringLiteral("Night"));
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("theme")).toString(), QStringLiteral("Night"));
    EXPECT_TRUE(night->isSelected());
    EXPECT_FALSE(card(page, QStringLiteral("Tollin"))->isSelected());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-appearance-themes.png"));

    // An accent override shows on every card; clearing it changes them all back.
    store.setAccent(QStringLiteral("#12a594"));
    // The override was given in lower case and is compared as a parsed colour, so the spelling of
    // the hex text does not matter.
    const RGBA teal = *RGBA::fromHex(QStringLiteral("#12A594"));
    for (ThemeCard* card : page->cards())
        EXPECT_EQ(card->theme().dark.colors.value(ColorToken::accent), teal) << card->theme().name.toStdString();
    store.setAccent(std::nullopt);
    // "Night" has an accent of its own, #FF7A59, which has to come back once the override is gone.
    EXPECT_NE(card(page, QStringLiteral("Night"))->theme().dark.colors.value(ColorToken::accent), teal);

    // A selected name that no theme has selects no card.
    store.select(QStringLiteral("Gone"));
    for (ThemeCard* card : page->cards())
        EXPECT_FALSE(card->isSelected());
}

// A reload emits new themes and a new revision, a mode that turns the page
// dark a new appearance and a new revision: each change builds the cards
// once (with thousands of themes, each build resolves every one).
TEST_F(AppearancePageTest, EachChangeOfTheStoreBuildsTheCardsOnce)
{
    ThemeStore& store = ThemeStore::shared();
    AppearanceSettings* page = show();
    int builds = 0;
    // Stands as the receiver of the connection. Declared after `builds`, it is destroyed first and
    // cuts the connection, so the lambda cannot count into a dead variable while the page lives on
    // in the fixture.
    const QObject counting;
    QObject::connect(page->themeGrid(), &ThemeGrid::entriesChanged, &counting, [&builds] { ++builds; });

    // The order of the rows matters, since each starts from what the one before left: the file has
    // to be there to be deleted, and the light mode follows the dark one so that the page's scheme
    // does change. A step that changed nothing would count no build.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a theme file added", [&] {
             writeTheme(QStringLiteral("Night.json"), R"({"name": "Night", "extends": "Tollin"})");
             store.reload();
         }},
        {"the file deleted", [&] {
             QDir(ThemeStore::folder()).removeRecursively();
             store.reload();
         }},
        {"the dark mode", [&] { store.setAppearanceMode(AppearanceMode::dark); }},
        {"the light mode", [&] { store.setAppearanceMode(AppearanceMode::light); }},
        {"another theme", [&] { store.select(QStringLiteral("Paper")); }},
        {"an accent", [&] { store.setAccent(QStringLiteral("#12A594")); }},
    };
    for (const auto& [change, make] : changes) {
        builds = 0;
        make();
        // Queued work has to run before the count is read. A count of 0 would mean a change that
        // never reached the grid, 2 a build for each of two signals sent by the same change.
        drainEvents(20);
        EXPECT_EQ(builds, 1) << change;
    }
    EXPECT_TRUE(card(page, QStringLiteral("Paper"))->isSelected());
    EXPECT_FALSE(card(page, QStringLiteral("Paper"))->isDark());

    // The desktop's own colour scheme changing by itself still reaches the cards.
    store.setAppearanceMode(AppearanceMode::system);
    drainEvents(20);
    // Going back to the system mode may build the cards too, so the count starts again once that
    // has settled.
    builds = 0;
    const bool dark = ApplicationAppearance::shared().isDark();
    // Sets the opposite of the scheme in force, so the test holds on a light desktop and on a dark
    // one: from light, Tollin's card must turn dark.
    ApplicationAppearance::shared().setAppearance(dark ? ApplicationAppearance::Appearance::light
                                                       : ApplicationAppearance::Appearance::dark);
    drainEvents(20);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(card(page, QStringLiteral("Tollin"))->isDark(), !dark);
    // Gives the appearance back to the desktop. TearDown() does not do this, so leaving it out
    // would carry the forced scheme into later tests.
    ApplicationAppearance::shared().setAppearance(std::nullopt);
}

TEST_F(AppearancePageTest, YourThemesShowsTheFolderAndOneWarningPerBrokenFile)
{
    AppearanceSettings* page = show();
    // Showing the page must not create the folder; opening it with the button further down does.
    EXPECT_FALSE(QFileInfo::exists(ThemeStore::folder()));
    EXPECT_EQ(page->folderLabel()->text(), PaletteState::abbreviate(ThemeStore::folder()));
    EXPECT_TRUE(page->warnings().isEmpty());
    EXPECT_EQ(page->yourThemesSection()->rows().size(), 1);

    writeTheme(QStringLiteral("a-broken.json"), "{ not json");
    // This one is readable JSON that names no theme, and its ending is in upper case: it has to be
    // picked up and reported like the first.
    writeTheme(QStringLiteral("b-broken.JSON"), R"({"colors": {}})");
    ThemeStore::shared().reload();
    const QStringList warnings = page->warnings();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("a-broken.json: ")));
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("b-broken.JSON: ")));
    EXPECT_EQ(warnings, ThemeStore::shared().errors());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-appearance-warnings.png"));

    // Open Themes Folder shows the folder in the active pane and closes the sheet.
    QDir(ThemeStore::folder()).removeRecursively();
    window.setCustomizing(CustomizeTab::appearance);
    const int requests = window.listFocusRequest();
    QTest::mouseClick(page->openFolderButton(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(ThemeStore::folder() + QStringLiteral("/Example.json")));
    EXPECT_EQ(window.activeTab()->activePane()->url(), ThemeStore::folder());
    EXPECT_FALSE(window.customizing());
    EXPECT_EQ(window.listFocusRequest(), requests + 1);
}

// A half rounds up: 0.5 × 255 is 127.5, which becomes 128, or 80 in hex. The alpha of 80 in the
// third case leaves no trace in the text, a colour given as HSV is converted to RGB, and an
// invalid colour has no hex text at all.
TEST(AccentRowHex, RoundsHalfAwayAndDropsAlpha)
{
    struct Case {
        QColor color;
        std::optional<QString> hex;
    };
    const Case cases[] = {
        {QColor::fromRgbF(0.5f, 0.0f, 1.0f), QStringLiteral("#8000FF")},
        {QColor(47, 124, 246), QStringLiteral("#2F7CF6")},
        {QColor(18, 165, 148, 80), QStringLiteral("#12A594")},
        {QColor::fromHsvF(0.0f, 0.0f, 1.0f), QStringLiteral("#FFFFFF")},
        {QColor(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccentRow::hexText(c.color), c.hex) << c.color.name(QColor::HexArgb).toStdString();
}

TEST_F(AppearancePageTest, AccentSwatchesAndTheColorPanelSetTheOverride)
{
    ThemeStore& store = ThemeStore::shared();
    auto* row = new AccentRow(&host);
    host.show();
    // An ASSERT, because the swatches are taken by index below, up to the ninth.
    ASSERT_EQ(row->presetSwatches().size(), 10);
    EXPECT_EQ(row->presetSwatches().at(8)->help(), QStringLiteral("Teal"));
    EXPECT_TRUE(row->themeSwatch()->isSelected());
    for (AccentRow::Swatch* swatch : row->presetSwatches())
        EXPECT_FALSE(swatch->isSelected());
    EXPECT_FALSE(row->anyColorButton()->isSelected());

    QTest::mouseClick(row->presetSwatches().at(8), Qt::LeftButton);
    EXPECT_EQ(store.accentOverride(), QStringLiteral("#12A594"));
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("accentColor")).toString(), QStringLiteral("#12A594"));
    EXPECT_TRUE(row->presetSwatches().at(8)->isSelected());
    EXPECT_FALSE(row->themeSwatch()->isSelected());
    EXPECT_FALSE(row->anyColorButton()->isSelected());
    QTest::mouseClick(row->themeSwatch(), Qt::LeftButton);
    // Choosing the theme's swatch clears the override and removes the stored key, so a later start
    // finds no accent to apply.
    EXPECT_FALSE(store.accentOverride());
    EXPECT_FALSE(UserDefaults::shared().contains(QStringLiteral("accentColor")));

    // The panel opens on the theme's own accent and writes nothing until a colour is picked.
    row->openColorPanel();
    ColorPanel& panel = ColorPanel::shared();
    // The override holds six hex digits and no alpha, so the panel offers none. The colours are
    // compared by rgb(), which leaves alpha out.
    EXPECT_FALSE(panel.showsAlpha());
    EXPECT_EQ(panel.color().rgb(), AccentRow::themeAccent().rgb());
    EXPECT_FALSE(store.accentOverride());
    // Setting the panel's colour counts as picking it. 47, 124, 246 is #2F7CF6, the first preset,
    // so that swatch is marked and the accent is not custom; 10, 20, 30 below matches no preset
    // and marks the any-colour button.
    panel.setColor(QColor(47, 124, 246));
    EXPECT_EQ(store.accentOverride(), QStringLiteral("#2F7CF6"));
    EXPECT_TRUE(row->presetSwatches().at(0)->isSelected());
    EXPECT_FALSE(AccentRow::isCustom());
    panel.setColor(QColor(10, 20, 30));
    EXPECT_EQ(store.accentOverride(), QStringLiteral("#0A141E"));
    EXPECT_TRUE(AccentRow::isCustom());
    EXPECT_TRUE(row->anyColorButton()->isSelected());
    EXPECT_EQ(row->anyColorButton()->color(), QColor(10, 20, 30));
    // Opened again, it shows the override.
    row->openColorPanel();
    EXPECT_EQ(panel.color(), QColor(10, 20, 30));
    EXPECT_EQ(store.accentOverride(), QStringLiteral("#0A141E"));

    // A row that is gone hears nothing of the still open panel.
    delete row;
    panel.setColor(QColor(200, 0, 0));
    EXPECT_EQ(store.accentOverride(), QStringLiteral("#0A141E"));
}

// "Plain" has no accent in its own file but would inherit #FF7A59 from "Own". The expected answer
// is the override #30A46C instead, which shows that the inherited accent is passed over.
TEST_F(AppearancePageTest, TheThemeAccentIsTheDefinitionsOwnElseTheAccentInForce)
{
    writeTheme(QStringLiteral("Own.json"), R"({"name": "Own", "extends": "Tollin", "light": {"accent": "#FF7A59"}})");
    writeTheme(QStringLiteral("Plain.json"), R"({"name": "Plain", "extends": "Own"})");
    ThemeStore& store = ThemeStore::shared();
    store.reload();
    store.select(QStringLiteral("Own"));
    EXPECT_EQ(AccentRow::themeAccent(), QColor(0xFF, 0x7A, 0x59));
    // Only the definition counts, not the theme it extends: the accent in force, override included.
    store.select(QStringLiteral("Plain"));
    store.setAccent(QStringLiteral("#30A46C"));
    EXPECT_EQ(AccentRow::themeAccent().rgb(), QColor(0x30, 0xA4, 0x6C).rgb());
    EXPECT_EQ(AccentRow::custom().rgb(), QColor(0x30, 0xA4, 0x6C).rgb());
}

// The grid lays out thousands of cards by their names alone, measuring a
// name that fits on one line only once: its rows are as high as the cards'
// own heights say, at every width a layout asks in turn, for names that wrap
// or hold a line break too.
TEST(ThemeGridLayout, RowsAreAsHighAsTheirTallestCardAtEveryWidth)
{
    const QList<ThemeGrid::Entry> entries{
        {.name = QStringLiteral("Nord"), .isSelected = false},
        {.name = QStringLiteral("A theme whose name is long enough to wrap onto a second line, or a third"),
         .isSelected = false},
        {.name = QStringLiteral("Two\nlines"), .isSelected = false},
        {.name = QStringLiteral("Chosen"), .isSelected = true},
        {.name = QStringLiteral("Tab\there"), .isSelected = false},
        {.name = QString(), .isSelected = false},
        {.name = QStringLiteral("A chosen theme with a name long enough to wrap as well"), .isSelected = true},
    };
    // The lookup never finds a theme, so the heights have to come from the entries' names and
    // selection alone.
    ThemeGrid grid([](const QString&) { return std::nullopt; }, {});
    grid.setEntries(entries);
    // 720 and 430 come back after other widths, so a height kept from one width and wrongly reused
    // at another would show.
    for (const int width : {720, 430, 600, 260, 720, 430}) {
        // The width left after both insets and the gaps between columns, one gap fewer than there
        // are columns, shared out in whole pixels.
        const int cell = (width - 2 * ThemeGrid::inset - (ThemeGrid::columns - 1) * ThemeGrid::columnSpacing)
            / ThemeGrid::columns;
        int expected = ThemeGrid::inset;
        for (qsizetype row = 0; row * ThemeGrid::columns < entries.size(); ++row) {
            int tallest = 0;
            // The seven entries need not fill the last row, so the end of the row is capped at the
            // number of entries.
            for (qsizetype index = row * ThemeGrid::columns;
                 index < std::min(entries.size(), (row + 1) * ThemeGrid::columns); ++index)
                tallest = std::max(tallest, ThemeCard::heightFor(entries[index].name, entries[index].isSelected, cell));
            expected += tallest + ThemeGrid::rowSpacing;
        }
        // The loop adds a gap after the last row too. It is taken off here and the bottom inset
        // added, so two rows come to both insets, their two tallest cards and one gap.
        expected += ThemeGrid::inset - ThemeGrid::rowSpacing;
        EXPECT_EQ(grid.heightForWidth(width), expected) << width;
    }
}

// The miniature is painted from the theme handed to the card, while the frame is checked by token,
// since its colours come from the theme in force. The pixels read below fit a card 180 wide drawn
// at a pixel ratio of 1.
TEST(ThemeCardLook, MiniatureFromItsPaletteFrameFromTheLiveTheme)
{
    ResolvedTheme theme = ResolvedTheme::fallback();
    theme.name = QStringLiteral("Test");
    theme.light.colors = {{ColorToken::background, {1, 1, 1, 1}}, {ColorToken::text, {0, 0, 0, 1}}};
    theme.dark.colors = {{ColorToken::background, {0, 0, 0, 1}}, {ColorToken::sidebar, {0.2, 0.2, 0.2, 1}}};
    int clicks = 0;
    QWidget host;
    auto* card = new ThemeCard(theme, false, false, [&] { ++clicks; }, &host);
    card->resize(180, card->heightForWidth(180));
    host.resize(200, 200);
    host.show();

    // The light palette lacks the sidebar: that pane is magenta; the dark one has it.
    EXPECT_EQ(card->previewColor(ColorToken::sidebar), QColor(255, 0, 255));
    EXPECT_EQ(card->previewColor(ColorToken::background), QColor(255, 255, 255));
    const QImage light = card->grab().toImage();
    EXPECT_EQ(QColor(light.pixel(26, 70)), QColor(255, 0, 255));
    EXPECT_EQ(QColor(light.pixel(150, 75)), QColor(255, 255, 255));
    card->setDark(true);
    EXPECT_EQ(card->previewColor(ColorToken::sidebar).rgb(), QColor::fromRgbF(0.2f, 0.2f, 0.2f).rgb());
    EXPECT_EQ(QColor(card->grab().toImage().pixel(150, 75)), QColor(0, 0, 0));

    EXPECT_EQ(card->borderColor().token(), ColorToken::border);
    EXPECT_EQ(card->borderWidth(), 1);
    // Selection beats hover and hover beats the plain border. Once selected, the card keeps the
    // accent border with the pointer on it and after it leaves.
    ControlTests::enter(card);
    EXPECT_EQ(card->borderColor().token(), ColorToken::borderStrong);
    card->setSelected(true);
    EXPECT_EQ(card->borderColor().token(), ColorToken::accent);
    EXPECT_EQ(card->borderWidth(), 2);
    ControlTests::leave(card);
    EXPECT_EQ(card->borderColor().token(), ColorToken::accent);

    // A click beside the name runs the action once; the card stays as the page passed it.
    card->setSelected(false);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(170, card->height() - 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(card->isSelected());
}

TEST_F(AppearancePageTest, ForgetAllKeepsThePageWhereItIs)
{
    // The page in a short scroll area, with Forget All in view and more of the page below.
    ViewPreferences::shared().remember(ViewMode::grid, tree.path(QStringLiteral("docs")));
    QScrollArea area;
    AppearanceSettings* page = showScrolled(area, 300);
    SmallButton* forget = page->viewsSection()->forgetButton();
    drainEvents(50); // the page's layout gives it its height
    area.ensureWidgetVisible(forget, 0, 0);
    QApplication::processEvents();
    const int scrolled = area.verticalScrollBar()->value();
    // If the page ended here, the bar could go no further down and the check at the end would pass
    // whatever the button did.
    ASSERT_GT(area.verticalScrollBar()->maximum(), scrolled); // there is page below it

    // The button takes the keyboard as it is clicked and is disabled by it.
    forget->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(forget, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(forget->isEnabled());
    EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
}

// A themes folder of many themes: the page is as high as what it
// shows, every card down to the last is drawn when scrolled to, with the
// warnings after them, and only the cards near the view are widgets.
TEST_F(AppearancePageTest, EveryCardOfAFolderOfManyThemesAndTheWarningsAfterThemShow)
{
    QDir().mkpath(ThemeStore::folder());
    constexpr int count = 1200;
    for (int index = 0; index < count; ++index) {
        // Four digits with leading zeros make the order by name the order by number, so "Theme
        // 1199" is the last card. The broken file's "zz" sorts after them all.
        QFile file(ThemeStore::folder() + QStringLiteral("/t%1.json").arg(index, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"name":"Theme %1","extends":"Tollin"})").arg(index, 4, 10, QLatin1Char('0')).toUtf8());
    }
    writeTheme(QStringLiteral("zz-broken.json"), "{ broken");
    ThemeStore::shared().reload();
    QScrollArea area;
    AppearanceSettings* page = showScrolled(area, 600);
    drainEvents(50);
    ThemeGrid* grid = page->themeGrid();
    ASSERT_GT(grid->entries().size(), count);
    // More than 1200 entries but fewer than 100 widgets: entries() holds all the themes, cards()
    // just those built near the view.
    EXPECT_LT(page->cards().size(), 100);

    // No room below the last section but the page's own margin.
    SettingsSection* last = page->yourThemesSection();
    EXPECT_LE(page->height() - last->mapTo(page, QPoint(0, last->height())).y(), 2);

    // Scrolled to the end: the last card is built, in view, over the warning line.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    // The cards for the new position are built as events run; before that, card(lastIndex) can be
    // null.
    drainEvents(20);
    const int lastIndex = int(grid->entries().size()) - 1;
    ThemeCard* lastCard = grid->card(lastIndex);
    ASSERT_NE(lastCard, nullptr);
    EXPECT_TRUE(lastCard->isVisible());
    EXPECT_EQ(lastCard->theme().name, QStringLiteral("Theme 1199"));
    const QRect viewport = area.viewport()->rect();
    const QRect cardInView(lastCard->mapTo(area.viewport(), QPoint()), lastCard->size());
    EXPECT_TRUE(viewport.intersects(cardInView));
    ASSERT_EQ(page->warnings().size(), 1);
    EXPECT_TRUE(page->warnings().first().startsWith(QStringLiteral("zz-broken.json: ")));
    const QRect sectionInView(last->mapTo(area.viewport(), QPoint()), last->size());
    // The section's bottom edge has to be in view, not just part of it, since the warning is in
    // that section. The last card above it may be partly cut off, hence intersects() there.
    EXPECT_TRUE(viewport.contains(sectionInView.bottomLeft()));
    EXPECT_LT(page->cards().size(), 100);
    saveOverlayArtifact(area.grab().toImage(), QStringLiteral("appearance-thousands-of-themes-end.png"));

    // Clicking a card far down the list chooses its theme.
    QTest::mouseClick(lastCard, Qt::LeftButton);
    EXPECT_EQ(ThemeStore::shared().selectedName(), QStringLiteral("Theme 1199"));
    // Choosing a theme builds the cards again, so the card is asked for anew and `lastCard` is not
    // used after the click.
    EXPECT_TRUE(grid->card(lastIndex)->isSelected());
    QDir(ThemeStore::folder()).removeRecursively();
}
