// The image actions on the active pane's selection.
#include "model/images/ImageActions.h"

#include "model/pane/PaneState.h"
#include "model/window/Dialogs.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/Pasteboard.h"
#include "services/fileops/FileOperations.h"
#include "services/images/ImageConverter.h"
#include "services/images/ImageSets.h"
#include "services/images/ImageTools.h"
#include "services/notes/NoteAttachments.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/TaskOwner.h"
#include "support/concurrency/ThreadPools.h"

#include <QtConcurrentRun>

#include <algorithm>

namespace ImageActions {
namespace {

QList<FileItem> selectedItemsOf(const WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    return tab ? tab->activePane()->selectedItems() : QList<FileItem>{};
}

QList<QString> selectedImageURLs(const WindowState& window)
{
    QList<QString> urls;
    for (const FileItem& item : selectedItemsOf(window)) {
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
    return NoteAttachments::imageExtensions().contains(extension) && !ImageSets::plan(url).isEmpty();
}

// Runs the operation to its end and, while the window lives, selects what it
// made in `pane` (the pane active at the call).
void revealWhenDone(WindowState& window, QCoro::Task<QList<QString>> operation, std::shared_ptr<PaneState> pane)
{
    window.tasks().follow(std::move(operation), [pane = std::move(pane)](QList<QString> made) {
        if (!made.isEmpty())
            pane->reveal(made, false);
    });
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
    const qsizetype lines = text.split(u'\n', Qt::SkipEmptyParts).size();
    Toasts::shared().show(QStringLiteral("Copied ")
                              + (lines == 1 ? QStringLiteral("1 line") : QString::number(lines) + QStringLiteral(" lines"))
                              + QStringLiteral(" of text"),
                          QStringLiteral("text.viewfinder"));
}

} // namespace

bool selectionIsImages(const WindowState& window)
{
    const QList<FileItem> items = selectedItemsOf(window);
    return !items.isEmpty()
           && std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) { return item.category == FileCategory::image; });
}

bool selectionCanMakeImageSets(const WindowState& window)
{
    const QList<FileItem> items = selectedItemsOf(window);
    return !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) {
               return !item.isFolder && canMakeImageSet(item.url);
           });
}

void makeImageSetsFromSelection(WindowState& window)
{
    QList<QString> urls;
    for (const FileItem& item : selectedItemsOf(window)) {
        if (canMakeImageSet(item.url))
            urls.append(item.url);
    }
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    revealWhenDone(window, FileOperations::shared().makeImageSets(urls, window.undoManager.data()), tab->activePane());
}

void convertSelectedImages(WindowState& window, std::optional<ImageConverter::Format> to,
                           std::optional<ImageConverter::Resize> resize)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    revealWhenDone(window,
                   FileOperations::shared().convertImages(selectedImageURLs(window), to, resize, window.undoManager.data()),
                   tab->activePane());
}

void copyImagesToPasteboard(WindowState& window)
{
    const QList<QString> urls = selectedImageURLs(window);
    QFuture<ImageConverter::ReadImages> reading = QtConcurrent::run(
        &ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [urls] { return ImageConverter::readImages(urls); });
    Async::deliver(reading, &window, [urls](const ImageConverter::ReadImages& read) {
        if (!ImageConverter::copyImages(read))
            return;
        Toasts::shared().show(urls.size() == 1 ? QStringLiteral("Copied the image")
                                               : QStringLiteral("Copied ") + QString::number(urls.size()) + QStringLiteral(" images"),
                              QStringLiteral("photo.on.rectangle"));
    });
}

void removeMetadataFromSelection(WindowState& window, bool everything)
{
    const QList<QString> urls = selectedImageURLs(window);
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
    window.tasks().follow(FileOperations::shared().replaceInPlace(urls, verb, actionName, done,
                                                                  window.undoManager.data(), std::move(transform)),
                          [](const QList<QString>&) {});
}

void removeBackgroundFromSelection(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    revealWhenDone(window,
                   FileOperations::shared().removeBackgrounds(selectedImageURLs(window), window.undoManager.data()),
                   tab->activePane());
}

bool selectionCanBeCombined(const WindowState& window)
{
    const QList<FileItem> items = selectedItemsOf(window);
    if (items.isEmpty())
        return false;
    const bool allPass = std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) {
        if (item.isFolder)
            return false;
        const QString extension = lowerExtension(item.url);
        return extension == u"pdf" || (extension != u"svg" && NoteAttachments::imageExtensions().contains(extension));
    });
    // One picture can become a PDF; one PDF is left as it is.
    return allPass && (items.size() > 1 || items.first().category == FileCategory::image);
}

void combineSelectionIntoPDF(WindowState& window)
{
    const WindowState::Tab tab = window.activeTab();
    if (!tab)
        return;
    window.tasks().follow(FileOperations::shared().combineIntoPDF(window.selectedURLs(), window.undoManager.data()),
                          [pane = tab->activePane()](const std::optional<QString>& made) {
                              if (made)
                                  pane->reveal({*made}, false);
                          });
}

bool selectionHasText(const WindowState& window)
{
    const QList<FileItem> items = selectedItemsOf(window);
    return !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) {
               return item.category == FileCategory::image || lowerExtension(item.url) == u"pdf";
           });
}

void copyTextFromSelection(WindowState& window)
{
    // A read: what it found reaches the clipboard even when the window has closed.
    window.tasks().keep(copyRecognizedText(window.selectedURLs()));
}

} // namespace ImageActions
