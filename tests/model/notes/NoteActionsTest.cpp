#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/PreviewFind.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "services/notes/DailyNotes.h"
#include "services/notes/NoteExport.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "HeldPool.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray actionNoteBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page that hands out fixed markup, as a rendered note's would.
class FixedNotePage final : public QObject, public FindablePage {
public:
    QCoro::Task<bool> findInPage(QString, bool) override { co_return false; }
    QCoro::Task<std::optional<QString>> visibleText() override { co_return std::nullopt; }
    QCoro::Task<void> clearSelection() override { co_return; }
    bool holdsFocus(const QObject*, const QObject*) const override { return false; }
    void focusPage() override {}
    QCoro::Task<std::optional<QString>> documentMarkup() override { co_return markup; }
    std::optional<QString> markup;
};

class NoteActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.undoManager = &undo;
        Windows::registerWindow(&window);
        ASSERT_TRUE(loaded(pane()));
    }
    PaneState& pane() const { return *window.activeTab()->activePane(); }
    void select(const QString& name)
    {
        pane().setSelection({tree.path(name)});
        pane().setCursor(tree.path(name));
    }

    TempTree tree{QStringLiteral("Vault/\nVault/.obsidian/\nVault/Plan.md = # Plan\nVault/notes.txt = text\n")};
    WindowState window{tree.path(QStringLiteral("Vault"))};
    UndoManager undo;
};

TEST_F(NoteActionsTest, ToggleEditingGoesInAndOut)
{
    select("Vault/Plan.md");
    window.setShowPreview(false);
    window.toggleEditing();
    EXPECT_TRUE(window.showPreview());
    EXPECT_EQ(window.documentMode(), DocumentMode::edit);
    EXPECT_EQ(window.focusEditorFor, tree.path("Vault/Plan.md"));
    const int request = window.listFocusRequest();
    window.toggleEditing();
    EXPECT_EQ(window.documentMode(), DocumentMode::preview);
    EXPECT_EQ(window.listFocusRequest(), request + 1);
    window.setDocumentMode(DocumentMode::split);
    window.toggleEditing();
    EXPECT_EQ(window.documentMode(), DocumentMode::preview);
    // Nothing previewed: the panel still opens for editing, without a request.
    pane().setSelection({});
    pane().setCursor(std::nullopt);
    window.toggleEditing();
    EXPECT_EQ(window.documentMode(), DocumentMode::edit);
    EXPECT_FALSE(window.focusEditorFor);
}

TEST_F(NoteActionsTest, TodaysNoteIsMadeOnceAndOpenedForEditing)
{
    const DailyNotes::Plan plan = DailyNotes::plan(tree.path("Vault"), QDateTime::currentDateTime());
    {
        // The note is made on the pool: the call returns before.
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        window.openTodaysNote();
        drainEvents(50);
        EXPECT_FALSE(QFile::exists(plan.url));
        EXPECT_FALSE(window.focusEditorFor);
    }
    ASSERT_TRUE(waitUntil([&] { return window.focusEditorFor == plan.url; }));
    ASSERT_TRUE(QFile::exists(plan.url));
    EXPECT_EQ(actionNoteBytes(plan.url), plan.text.toUtf8());
    EXPECT_TRUE(waitUntil([&] { return pane().selection() == QSet<QString>{plan.url}; }));
    EXPECT_FALSE(pane().canGoBack()); // the note lies in the pane's own folder
    EXPECT_EQ(window.documentMode(), DocumentMode::edit);
    EXPECT_EQ(window.focusEditorFor, plan.url);

    QFile file(plan.url);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("my day");
    file.close();
    window.focusEditorFor.reset();
    window.openTodaysNote();
    ASSERT_TRUE(waitUntil([&] { return window.focusEditorFor == plan.url; }));
    EXPECT_EQ(actionNoteBytes(plan.url), "my day");
}

TEST_F(NoteActionsTest, TodaysNoteFromAListingPlansFromHomeAndFailuresSaySo)
{
    pane().show(Listing{Listing::Kind::recents()});
    const DailyNotes::Plan plan = DailyNotes::plan(QDir::homePath(), QDateTime::currentDateTime());
    window.openTodaysNote();
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(plan.url); }));
    ASSERT_TRUE(waitUntil([&] { return window.focusEditorFor.has_value(); }));
    QFile::remove(plan.url);

    // A daily folder that cannot be made: the dialog, nothing opened.
    QFile blocker(tree.path("Vault") + "/Daily");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QFile settings(tree.path("Vault") + "/.obsidian/daily-notes.json");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"folder": "Daily"})");
    settings.close();
    pane().navigate(tree.path("Vault"));
    ASSERT_TRUE(loaded(pane()));
    window.setDocumentMode(DocumentMode::preview);
    window.openTodaysNote();
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("Couldn't make today's note"));
    EXPECT_EQ(window.documentMode(), DocumentMode::preview);
}

TEST_F(NoteActionsTest, ExportsThePageBesideTheNote)
{
    FixedNotePage page;
    select("Vault/Plan.md");
    window.setShowPreview(true);
    EXPECT_FALSE(window.canExportNote()); // no page shown yet
    window.previewFind().attach(&page, &page);
    EXPECT_TRUE(window.canExportNote());
    window.setShowPreview(false);
    EXPECT_FALSE(window.canExportNote());
    window.setShowPreview(true);

    page.markup = QStringLiteral("<!doctype html>\n<html><head><base href=\"x/\"></head><body>Plan</body></html>");
    window.exportNote(NoteExport::Format::html);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(tree.path("Vault/Plan.html")); }));
    EXPECT_EQ(actionNoteBytes(tree.path("Vault/Plan.html")), "<!doctype html>\n<html><head></head><body>Plan</body></html>");
    window.exportNote(NoteExport::Format::html);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(tree.path("Vault/Plan 2.html")); }));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Export"));

    // A page that cannot be read: the failure dialog, no file.
    page.markup.reset();
    window.exportNote(NoteExport::Format::html);
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("Couldn’t export “Plan.md”"));
    EXPECT_FALSE(QFile::exists(tree.path("Vault/Plan 3.html")));

    // Not a note: nothing.
    select("Vault/notes.txt");
    EXPECT_FALSE(window.canExportNote());
}

} // namespace
