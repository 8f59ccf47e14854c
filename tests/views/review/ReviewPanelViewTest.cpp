// The review panel in a window's overlay over real repositories: its card,
// header, lists, commit box, banner, popovers and keys.
#include "views/review/ReviewPanelView.h"

#include "model/review/ReviewPanel.h"
#include "model/review/ReviewPanels.h"
#include "model/window/DialogRequest.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "services/toasts/Toasts.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinCheckbox.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/ReviewText.h"
#include "views/review/DiffRowsView.h"
#include "views/review/DiffText.h"
#include "views/review/ReviewColumns.h"
#include "views/review/ReviewControls.h"
#include "views/review/ReviewLists.h"

#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "PanelViewFixture.h"
#include "SharedState.h"
#include "GitTestRepo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QMenu>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs each test against its own git repository and a real overlay. A test changes files through
// repo, opens the panel through the window's state, and then waits, because git's answers arrive
// later through Git::shared(). That object is shared by the whole process, so what a test leaves
// in it has to be cleared in TearDown.
class ReviewPanelViewTest : public PanelViewFixture {
protected:
    ReviewPanelViewTest() : PanelViewFixture({}, QDir::homePath()) {}

    // Builds a history of two commits before the base class sets up the window. The first commit
    // adds three files and the second changes docs/guide.md alone, so that file's history and the
    // repository's history both hold two commits, and the newest patch contains "+three". Several
    // tests count on these numbers and subjects.
    void SetUp() override
    {
        // The panel's own commits need an identity (the tests' home has none).
        repo.git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test")});
        repo.git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("test@example.com")});
        for (const char* name : {"a.txt", "b.txt", "docs/guide.md"})
            repo.write(QString::fromLatin1(name), QByteArray("one\ntwo\n"));
        repo.commitAll(QStringLiteral("first commit"));
        repo.write(QStringLiteral("docs/guide.md"), "one\nthree\n");
        repo.commitAll(QStringLiteral("Explain the guide"));
        PanelViewFixture::SetUp();
    }

    void TearDown() override
    {
        // The panel is closed while the base fixture's window still stands, so the base teardown
        // starts with no review open.
        state.setReviewing(std::nullopt);
        PanelViewFixture::TearDown();
        // Busy labels live in the shared Git object and would outlast this test. The empty map
        // removes the ones a test set, even if it stopped at a failed assertion before clearing
        // them itself.
        Git::shared().setBusy({});
    }

    // Opens the panel the way the window does, by naming the repository under review in the state,
    // and looks the view up at once, without waiting for events. A missing view is reported with
    // EXPECT because ASSERT can't be used in a function that returns a value. The caller therefore
    // checks for null itself before using the result.
    ReviewPanelView* open()
    {
        state.setReviewing(repo.root());
        auto* view = qobject_cast<ReviewPanelView*>(layer.view(PanelCatalog::review));
        EXPECT_NE(view, nullptr);
        return view;
    }

    ReviewPanelView* view() const { return qobject_cast<ReviewPanelView*>(layer.view(PanelCatalog::review)); }

    // Waits until the status held by the panel, not just the one git would report, meets the
    // condition. A status that hasn't arrived yet counts as not done, so the condition can read
    // its argument freely. A status read earlier can also satisfy it, so the condition must
    // describe something that was not true before the step being waited for.
    bool statusUntil(ReviewPanelView* view, const std::function<bool(const RepoStatus&)>& done)
    {
        // A refresh supersedes the one still running: ask again only now and then.
        QElapsedTimer sinceRefresh;
        sinceRefresh.start();
        Git::shared().refresh(repo.root());
        return waitUntil([&] {
            // The gap gives a running refresh time to finish. Asking again on each pass of the
            // wait would keep replacing the read in progress, and no status might ever arrive.
            // Repeating it at all covers a change on disk that an earlier read missed.
            if (sinceRefresh.elapsed() > 700) {
                Git::shared().refresh(repo.root());
                sinceRefresh.restart();
            }
            const std::optional<RepoStatus> status = view->panel().status();
            return status && done(*status);
        }, 20000);
    }

    // Lets pending layout and painting settle first, then grabs the host and not just the panel,
    // so the picture shows the card in its surroundings.
    void save(const QString& name)
    {
        drainEvents(100);
        saveOverlayArtifact(host.grab().toImage(), name);
    }

    // A merge of a branch that changed a.txt as main did, stopped on the conflict.
    void mergeWithAConflict()
    {
        // The other branch starts from the current commit and both sides then rewrite a.txt, to
        // "theirs" there and to "mine" on main. Neither side can be taken automatically, so the
        // merge has to stop.
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("other")});
        repo.write(QStringLiteral("a.txt"), "theirs\n");
        repo.commitAll(QStringLiteral("theirs"));
        repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        repo.write(QStringLiteral("a.txt"), "mine\n");
        repo.commitAll(QStringLiteral("mine"));
        // git merge exits with an error when it stops on a conflict, which is the outcome wanted
        // here. The repository is left in the middle of the merge with a.txt unmerged.
        repo.git({QStringLiteral("merge"), QStringLiteral("other")}, true);
    }

    // Sends the press and release straight to the target, whether or not it has the keyboard.
    // Tests that depend on focus must set it or check it separately.
    static void key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(target, key, modifiers);
    }

    // A new fixture object, and with it a new repository, is made for each test, so corrupting
    // objects or replacing .git in one test can't affect another.
    GitTestRepo repo;
};

} // namespace

TEST(ReviewPanelPieces, CardTextsAndLabels)
{
    // The card keeps 40 points free on each side until it reaches its largest size, 1100 by 720,
    // and is then centred: (1600 - 1100) / 2 = 250 and (1000 - 720) / 2 = 140. In a 100 by 100
    // view the margins would leave 20 points, so the smallest size, 200 by 200, wins and the card
    // is larger than the view.
    EXPECT_EQ(ReviewPanelView::cardRect(QSize(1000, 700)), QRect(40, 40, 920, 620));
    EXPECT_EQ(ReviewPanelView::cardRect(QSize(1600, 1000)), QRect(250, 140, 1100, 720));
    EXPECT_EQ(ReviewPanelView::cardRect(QSize(100, 100)).size(), QSize(200, 200));

    // A count of zero leaves the bare title, and one commit takes the singular.
    EXPECT_EQ(CountButton::help(QStringLiteral("Pull"), 0), QStringLiteral("Pull"));
    EXPECT_EQ(CountButton::help(QStringLiteral("Pull"), 1), QStringLiteral("Pull (1 commit)"));
    EXPECT_EQ(CountButton::help(QStringLiteral("Push"), 3), QStringLiteral("Push (3 commits)"));

    RepoStatus status;
    // A status with nothing in it still gives one text. The ahead and behind arrows are left out
    // at zero, not shown as "↑0".
    EXPECT_EQ(BranchButton::texts(status), QStringList{QStringLiteral("· no changes")});
    status.ahead = 2;
    status.behind = 1;
    status.files = {{QStringLiteral("a"), RepoStatus::Change::modified, false, true},
                    {QStringLiteral("b"), RepoStatus::Change::conflicted, false, true},
                    {QStringLiteral("c"), RepoStatus::Change::conflicted, false, true}};
    // The changed count takes in conflicted files too: one modified and two conflicted make 3.
    EXPECT_EQ(BranchButton::texts(status), (QStringList{QStringLiteral("↑2"), QStringLiteral("↓1"), QStringLiteral("· 3 changed")}));

    status.operation = QStringLiteral("Cherry-picking");
    EXPECT_EQ(OperationBanner::message(status),
              QStringLiteral("Cherry-picking — 2 files in conflict. Right-click one to pick a side, or edit it and mark it resolved."));
    // The banner counts conflicted files, not all files. Removing "c" leaves one conflict and the
    // singular wording. Removing "b" further down leaves just the modified "a", so the message
    // turns to finishing although a file is still listed.
    status.files.removeLast();
    status.operation = QStringLiteral("Merging");
    EXPECT_EQ(OperationBanner::message(status),
              QStringLiteral("Merging — 1 file in conflict. Right-click one to pick a side, or edit it and mark it resolved."));
    status.files.removeLast();
    status.operation = QStringLiteral("Rebasing");
    EXPECT_EQ(OperationBanner::message(status), QStringLiteral("Rebasing — no conflicts left. Continue to finish."));

    const QList<GitBranch> branches = {{QStringLiteral("main"), true, std::nullopt, std::nullopt},
                                       {QStringLiteral("Feature/Login"), false, std::nullopt, std::nullopt},
                                       {QStringLiteral("fix"), false, std::nullopt, std::nullopt},
                                       {QStringLiteral("old-feat"), false, std::nullopt, std::nullopt}};
    const auto names = [](const QList<GitBranch>& list) {
        QStringList result;
        for (const GitBranch& branch : list)
            result.append(branch.name);
        return result;
    };
    // The filter is trimmed and compared without regard to case, and it may match anywhere in the
    // name: "  FEAT \t" becomes "feat", found at the start of "Feature/Login" and at the end of
    // "old-feat". The order of the list is kept.
    EXPECT_EQ(names(BranchList::shown(branches, QStringLiteral("  FEAT \t"))),
              (QStringList{QStringLiteral("Feature/Login"), QStringLiteral("old-feat")}));
    // A filter of blanks is empty once trimmed, so it hides nothing.
    EXPECT_EQ(BranchList::shown(branches, QStringLiteral("   ")).size(), 4);

    // git writes an untracked folder with a trailing slash. The slash is dropped before the path
    // is split, otherwise the name would come out empty and the folder as "src/app".
    EXPECT_EQ(ChangedFileRow::name(QStringLiteral("src/app/")), QStringLiteral("app"));
    EXPECT_EQ(ChangedFileRow::folder(QStringLiteral("src/app/")), QStringLiteral("src"));
    EXPECT_EQ(ChangedFileRow::folder(QStringLiteral("top.txt")), QString());
    // With both flags set, the file has staged changes and further ones that aren't staged, so the
    // box offers to stage the rest.
    EXPECT_EQ(ChangedFileRow::stageHelp({QStringLiteral("a"), RepoStatus::Change::modified, true, true}),
              QStringLiteral("Partly staged: check to stage the rest"));
    EXPECT_EQ(ChangedFileRow::letter(RepoStatus::Change::conflicted), QStringLiteral("!"));
    EXPECT_EQ(ChangedFileRow::changeHelp(RepoStatus::Change::untracked), QStringLiteral("New, not yet tracked by git"));
}

// One session from a clean repository to a commit and back. The steps build on each other: the
// files written here are staged, the staged files are committed, and the list must be empty again
// at the end.
TEST_F(ReviewPanelViewTest, ReviewStageAndCommitFromTheWindow)
{
    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->cardRect(), QRect(40, 40, 920, 620));
    // Nothing changed yet.
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.isEmpty(); }));
    EXPECT_TRUE(panel->fileList()->showsEmptyNotice());
    EXPECT_TRUE(panel->diffPane()->diffText()->showsEmptyMessage());
    EXPECT_EQ(panel->diffPane()->headerText(), QString());
    EXPECT_FALSE(panel->commitBox()->stageButton()->isEnabled());
    // The panel takes the keyboard.
    ASSERT_TRUE(waitUntil([&] { return panel->hasFocus() && focus.value() == FocusTarget::customize(); }));

    // docs already holds a tracked file, so git lists the new file by its own path and not as the
    // folder "docs/". The space in its name checks that the path comes through whole.
    repo.write(QStringLiteral("a.txt"), "one\nchanged\n");
    repo.write(QStringLiteral("docs/new notes.md"), "fresh\n");
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.size() == 2; }));
    EXPECT_FALSE(panel->fileList()->showsEmptyNotice());
    // The first file is chosen without a click. The list has a.txt before docs/new notes.md, and
    // the indexes 0 and 1 used further down rely on that order.
    EXPECT_EQ(panel->diffPane()->headerText(), QStringLiteral("a.txt"));
    ASSERT_TRUE(waitUntil([&] { return panel->diffPane()->diffText()->rowsView()->text().contains(u"+changed"); }, 20000));
    EXPECT_EQ(panel->footer(), ReviewPanelView::footerText(false));
    save(QStringLiteral("review-changes.png"));

    // ↓ shows the second file; Space stages it; Backspace asks before discarding.
    key(panel, Qt::Key_Down);
    // The header follows the selection at once, so it is checked without waiting. The diff below
    // it is read in the background.
    EXPECT_EQ(panel->diffPane()->headerText(), QStringLiteral("docs/new notes.md"));
    key(panel, Qt::Key_Space);
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files[1].isStaged; }));
    EXPECT_EQ(panel->commitBox()->commitButton()->text(), QStringLiteral("Commit 1"));
    EXPECT_FALSE(panel->commitBox()->commitButton()->isEnabled()); // no message yet
    key(panel, Qt::Key_Backspace, Qt::ControlModifier); // the window's trash key reaches the panel
    ASSERT_TRUE(waitUntil([&] { return state.dialog() != nullptr; }, 20000));
    // The question names the file without its folder, so "docs/" is absent.
    EXPECT_EQ(state.dialog()->title, QStringLiteral("Discard changes to “new notes.md”?"));
    state.dialog()->answer(0, {});
    ASSERT_TRUE(waitUntil([&] { return state.dialog() == nullptr; }));

    // A click on a file's box stages it; the letter a stages the rest.
    QListView* list = panel->fileList();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    // visualRect gives the row in the viewport's coordinates, so the click has to go to the
    // viewport and not to the list. It must land on the box's own rectangle within the row, since
    // that is what stages the file.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ChangedFileRow::boxRect(first).center());
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files[0].isStaged; }));
    // Both files are staged by now, so the button offers the opposite action.
    EXPECT_EQ(panel->commitBox()->stageButton()->text(), QStringLiteral("Unstage All"));

    // Return goes to the message; typing there is text, Ctrl+Return commits.
    panel->setFocus();
    key(panel, Qt::Key_Return);
    ASSERT_TRUE(panel->commitBox()->field()->hasFocus());
    // The text contains spaces on purpose: Space stages a file when the panel gets it, but has to
    // be plain text while the field has the keyboard.
    QTest::keyClicks(panel->commitBox()->field(), QStringLiteral("Change a and add notes"));
    EXPECT_EQ(panel->panel().message(), QStringLiteral("Change a and add notes"));
    EXPECT_TRUE(panel->commitBox()->commitButton()->isEnabled());
    save(QStringLiteral("review-commit-box.png"));
    key(panel->commitBox()->field(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !Toasts::shared().items().isEmpty(); }, 20000));
    EXPECT_EQ(Toasts::shared().items().constLast().message, QStringLiteral("Committed"));
    // The message is dropped once the commit has succeeded, which the toast above has already
    // confirmed. git itself is then asked for the newest subject, so the test doesn't rest on the
    // panel's word alone.
    EXPECT_EQ(panel->panel().message(), QString());
    EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}),
              QStringLiteral("Change a and add notes\n"));
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.isEmpty(); }));

    // Escape closes the panel and the file list gets the keyboard back.
    const int requests = state.listFocusRequest();
    panel->setFocus();
    key(panel, Qt::Key_Escape);
    EXPECT_EQ(state.reviewing(), std::nullopt);
    // Closing asks for the list's focus exactly once. The counter is compared with its value
    // before Escape, because opening and earlier steps may have raised it too.
    EXPECT_EQ(state.listFocusRequest(), requests + 1);
    // The next opening starts afresh.
    ReviewPanelView* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->panel().mode(), ReviewPanel::Mode::changes);
    EXPECT_EQ(again->panel().message(), QString());
}

// The panel takes the keyboard a moment after it opens; a field inside it
// that has the keyboard by then keeps it (Backspace there edits the message
// and never asks to discard the selected file's changes).
TEST_F(ReviewPanelViewTest, TheMessageFieldKeepsAKeyboardItHadBeforeThePanelClaimedIt)
{
    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    // Runs the events queued by opening without waiting out the focus delay, so the field gets the
    // keyboard before the panel claims it.
    drainEvents(0);
    panel->commitBox()->field()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(panel->commitBox()->field()->hasFocus());
    // Four times the delay leaves ample room for the panel's late claim to have run. With a
    // shorter wait the check below could pass just because the claim was still to come.
    drainEvents(4 * ReviewPanelView::focusDelayMs);
    EXPECT_TRUE(panel->commitBox()->field()->hasFocus());
    EXPECT_TRUE(panel->panel().isMessageFocused());
}

// The message field's outline: a line 1 wide along the inside of its shape,
// the border colour until the field has the keyboard, the accent colour
// while it has it.
TEST_F(ReviewPanelViewTest, TheMessageFieldDrawsItsOutline)
{
    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    CommitMessageField* field = panel->commitBox()->field();
    // The panel's delayed claim has to be over first, so that the field starts without the
    // keyboard and no later claim disturbs the focus changes below.
    ASSERT_TRUE(waitUntil([&] { return panel->hasFocus(); }));
    // Works out the colour seen when a possibly translucent colour is painted over an opaque one:
    // each channel is top * a + bottom * (1 - a). White at half opacity over black gives 0.5 in
    // each channel. Comparing with the theme colour directly would fail for a translucent line.
    const auto over = [](const QColor& top, const QColor& bottom) {
        const float a = top.alphaF();
        return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                                top.blueF() * a + bottom.blueF() * (1 - a));
    };
    // Grabs the field as drawn and compares the middle pixel of all four edges with the line
    // colour blended over the fill beside it. The fill is read from the image three pixels further
    // in, so the check needs no knowledge of the field's background. Edge middles keep clear of
    // the corners of the shape.
    const auto outlined = [&](const QColor& line) {
        drainEvents(50);
        const QImage image = field->grab().toImage();
        const int w = image.width();
        const int h = image.height();
        // The middle of each edge, and a point of the fill just inside it.
        const QList<std::pair<QPoint, QPoint>> edges = {{{w / 2, 0}, {w / 2, 3}},
                                                        {{w / 2, h - 1}, {w / 2, h - 4}},
                                                        {{0, h / 2}, {3, h / 2}},
                                                        {{w - 1, h / 2}, {w - 4, h / 2}}};
        for (const auto& [edge, inside] : edges) {
            const QColor fill = image.pixelColor(inside);
            const QColor expected = over(line, fill);
            const QColor drawn = image.pixelColor(edge);
            const int off = std::max({std::abs(drawn.red() - expected.red()), std::abs(drawn.green() - expected.green()),
                                      std::abs(drawn.blue() - expected.blue())});
            // A difference of up to 3 per channel allows for rounding in the blending. The second
            // condition is needed for faint lines: a line colour that barely changes the fill
            // would pass the tolerance even if nothing had been drawn, so the edge must also
            // differ from the fill.
            if (off > 3 || fill == drawn) {
                ADD_FAILURE() << "at " << edge.x() << ',' << edge.y() << ": " << drawn.name().toStdString() << ", not "
                              << expected.name().toStdString() << " over " << fill.name().toStdString();
                return false;
            }
        }
        return true;
    };
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(outlined(Theme::border));
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    EXPECT_TRUE(outlined(Theme::accent));
    QTest::keyClicks(field, QStringLiteral("Message"));
    save(QStringLiteral("review-message-field-focused.png"));
    panel->setFocus();
    ASSERT_TRUE(waitUntil([&] { return !field->hasFocus(); }));
    EXPECT_TRUE(outlined(Theme::border));
}

TEST_F(ReviewPanelViewTest, HistoryOfOneFileAndOfTheRepository)
{
    // The starting point is put in the state before the panel opens, so the panel comes up in
    // history mode and limited to this file.
    state.setReviewStart(ReviewStart::history(QStringLiteral("docs/guide.md")));
    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->panel().commits().size() == 2; }, 20000));
    EXPECT_FALSE(panel->commitList()->fileHeader()->isHidden());
    EXPECT_EQ(panel->footer(), ReviewPanelView::footerText(true));
    ASSERT_TRUE(waitUntil([&] { return panel->commitView()->diffText()->rowsView()->text().contains(u"+three"); }, 20000));
    save(QStringLiteral("review-history.png"));

    // The header's close button shows the whole repository's history.
    for (QAbstractButton* button : panel->commitList()->fileHeader()->findChildren<QAbstractButton*>())
        if (button->toolTip() == QLatin1String("Show the whole repository's history"))
            QTest::mouseClick(button, Qt::LeftButton);
    // The path tells the two histories apart here. The number of commits can't, since both of the
    // repository's commits touch this file. If the loop found no button with that tooltip, this
    // check fails.
    EXPECT_EQ(panel->panel().historyPath(), std::nullopt);
    EXPECT_TRUE(panel->commitList()->fileHeader()->isHidden());

    // A click on a row chooses its commit; the arrows move the choice.
    QListView* list = panel->commitList()->list();
    // The list is filled again after the file limit is lifted, so the row to click may not be
    // there yet.
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 2; }));
    // Rows run from newest to oldest: row 1 is "first commit", and the Up key below moves to row
    // 0, "Explain the guide".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(panel->panel().shownCommit()->subject, QStringLiteral("first commit"));
    panel->setFocus();
    key(panel, Qt::Key_Up);
    EXPECT_EQ(panel->panel().shownCommit()->subject, QStringLiteral("Explain the guide"));

    // The mode switch goes back to Changes.
    QTest::mouseClick(panel->modePicker(), Qt::LeftButton, {}, panel->modePicker()->segments()[0].center());
    EXPECT_EQ(panel->panel().mode(), ReviewPanel::Mode::changes);
    EXPECT_EQ(panel->footer(), ReviewPanelView::footerText(false));
}

// What git could not read shows its reason where the commits or the patch
// would be, not an empty history.
TEST_F(ReviewPanelViewTest, AHistoryGitCannotReadShowsWhy)
{
    // Damages just the file contents that the newest commit introduced. The commits themselves
    // stay readable, so the list still shows both and the failure is confined to one patch. The
    // returned object id is needed because the expected message names it.
    const QString blob = repo.corruptObject(QStringLiteral("HEAD:docs/guide.md")); // the newest commit's patch
    state.setReviewStart(ReviewStart::history());
    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->panel().commits().size() == 2; }, 20000));
    DiffText* patch = panel->commitView()->diffText();
    ASSERT_TRUE(waitUntil([&] { return patch->emptyMessage() == QStringLiteral("unable to read ") + blob; }, 20000))
        << patch->emptyMessage().toStdString();
    EXPECT_TRUE(patch->showsEmptyMessage());
    save(QStringLiteral("review-history-unreadable-patch.png"));
    // Another commit's patch shows, and the message with it.
    panel->setFocus();
    // The older commit holds an earlier version of the guide under a different object id, so its
    // patch can still be read. It adds the files, hence "+one".
    key(panel, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return patch->rowsView()->text().contains(u"+one"); }, 20000));
    // The message is checked while rows are shown, when it isn't visible. This proves that the
    // earlier error was put back to the ordinary text and can't turn up again later.
    EXPECT_EQ(patch->emptyMessage(), QStringLiteral("Select a commit to see what it changed"));

    state.setReviewing(std::nullopt);
    // This time the newest commit object itself is damaged. git can't walk the history from there,
    // so the whole list fails and not just one patch.
    repo.corruptObject(QStringLiteral("HEAD"));
    panel = open();
    ASSERT_NE(panel, nullptr);
    panel->panel().setMode(ReviewPanel::Mode::history);
    ASSERT_TRUE(waitUntil([&] { return panel->panel().historyError().has_value(); }, 20000));
    EXPECT_TRUE(panel->commitList()->showsEmptyNotice());
    EXPECT_TRUE(panel->commitList()->emptyNotice().contains(u"is corrupt"))
        << panel->commitList()->emptyNotice().toStdString();
    save(QStringLiteral("review-history-unreadable.png"));
}

// A changed file whose diff git can't read shows git's reason where the diff
// would be; a repository git can't read shows its reason in place of
// "Nothing changed since the last commit", never that notice.
TEST_F(ReviewPanelViewTest, AStatusOrADiffGitCannotReadShowsWhy)
{
    repo.write(QStringLiteral("docs/guide.md"), "one\nfour\n");
    // The leading colon names the version in the index, which is what a plain diff compares the
    // file with. The status can still tell that the file changed from the index entry, so the file
    // is listed and only reading its diff fails.
    const QString blob = repo.corruptObject(QStringLiteral(":docs/guide.md"));
    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& status) { return status.files.size() == 1; }));
    DiffText* diff = panel->diffPane()->diffText();
    ASSERT_TRUE(waitUntil([&] { return diff->emptyMessage() == QStringLiteral("unable to read ") + blob; }, 20000))
        << diff->emptyMessage().toStdString();
    EXPECT_TRUE(diff->showsEmptyMessage());
    save(QStringLiteral("review-unreadable-diff.png"));

    // These seven bytes are fewer than an index's header takes, so git refuses the file before
    // reading any entry.
    repo.write(QStringLiteral(".git/index"), "garbage");
    // A single refresh is asked for directly. statusUntil would not help here: the failed read
    // brings no new status, and the last good one stays available, so a condition on it would
    // judge old data.
    Git::shared().refresh(repo.root());
    const QString why = QStringLiteral(".git/index: index file smaller than expected");
    ASSERT_TRUE(waitUntil([&] { return panel->fileList()->failureNotice() == why; }, 20000))
        << panel->fileList()->failureNotice().toStdString();
    EXPECT_FALSE(panel->fileList()->showsEmptyNotice());
    // Although the last good status is kept, its file must not be listed under the failure notice.
    EXPECT_EQ(panel->fileList()->rows()->rowCount(), 0);
    // The pane keeps the last good status (its badges and chip).
    EXPECT_TRUE(Git::shared().status(repo.root()).has_value());
    save(QStringLiteral("review-unreadable-status.png"));
}

// A reason with words wider than the narrow commit column (a SHA-256 object
// id, its path) wraps whole inside the column's margins, those words too.
TEST_F(ReviewPanelViewTest, AReasonWiderThanTheCommitColumnWrapsWhole)
{
    // A repository's object format is fixed when it is created, so .git is removed and made anew.
    // That also removes the identity set in SetUp, which is no loss here because the panel makes
    // no commit in this test.
    ASSERT_TRUE(QDir(repo.path(QStringLiteral(".git"))).removeRecursively());
    repo.git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--object-format=sha256"),
              QStringLiteral("-b"), QStringLiteral("main")});
    repo.commitAll(QStringLiteral("first commit"));
    const QString id = repo.corruptObject(QStringLiteral("HEAD"));
    // A SHA-256 id is 256 bits written as 64 hex digits. It has no space to break at, which makes
    // it the overlong word this test needs.
    ASSERT_EQ(id.size(), 64);
    state.setReviewStart(ReviewStart::history());
    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->panel().historyError().has_value(); }, 20000));
    ASSERT_TRUE(panel->commitList()->emptyNotice().contains(id)) << panel->commitList()->emptyNotice().toStdString();
    save(QStringLiteral("review-history-unreadable-sha256.png"));
    const QString reason = panel->commitList()->emptyNotice();
    const QStringList lines = panel->commitList()->emptyNoticeLines();
    // Wrapping may drop a space at a line's end or break inside a word, so spaces are left out on
    // both sides. All other characters must appear once and in order, which shows that nothing was
    // cut off or elided.
    EXPECT_EQ(lines.join(QString()).remove(u' '), QString(reason).remove(u' ')) << lines.join(u'|').toStdString();
    // The widths mean something only when measured in the notice's own font, one size below the
    // theme's. The 24 taken off the column's width below is the two side margins together.
    const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), panel->commitList()->width() - 24) << line.toStdString();
}

TEST_F(ReviewPanelViewTest, BranchesStashesAndTheBusyHeader)
{
    // The new branch points at the current commit, so switching to it changes no file and can't be
    // refused.
    repo.git({QStringLiteral("branch"), QStringLiteral("feature/login")});
    state.setReviewStart(ReviewStart::branches());
    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus&) { return true; }));
    // The branch list opens once the button shows, and lists the branches.
    ASSERT_TRUE(waitUntil([&] { return panel->branchButton()->list() && panel->branchButton()->list()->branches().size() == 2; },
                          20000));
    EXPECT_TRUE(panel->branchButton()->popover()->isPresented());
    save(QStringLiteral("review-branches.png"));
    // Return with an empty filter switches to the first branch that is not current.
    panel->branchButton()->list()->submit();
    EXPECT_FALSE(panel->panel().branchesOpen());
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.branch == QLatin1String("feature/login"); }));

    // The busy label disables the git buttons and shows beside the branch.
    ASSERT_TRUE(waitUntil([&] { return !Git::shared().busy().contains(repo.root()); }, 20000));
    // setBusy replaces the whole map, keyed by repository root. That is why the branch switch had
    // to finish first: its own label would otherwise be overwritten, or would change this one. The
    // checks that follow don't wait, so the header has to update during the call.
    Git::shared().setBusy({{repo.root(), QStringLiteral("Fetching…")}});
    EXPECT_EQ(panel->busyText(), QStringLiteral("Fetching…"));
    EXPECT_FALSE(panel->fetchButton()->isEnabled());
    EXPECT_FALSE(panel->moreButton()->isEnabled());
    EXPECT_TRUE(panel->closeButton()->isEnabled());
    Git::shared().setBusy({});
    EXPECT_EQ(panel->busyText(), QString());

    // Stash, then apply it from the "Stashes and More" menu.
    repo.write(QStringLiteral("a.txt"), "stashed\n");
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.size() == 1; }));
    // The waits below take any toast as the sign that the work is done. One left from the branch
    // switch would end them too early.
    SharedState::dismissToasts();
    QTest::mouseClick(panel->moreButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->moreButton()->isActive());
    ASSERT_TRUE(panel->morePopover()->panel());
    // Searches the menu as it is at the moment of the call and gives null when no row has the
    // title. Rows are looked up again after the menu is reopened, and no pointer is kept from the
    // first opening.
    auto rowTitled = [&](const QString& title) -> PopupRow* {
        for (PopupRow* row : panel->morePopover()->panel()->findChildren<PopupRow*>())
            if (row->title() == title)
                return row;
        return nullptr;
    };
    ASSERT_NE(rowTitled(QStringLiteral("Stash Changes")), nullptr);
    EXPECT_TRUE(rowTitled(QStringLiteral("Stash Changes"))->isEnabled());
    rowTitled(QStringLiteral("Stash Changes"))->click();
    // The menu closes at the click, while stashing goes on in the background and reports with a
    // toast.
    EXPECT_FALSE(panel->panel().moreOpen());
    ASSERT_TRUE(waitUntil([&] { return !Toasts::shared().items().isEmpty(); }, 20000));
    EXPECT_EQ(Toasts::shared().items().constLast().message, QStringLiteral("Changes stashed"));
    SharedState::dismissToasts();
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.isEmpty(); }));

    QTest::mouseClick(panel->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(panel->morePopover()->panel());
    auto* menu = panel->morePopover()->panel()->findChild<MoreMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitUntil([&] { return menu->stashes().size() == 1; }, 20000));
    // The stash put the files back to the last commit, so there is nothing left to stash and the
    // row is disabled.
    EXPECT_FALSE(rowTitled(QStringLiteral("Stash Changes"))->isEnabled());
    save(QStringLiteral("review-stashes.png"));
    PopupRow* stashRow = rowTitled(menu->stashes().constFirst().message);
    ASSERT_NE(stashRow, nullptr);
    stashRow->click();
    ASSERT_TRUE(waitUntil([&] { return !Toasts::shared().items().isEmpty(); }, 20000));
    EXPECT_EQ(Toasts::shared().items().constLast().message, QStringLiteral("Stash applied and removed"));
    // The stashed edit of a.txt is back in the working tree, so one changed file is listed again.
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.files.size() == 1; }));
}

TEST_F(ReviewPanelViewTest, AMergeInProgressShowsTheBanner)
{
    // The merge is already stopped when the panel opens, so the banner must come from the first
    // status read and not from an action in the panel.
    mergeWithAConflict();

    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.operation.has_value(); }));
    EXPECT_FALSE(panel->banner()->isHidden());
    EXPECT_EQ(panel->banner()->text(),
              QStringLiteral("Merging — 1 file in conflict. Right-click one to pick a side, or edit it and mark it resolved."));
    // Finishing needs all conflicts settled, but giving up the merge is possible at any time.
    EXPECT_FALSE(panel->banner()->continueButton()->isEnabled());
    EXPECT_TRUE(panel->banner()->abortButton()->isEnabled());
    save(QStringLiteral("review-merge-banner.png"));

    // The conflicted file's menu settles it.
    std::unique_ptr<QMenu> menu(panel->fileList()->menuFor(0));
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Use My Version"), QStringLiteral("Use Their Version"),
                                   QStringLiteral("Mark as Resolved"), QStringLiteral("-"),
                                   QStringLiteral("History of This File"), QStringLiteral("Open"), QStringLiteral("Show in Tollin")}));
    // Position 0 is "Use My Version", as the list above confirms. Settling the one conflict leaves
    // the merge itself in progress, so the banner stays and its Continue button becomes available.
    menu->actions()[0]->trigger();
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return OperationBanner::conflictCount(s) == 0; }));
    EXPECT_TRUE(panel->banner()->continueButton()->isEnabled());
    // A status read while the resolution still runs can already show the
    // conflict gone; Continue waits for the repository to be free (a click
    // before that is told "Still resolving…").
    ASSERT_TRUE(waitUntil([] { return Git::shared().busy().isEmpty(); }, 20000));
    QTest::mouseClick(panel->banner()->continueButton(), Qt::LeftButton);
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return !s.operation; }));
    EXPECT_TRUE(panel->banner()->isHidden());
}

// git's reason for refusing a commit stands on its own lines, at most
// three, and goes once a commit is made, here the one that ends the merge.
TEST_F(ReviewPanelViewTest, ARefusedCommitShowsWhyUntilTheNextCommit)
{
    mergeWithAConflict();
    // The conflicted a.txt can't supply anything to commit. The staged b.txt does, so the Commit
    // button is enabled and git, not the panel, is the one to refuse.
    repo.write(QStringLiteral("b.txt"), "staged\n");
    repo.git({QStringLiteral("add"), QStringLiteral("b.txt")});

    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.operation && s.files.size() == 2; }));
    panel->panel().setMessage(QStringLiteral("Try"));
    ASSERT_TRUE(panel->commitBox()->commitButton()->isEnabled());
    QTest::mouseClick(panel->commitBox()->commitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel->panel().commitError().has_value(); }, 20000));
    drainEvents(50);
    ReviewText* error = panel->commitBox()->errorLine();
    ASSERT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Committing is not possible because you have unmerged files.\n")))
        << error->text().toStdString();
    const QStringList lines = error->shownLines(error->width());
    // The error line shows at most three lines at its width, and git's closing sentence must be
    // the third, so the limit can't simply cut off the end of the reason.
    ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Exiting because"))) << lines.join(u'|').toStdString();
    // The line must also be tall enough for the three lines it lays out, or the last one would be
    // clipped.
    EXPECT_GE(error->height(), int(3 * QFontMetricsF(error->textFont()).lineSpacing()));
    save(QStringLiteral("review-commit-refused.png"));

    // Takes main's version of a.txt and marks it resolved with git directly, not through the
    // panel. The refusal therefore has to be still on show afterwards, until a commit is made.
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--ours"), QStringLiteral("a.txt")});
    repo.git({QStringLiteral("add"), QStringLiteral("a.txt")});
    ASSERT_TRUE(statusUntil(panel, [](const RepoStatus& s) { return s.operation && OperationBanner::conflictCount(s) == 0; }));
    ASSERT_TRUE(waitUntil([] { return Git::shared().busy().isEmpty(); }, 20000));
    ASSERT_TRUE(panel->panel().commitError().has_value());
    QTest::mouseClick(panel->banner()->continueButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !panel->panel().commitError().has_value(); }, 20000));
    EXPECT_TRUE(error->isHidden());
    // The format lists the parents' ids with a space between them. Two parts mean two parents, so
    // Continue made a real merge commit.
    EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%P")}).split(u' ').size(), 2);
}

TEST_F(ReviewPanelViewTest, ClicksOnTheCardKeepItOpenAndTheBackdropClosesIt)
{
    ReviewPanelView* panel = open();
    ASSERT_NE(panel, nullptr);
    const QRect card = panel->cardRect();
    // Five points above the card's lower edge, still inside the card. The click goes to the panel,
    // which also covers the backdrop, so the panel must tell the two apart by position.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(card.center().x(), card.bottom() - 5)); // the footer
    EXPECT_EQ(state.reviewing(), repo.root());
    // The card begins at (40, 40), so this point lies on the backdrop.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(state.reviewing(), std::nullopt);
}
