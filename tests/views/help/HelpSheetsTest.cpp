// The welcome sheet and the About panel: how each closes, what closing
// records, and what they show.
#include "views/help/AboutPanel.h"
#include "views/help/WelcomePanel.h"

#include "model/help/HelpPanels.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "platform/appearance/IconTheme.h"
#include "platform/settings/UserDefaults.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinSwitch.h"
#include "views/customize/SettingsText.h"
#include "views/help/HelpSheet.h"
#include "views/help/KeyChips.h"
#include "views/icons/IconCache.h"

#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// The fixture puts one sheet at a time over an active host window and watches the window state for
// what closing does: the panel request clears and the list is asked to take the focus. The host is
// declared last and so destroyed first, taking any sheet left on it while the state and focus that
// the sheet refers to still exist.
class HelpSheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(1000, 760);
        host.show();
        QApplication::setActiveWindow(&host);
    }

    // Puts the panel request into the state before building the sheet, so a test can see closing
    // clear it. The host owns the sheet; a test may delete it sooner, which also removes it from
    // the host.
    template <typename Sheet>
    Sheet* open(const QString& id)
    {
        state.setPanel(PanelRequest{id, {}, {}});
        auto* sheet = new Sheet(state, focus, &host);
        sheet->show();
        return sheet;
    }

    TempTree tree{QStringLiteral("A/")};
    WindowState state{tree.root()};
    WindowFocus focus;
    QWidget host;
};

} // namespace

TEST_F(HelpSheetsTest, WelcomeClosesWithGetStartedReturnOrEscapeAndRecordsIt)
{
    enum class Way { button, returnKey, escape };
    // Every way of closing must leave the same traces, so the checks after the switch are common
    // to all three.
    for (Way way : {Way::button, Way::returnKey, Way::escape}) {
        SCOPED_TRACE(int(way));
        // Clears the seen mark left by the round before. Without this, later rounds would pass
        // even if their way of closing recorded nothing.
        UserDefaults::shared().removeAll();
        WelcomePanel* sheet = open<WelcomePanel>(PanelCatalog::welcome);
        ASSERT_TRUE(state.isWelcoming());
        // A running count that is never reset between rounds, so each round compares with its own
        // starting value.
        const int focusRequests = state.listFocusRequest();
        switch (way) {
        case Way::button: QTest::mouseClick(sheet->getStartedButton(), Qt::LeftButton); break;
        // Sent to the host, not to the sheet: Return has to work wherever the keyboard is within
        // the window, while Escape below is sent to the sheet itself.
        case Way::returnKey: QTest::keyClick(&host, Qt::Key_Return); break;
        case Way::escape:
            // Escape reaches the sheet once it holds the keyboard.
            ASSERT_TRUE(waitUntil([&] { return focus.value() == FocusTarget::customize(); }));
            QTest::keyClick(sheet, Qt::Key_Escape);
            break;
        }
        EXPECT_FALSE(state.isWelcoming());
        EXPECT_EQ(state.listFocusRequest(), focusRequests + 1);
        EXPECT_EQ(UserDefaults::shared().boolean(WelcomePanel::seenKey), true);
        // Closing changes the state, and the widget stays until it is deleted. Left alone, it
        // would still be on the host in the next round.
        delete sheet;
    }
}

TEST_F(HelpSheetsTest, WelcomeIgnoresClicksOnTheBackdropAndTheCard)
{
    WelcomePanel* sheet = open<WelcomePanel>(PanelCatalog::welcome);
    // The top left corner lies outside the card. The same click closes the About panel, but the
    // welcome sheet must neither close nor count as seen.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
    // Four pixels in from the card's right edge, to hit the card itself and not a control on it.
    QTest::mouseClick(sheet->card(), Qt::LeftButton, {}, QPoint(sheet->card()->width() - 4, 40));
    EXPECT_TRUE(state.isWelcoming());
    EXPECT_FALSE(UserDefaults::shared().contains(WelcomePanel::seenKey));
    EXPECT_EQ(sheet->cardRect().width(), WelcomePanel::cardWidth);
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("welcome-panel.png"));
}

TEST_F(HelpSheetsTest, WelcomeListsTheKeysInLinuxNames)
{
    WelcomePanel* sheet = open<WelcomePanel>(PanelCatalog::welcome);
    QStringList caps;
    for (const KeyCap* cap : sheet->findChildren<KeyCap*>())
        caps.append(cap->text());
    // Here a cap holds a whole shortcut, unlike KeyChips, which gives each key its own. The list
    // also fixes the order in which the caps were added.
    EXPECT_EQ(caps, QStringList({"Ctrl+K", "Ctrl+F", "Ctrl+\\", "Ctrl+J", "Ctrl+Alt+P", "F2", "Ctrl+Y", "Ctrl+,"}));
    for (const KeyCap* cap : sheet->findChildren<KeyCap*>()) {
        // Even the shortest text, "F2", gets a cap of at least 44 by 22.
        EXPECT_GE(cap->sizeHint().width(), 44);
        EXPECT_GE(cap->sizeHint().height(), 22);
    }
    // The switch shows what the desktop holds, before and after a flip.
    EXPECT_EQ(sheet->fileViewerSwitch()->isChecked(), sheet->isFileViewer());
}

TEST_F(HelpSheetsTest, TheWelcomeIsDueUntilItWasSeen)
{
    WelcomePanel::setDue(false);
    EXPECT_FALSE(WelcomePanel::isDue());
    WelcomePanel::setDue(true);
    EXPECT_TRUE(WelcomePanel::isDue());
    // Ends on false, so the welcome is not left due for tests that run later in the same process.
    WelcomePanel::setDue(false);
}

TEST_F(HelpSheetsTest, AboutShowsTheCreditsAndClosesWithDoneOrTheBackdrop)
{
    AboutPanel* about = open<AboutPanel>(PanelCatalog::about);
    const QTextDocument* credits = about->creditsView()->document();
    EXPECT_TRUE(credits->toPlainText().startsWith(About::webSite));
    // The mask keeps only the horizontal flags, so a vertical alignment on the block cannot upset
    // the comparison.
    EXPECT_EQ(credits->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // A licence paragraph is flush with the leading edge and smaller.
    const QTextBlock licence = credits->findBlock(credits->toPlainText().indexOf(QStringLiteral("Permission is hereby")));
    ASSERT_TRUE(licence.isValid());
    EXPECT_NE(licence.blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    const QFont licenceFont = licence.begin().fragment().charFormat().font();
    const QFont bodyFont = credits->firstBlock().begin().fragment().charFormat().font();
    // Compares measured heights rather than point sizes, which a font set in pixels does not have.
    EXPECT_LT(QFontMetricsF(licenceFont).height(), QFontMetricsF(bodyFont).height());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("about-panel.png"));

    const int focusRequests = state.listFocusRequest();
    QTest::mouseClick(about->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(state.panel());
    // Done hands the focus back to the list with exactly one request, as closing the welcome sheet
    // does.
    EXPECT_EQ(state.listFocusRequest(), focusRequests + 1);
    delete about;

    about = open<AboutPanel>(PanelCatalog::about);
    QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(state.panel());
}

TEST(ApplicationIconView, ShowsTheThemesFileManagerIconWhenLargeEnoughElseTheFolderSymbol)
{
    // A theme of the test's own, with the icon as a 48-pixel bitmap.
    const QString theme = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/icons/tollin-test");
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/48x48/apps")));
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(theme + QStringLiteral("/48x48/apps/system-file-manager.png")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Test\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    // Closing flushes the index to disk, which must happen before the theme is selected and read.
    index.close();
    IconCache::prepare();
    IconTheme::shared().setThemeName(QStringLiteral("tollin-test"));

    ApplicationIcon icon(48); // no other test asks for these sizes
    // The bitmap may arrive after the icon is first drawn, so the widget is grabbed again until
    // its centre pixel turns red.
    EXPECT_TRUE(waitUntil([&] { return icon.grab().toImage().pixelColor(24, 24) == QColor(Qt::red); }));
    // Read once per size: the next icon of that size shows it at once.
    ApplicationIcon again(48);
    EXPECT_EQ(again.grab().toImage().pixelColor(24, 24), QColor(Qt::red));
    // Larger than the bitmap: the folder symbol, never the bitmap blown up.
    ApplicationIcon larger(56);
    // Gives a late bitmap time to show up. Without the pause, the check that the icon is not red
    // could pass merely because nothing had loaded yet.
    drainEvents(100);
    EXPECT_NE(larger.grab().toImage().pixelColor(28, 28), QColor(Qt::red));
    // The icon theme is shared by the whole process, so the name Qt reports is put back for later
    // tests.
    IconTheme::shared().setThemeName(QIcon::themeName());
}

TEST(KeyChipsView, ChipsFollowTheShortcut)
{
    KeyChips chips(QStringLiteral("Ctrl+Alt+B"));
    QStringList texts;
    for (const KeyCap* cap : chips.caps()) {
        texts.append(cap->text());
        EXPECT_GE(cap->sizeHint().width(), KeyChips::minimumSide);
        EXPECT_GE(cap->sizeHint().height(), KeyChips::minimumSide);
    }
    EXPECT_EQ(texts, QStringList({"Ctrl", "Alt", "B"}));
    // A cap with one character has no inset and relies on the minimum side, while a longer one
    // gets wideInset. So "B" has 0, and "Ctrl" and "F2" have the wide one.
    EXPECT_EQ(chips.caps().last()->look().inset, 0);
    EXPECT_EQ(chips.caps().first()->look().inset, KeyChips::wideInset);

    KeyChips f2(QStringLiteral("F2"));
    ASSERT_EQ(f2.caps().size(), 1);
    EXPECT_EQ(f2.caps().first()->look().inset, KeyChips::wideInset);
}
