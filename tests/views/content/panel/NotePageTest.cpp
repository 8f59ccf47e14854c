#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/PreviewFind.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/notes/RemoteContent.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"
#include "support/concurrency/ThreadPools.h"
#include "views/content/panel/MentionedIn.h"
#include "views/content/panel/ModeSwitch.h"
#include "views/content/panel/NoteChip.h"
#include "views/content/panel/PreviewContent.h"
#include "views/content/panel/PreviewFindBar.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/content/panel/RemoteBlockedBar.h"
#include "views/content/panel/TextPreview.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/fields/TextFindBar.h"
#include "views/notes/EditorTextView.h"
#include "views/notes/MarkdownView.h"
#include "views/notes/NoteEditor.h"
#include "views/notes/PageScript.h"
#include "views/notes/TextEditorView.h"
#include "views/tasks/TaskRow.h"

#include "EventLoop.h"
#include "ManualDelay.h"
#include "PaneTestSupport.h"
#include "TestFiles.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroTask>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

bool writeNote(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readNote(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariant evaluateIn(MarkdownView& view, const QString& script)
{
    std::optional<QVariant> result;
    bool done = false;
    [](QPointer<QWebEnginePage> page, QString script, std::optional<QVariant>& result, bool& done) -> QCoro::Task<void> {
        auto task = PageScript::evaluate(page, script, PageScript::programWorld);
        result = co_await task;
        done = true;
    }(view.webView()->page(), script, result, done);
    waitUntil([&] { return done; }, 10000);
    return result.value_or(QVariant());
}

// Clicks the element of the page as a person would: the mouse at its centre.
void clickIn(MarkdownView& view, const QString& selector)
{
    const QVariantList box = evaluateIn(view, QStringLiteral("(() => { const e = document.querySelector(") +
                                                  PageScript::literal(selector) +
                                                  QStringLiteral("); const r = e.getBoundingClientRect(); "
                                                                 "return [r.left + r.width / 2, r.top + r.height / 2]; })()"))
                                 .toList();
    ASSERT_EQ(box.size(), 2) << selector.toStdString();
    QWidget* target = view.webView()->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(int(box[0].toDouble()), int(box[1].toDouble())));
    drainEvents(300);
}

} // namespace

// A vault with notes previewed in a real window's panel.
class NotePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loaded(*pane()));
        window.undoManager = &undo;
        host.resize(900, 700);
        window.nsWindow = &host;
        Windows::registerWindow(&window);
        panel = new PreviewPanel(window, &host);
        panel->setGeometry(0, 0, 900, 700);
        host.show();
        RemoteContent::shared().setAllowed(false);
        RemoteContent::shared().setAllowedNotes({});
    }
    TabState::Pane pane() const { return window.activeTab()->activePane(); }
    QString path(const QString& name) const { return tree.path(name); }
    void select(const QString& name)
    {
        pane()->setSelection({path(name)});
        pane()->setCursor(path(name));
    }
    // The rendered page of the previewed note, once ready.
    MarkdownView* page()
    {
        MarkdownView* view = nullptr;
        waitUntil([&] {
            view = panel->content() ? qobject_cast<MarkdownView*>(panel->content()->documentView()) : nullptr;
            return view && view->isLoaded();
        }, 20000);
        drainEvents(300);
        return view;
    }

    TempTree tree{QStringLiteral("Vault/\nVault/.obsidian/\nVault/Plan.md = # Plan\nVault/Other.md = other\n")};
    WindowState window{tree.path(QStringLiteral("Vault"))};
    UndoManager undo;
    QWidget host;
    PreviewPanel* panel = nullptr;
};

TEST_F(NotePageTest, TicksATaskFromThePageOnlyWhileTheLineHoldsIt)
{
    const QString note = path(QStringLiteral("Vault/Plan.md"));
    ASSERT_TRUE(writeNote(note, "# Plan\n\n- [ ] call the printer\n- [ ] write\n"));
    pane()->load({}, false);
    ASSERT_TRUE(loaded(*pane()));
    select(QStringLiteral("Vault/Plan.md"));
    MarkdownView* view = page();
    ASSERT_NE(view, nullptr);

    clickIn(*view, QStringLiteral("a.task-box"));
    ASSERT_TRUE(waitUntil([&] { return readNote(note) == "# Plan\n\n- [x] call the printer\n- [ ] write\n"; }))
        << readNote(note).toStdString();

    // The file changed under the page: line 4 now holds another task, which stays as it is.
    ASSERT_TRUE(writeNote(note, "# Plan\n\n- [x] call the printer\n- [ ] something else\n"));
    panel->content()->toggleTask(4);
    EXPECT_EQ(readNote(note), QByteArray("# Plan\n\n- [x] call the printer\n- [ ] something else\n"));
    // A line that is no task: nothing.
    panel->content()->toggleTask(1);
    EXPECT_EQ(window.dialog(), nullptr);
}

TEST_F(NotePageTest, TheNextNoteShowsInTheSamePageWithItsOwnActions)
{
    const QString plan = path(QStringLiteral("Vault/Plan.md"));
    const QString other = path(QStringLiteral("Vault/Other.md"));
    ASSERT_TRUE(writeNote(plan, "# Plan\n\nfirst note only\n"));
    ASSERT_TRUE(writeNote(other, "# Other\n\n- [ ] other task\n"));
    ASSERT_TRUE(writeNote(path(QStringLiteral("Vault/list.txt")), "plain text\n"));
    pane()->load({}, false);
    ASSERT_TRUE(loaded(*pane()));
    select(QStringLiteral("Vault/Plan.md"));
    MarkdownView* first = page();
    ASSERT_NE(first, nullptr);
    const QPointer<MarkdownView> kept(first);

    // A text file between the notes: the page waits hidden, the text shows.
    select(QStringLiteral("Vault/list.txt"));
    ASSERT_TRUE(waitUntil([&] { return panel->content() && qobject_cast<TextPreview*>(panel->content()->documentView()); }));
    ASSERT_FALSE(kept.isNull());
    EXPECT_FALSE(kept->isVisible());

    select(QStringLiteral("Vault/Other.md"));
    MarkdownView* second = page();
    ASSERT_EQ(second, kept.data());
    EXPECT_EQ(evaluateIn(*second, QStringLiteral("document.querySelector('h1').id")).toString(), QStringLiteral("other"));
    EXPECT_FALSE(evaluateIn(*second, QStringLiteral("document.body.innerText.includes('first note only')")).toBool());
    // Its task box ticks the note shown now.
    clickIn(*second, QStringLiteral("a.task-box"));
    ASSERT_TRUE(waitUntil([&] { return readNote(other).startsWith("# Other\n\n- [x] other task"); }))
        << readNote(other).toStdString();
    EXPECT_EQ(readNote(plan), QByteArray("# Plan\n\nfirst note only\n"));

    // A hidden panel keeps no page.
    panel->hide();
    drainEvents(100);
    EXPECT_TRUE(kept.isNull());
}

TEST_F(NotePageTest, LinksRevealFilesAndWikilinksOpenOrCreateNotesInTheVault)
{
    const QString note = path(QStringLiteral("Vault/Plan.md"));
    ASSERT_TRUE(writeNote(note, "[other](Other.md) [gone](Gone.md) [[Other]] [[New idea]] [[../../Escape]]\n"));
    select(QStringLiteral("Vault/Plan.md"));
    MarkdownView* view = page();
    ASSERT_NE(view, nullptr);

    clickIn(*view, QStringLiteral("a[href$='Other.md']"));
    ASSERT_TRUE(waitUntil([&] { return pane()->selection() == QSet<QString>{path(QStringLiteral("Vault/Other.md"))}; }));

    // A missing file only beeps: the selection stays.
    PreviewContent::open(window, path(QStringLiteral("Vault/Gone.md")));
    EXPECT_EQ(pane()->selection(), QSet<QString>{path(QStringLiteral("Vault/Other.md"))});

    select(QStringLiteral("Vault/Plan.md"));
    view = page();
    ASSERT_NE(view, nullptr);
    clickIn(*view, QStringLiteral("a[href='tollin-wiki:New%20idea']"));
    const QString created = path(QStringLiteral("Vault/New idea.md"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(created); }));
    EXPECT_EQ(readNote(created), QByteArray("# New idea\n\n"));
    EXPECT_EQ(window.documentMode(), DocumentMode::edit);
    ASSERT_TRUE(waitUntil([&] { return pane()->selection() == QSet<QString>{created}; }));
    // The new note's editor comes up and uses the focus request.
    ASSERT_TRUE(waitUntil([&] { return panel->content() && panel->content()->item().url == created && panel->content()->editor(); }));
    EXPECT_FALSE(window.focusEditorFor);

    // A name that climbs out of the vault creates nothing outside it.
    window.setDocumentMode(DocumentMode::preview);
    panel->content()->followWikilink(QStringLiteral("../../Escape"));
    drainEvents(500);
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("Escape.md"))));
}

TEST_F(NotePageTest, FindInThePageCountsMatchesAndTheCommandFallsBackToTheFilter)
{
    ManualDelays delays;
    const QString note = path(QStringLiteral("Vault/Plan.md"));
    ASSERT_TRUE(writeNote(note, "# Plan\n\nalpha beta ALPHA\n\nalphabet </script>alpha'\n"));
    select(QStringLiteral("Vault/Plan.md"));
    MarkdownView* view = page();
    ASSERT_NE(view, nullptr);
    PreviewFind& find = window.previewFind();
    ASSERT_EQ(find.page(), view);

    // The Find command with the focus in the page opens the bar over it.
    view->webView()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return view->holdsFocus(QGuiApplication::focusObject(), &host); }));
    EXPECT_TRUE(find.begin(&host));
    EXPECT_TRUE(find.isShown());
    ASSERT_TRUE(waitUntil([&] { return panel->content()->findBar() != nullptr; }));
    PreviewFindBar* bar = panel->content()->findBar();
    EXPECT_EQ(find.focusRequest(), 1);

    // Typing waits for the pause, then searches from the top; quotes in the query never reach a script.
    QTest::keyClicks(bar->field(), QStringLiteral("a')\""));
    EXPECT_EQ(find.query(), QStringLiteral("a')\""));
    ASSERT_FALSE(delays.made().isEmpty());
    delays.made().last()->fire();
    ASSERT_TRUE(waitUntil([&] { return find.count().has_value(); }, 10000));
    EXPECT_EQ(find.count(), 0);
    EXPECT_EQ(bar->summaryLabel()->text(), QStringLiteral("No matches"));

    bar->field()->clear();
    QTest::keyClicks(bar->field(), QStringLiteral("alpha"));
    delays.made().last()->fire();
    ASSERT_TRUE(waitUntil([&] { return find.count() == 4; }, 10000));
    EXPECT_EQ(find.current(), 1);
    QTest::keyClick(bar->field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return find.current() == 2; }, 10000));
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return find.current() == 1; }, 10000));

    // Escape closes it; the Find command from the bar's field now filters the pane.
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(find.isShown());
    EXPECT_FALSE(find.count());
    drainEvents(100);
    EXPECT_EQ(panel->content()->findBar(), nullptr);
    QLineEdit field(&host);
    field.show();
    field.setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &field; }));
    EXPECT_FALSE(find.begin(&host));

    // Showing another file closes a shown bar.
    view->webView()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return find.begin(&host); }));
    select(QStringLiteral("Vault/Other.md"));
    EXPECT_FALSE(find.isShown());
}

// The Edit menu's Copy and Select All act on the page's text while it holds
// the focus, and leave the files to the catalog's commands otherwise.
TEST_F(NotePageTest, CopyAndSelectAllTakeThePageTextWhileItHoldsTheFocus)
{
    ASSERT_TRUE(writeNote(path(QStringLiteral("Vault/Plan.md")), "# Plan\n\nalpha beta\n"));
    select(QStringLiteral("Vault/Plan.md"));
    MarkdownView* view = page();
    ASSERT_NE(view, nullptr);
    PreviewFind& find = window.previewFind();

    QLineEdit field(&host);
    field.show();
    field.setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &field; }));
    EXPECT_FALSE(find.takeEdit(&host, FindablePage::Edit::selectAll));

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    view->webView()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return view->holdsFocus(QGuiApplication::focusObject(), &host); }));
    EXPECT_FALSE(find.takeEdit(nullptr, FindablePage::Edit::copy));
    EXPECT_TRUE(find.takeEdit(&host, FindablePage::Edit::selectAll));
    ASSERT_TRUE(waitUntil([&] { return view->webView()->hasSelection(); }, 10000));
    EXPECT_TRUE(find.takeEdit(&host, FindablePage::Edit::copy));
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text().contains(QStringLiteral("alpha beta")); }, 10000))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Plan")));

    // From an open menu (the Edit menu's items): the menu holds the
    // application's focus, the window's own focus still is the page.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QMenu menu(&host);
    menu.addAction(QStringLiteral("Copy"));
    menu.popup(host.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == &menu; }));
    EXPECT_TRUE(find.takeEdit(&host, FindablePage::Edit::copy, host.focusWidget()));
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text().contains(QStringLiteral("alpha beta")); }, 10000));
    menu.close();
    EXPECT_FALSE(find.takeEdit(&host, FindablePage::Edit::copy, &field));
}

TEST_F(NotePageTest, TheTextPreviewOpensItsOwnFindBarFromTheCommand)
{
    ASSERT_TRUE(writeNote(path(QStringLiteral("Vault/a.txt")), "alpha"));
    pane()->load({}, false);
    ASSERT_TRUE(loaded(*pane()));
    select(QStringLiteral("Vault/a.txt"));
    TextPreview* text = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (text = qobject_cast<TextPreview*>(panel->content()->documentView())); }));
    text->textView()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == text->textView(); }));
    EXPECT_TRUE(window.previewFind().begin(&host));
    EXPECT_FALSE(window.previewFind().isShown());
    EXPECT_TRUE(text->findBar()->isVisible());
}

TEST_F(NotePageTest, WebImagesStayBlockedUntilTheNoteIsAllowed)
{
    const struct {
        const char* text;
        bool refers;
    } cases[] = {
        {"![x](https://example.org/a.png)", true},
        {"![x]( <http://example.org/a>)", true},
        {"<IMG SRC='HTTPS://EXAMPLE.ORG/A.PNG'>", true},
        {"[r]: https://example.org/pic.jpeg", true},
        {"[r]: https://example.org/page", false},
        {"![x](pictures/a.png)", false},
        {"[site](https://example.org/a.png)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewContent::refersToWebImages(QString::fromUtf8(c.text)), c.refers) << c.text;

    const QString note = path(QStringLiteral("Vault/Plan.md"));
    ASSERT_TRUE(writeNote(note, "# Plan\n\n![pic](https://example.org/pic.png)\n"));
    ASSERT_TRUE(writeNote(path(QStringLiteral("Vault/Other.md")), "![pic](https://example.org/pic.png)\n"));
    select(QStringLiteral("Vault/Plan.md"));
    MarkdownView* view = page();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isBlocking());
    ASSERT_NE(panel->content()->remoteBar(), nullptr);
    RemoteBlockedBar* bar = panel->content()->remoteBar();
    EXPECT_TRUE(bar->isVisible());

    QTest::mouseClick(bar->loadButton(), Qt::LeftButton);
    EXPECT_TRUE(RemoteContent::shared().allowedNotes().contains(note));
    drainEvents(100);
    EXPECT_EQ(panel->content()->remoteBar(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !view->isBlocking(); }));

    // Another note still shows the bar; with the switch on, none does.
    select(QStringLiteral("Vault/Other.md"));
    ASSERT_TRUE(page());
    EXPECT_NE(panel->content()->remoteBar(), nullptr);
    RemoteContent::shared().setAllowed(true);
    drainEvents(100);
    EXPECT_EQ(panel->content()->remoteBar(), nullptr);
    RemoteContent::shared().setAllowed(false);
    RemoteContent::shared().setAllowedNotes({});
}

TEST_F(NotePageTest, TheFooterTicksListedTasksAndLinksMentionsWithAnUndoThatChecksTheNote)
{
    ManualDelays delays;
    const QString plan = path(QStringLiteral("Vault/Plan.md"));
    const QString tasks = path(QStringLiteral("Vault/Tasks.md"));
    const QString mention = path(QStringLiteral("Vault/Mention.md"));
    ASSERT_TRUE(writeNote(tasks, "- [ ] one [p](Plan.md)\n- [ ] two [p](Plan.md) 📅 2020-01-01\n"));
    ASSERT_TRUE(writeNote(mention, "\xEF\xBB\xBFwe talked about the plan today\n"));
    select(QStringLiteral("Vault/Plan.md"));
    // The footer is made once the note has drawn.
    ASSERT_TRUE(waitUntil([&] { return panel->footer() != nullptr; }));
    EXPECT_EQ(panel->footer()->height(), 0);
    ASSERT_FALSE(delays.made().isEmpty());
    // Each footer queries once its pause is over (each pause that is due is
    // ended here); the footer shown once the references are in is the one
    // checked, should the panel have made it anew meanwhile.
    MentionedIn* footer = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<ManualDelays::ManualDelay*> made = delays.made();
            for (ManualDelays::ManualDelay* delay : made)
                if (delay->delay() == std::chrono::milliseconds(MentionedIn::queryPause) && delay->isPending())
                    delay->fire();
            footer = panel->footer();
            return footer && !footer->references().notes.isEmpty();
        },
        20000));
    EXPECT_EQ(footer->references().notes, QStringList{tasks});
    EXPECT_EQ(footer->references().unlinked, QStringList{mention});
    ASSERT_EQ(footer->taskRows().size(), 2);
    EXPECT_EQ(footer->countLabel()->text(), QStringLiteral("2 open tasks"));
    ASSERT_NE(footer->taskRows()[1]->dueChip(), nullptr);
    EXPECT_EQ(footer->taskRows()[1]->noteLabel()->text(), QStringLiteral("Tasks"));

    // A listed task whose line moved is not ticked; the right one is.
    ASSERT_TRUE(writeNote(tasks, "- [ ] two [p](Plan.md) 📅 2020-01-01\n- [ ] one [p](Plan.md)\n"));
    footer->toggle(footer->openTasks().first());
    // The note is read and written on the pool; the answer changes nothing.
    ThreadPools::pool(ThreadPools::Pool::fileSystemWaits).waitForDone();
    drainEvents(50);
    EXPECT_EQ(readNote(tasks), QByteArray("- [ ] two [p](Plan.md) 📅 2020-01-01\n- [ ] one [p](Plan.md)\n"));
    EXPECT_EQ(footer->taskRows().size(), 2);
    ASSERT_TRUE(writeNote(tasks, "- [ ] one [p](Plan.md)\n- [ ] two [p](Plan.md) 📅 2020-01-01\n"));
    QTest::mouseClick(footer->taskRows()[0]->checkbox(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return footer->taskRows().size() == 1; }));
    EXPECT_TRUE(readNote(tasks).startsWith("- [x] one [p](Plan.md)\n")) << readNote(tasks).toStdString();
    EXPECT_EQ(footer->countLabel()->text(), QStringLiteral("1 open task"));

    // Link: the wikilink form in a vault with ".obsidian", the byte-order mark kept, undo, a toast.
    ASSERT_EQ(footer->unlinkedChips().size(), 1);
    QTest::mouseClick(footer->unlinkedChips()[0]->linkButton(), Qt::LeftButton);
    // The step counts for Undo while the note is written on the pool.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Link Mention"));
    ASSERT_TRUE(waitUntil([&] { return footer->unlinkedChips().isEmpty(); }));
    EXPECT_EQ(readNote(mention), QByteArray("\xEF\xBB\xBFwe talked about the [[Plan|plan]] today\n"));
    EXPECT_EQ(footer->references().notes, (QStringList{mention, tasks}));
    EXPECT_TRUE(footer->unlinkedChips().isEmpty());
    EXPECT_EQ(Toasts::shared().items().last().message, QStringLiteral("Linked from Mention"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Link Mention"));
    undo.undo();
    ASSERT_TRUE(waitUntil([&] { return readNote(mention) == QByteArray("\xEF\xBB\xBFwe talked about the plan today\n"); }))
        << readNote(mention).toStdString();

    // An undo after the note changed again refuses and leaves the note as it is.
    footer->setReferences({{tasks}, {}, {mention}});
    footer->link(mention);
    ASSERT_TRUE(waitUntil([&] { return footer->unlinkedChips().isEmpty(); }));
    ASSERT_TRUE(writeNote(mention, "rewritten since\n"));
    undo.undo();
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(readNote(mention), QByteArray("rewritten since\n"));
    EXPECT_TRUE(window.dialog()->title.startsWith(QStringLiteral("Couldn't undo the link in Mention.md")));
}

TEST_F(NotePageTest, LinkingANoteThatCannotBeWrittenTellsWhy)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString folder = path(QStringLiteral("Vault/locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString mention = folder + QStringLiteral("/Mention.md");
    ASSERT_TRUE(writeNote(mention, "the plan\n"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    select(QStringLiteral("Vault/Plan.md"));
    MentionedIn* footer = panel->footer();
    footer->setReferences({{}, {}, {mention}});
    footer->link(mention);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("Couldn't link Mention.md"));
    EXPECT_EQ(footer->unlinkedChips().size(), 1);
    EXPECT_FALSE(undo.canUndo());
}

TEST(NoteChip, NamesTheNoteAndOffersLinkOnlyWhenAsked)
{
    for (const auto& [file, name] : {std::pair{"/n/Weekly review.md", "Weekly review"}, std::pair{"/n/plan.final.md", "plan.final"},
                                     std::pair{"/n/README", "README"}})
        EXPECT_EQ(NoteChip::name(QString::fromUtf8(file)), QString::fromUtf8(name));
    int opened = 0;
    int linked = 0;
    NoteChip plain(QDir::homePath() + QStringLiteral("/n/Plan.md"), {}, [&] { ++opened; });
    EXPECT_EQ(plain.linkButton(), nullptr);
    EXPECT_EQ(plain.chipButton()->toolTip(), QStringLiteral("~/n/Plan.md"));
    NoteChip linking(QStringLiteral("/n/Plan.md"), [&] { ++linked; }, [&] { ++opened; });
    linking.resize(linking.sizeHint());
    linking.show();
    QTest::mouseClick(linking.linkButton(), Qt::LeftButton);
    QTest::mouseClick(linking.chipButton(), Qt::LeftButton);
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(opened, 1);
}

TEST(TaskRow, ShowsTheTitleAsInlineMarkdownAndTheDateChip)
{
    const AttributedString shown = TaskRow::display(QStringLiteral("Read [the plan](plan.md) **now**"), Qt::red);
    EXPECT_EQ(shown.text, QStringLiteral("Read the plan now"));
    bool accent = false;
    bool bold = false;
    for (const QTextLayout::FormatRange& range : shown.formats) {
        const QString part = shown.text.mid(range.start, range.length);
        if (part == u"the plan")
            accent = range.format.foreground().color() == QColor(Qt::red) && !range.format.isAnchor();
        if (part == u"now")
            bold = range.format.fontWeight() >= QFont::Bold;
    }
    EXPECT_TRUE(accent);
    EXPECT_TRUE(bold);

    const QDate today = QDate::currentDate();
    const auto row = [](const QString& text, bool done = false) {
        return std::make_unique<TaskRow>(NoteTask{QStringLiteral("/n/Plan.md"), 1, text, done, {}}, true, [] {}, [] {});
    };
    auto overdue = row(QStringLiteral("Pay rent 📅 ") + today.addDays(-1).toString(Qt::ISODate));
    auto* chip = static_cast<DueChip*>(overdue->dueChip());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->symbol(), QStringLiteral("calendar"));
    EXPECT_EQ(chip->label(), QStringLiteral("Yesterday"));
    EXPECT_EQ(chip->colour(), QColor::fromRgbF(0.88f, 0.33f, 0.30f));
    EXPECT_DOUBLE_EQ(chip->backgroundOpacity(), 0.14);
    EXPECT_TRUE(chip->toolTip().startsWith(QStringLiteral("Due ")));
    EXPECT_EQ(overdue->checkbox()->toolTip(), QStringLiteral("Mark as done"));
    EXPECT_EQ(overdue->noteLabel()->text(), QStringLiteral("Plan"));

    auto later = row(QStringLiteral("Water ⏳ ") + today.addDays(1).toString(Qt::ISODate) + QStringLiteral(" 🔁 every week"));
    chip = static_cast<DueChip*>(later->dueChip());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->symbol(), QStringLiteral("repeat"));
    EXPECT_DOUBLE_EQ(chip->backgroundOpacity(), 0.08);
    EXPECT_TRUE(chip->toolTip().startsWith(QStringLiteral("Scheduled ")));

    EXPECT_EQ(row(QStringLiteral("Start 🛫 2025-03-01"))->dueChip(), nullptr);
    auto done = row(QStringLiteral("Done 📅 2025-03-01"), true);
    EXPECT_EQ(done->dueChip(), nullptr);
    EXPECT_EQ(done->checkbox()->toolTip(), QStringLiteral("Mark as not done"));
}

TEST(PreviewFindBar, SummaryTexts)
{
    EXPECT_EQ(PreviewFindBar::summary(std::nullopt, 0), QString());
    EXPECT_EQ(PreviewFindBar::summary(0, 0), QStringLiteral("No matches"));
    EXPECT_EQ(PreviewFindBar::summary(5, 0), QStringLiteral("5"));
    EXPECT_EQ(PreviewFindBar::summary(12, 3), QStringLiteral("3 of 12"));
}

TEST_F(NotePageTest, EditsTheNoteBesideItsPageAndHandsTheKeysBack)
{
    ManualDelays delays;
    select("Vault/Plan.md");
    page();
    EXPECT_EQ(panel->modeSwitch()->modes(), QList<DocumentMode>({DocumentMode::preview, DocumentMode::edit, DocumentMode::split}));
    EXPECT_TRUE(panel->exportButton()->isVisible());

    window.toggleEditing();
    ASSERT_TRUE(waitUntil([&] { return panel->content()->editor() != nullptr; }));
    NoteEditor* editor = panel->content()->editor();
    EXPECT_FALSE(window.focusEditorFor); // the request was used
    EXPECT_FALSE(panel->exportButton()->isEnabled());
    QTextEdit* text = editor->editor()->textView();
    EXPECT_EQ(text->toPlainText(), "# Plan");
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "- [ ] buy");
    QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([] { return TextEditorView::savesUnderWay() == 0; })); // written on the pool
    EXPECT_EQ(readNote(path("Vault/Plan.md")), "# Plan\n- [ ] buy");

    const int request = window.listFocusRequest();
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_EQ(window.listFocusRequest(), request + 1);
    EXPECT_EQ(window.documentMode(), DocumentMode::edit);

    // Split: the page beside the editor follows what the editor reports.
    window.setDocumentMode(DocumentMode::split);
    ASSERT_TRUE(waitUntil([&] { return panel->content()->splitPage() != nullptr; }));
    editor = panel->content()->editor();
    ASSERT_NE(editor, nullptr);
    text = editor->editor()->textView();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, " milk");
    for (auto* delay : delays.made()) {
        if (delay->isPending() && delay->delay() == TextEditorView::changeDelay)
            delay->fire();
    }
    EXPECT_EQ(panel->content()->liveText(), QStringLiteral("# Plan\n- [ ] buy milk"));
    // A tick on the page ticks the line shown there, after the editor's text reached the file.
    panel->content()->toggleTask(2);
    ASSERT_TRUE(waitUntil([&] { return readNote(path("Vault/Plan.md")).startsWith("# Plan\n- [x] buy milk"); }));
    ASSERT_TRUE(waitUntil([&] { return editor->editor()->text().startsWith("# Plan\n- [x] buy milk"); }));
}

// Leaving a note for the next one saves the editor's text; a version another
// program wrote meanwhile goes to the Trash, and the window's Undo brings it back.
TEST_F(NotePageTest, LeavingANoteKeepsAnOutsideChangeAndUndoBringsItBack)
{
    select("Vault/Plan.md");
    window.setDocumentMode(DocumentMode::edit);
    ASSERT_TRUE(waitUntil([&] { return panel->content() && panel->content()->editor(); }));
    QTextEdit* text = panel->content()->editor()->editor()->textView();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, "!");
    ASSERT_TRUE(writeNote(path("Vault/Plan.md"), "# Plan\nappended by a shell\n"));
    select("Vault/Other.md");
    ASSERT_TRUE(waitUntil([&] { return panel->content()->item().url == path("Vault/Other.md"); }));
    // The save runs to its end after the editor went.
    ASSERT_TRUE(waitUntil([] { return TextEditorView::savesUnderWay() == 0; }));
    EXPECT_EQ(readNote(path("Vault/Plan.md")), "# Plan!");
    EXPECT_TRUE(trashedContents().contains("# Plan\nappended by a shell\n"));
    ASSERT_EQ(undo.undoActionName(), TextEditorView::outsideChangeActionName);
    undo.undo();
    EXPECT_TRUE(waitUntil([&] { return readNote(path("Vault/Plan.md")) == "# Plan\nappended by a shell\n"; }));
}
