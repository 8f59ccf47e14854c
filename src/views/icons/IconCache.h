#pragma once

#include "records/FileItem.h"

#include <QFuture>
#include <QImage>
#include <optional>

class IconTheme;

// File icons already fetched, kept in memory, and fetched off the main thread
// when missing. Folders are keyed by their path, other files by extension, so
// a folder of many files costs one fetch per file type. An icon comes from
// the icon theme through the MIME type's icon names, else it is the entry's
// category symbol. Linux gives no memory-pressure signal: the cache holds at
// most `costLimit` bytes of images and drops the least recently used.
namespace IconCache {

constexpr int iconPixels = 128;
constexpr qsizetype costLimit = 48 * 1024 * 1024; // about 768 icons of 128 × 128

// "ext:" and the lower-cased extension, or the path of a folder or package.
QString key(const FileItem& item);

// The cached icon of the item's key. Any thread.
std::optional<QImage> cached(const FileItem& item);

// The item's icon: from the cache at once, else fetched on the thread pool
// and stored. Any thread.
QFuture<QImage> load(const FileItem& item);

// Fetches an icon without the cache (blocking; any thread).
QImage fetch(const FileItem& item, const IconTheme& theme);

// Takes the icon theme's name from the desktop. Main thread; called by the
// icon views before their first fetch.
void prepare();

// Empties the cache (tests).
void clear();

} // namespace IconCache
