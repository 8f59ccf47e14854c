#pragma once

#include "records/FileItem.h"

#include <QFuture>
#include <QImage>
#include <optional>

class IconTheme;

// File icons already fetched, kept in memory, and fetched off the main thread
// when missing. Folders and applications are keyed by their path, other files
// by extension, so a folder of many files costs one fetch per file type. An
// application (a desktop entry) shows the icon its "Icon" value names, an
// icon theme name or an absolute image path; other entries show the icon
// theme's icon for their MIME type's icon names; failing those, the entry's
// category symbol. Keys lead to drawn images shared per icon file (or symbol)
// and size, so a thousand folders hold one folder image. Linux gives no
// memory-pressure signal: the cache holds at most `costLimit` bytes of drawn
// images and `keyLimit` keys, and drops the least recently used.
namespace IconCache {

constexpr int iconPixels = 128;
constexpr qsizetype costLimit = 48 * 1024 * 1024; // about 768 drawn icons of 128 × 128
constexpr qsizetype keyLimit = 20'000;
// Image files larger than this (an absolute "Icon" path) are not drawn.
constexpr qint64 maxIconFileBytes = 16 * 1024 * 1024;

// "ext:" and the lower-cased extension, or the path of a folder, package or
// application.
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

// While held, background fetches wait before drawing; releasing lets them
// go on (tests: a view's placeholder, checked before its icon can arrive).
void holdFetches(bool held);

} // namespace IconCache
