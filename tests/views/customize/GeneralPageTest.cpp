// The General page and its special rows: saved workspaces, the application
// choices, and the switches that show declared settings.
#include "views/customize/GeneralSettings.h"

#include "model/GlobalHotKey.h"
#include "model/ViewPreferences.h"
#include "model/window/Workspaces.h"
#include "platform/desktop/DesktopApps.h"
#include "platform/desktop/FileViewer.h"
#include "platform/settings/BuildInfo.h"
#include "platform/settings/UserDefaults.h"
#include "services/apps/ExternalApps.h"
#include "services/help/Updater.h"
#include "services/notes/LinkUpdater.h"
#include "services/notes/RemoteContent.h"
#include "services/toasts/Toasts.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/TollinSwitch.h"
#include "views/controls/menus/TollinMenu.h"
#include "views/customize/AppChoiceRow.h"
#include "views/customize/HotKeyRow.h"
#include "views/customize/InfoRow.h"
#include "views/customize/SettingsSection.h"
#include "views/customize/SettingsText.h"
#include "views/customize/SwitchRow.h"
#include "views/customize/WorkspaceRow.h"

#include "../controls/ControlTestSupport.h"
#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "FakeHotKeyGrabber.h"

#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One tab per folder, in the given order, with the tab's other values left empty or false. An
// empty list gives a session without tabs.
Session tabsAt(const QStringList& folders)
{
    Session session;
    for (const QString& folder : folders)
        session.tabs.append(Session::Tab{folder, std::nullopt, false, std::nullopt, std::nullopt});
    return session;
}

QStringList titlesOf(const QList<SettingsSection*>& sections)
{
    QStringList titles;
    for (SettingsSection* section : sections) {
        // isHidden() tells whether the section itself was hidden, whereas isVisible() would also
        // be false when a parent is not shown. Hidden sections stay in the page's list, so they
        // have to be skipped here.
        if (!section->isHidden())
            titles.append(section->title());
    }
    return titles;
}

// Sends the enter or leave event straight to the widget, without moving the real pointer.
// sendEvent() returns after the event is handled, so the effect can be checked on the next line.
void hoverRow(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

// Two known terminals installed as desktop entries in the test's data folder
// while the fixture lives (no editor: that row shows none installed).
class GeneralPageTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, because waiting for the new entries to be noticed may take a
    // while.
    static void SetUpTestSuite()
    {
        const QString folder = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/applications/");
        QDir().mkpath(folder);
        for (const auto& [id, name] : {std::pair{"org.gnome.Terminal.desktop", "Terminal"}, std::pair{"kitty.desktop", "kitty"}}) {
            // The file is closed at the end of each turn of the loop, so its content is written
            // out before the wait below starts.
            QFile file(folder + QString::fromLatin1(id));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=/bin/true\n");
        }
        ASSERT_TRUE(waitUntil([] {
            // Asked to forget on every try, so that a list read before both files were noticed is
            // not taken as the answer again. Gives up after five seconds.
            ExternalApps::forget();
            return ExternalApps::installed(ExternalApps::Role::terminal).size() == 2;
        }, 5000));
    }
    static void TearDownTestSuite()
    {
        const QString folder = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/applications/");
        QFile::remove(folder + QStringLiteral("org.gnome.Terminal.desktop"));
        QFile::remove(folder + QStringLiteral("kitty.desktop"));
        // Waits for the entries to disappear so that later suites do not find these terminals; the
        // result is not checked, so running out of time fails nothing.
        waitUntil([] { return ExternalApps::installed(ExternalApps::Role::terminal).isEmpty(); }, 5000);
        ExternalApps::forget();
    }

    void SetUp() override
    {
        ExternalApps::forget();
        // Without saved workspaces the page has no Workspaces section, which is the start the
        // first test expects.
        Workspaces::shared().setAll({});
        // Rows are hovered only by the test's own events, never by a pointer
        // that an earlier test left where the page shows.
        QCursor::setPos(QPoint(-10000, -10000));
        // These settings are shared and outlive a test, so each test starts from the same three
        // values: Vim keys off, link updates on, web images off.
        ViewPreferences::shared().setVimKeys(false);
        LinkUpdater::shared().setEnabled(true);
        RemoteContent::shared().setAllowed(false);
    }
    void TearDown() override { Workspaces::shared().setAll({}); }

    // The page shown in a column as wide as the sheet's.
    GeneralSettings* show()
    {
        // The host owns the page. A second call in one test leaves the first page alive
        // underneath, so pointers into it remain valid.
        auto* page = new GeneralSettings(&host);
        host.resize(720, 1400);
        page->resize(720, 1400);
        host.show();
        page->show();
        // Puts a second page above the first, so that it is the one drawn in pictures.
        page->raise();
        QApplication::processEvents();
        return page;
    }
    // Finds the row by its role and not by its place on the page. Gives null when there is none,
    // so callers assert before using it.
    static AppChoiceRow* appRow(GeneralSettings* page, ExternalApps::Role role)
    {
        for (AppChoiceRow* row : page->findChildren<AppChoiceRow*>())
            if (row->role() == role)
                return row;
        return nullptr;
    }

    QWidget host;
    // Takes the place of the desktop's key grabbing. Tests set heldElsewhere and available to
    // decide how a shortcut is received, and read held to see whether one is taken.
    FakeHotKeyGrabber grabber;
};

} // namespace

TEST_F(GeneralPageTest, TheWorkspacesSectionComesAndGoesWithTheSavedWorkspaces)
{
    GeneralSettings* page = show();
    // With nothing saved there is no Workspaces title between Updates and Summon.
    EXPECT_EQ(titlesOf(page->sections()),
              QStringList({QStringLiteral("Updates"), QStringLiteral("Summon"), QStringLiteral("Apps"),
                           QStringLiteral("File Manager"), QStringLiteral("Keyboard"), QStringLiteral("Notes"),
                           QStringLiteral("Opening things in Tollin")}));

    // The page is already open, so the section must appear from the change in the store alone. The
    // two workspaces cover a repeated folder name with the root among them, and a session without
    // tabs.
    Workspaces::shared().setAll({{QStringLiteral("Work"), tabsAt({QStringLiteral("/home/me/Projects"), QStringLiteral("/"),
                                                                  QStringLiteral("/srv/Projects")})},
                                 {QStringLiteral("Empty"), Session{}}});
    SettingsSection* section = page->shownSection(QStringLiteral("Workspaces"));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(titlesOf(page->sections()).mid(0, 3),
              QStringList({QStringLiteral("Updates"), QStringLiteral("Workspaces"), QStringLiteral("Summon")}));
    ASSERT_EQ(section->rows().size(), 2);
    auto* work = qobject_cast<WorkspaceRow*>(section->rows().at(0));
    auto* empty = qobject_cast<WorkspaceRow*>(section->rows().at(1));
    ASSERT_TRUE(work && empty);
    // Each folder is shown by its last part, equal names are kept, and the root, which has no last
    // part, is shown as “/”.
    EXPECT_EQ(work->summaryLabel()->text(), QStringLiteral("Projects, /, Projects"));
    EXPECT_EQ(empty->summaryLabel()->text(), QString());
    QApplication::processEvents();
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-general-page.png"));

    // The trash button is there only while the pointer is over the row; it deletes at once.
    EXPECT_FALSE(work->trashButton()->isVisible());
    hoverRow(work, true);
    EXPECT_TRUE(work->trashButton()->isVisible());
    EXPECT_EQ(work->trashButton()->title(), QStringLiteral("Delete “Work”"));
    hoverRow(work, false);
    EXPECT_FALSE(work->trashButton()->isVisible());
    hoverRow(work, true);
    // The button exists but is hidden without the pointer, so the row is hovered again before the
    // click. Afterwards the row for “Work” is gone and its pointer must not be used.
    QTest::mouseClick(work->trashButton(), Qt::LeftButton);
    ASSERT_EQ(Workspaces::shared().all().size(), 1);
    EXPECT_EQ(Workspaces::shared().all().first().name, QStringLiteral("Empty"));
    EXPECT_EQ(section->rows().size(), 1);
    // Written at once: a store read from the file afresh no longer has it.
    EXPECT_EQ(Workspaces(Workspaces::shared().fileURL()).all().size(), 1);

    // This is the same row object as before the first deletion, so removing one workspace must
    // leave the other's row in place and not rebuild the list.
    hoverRow(empty, true);
    QTest::mouseClick(empty->trashButton(), Qt::LeftButton);
    // Deleting the last workspace takes the whole section away, not just its row.
    EXPECT_EQ(page->shownSection(QStringLiteral("Workspaces")), nullptr);
}

TEST_F(GeneralPageTest, SwitchesShowTheDeclaredSettingsAndHandFlipsToTheirOwners)
{
    GeneralSettings* page = show();
    // Rows are found by their exact title, so a changed wording gives null and stops at the
    // assertion below.
    SwitchRow* vim = page->switchRow(QStringLiteral("Vim keys in the file list"));
    SwitchRow* links = page->switchRow(QStringLiteral("Update links when files move"));
    SwitchRow* web = page->switchRow(QStringLiteral("Load images from the web in notes"));
    ASSERT_TRUE(vim && links && web);
    EXPECT_FALSE(vim->isOn());
    EXPECT_TRUE(links->isOn());
    EXPECT_FALSE(web->isOn());

    // 40 pixels from the left edge and half way down is on the row's text, not on its switch: the
    // whole row takes the click.
    QTest::mouseClick(vim, Qt::LeftButton, {}, QPoint(40, vim->height() / 2));
    EXPECT_TRUE(ViewPreferences::shared().vimKeys());
    // The value is checked in three places: the owner, the stored defaults under their key, and
    // the row with its switch. A flip that reached only some of them would be lost or shown
    // wrongly.
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("vimKeys")), true);
    EXPECT_TRUE(vim->isOn());
    EXPECT_TRUE(vim->toggle()->isChecked());

    // Here the click is on the switch itself, which must flip the setting once; if the row handled
    // the same click too, the value would end up where it began.
    QTest::mouseClick(links->toggle(), Qt::LeftButton);
    EXPECT_FALSE(LinkUpdater::shared().isEnabled());
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("updateLinksOnMove")), false);
    EXPECT_FALSE(links->isOn());

    QTest::mouseClick(web, Qt::LeftButton, {}, QPoint(40, web->height() / 2));
    EXPECT_TRUE(RemoteContent::shared().isAllowed());
    EXPECT_EQ(UserDefaults::shared().boolean(QStringLiteral("loadRemoteContent")), true);

    // A change made elsewhere shows at once.
    ViewPreferences::shared().setVimKeys(false);
    // No events are processed between the change and this check, so the row has to follow its
    // owner within the call.
    EXPECT_FALSE(vim->isOn());
    RemoteContent::shared().setAllowed(false);
    EXPECT_FALSE(web->isOn());
}

TEST_F(GeneralPageTest, AppRowsListTheInstalledKnownAppsAndStoreThePick)
{
    GeneralSettings* page = show();
    // The two rows cover both cases: no editor is installed by the fixture, while two terminals
    // are.
    AppChoiceRow* editor = appRow(page, ExternalApps::Role::editor);
    AppChoiceRow* terminal = appRow(page, ExternalApps::Role::terminal);
    ASSERT_TRUE(editor && terminal);

    // No known editor here: the line says so and there is no button.
    EXPECT_EQ(editor->subtitleText(), QStringLiteral("None of the usual ones is installed"));
    EXPECT_EQ(editor->button(), nullptr);

    // The terminals in the known list's order; the first is the choice until one is picked.
    ASSERT_EQ(terminal->apps().size(), 2);
    EXPECT_EQ(terminal->apps().at(0).id, QStringLiteral("org.gnome.Terminal.desktop"));
    EXPECT_EQ(terminal->apps().at(1).id, QStringLiteral("kitty.desktop"));
    EXPECT_EQ(terminal->subtitleText(), QStringLiteral("Opens at this folder"));
    EXPECT_EQ(terminal->buttonTitle(), QStringLiteral("Terminal"));
    ASSERT_NE(terminal->button(), nullptr);
    QTest::mouseClick(terminal->button(), Qt::LeftButton);
    // The list may open only after the click has returned, so its entries are waited for.
    ASSERT_TRUE(waitUntil([&] { return terminal->entries().size() == 2; }));
    QList<AppChoice*> entries = terminal->entries();
    EXPECT_TRUE(entries.at(0)->isChosen());
    EXPECT_FALSE(entries.at(1)->isChosen());
    // The entries' parent is the list that holds them, and it keeps a minimum width however short
    // the names are.
    EXPECT_GE(entries.at(0)->parentWidget()->width(), AppChoiceRow::listMinimumWidth);
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-app-choice.png"));

    QTest::mouseClick(entries.at(1), Qt::LeftButton);
    EXPECT_FALSE(terminal->isPicking());
    EXPECT_EQ(terminal->buttonTitle(), QStringLiteral("kitty"));
    EXPECT_EQ(ExternalApps::chosen(ExternalApps::Role::terminal)->id, QStringLiteral("kitty.desktop"));
    // The desktop entry's id is stored, not the name on the button, so the choice does not depend
    // on how the app is called.
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("terminalApp")).toString(), QStringLiteral("kitty.desktop"));

    // A page made afresh reads the choice again, and marks only it.
    GeneralSettings* again = show();
    AppChoiceRow* reread = appRow(again, ExternalApps::Role::terminal);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->buttonTitle(), QStringLiteral("kitty"));
    QTest::mouseClick(reread->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return reread->entries().size() == 2; }));
    EXPECT_FALSE(reread->entries().at(0)->isChosen());
    EXPECT_TRUE(reread->entries().at(1)->isChosen());
    // Picking the chosen one again stores it again and closes the list.
    QTest::mouseClick(reread->entries().at(1), Qt::LeftButton);
    EXPECT_FALSE(reread->isPicking());
    EXPECT_EQ(reread->buttonTitle(), QStringLiteral("kitty"));
}

// The summary is checked without a page: folders come in tab order, joined by a comma and a space,
// with repeated names kept. A session without tabs gives an empty text.
TEST(WorkspaceRowSummary, NamesEachTabsFirstFolderInOrder)
{
    EXPECT_EQ(WorkspaceRow::summary(tabsAt({QStringLiteral("/home/me/Work")})), QStringLiteral("Work"));
    EXPECT_EQ(WorkspaceRow::summary(tabsAt({QStringLiteral("/a/Docs"), QStringLiteral("/b/Docs"), QStringLiteral("/")})),
              QStringLiteral("Docs, Docs, /"));
    EXPECT_EQ(WorkspaceRow::summary(Session{}), QString());
}

TEST_F(GeneralPageTest, TheShortcutRowPicksAKeyAndSaysWhenItIsRefusedOrUnavailable)
{
    // Chosen before the page is made, so the row must start from the current choice and the test
    // does not depend on the default.
    GlobalHotKey::shared().choose(GlobalHotKey::Choice::optionCommandB);
    // Alt+Space is marked as taken by another program. It has to be there before optionSpace is
    // picked below, as that is the pick to be refused.
    grabber.heldElsewhere.insert(QKeyCombination(Qt::AltModifier, Qt::Key_Space).toCombined());
    GeneralSettings* page = show();
    auto* row = page->findChild<HotKeyRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->choice(), GlobalHotKey::Choice::optionCommandB);
    // The cast is not checked at run time; it holds only as long as the row builds its menu for
    // GlobalHotKey::Choice.
    const auto* menu = static_cast<TollinMenu<GlobalHotKey::Choice>*>(row->menu());
    ASSERT_EQ(menu->options().size(), 5);
    EXPECT_EQ(menu->options().first(), GlobalHotKey::Choice::off);
    EXPECT_EQ(menu->options().last(), GlobalHotKey::Choice::controlBacktick);
    EXPECT_EQ(row->symbol()->color().token(), ColorToken::accent);
    EXPECT_TRUE(row->warning().isEmpty());
    EXPECT_FALSE(row->warningLabel()->isVisible());

    row->pick(GlobalHotKey::Choice::optionSpace);
    // The pick is stored even though the key could not be taken: the row keeps the choice and
    // explains the trouble in its warning.
    EXPECT_EQ(UserDefaults::shared().value(QStringLiteral("globalHotKey")).toString(), QStringLiteral("optionSpace"));
    EXPECT_EQ(row->warning(), QStringLiteral("Another app is using this one; pick another."));
    EXPECT_TRUE(row->warningLabel()->isVisible());
    EXPECT_EQ(row->symbol()->color().token(), ColorToken::accent);

    // Turning the shortcut off lets go of the key, clears the warning left by the refused pick and
    // turns the symbol grey.
    row->pick(GlobalHotKey::Choice::off);
    EXPECT_FALSE(grabber.held);
    EXPECT_TRUE(row->warning().isEmpty());
    EXPECT_EQ(row->symbol()->color().token(), ColorToken::textTertiary);
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-general-summon.png"));

    // A desktop without system-wide keys: said, and the menu cannot be used.
    grabber.available = false;
    GeneralSettings* again = show();
    auto* unavailable = again->findChild<HotKeyRow*>();
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->warning(), QStringLiteral("This desktop doesn't let apps take a system-wide shortcut."));
    EXPECT_FALSE(unavailable->menu()->isEnabled());
}

TEST_F(GeneralPageTest, TheFileManagerSwitchShowsWhatTheDesktopHoldsAfterEachFlip)
{
    // The user's own applications folder, where the switch also writes an entry when there is
    // none.
    const QString entry = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/applications/tollin.desktop");
    {
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Desktop Entry]\nType=Application\nName=Tollin\nExec=/bin/true %U\nMimeType=inode/directory;\n");
    }
    // Gives the new entry time to be noticed before the page is made and the switch is used.
    drainEvents(300);
    GeneralSettings* page = show();
    SwitchRow* viewer = page->switchRow(QStringLiteral("Use Tollin for “Show in File Manager”"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->isOn());
    QTest::mouseClick(viewer->toggle(), Qt::LeftButton);
    // FileViewer is asked as well as the row, so the switch cannot pass by merely showing what was
    // clicked.
    EXPECT_TRUE(FileViewer::isTollin());
    EXPECT_TRUE(viewer->isOn());
    QTest::mouseClick(viewer->toggle(), Qt::LeftButton);
    EXPECT_FALSE(FileViewer::isTollin());
    EXPECT_FALSE(viewer->isOn());

    // Without a desktop entry (running from a build) the user's own is
    // written for the running program, and the switch takes.
    QFile::remove(entry);
    // Until the removal is noticed the old entry would still be found, and the flip would not go
    // through the case where one has to be written.
    ASSERT_TRUE(waitUntil([] { return !DesktopApps::app(QStringLiteral("tollin.desktop")); }));
    QTest::mouseClick(viewer->toggle(), Qt::LeftButton);
    EXPECT_TRUE(viewer->isOn());
    EXPECT_TRUE(FileViewer::isTollin());
    // The file was removed above, so its presence now shows that the flip wrote it.
    EXPECT_TRUE(QFileInfo::exists(entry));
    QTest::mouseClick(viewer->toggle(), Qt::LeftButton);
    EXPECT_FALSE(viewer->isOn());
    // The written entry is removed again, both to leave the folder as it was and so that the next
    // part starts without one.
    QFile::remove(entry);
    ASSERT_TRUE(waitUntil([] { return !DesktopApps::app(QStringLiteral("tollin.desktop")); }));

    // When no entry can be written the switch stays off and a toast says why.
    QTemporaryDir other;
    {
        // A plain file takes the name of the applications folder, so making that folder fails
        // whatever rights the test runs with.
        QFile file(other.filePath(QStringLiteral("applications")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    // The variable is changed only around the click, which is handled before mouseClick() returns.
    // It is put back ahead of the assertions, since a failed one would leave the test early and
    // later tests need the real folder.
    qputenv("XDG_DATA_HOME", other.path().toUtf8());
    QTest::mouseClick(viewer->toggle(), Qt::LeftButton);
    qputenv("XDG_DATA_HOME", data);
    EXPECT_FALSE(viewer->isOn());
    // The list must have an entry before last() is called. Only the last message is compared,
    // because the toasts are shared and older ones may still be there.
    ASSERT_FALSE(Toasts::shared().items().isEmpty());
    EXPECT_EQ(Toasts::shared().items().last().message, QStringLiteral("Couldn’t make the folder for Tollin’s app entry"));
}

TEST_F(GeneralPageTest, WithoutAnUpdateControllerTheUpdatesControlsStayOffAndCheckNowIsDisabled)
{
    GeneralSettings* page = show();
    SettingsSection* updates = page->shownSection(QStringLiteral("Updates"));
    ASSERT_NE(updates, nullptr);
    // The note is checked only in a development build, so the test can run in both kinds.
    if (!Updater::isOfficialBuild()) {
        EXPECT_EQ(updates->note(), QStringLiteral("This is a development build: it doesn't update itself."));
    }
    SwitchRow* automatic = page->switchRow(QStringLiteral("Check for updates automatically"));
    ASSERT_NE(automatic, nullptr);
    // A build without a version gives the bare “Version ” with nothing after it.
    EXPECT_EQ(automatic->subtitle(), QStringLiteral("Version ") + BuildInfo::shortVersion().value_or(QString()));
    EXPECT_FALSE(automatic->isOn());
    // Whether the row can be used depends on the kind of build, but Check Now below is disabled in
    // both, as no controller is there to do the check.
    EXPECT_EQ(automatic->isEnabled(), Updater::isOfficialBuild());
    ASSERT_NE(page->checkNowButton(), nullptr);
    EXPECT_FALSE(page->checkNowButton()->isEnabled());

    // A flip (when the row takes it) reads the setting back: off without a controller.
    automatic->setEnabled(true);
    QTest::mouseClick(automatic->toggle(), Qt::LeftButton);
    EXPECT_FALSE(automatic->isOn());
}
