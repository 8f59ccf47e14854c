#pragma once

#include "records/FileItem.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class PaneState;
class QMenu;
class WindowState;

// The More menu of the selection bar: the selection actions without a
// button of their own. Entries that do not apply to the selection are left
// out, never shown disabled.
namespace SelectionMoreMenu {

enum class Entry {
    openWith, quickLook, getInfo, compare, tags, divider, duplicate, cut, copy,
    imageMenu, combineIntoPDF, makeImageSets, copyText,
    compress, airDrop, copyPath, copyAs, downloadNow, removeDownload,
};

// The image tools a selection gets: the image submenu (pictures only, or
// nothing selected), the three entries for PDFs mixed with pictures, or none.
enum class ImageSection { imageMenu, mixed, none };
ImageSection imageSection(const QList<FileItem>& items);

// The entries for the selected items, in menu order.
QList<Entry> entries(const QList<FileItem>& items);

// Title, symbol and key hint of an entry (empty for a divider): those of the
// catalog's command the entry stands for, under this menu's own title where
// it has one ("Copy Text", "Make Image Sets"), else the menu's own.
QString title(Entry entry);
QString symbol(Entry entry);
QString keys(Entry entry);

// The entries this program can run here; the others have no counterpart on
// this desktop (AirDrop, cloud downloads).
bool isAvailable(Entry entry);

// Builds the menu for `items`, each key hint beside its entry; every action
// calls `activate` first and then runs the command (or the image action)
// with `window`. The caller owns the menu.
QMenu* build(const QList<FileItem>& items, WindowState& window, std::function<void()> activate);

} // namespace SelectionMoreMenu
