#pragma once

#include "records/FileItem.h"
#include "support/concurrency/TaskOwner.h"

#include <QList>
#include <QObject>
#include <QSet>

class PaneState;

// Decides what opening items means for the panes it serves, which only raise
// `PaneState::itemsActivated`: files start their default application
// (`FileLauncher`), a broken link is explained and may go to the Trash, and
// the first folder among the items is entered. Every window has one serving
// each pane of its tabs; a pane made on its own opens nothing until one
// serves it. Main thread only.
class ItemOpener : public QObject {
    Q_OBJECT
public:
    explicit ItemOpener(QObject* parent = nullptr);

    // Opens what `pane` asks to open from now on, for as long as both live.
    // Serving a pane again changes nothing.
    void serve(PaneState& pane);

    // Opens `items` (in display order) for `pane`: every file with its
    // application, every broken link explained, then the pane enters the
    // destination of the first folder with nothing selected; further folders
    // are left alone.
    void open(PaneState& pane, const QList<FileItem>& items);

private:
    // Asks whether to move the broken link `item` (pointing at the missing
    // `missing`) to the Trash; returns at once. Trashing reloads `pane`.
    void explainBrokenLink(PaneState& pane, const FileItem& item, const QString& missing);

    QSet<const PaneState*> m_served;
    // The broken-link questions, kept until answered.
    TaskOwner m_questions;
};
