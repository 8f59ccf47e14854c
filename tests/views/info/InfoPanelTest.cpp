#include "views/info/InfoPanel.h"
#include "views/window/OverlayStack.h"

#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "platform/files/MainThreadCalls.h"
#include "services/tags/FinderTags.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "views/controls/buttons/GhostButton.h"

#include "../controls/ControlTestSupport.h"
#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "HeldPool.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class InfoPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(900, 640);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Opens the panel for `urls` and waits for its final size.
    InfoPanel* open(const QStringList& urls)
    {
        state.setInfoFor(urls);
        InfoPanel* panel = layer.infoPanel();
        EXPECT_NE(panel, nullptr);
        if (panel) {
            EXPECT_TRUE(waitUntil([&] {
                return panel->hasFacts() && panel->size() && panel->size()->isFinished;
            }));
        }
        return panel;
    }

    GhostButton* button(InfoPanel* panel, const QString& title)
    {
        for (GhostButton* b : panel->findChildren<GhostButton*>())
            if (b->title() == title && b->isVisible())
                return b;
        return nullptr;
    }

    QWidget host;
    WindowState state{QDir::homePath()};
    WindowFocus focus;
    OverlayStack layer{state, focus, &host};
};

} // namespace

// A file system that does not answer (every thread that waits on one held):
// the card opens at once with the item's name, and its facts fill in when
// the answer comes.
TEST_F(InfoPanelTest, TheCardOpensAtOnceAndItsFactsComeWhenTheDiskAnswers)
{
    TempTree tree(QStringLiteral("docs/report.txt = hello there\n"));
    const QString file = tree.path(QStringLiteral("docs/report.txt"));
    MainThreadCalls::startRecording();
    HeldPool waits(ThreadPools::Pool::fileSystemWaits);
    state.setInfoFor(QStringList{file});
    InfoPanel* panel = layer.infoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->nameText(), QStringLiteral("report.txt"));
    EXPECT_FALSE(panel->hasFacts());
    EXPECT_TRUE(panel->kindText().isEmpty());
    EXPECT_FALSE(panel->rowLabels().contains(QStringLiteral("Modified")));
    waits.release();
    ASSERT_TRUE(waitUntil([&] { return panel->hasFacts() && panel->size() && panel->size()->isFinished; }));
    MainThreadCalls::stopRecording();
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList()) << MainThreadCalls::recorded().join(u'\n').toStdString();
    EXPECT_FALSE(panel->kindText().isEmpty());
    EXPECT_TRUE(panel->rowLabels().contains(QStringLiteral("Modified")));
    EXPECT_TRUE(panel->rowLabels().contains(QStringLiteral("SHA-256")));
}

TEST_F(InfoPanelTest, OneFileShowsItsRowsAndClosesWithEscape)
{
    TempTree tree(QStringLiteral("docs/report.txt = hello there\n"));
    const QString file = tree.path(QStringLiteral("docs/report.txt"));
    const bool tagged = FinderTags::write({{QStringLiteral("Red"), 6}, {QStringLiteral("Work"), 0}}, file).has_value();
    FinderTags::shared().forget(tree.path(QStringLiteral("docs")));

    InfoPanel* panel = open({file});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->nameText(), QStringLiteral("report.txt"));
    EXPECT_FALSE(panel->kindText().isEmpty());
    QStringList expected{QStringLiteral("Size"), QStringLiteral("Where")};
    if (tagged)
        expected << QStringLiteral("Tags");
    expected << QStringLiteral("Created") << QStringLiteral("Modified") << QStringLiteral("Last opened")
             << QStringLiteral("Permissions") << QStringLiteral("SHA-256");
    if (!InfoFacts::details(file).created)
        expected.removeAll(QStringLiteral("Created")); // a file system without birth times
    // The tags are read off the main thread; their row comes with them.
    if (tagged) {
        ASSERT_TRUE(waitUntil([&] { return panel->rowLabels().contains(QStringLiteral("Tags")); }));
    }
    EXPECT_EQ(panel->rowLabels(), expected);
    if (tagged) {
        EXPECT_EQ(panel->rowValue(QStringLiteral("Tags")), QStringLiteral("Red, Work"));
    }
    EXPECT_EQ(panel->rowValue(QStringLiteral("Where")), Paths::abbreviatingWithTilde(tree.path(QStringLiteral("docs"))));
    EXPECT_EQ(panel->accessoryTitle(QStringLiteral("Where")), QStringLiteral("Copy Path"));
    EXPECT_TRUE(panel->rowValue(QStringLiteral("Permissions")).contains(QStringLiteral("  ·  ")));
    EXPECT_EQ(panel->rowValue(QStringLiteral("SHA-256")), QString());
    EXPECT_EQ(panel->accessoryTitle(QStringLiteral("SHA-256")), QStringLiteral("Calculate SHA-256"));
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("info-panel-file.png"));

    // Copy Path copies the item's own path.
    QTest::mouseClick(button(panel, QStringLiteral("Copy Path")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), file);
    ASSERT_FALSE(Toasts::shared().items().isEmpty());
    EXPECT_EQ(Toasts::shared().items().last().message, QStringLiteral("Copied the path"));

    // The checksum on request: "Reading…" and no button while hashing.
    QTest::mouseClick(button(panel, QStringLiteral("Calculate SHA-256")), Qt::LeftButton);
    if (!panel->checksum()) {
        EXPECT_EQ(panel->rowValue(QStringLiteral("SHA-256")), QStringLiteral("Reading…"));
        EXPECT_EQ(panel->accessoryTitle(QStringLiteral("SHA-256")), QString());
    }
    ASSERT_TRUE(waitUntil([&] { return panel->checksum().has_value(); }));
    EXPECT_EQ(panel->rowValue(QStringLiteral("SHA-256")), *InfoFacts::sha256Now(file));
    EXPECT_EQ(panel->accessoryTitle(QStringLiteral("SHA-256")), QStringLiteral("Copy Checksum"));
    QTest::mouseClick(button(panel, QStringLiteral("Copy Checksum")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *panel->checksum());
    EXPECT_EQ(Toasts::shared().items().last().message, QStringLiteral("Copied the checksum"));
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("info-panel-checksum.png"));

    // The panel claims the window's focus; Escape closes it and hands focus back.
    ASSERT_TRUE(waitUntil([&] { return panel->hasFocus(); }));
    EXPECT_EQ(focus.value(), FocusTarget::customize());
    const int focusRequest = state.listFocusRequest();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel, &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_FALSE(state.infoFor());
    EXPECT_EQ(state.listFocusRequest(), focusRequest + 1);
    EXPECT_EQ(layer.infoPanel(), nullptr);

    // Opening again shows no checksum.
    InfoPanel* again = open({file});
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->checksum());
    EXPECT_EQ(again->accessoryTitle(QStringLiteral("SHA-256")), QStringLiteral("Calculate SHA-256"));
    state.setInfoFor(std::nullopt);
    FinderTags::shared().forget(tree.path(QStringLiteral("docs")));
}

TEST_F(InfoPanelTest, SeveralItemsShowOnlyTheSizeAndABackdropClickCloses)
{
    TempTree tree(QStringLiteral("a.txt = one\nb.txt = two\nfolder/c.txt = three\n"));
    InfoPanel* panel = open({tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("b.txt")),
                             tree.path(QStringLiteral("folder"))});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->nameText(), QStringLiteral("3 items"));
    EXPECT_EQ(panel->kindText(), QString());
    EXPECT_EQ(panel->rowLabels(), QStringList{QStringLiteral("Size")});
    EXPECT_TRUE(panel->rowValue(QStringLiteral("Size")).endsWith(QStringLiteral("  ·  3 items")));
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("info-panel-several.png"));

    // A click on the card does nothing; one on the dimmed layer closes.
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->cardRect().topLeft() + QPoint(200, 70));
    EXPECT_TRUE(state.infoFor());
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(state.infoFor());
}

TEST_F(InfoPanelTest, FoldersLinksAndMissingItems)
{
    TempTree tree(QStringLiteral("folder/x.txt = x\ntarget.txt = t\nlink -> target.txt\nbroken -> nowhere.txt\n"));
    InfoPanel* folder = open({tree.path(QStringLiteral("folder"))});
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(folder->rowLabels().contains(QStringLiteral("SHA-256")));
    EXPECT_TRUE(folder->rowValue(QStringLiteral("Size")).endsWith(QStringLiteral("  ·  1 items")));

    InfoPanel* link = open({tree.path(QStringLiteral("link"))});
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->rowLabels().count(QStringLiteral("Points to")), 1);
    EXPECT_EQ(link->rowValue(QStringLiteral("Points to")), QStringLiteral("target.txt"));

    InfoPanel* broken = open({tree.path(QStringLiteral("broken"))});
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->rowLabels().count(QStringLiteral("Points to")), 1);
    // The missing target as an absolute path.
    EXPECT_EQ(broken->rowValue(QStringLiteral("Points to")), tree.path(QStringLiteral("nowhere.txt")) + QStringLiteral("  (missing)"));

    InfoPanel* missing = open({tree.path(QStringLiteral("gone.txt"))});
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->rowLabels(), (QStringList{QStringLiteral("Size"), QStringLiteral("Where"),
                                                 QStringLiteral("Permissions"), QStringLiteral("SHA-256")}));
    EXPECT_EQ(missing->rowValue(QStringLiteral("Permissions")), QStringLiteral("  ·  "));
    QTest::mouseClick(button(missing, QStringLiteral("Calculate SHA-256")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return missing->checksum().has_value(); }));
    EXPECT_EQ(missing->rowValue(QStringLiteral("SHA-256")), QStringLiteral("Couldn't read the file"));
    EXPECT_EQ(missing->accessoryTitle(QStringLiteral("SHA-256")), QStringLiteral("Copy Checksum"));
}

TEST_F(InfoPanelTest, LongTextsAreShortenedAndCanBeSelectedWhileEscapeStillCloses)
{
    const QString longName = QString(120, u'n') + QStringLiteral(".txt");
    const QString folderName = QString(150, u'f');
    TempTree tree(folderName + u'/' + longName + QStringLiteral(" = x\n"));
    const QString file = tree.path(folderName + u'/' + longName);
    InfoPanel* panel = open({file});
    ASSERT_NE(panel, nullptr);

    // The enclosing folder in full in the model, shortened in the middle on screen.
    const QString where = Paths::abbreviatingWithTilde(tree.path(folderName));
    EXPECT_EQ(panel->rowValue(QStringLiteral("Where")), where);
    const QString shown = panel->shownValue(QStringLiteral("Where"));
    EXPECT_TRUE(shown.contains(QStringLiteral("…")));
    EXPECT_TRUE(shown.startsWith(where.left(4)));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("fff")));
    // The name ends in an ellipsis on its second line.
    EXPECT_EQ(panel->nameText(), longName);
    bool nameShortened = false;
    for (const QTextEdit* candidate : panel->findChildren<QTextEdit*>())
        nameShortened = nameShortened || (candidate->toPlainText().startsWith(QStringLiteral("nnnn"))
                                          && candidate->toPlainText().endsWith(QStringLiteral("…")));
    EXPECT_TRUE(nameShortened);
    // The card keeps its width and stays inside the window.
    EXPECT_EQ(panel->cardRect().width(), InfoPanel::cardWidth);
    EXPECT_TRUE(panel->rect().contains(panel->cardRect()));
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("info-panel-long.png"));

    // A value's text takes the keyboard on a click; the panel keeps the
    // window's focus, and Escape there still closes.
    ASSERT_TRUE(waitUntil([&] { return panel->hasFocus(); }));
    QTextEdit* text = nullptr;
    for (QTextEdit* candidate : panel->findChildren<QTextEdit*>()) {
        if (candidate->toPlainText() == shown)
            text = candidate;
    }
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(text->hasFocus());
    EXPECT_EQ(focus.value(), FocusTarget::customize());
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(state.infoFor());
}

TEST(InfoPanelText, LongTextsAreShortenedInTheMiddleOrAtTheEnd)
{
    const QFont font = QApplication::font();
    const QString longText = QStringLiteral("start-") + QString(400, u'x') + QStringLiteral("-finish");
    const QString middle = InfoPanel::elided(longText, font, 200, 3, Qt::ElideMiddle);
    EXPECT_TRUE(middle.startsWith(QStringLiteral("start-")));
    EXPECT_TRUE(middle.endsWith(QStringLiteral("-finish")));
    EXPECT_TRUE(middle.contains(QStringLiteral("…")));
    const QString end = InfoPanel::elided(longText, font, 200, 2, Qt::ElideRight);
    EXPECT_TRUE(end.startsWith(QStringLiteral("start-")));
    EXPECT_TRUE(end.endsWith(QStringLiteral("…")));
    EXPECT_LT(end.size(), middle.size());
    EXPECT_EQ(InfoPanel::elided(QStringLiteral("short"), font, 200, 3, Qt::ElideMiddle), QStringLiteral("short"));
}
