// The image actions on the active pane's selection.

#include "model/window/WindowState.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "platform/UndoManager.h"
#include "services/Toasts.h"
#include "services/fileops/FileOperations.h"
#include "services/images/ImageSets.h"
#include "services/notes/NoteAttachments.h"
#include "support/Paths.h"

#include <QPointer>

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

// Awaits the operation and selects what it made in the pane active at the call.
QCoro::Task<> revealWhenDone(QCoro::Task<QList<QString>> operation, std::shared_ptr<PaneState> pane)
{
    const QList<QString> made = co_await operation;
    if (!made.isEmpty())
        pane->reveal(made, false);
}

} // namespace

bool WindowState::selectionIsImages() const
{
    const QList<FileItem> items = selectedItemsOf(*this);
    return !items.isEmpty()
           && std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) { return item.category == FileCategory::image; });
}

bool WindowState::selectionCanMakeImageSets() const
{
    const QList<FileItem> items = selectedItemsOf(*this);
    return !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const FileItem& item) {
               return !item.isFolder && canMakeImageSet(item.url);
           });
}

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
    if (!ImageConverter::copyImages(urls))
        return;
    Toasts::shared().show(urls.size() == 1 ? QStringLiteral("Copied the image")
                                           : QStringLiteral("Copied ") + QString::number(urls.size()) + QStringLiteral(" images"),
                          QStringLiteral("photo.on.rectangle"));
}
