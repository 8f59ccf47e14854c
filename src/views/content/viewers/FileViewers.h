#pragma once

#include "records/FileItem.h"

#include <functional>

class QObject;
class QWidget;
class WindowState;

// The file viewers the preview panel shows for the kinds it does not read
// as text: images, folders, archives, fonts. Main thread.
namespace FileViewers {

// The viewer of `item`, or null when no viewer of this family takes it.
QWidget* make(WindowState& window, const FileItem& item, QWidget* parent);

// Hands a viewer made by `make` the same item again (perhaps with a new
// modification date); viewers that follow their file on disk react.
void update(QWidget* viewer, const FileItem& item);

// The kind a viewer made by `make` found in its file's content, which names
// the file better than its extension's declared type (a font file whose
// extension the MIME database takes for a document template); empty
// otherwise.
QString contentKind(const QWidget* viewer);
// Calls `found` in `context` when the viewer finds such a kind.
void onContentKind(QWidget* viewer, QObject* context, std::function<void()> found);

} // namespace FileViewers
