#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class WindowState;

// Copying the window's selection to the clipboard as text, with a toast:
// paths, the text of a file, a file as a data URI. Main thread only, but for
// the two readers.
namespace CopyActions {

// The most bytes a file may have to be copied as text, and as a data URI.
constexpr qint64 contentsLimit = 5'000'000;
constexpr qint64 dataURILimit = 2'000'000;

// The selected paths, one per line; with `relative` each below the root of
// the git repository that holds it (an item outside any repository keeps its
// whole path). The root is the git service's root of the item's folder (so a
// repository folder is measured against the folders above it): a relative
// copy waits for the roots not known yet, off the main thread.
void copyPaths(WindowState& window, bool relative);

// The text of the first selected file: a regular file of at most
// `contentsLimit` bytes of UTF-8; otherwise the "Couldn’t copy" dialog.
void copyContentsOfSelection(WindowState& window);
// The first selected file as a "data:" URI, at most `dataURILimit` bytes.
void copyDataURIOfSelection(WindowState& window);

// What the two copies above read and make, off the main thread: the text of
// a UTF-8 file, and the data URI of a file, each within its limit; nothing
// otherwise.
std::optional<QString> textForCopy(const QString& path);
std::optional<QString> dataURIForCopy(const QString& path);

} // namespace CopyActions
