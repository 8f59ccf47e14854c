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
#include "support/concurrency/TaskOwner.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <cerrno>

namespace NoteActions {
namespace {

bool isExportableNote(const QString& url)
{
    return PreviewKind::markdownExtensions().contains(QFileInfo(url).suffix().toLower());
}

// Writes the page of `note` beside it; says how it went while the window lives.
QCoro::Task<> exportPage(QPointer<WindowState> window, QString note, NoteExport::Format format)
{
    const QString wanted = NoteExport::destination(note, format);
    std::optional<QString> written;
    if (FindablePage* page = window ? window->previewFind().page() : nullptr) {
        if (format == NoteExport::Format::html) {
            auto reading = page->documentMarkup();
            const std::optional<QString> markup = co_await reading;
            if (markup) {
                const auto saved = NoteExport::writeNew(wanted, NoteExport::standalone(*markup).toUtf8());
                if (saved)
                    written = *saved;
            }
        } else {
            // Printed under a hidden name, then moved to a free one: nothing is replaced.
            const QString temporary = NoteExport::temporaryBeside(wanted);
            auto printing = page->printToPDF(temporary);
            const bool printed = co_await printing;
            if (printed && QFileInfo::exists(temporary)) {
                const auto placed = NoteExport::placeNew(temporary, wanted);
                if (placed)
                    written = *placed;
            } else {
                (void)FileSystem::removeItem(temporary);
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
    const DailyNotes::Plan plan = DailyNotes::plan(near, QDateTime::currentDateTime());
    if (!FileSystem::exists(plan.url)) {
        std::expected<void, Error> made = FileSystem::makeFolders(Paths::parent(plan.url));
        if (made) {
            // Made only where nothing is: a note that appeared meanwhile is kept.
            made = FileRewriter::createNew(plan.url, plan.text.toUtf8());
            if (!made && made.error().code == EEXIST)
                made = std::expected<void, Error>();
        }
        if (!made) {
            Dialogs::tell(QStringLiteral("Couldn't make today's note"), made.error().message,
                          QStringLiteral("exclamationmark.triangle"));
            return;
        }
    }
    const QString target = PaneState::normalizedURL(plan.url);
    const QString folder = PaneState::normalizedURL(Paths::parent(target));
    if (folder == pane->url())
        pane->reveal({target}, false);
    else
        pane->navigate(folder, {target});
    window.setShowPreview(true);
    if (window.documentMode() != DocumentMode::edit)
        window.setDocumentMode(DocumentMode::edit);
    window.focusEditorFor = target;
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
