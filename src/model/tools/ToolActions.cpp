// Put back, tidy up, archives and sidebar pins on the active pane.
#include "model/tools/ToolActions.h"

#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/Dialogs.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/fileops/FileOperations.h"
#include "services/fileops/TidyUp.h"
#include "services/folders/TrashLog.h"
#include "services/toasts/Toasts.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/concurrency/TaskOwner.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>

#include <QDir>
#include <QPointer>

namespace {

const QString tidySymbol = QStringLiteral("tray.2");

QList<FileItem> activeSelectedItems(const WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    return tab ? tab->activePane()->selectedItems() : QList<FileItem>{};
}

bool isArchive(const QString& url)
{
    return FileOperations::archiveExtensions().contains(Paths::extension(Paths::fileName(url)).toLower());
}

QString tidyMessage(const QList<FileOperations::Move>& plan)
{
    return QString::number(plan.size()) + (plan.size() == 1 ? QStringLiteral(" file goes") : QStringLiteral(" files go"))
           + QStringLiteral(" into folders here: ") + TidyUp::summary(plan)
           + QStringLiteral(". Folders, hidden files and downloads in progress stay put. You can undo this.");
}

// Asks before tidying; the plan is carried out as it was made.
QCoro::Task<> tidyAfterAsking(QList<FileOperations::Move> plan, QString folder, std::shared_ptr<PaneState> pane,
                              QPointer<WindowState> window)
{
    const QList<DialogButton> buttons{
        {QStringLiteral("Cancel"), ButtonKind::secondary, true},
        {QStringLiteral("Tidy Up"), ButtonKind::primary, false},
    };
    QCoro::Task<Dialogs::Answer> asking =
        Dialogs::ask(QStringLiteral("Tidy up “") + NameText::singleLine(Paths::fileName(folder)) + QStringLiteral("”?"), tidyMessage(plan),
                     tidySymbol, Tint::ofToken(ColorToken::accent), std::nullopt, buttons);
    const Dialogs::Answer answer = co_await asking;
    if (answer.button != 1)
        co_return;
    QCoro::Task<QList<QString>> tidying = FileOperations::shared().tidy(plan, window ? window->undoManager.data() : nullptr);
    co_await tidying;
    pane->load(pane->selection(), false);
}

// Plans on the pool (the plan asks which names are free), then asks.
QCoro::Task<> planAndTidy(QList<FileItem> items, QString folder, std::shared_ptr<PaneState> pane, QPointer<WindowState> window)
{
    QFuture<QList<FileOperations::Move>> planning = QtConcurrent::run(
        &ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [items, folder] { return TidyUp::plan(items, folder); });
    const QList<FileOperations::Move> plan = co_await planning;
    if (plan.isEmpty()) {
        Toasts::shared().show(QStringLiteral("Nothing to tidy: only loose files are sorted"), tidySymbol);
        co_return;
    }
    QCoro::Task<> asking = tidyAfterAsking(plan, folder, pane, window);
    co_await asking;
}

// Extracts each archive in turn, with the undo manager of that moment; what came out.
QCoro::Task<QList<QString>> extractAll(QList<QString> urls, QPointer<UndoManager> undo)
{
    QList<QString> extracted;
    for (const QString& url : urls) {
        if (const std::optional<QString> result = co_await FileOperations::shared().extract(url, undo.data()))
            extracted.append(*result);
    }
    co_return extracted;
}

} // namespace

namespace ToolActions {

bool selectionCanBePutBack(const WindowState& window)
{
    const QList<FileItem> items = activeSelectedItems(window);
    const QHash<QString, QString>& entries = TrashLog::shared().entries();
    return std::any_of(items.cbegin(), items.cend(), [&entries](const FileItem& item) { return entries.contains(item.url); });
}

void putBackSelection(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    QList<QString> logged;
    for (const FileItem& item : pane->selectedItems()) {
        if (TrashLog::shared().original(item.url))
            logged.append(item.url);
    }
    if (logged.isEmpty())
        return;
    // The items go back on the pool; the toast and the reload follow the answer.
    window.tasks().follow(FileOperations::shared().putBack(logged, window.undoManager.data()),
                          [pane, undo = window.undoManager](const QList<QString>& done) {
                              if (!done.isEmpty())
                                  Toasts::shared().show(QStringLiteral("Put back ") + Toasts::describe(done),
                                                        QStringLiteral("arrow.uturn.backward"), undo.data(),
                                                        QStringLiteral("Put Back"));
                              pane->load(pane->selection(), false);
                          });
}

void tidyUp(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    if (pane->listing())
        return;
    // A question first; the tidy itself is done before the task ends.
    window.tasks().keep(planAndTidy(pane->items(), pane->url(), pane, &window));
}

void compressSelection(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    window.tasks().follow(FileOperations::shared().compress(window.selectedURLs(), window.undoManager.data()),
                          [pane = tab->activePane()](const std::optional<QString>& archive) {
                              if (archive)
                                  pane->reveal({*archive}, false);
                          });
}

bool selectionIsArchives(const WindowState& window)
{
    const QList<FileItem> items = activeSelectedItems(window);
    return !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) { return isArchive(item.url); });
}

void extractSelection(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    window.tasks().follow(extractAll(window.selectedURLs(), window.undoManager),
                          [pane = tab->activePane()](const QList<QString>& extracted) {
                              if (!extracted.isEmpty())
                                  pane->reveal(extracted, false);
                          });
}

void toggleSidebarSelection(WindowState& window)
{
    QList<QString> folders = window.selectedFolders();
    if (folders.isEmpty()) {
        const WindowState::Tab tab = window.activeTab();
        if (!tab)
            return;
        folders = {tab->activePane()->url()};
    }
    for (const QString& folder : folders)
        SidebarStore::shared().toggle(folder);
}

} // namespace ToolActions
