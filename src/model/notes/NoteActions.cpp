// The window's note actions: new notes, today's note, a note's editor at a
// line, switching the preview between reading and editing, and exporting the
// previewed note.
#include "model/notes/NoteActions.h"

#include "model/pane/PaneState.h"
#include "model/window/Dialogs.h"
#include "model/window/PreviewFind.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/files/FileRewriter.h"
#include "platform/files/FileSystem.h"
#include "services/fileops/FileOperations.h"
#include "services/notes/DailyNotes.h"
#include "services/notes/NoteTasks.h"
#include "services/preview/PreviewKind.h"
#include "services/toasts/Toasts.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/TaskOwner.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrentRun>
#include <cerrno>

namespace NoteActions {
namespace {

bool isExportableNote(const QString& url)
{
    return PreviewKind::markdownExtensions().contains(QFileInfo(url).suffix().toLower());
}

// Writes the page of `note` beside it; says how it went while the window
// lives. The free name is found and the file written or placed on the pool:
// only the page's own work (its markup, its print) is the window's.
QCoro::Task<> exportPage(QPointer<WindowState> window, QString note, NoteExport::Format format)
{
    std::optional<QString> written;
    if (FindablePage* page = window ? window->previewFind().page() : nullptr) {
        if (format == NoteExport::Format::html) {
            auto reading = page->documentMarkup();
            const std::optional<QString> markup = co_await reading;
            if (markup) {
                QFuture<std::optional<QString>> saving = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [note, page = *markup] {
                    const auto saved = NoteExport::writeNew(NoteExport::destination(note, NoteExport::Format::html),
                                                            NoteExport::standalone(page).toUtf8());
                    return saved ? std::optional<QString>(*saved) : std::nullopt;
                });
                written = co_await saving;
            }
        } else {
            // Printed under a hidden name, then moved to a free one: nothing is replaced.
            QFuture<std::pair<QString, QString>> naming = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [note] {
                const QString wanted = NoteExport::destination(note, NoteExport::Format::pdf);
                return std::pair{wanted, NoteExport::temporaryBeside(wanted)};
            });
            const auto [wanted, temporary] = co_await naming;
            // Only the same page, still showing the note, prints it.
            const std::optional<FileItem> shown = window ? window->previewedItem() : std::nullopt;
            if (window && window->previewFind().page() == page && shown && shown->url == note) {
                auto printing = page->printToPDF(temporary);
                const bool printed = co_await printing;
                QFuture<std::optional<QString>> placing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [printed, temporary, wanted] {
                    if (printed && QFileInfo::exists(temporary)) {
                        if (const auto placed = NoteExport::placeNew(temporary, wanted))
                            return std::optional<QString>(*placed);
                        return std::optional<QString>();
                    }
                    (void)FileSystem::removeItem(temporary);
                    return std::optional<QString>();
                });
                written = co_await placing;
            }
        }
    }
    if (!window)
        co_return;
    if (!written) {
        Dialogs::tell(QStringLiteral("Couldn’t export “") + NameText::singleLine(Paths::fileName(note)) + QStringLiteral("”"), std::nullopt,
                      QStringLiteral("exclamationmark.triangle"));
        co_return;
    }
    FileOperations::shared().registerCreated({*written}, QStringLiteral("Export"), window->undoManager.data());
    Toasts::shared().show(QStringLiteral("Exported “") + Paths::fileName(*written) + QStringLiteral("”"),
                          QStringLiteral("square.and.arrow.up"), window->undoManager.data(), QStringLiteral("Export"));
}

} // namespace

void newNote(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    window.tasks().follow(FileOperations::shared().newFile(pane->url(), QStringLiteral("Untitled.md"), window.undoManager.data()),
                          [pane, opening = QPointer<WindowState>(&window)](const std::optional<QString>& created) {
                              if (!created || !opening)
                                  return;
                              pane->reveal({*created}, false);
                              opening->setShowPreview(true);
                              opening->setDocumentMode(DocumentMode::edit);
                              opening->focusEditorFor = PaneState::normalizedURL(*created);
                          });
}

void openTodaysNote(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    const QString near = pane->listing() ? QDir::homePath() : pane->url();
    // The vault's settings, the template and the note itself are the files'
    // work, on the pool; the window shows the note once it is there.
    QFuture<std::expected<QString, Error>> making =
        QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [near, now = QDateTime::currentDateTime()]() -> std::expected<QString, Error> {
            const DailyNotes::Plan plan = DailyNotes::plan(near, now);
            if (FileSystem::exists(plan.url))
                return plan.url;
            std::expected<void, Error> made = FileSystem::makeFolders(Paths::parent(plan.url));
            if (made) {
                // Made only where nothing is: a note that appeared meanwhile is kept.
                made = FileRewriter::createNew(plan.url, plan.text.toUtf8());
                if (!made && made.error().code == EEXIST)
                    made = std::expected<void, Error>();
            }
            if (!made)
                return std::unexpected(made.error());
            return plan.url;
        });
    Async::deliver(making, &window, [window = &window, pane](const std::expected<QString, Error>& made) {
        if (!made) {
            Dialogs::tell(QStringLiteral("Couldn't make today's note"), made.error().message,
                          QStringLiteral("exclamationmark.triangle"));
            return;
        }
        const QString target = PaneState::normalizedURL(*made);
        const QString folder = PaneState::normalizedURL(Paths::parent(target));
        if (folder == pane->url())
            pane->reveal({target}, false);
        else
            pane->navigate(folder, {target});
        window->setShowPreview(true);
        if (window->documentMode() != DocumentMode::edit)
            window->setDocumentMode(DocumentMode::edit);
        window->focusEditorFor = target;
    });
}

void openTask(WindowState& window, const NoteTask& task)
{
    editAt(window, task.note, task.line);
}

void editAt(WindowState& window, const QString& url, int line)
{
    window.reveal(url);
    window.setShowPreview(true);
    window.setDocumentMode(DocumentMode::edit);
    window.focusEditorFor = PaneState::normalizedURL(url);
    window.editorLine = line;
}

void toggleEditing(WindowState& window)
{
    if (window.showPreview() && window.documentMode() != DocumentMode::preview) {
        window.setDocumentMode(DocumentMode::preview);
        window.setListFocusRequest(window.listFocusRequest() + 1);
        return;
    }
    window.setShowPreview(true);
    if (window.documentMode() != DocumentMode::edit)
        window.setDocumentMode(DocumentMode::edit);
    const std::optional<FileItem> item = window.previewedItem();
    window.focusEditorFor = item ? std::optional<QString>(item->url) : std::nullopt;
}

bool canExportNote(const WindowState& window)
{
    if (!window.showPreview())
        return false;
    const std::optional<FileItem> item = window.previewedItem();
    return item && isExportableNote(item->url) && window.previewFind().page() != nullptr;
}

void exportNote(WindowState& window, NoteExport::Format format)
{
    const std::optional<FileItem> item = window.previewedItem();
    if (!item || !isExportableNote(item->url) || !window.previewFind().page())
        return;
    // Ends on its own with the page's answer; nothing waits for it at quit.
    window.tasks().keep(exportPage(&window, item->url, format));
}

} // namespace NoteActions
