// The image actions on the active pane's selection.

#include "model/window/WindowState.h"

#include "model/pane/PaneState.h"
#include "model/window/Dialogs.h"
#include "model/window/TabState.h"
#include "platform/Pasteboard.h"
#include "platform/UndoManager.h"
#include "services/Toasts.h"
#include "services/fileops/FileOperations.h"
#include "services/images/ImageSets.h"
#include "services/images/ImageTools.h"
#include "services/notes/NoteAttachments.h"
#include "support/Paths.h"

#include <QPointer>

namespace {

// Answers which image actions suit the active pane's selection, and runs them. The selection is
// read afresh on each call, so nothing here can go stale between a check and an action. Work that
// makes or changes files goes to the shared FileOperations with the window's undo manager and
// continues as a coroutine after the action has returned. New files are then selected in the pane
// that was active at the start, while copied pictures and recognized text end in a toast.
QList<FileItem> selectedItemsOf(const WindowState& window)
{
    // Without an active tab the selection reads as empty, which makes the checks below answer
    // false instead of failing.
    const WindowState::Tab tab = window.activeTab();
    return tab ? tab->activePane()->selectedItems() : QList<FileItem>{};
}

QList<QString> selectedImageURLs(const WindowState& window)
{
    QList<QString> urls;
    for (const FileItem& item : selectedItemsOf(window)) {
        // Items of other kinds are passed over, so a mixed selection of two pictures and a text
        // file yields two URLs.
        if (item.category == FileCategory::image)
            urls.append(item.url);
    }
    return urls;
}

// A vector document, or a picture with an image-set file still to make.
bool canMakeImageSet(const QString& url)
{
    const QString extension = Paths::extension(Paths::fileName(url));
    if (ImageSets::vectorExtensions().contains(extension))
        return true;
    // The plan is asked for only once the extension is known to be a picture's; an empty plan
    // means there is nothing left to make.
    return NoteAttachments::imageExtensions().contains(extension) && !ImageSets::plan(url).isEmpty();
}

// Awaits the operation and selects what it made in the pane active at the call.
QCoro::Task<> revealWhenDone(QCoro::Task<QList<QString>> operation, std::shared_ptr<PaneState> pane)
{
    const QList<QString> made = co_await operation;
    if (!made.isEmpty())
        pane->reveal(made, false);
}

QString lowerExtension(const QString& url)
{
    return Paths::extension(Paths::fileName(url)).toLower();
}

// Shows what the recognition of the selection gave: the text goes to the
// clipboard; a failure, or no text, is said. A cancelled job says nothing.
QCoro::Task<> copyRecognizedText(QList<QString> urls)
{
    const ImageTools::Recognized result = co_await FileOperations::shared().recognizeText(urls);
    if (!result) {
        Dialogs::tell(QStringLiteral("Couldn’t read the text"), result.error().message,
                      QStringLiteral("exclamationmark.triangle"));
        co_return;
    }
    if (!*result)
        co_return;
    const QString& text = **result;
    if (text.isEmpty()) {
        Toasts::shared().show(QStringLiteral("No text found"), QStringLiteral("text.viewfinder"));
        co_return;
    }
    Pasteboard::general().writeString(text);
    // Blank lines are not counted: "a", an empty line and "b" are announced as 2 lines, though the
    // clipboard gets the text unchanged.
    const qsizetype lines = text.split(u'\n', Qt::SkipEmptyParts).size();
    Toasts::shared().show(QStringLiteral("Copied ")
                              + (lines == 1 ? QStringLiteral("1 line") : QString::number(lines) + QStringLiteral(" lines"))
                              + QStringLiteral(" of text"),
                          QStringLiteral("text.viewfinder"));
}

} // namespace

bool WindowState::selectionIsImages() const
{
    const QList<FileItem> items = selectedItemsOf(*this);
    return !items.isEmpty()
           && std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) { return item.category == FileCategory::image; });
}

// One unsuitable item is enough to answer false, as is an empty selection, for which all_of alone
// would answer true.
bool WindowState::selectionCanMakeImageSets() const
{
    const QList<FileItem> items = selectedItemsOf(*this);
    return !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) {
               return !item.isFolder && canMakeImageSet(item.url);
           });
}

// Filters the selection again instead of relying on selectionCanMakeImageSets having been asked,
// so items that don't qualify are left out and the rest still go ahead.
void WindowState::makeImageSetsFromSelection()
{
    QList<QString> urls;
    for (const FileItem& item : selectedItemsOf(*this)) {
        if (canMakeImageSet(item.url))
            urls.append(item.url);
    }
    const Tab tab = activeTab();
    if (!tab)
        return;
    QCoro::Task<> task = revealWhenDone(FileOperations::shared().makeImageSets(urls, undoManager.data()), tab->activePane());
    Q_UNUSED(task); // runs on; its frame ends itself
}

// The format and the size change are both optional and are handed on as given. Only the pictures
// of the selection are converted, and the pane is fixed now, so switching tabs during the work
// doesn't move the later selection elsewhere.
void WindowState::convertSelectedImages(std::optional<ImageConverter::Format> to, std::optional<ImageConverter::Resize> resize)
{
    const Tab tab = activeTab();
    if (!tab)
        return;
    QCoro::Task<> task = revealWhenDone(
        FileOperations::shared().convertImages(selectedImageURLs(*this), to, resize, undoManager.data()), tab->activePane());
    Q_UNUSED(task); // runs on; its frame ends itself
}

void WindowState::copyImagesToPasteboard()
{
    const QList<QString> urls = selectedImageURLs(*this);
    // The toast is shown only after the copy succeeded; its count is the number of pictures handed
    // over, not of all selected items.
    if (!ImageConverter::copyImages(urls))
        return;
    Toasts::shared().show(urls.size() == 1 ? QStringLiteral("Copied the image")
                                           : QStringLiteral("Copied ") + QString::number(urls.size()) + QStringLiteral(" images"),
                          QStringLiteral("photo.on.rectangle"));
}

// One flag chooses between removing all metadata and removing only the location. It sets the three
// texts and the transform together, so the wording and the work can't drift apart.
void WindowState::removeMetadataFromSelection(bool everything)
{
    const QList<QString> urls = selectedImageURLs(*this);
    const QString verb = everything ? QStringLiteral("Removing metadata from") : QStringLiteral("Removing the location from");
    const QString actionName = everything ? QStringLiteral("Remove Metadata") : QStringLiteral("Remove Location");
    const QString done = everything ? QStringLiteral("Removed metadata from") : QStringLiteral("Removed the location from");
    FileOperations::Transform transform =
        [everything](const QString& source) -> std::expected<QString, std::optional<ImageTools::Failure>> {
        auto copy = ImageTools::strippingMetadata(source, everything);
        if (!copy)
            return std::unexpected(copy.error());
        return *copy;
    };
    // The pictures keep their names: nothing to select afterwards.
    QCoro::Task<QList<QString>> task =
        FileOperations::shared().replaceInPlace(urls, verb, actionName, done, undoManager.data(), std::move(transform));
    Q_UNUSED(task); // runs on; its frame ends itself
}

void WindowState::removeBackgroundFromSelection()
{
    const Tab tab = activeTab();
    if (!tab)
        return;
    QCoro::Task<> task = revealWhenDone(
        FileOperations::shared().removeBackgrounds(selectedImageURLs(*this), undoManager.data()), tab->activePane());
    Q_UNUSED(task); // runs on; its frame ends itself
}

// Each item must be a PDF or a picture other than SVG; a single folder or SVG rules out the whole
// selection. So a.png alone passes, b.pdf alone does not, and the two together do.
bool WindowState::selectionCanBeCombined() const
{
    const QList<FileItem> items = selectedItemsOf(*this);
    if (items.isEmpty())
        return false;
    const bool allPass = std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) {
        if (item.isFolder)
            return false;
        // Lower-cased first, so "SCAN.PDF" compares equal to "pdf".
        const QString extension = lowerExtension(item.url);
        return extension == u"pdf" || (extension != u"svg" && NoteAttachments::imageExtensions().contains(extension));
    });
    // One picture can become a PDF; one PDF is left as it is.
    return allPass && (items.size() > 1 || items.first().category == FileCategory::image);
}

void WindowState::combineSelectionIntoPDF()
{
    const Tab tab = activeTab();
    if (!tab)
        return;
    // The lambda captures nothing on purpose: it is a temporary that is gone after this statement,
    // while its parameters are kept in the coroutine's frame. It stands in for revealWhenDone
    // because combining gives one optional path, not a list.
    QCoro::Task<> task = [](QCoro::Task<std::optional<QString>> combining, std::shared_ptr<PaneState> pane) -> QCoro::Task<> {
        const std::optional<QString> made = co_await combining;
        // No path means no PDF was made, and the pane's selection is then left alone.
        if (made)
            pane->reveal({*made}, false);
    }(FileOperations::shared().combineIntoPDF(selectedURLs(), undoManager.data()), tab->activePane());
    Q_UNUSED(task); // runs on; its frame ends itself
}

// Judges by kind only: a picture without any writing passes too, and copyTextFromSelection then
// reports that no text was found.
bool WindowState::selectionHasText() const
{
    const QList<FileItem> items = selectedItemsOf(*this);
    return !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) {
               return item.category == FileCategory::image || lowerExtension(item.url) == u"pdf";
           });
}

void WindowState::copyTextFromSelection()
{
    // Needs no tab check: the pane is not used afterwards, as the result goes to the clipboard and
    // not to a file.
    QCoro::Task<> task = copyRecognizedText(selectedURLs());
    Q_UNUSED(task); // runs on; its frame ends itself
}
