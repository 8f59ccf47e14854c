// The window's note actions: today's note, switching the preview between
// reading and editing, and exporting the previewed note.
#include "model/window/Dialogs.h"
#include "model/window/PreviewFind.h"
#include "model/window/WindowState.h"
#include "platform/FileRewriter.h"
#include "platform/FileSystem.h"
#include "services/Toasts.h"
#include "services/fileops/FileOperations.h"
#include "services/notes/DailyNotes.h"
#include "services/preview/PreviewKind.h"
#include "support/Paths.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace {

// Opens or creates the note of the day, flips the preview between reading and editing, and writes
// the previewed note out as HTML or PDF. The first two work through the same window state: the
// preview's visibility, the document mode and focusEditorFor, which names the file whose editor
// should take the focus. Export runs as a coroutine that may outlive the window, so it holds the
// window weakly and looks again before reporting.
bool isExportableNote(const QString& url)
{
    return PreviewKind::markdownExtensions().contains(QFileInfo(url).suffix().toLower());
}

} // namespace

void WindowState::openTodaysNote()
{
    const Tab tab = activeTab();
    if (!tab)
        return;
    const TabState::Pane pane = tab->activePane();
    // A pane that shows a listing has no folder of its own to start from, so the home folder is
    // used for the plan.
    const QString near = pane->listing() ? QDir::homePath() : pane->url();
    const DailyNotes::Plan plan = DailyNotes::plan(near, QDateTime::currentDateTime());
    if (!FileSystem::exists(plan.url)) {
        // The parent folders come first, as the file can't be created without them; if they fail,
        // the file is not tried and the same error is shown below.
        std::expected<void, Error> made = FileSystem::makeFolders(Paths::parent(plan.url));
        if (made) {
            // Made only where nothing is: a note that appeared meanwhile is kept.
            made = FileRewriter::createNew(plan.url, plan.text.toUtf8());
            // EEXIST means the file appeared after the check above. That is as good as having made
            // it, so the error is replaced by success.
            if (!made && made.error().code == EEXIST)
                made = std::expected<void, Error>();
        }
        if (!made) {
            Dialogs::tell(QStringLiteral("Couldn't make today's note"), made.error().message,
                          QStringLiteral("exclamationmark.triangle"));
            return;
        }
    }
    // Both paths are normalized so that the comparison with the pane's URL holds. If the pane
    // already shows the folder the note is just selected there; otherwise the pane moves to the
    // folder with the note as its selection.
    const QString target = PaneState::normalizedURL(plan.url);
    const QString folder = PaneState::normalizedURL(Paths::parent(target));
    if (folder == pane->url())
        pane->reveal({target}, false);
    else
        pane->navigate(folder, {target});
    setShowPreview(true);
    if (documentMode() != DocumentMode::edit)
        setDocumentMode(DocumentMode::edit);
    focusEditorFor = target;
}

// Goes back to reading only if the preview is visible and not in reading mode already. In every
// other case it ends in editing: a hidden preview whose mode is still edit is simply shown again.
void WindowState::toggleEditing()
{
    if (showPreview() && documentMode() != DocumentMode::preview) {
        setDocumentMode(DocumentMode::preview);
        // The request is a counter, so asking twice still gives two different values, such as 4
        // and then 5.
        setListFocusRequest(listFocusRequest() + 1);
        return;
    }
    setShowPreview(true);
    if (documentMode() != DocumentMode::edit)
        setDocumentMode(DocumentMode::edit);
    const std::optional<FileItem> item = previewedItem();
    // With nothing previewed the wish is cleared, so a file named earlier doesn't take the focus.
    focusEditorFor = item ? std::optional<QString>(item->url) : std::nullopt;
}

bool WindowState::canExportNote() const
{
    if (!showPreview())
        return false;
    const std::optional<FileItem> item = previewedItem();
    // A loaded page is required because both formats are produced from it, not from the note's
    // file.
    return item && isExportableNote(item->url) && previewFind().page() != nullptr;
}

void WindowState::exportNote(NoteExport::Format format)
{
    const std::optional<FileItem> item = previewedItem();
    // Checked again here, since the item or the page may have changed after canExportNote was
    // asked.
    if (!item || !isExportableNote(item->url) || !previewFind().page())
        return;
    // Everything the coroutine needs is passed as a parameter and nothing is captured, because the
    // lambda itself is gone once this statement ends.
    [](QPointer<WindowState> window, QString note, NoteExport::Format format) -> QCoro::Task<void> {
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
                // The printer's answer alone is not enough, the file must be there too. Otherwise
                // whatever was left under the hidden name is removed, and the result of that is
                // ignored because there may be nothing to remove.
                if (printed && QFileInfo::exists(temporary)) {
                    const auto placed = NoteExport::placeNew(temporary, wanted);
                    if (placed)
                        written = *placed;
                } else {
                    (void)FileSystem::removeItem(temporary);
                }
            }
        }
        // If the window closed during the wait, a finished export stays on disk, but no undo step
        // is registered and nothing is shown.
        if (!window)
            co_return;
        // Still empty after any failed step, be it a missing page, no markup, a failed print or a
        // failed save, so one message covers them all.
        if (!written) {
            Dialogs::tell(QStringLiteral("Couldn’t export “") + Paths::fileName(note) + QStringLiteral("”"), std::nullopt,
                          QStringLiteral("exclamationmark.triangle"));
            co_return;
        }
        // Uses the path that was really written, which need not be the wanted one. The undo step
        // is registered before the toast that refers to it by the same name.
        FileOperations::shared().registerCreated({*written}, QStringLiteral("Export"), window->undoManager.data());
        Toasts::shared().show(QStringLiteral("Exported “") + Paths::fileName(*written) + QStringLiteral("”"),
                              QStringLiteral("square.and.arrow.up"), window->undoManager.data(), QStringLiteral("Export"));
    }(this, item->url, format);
}
