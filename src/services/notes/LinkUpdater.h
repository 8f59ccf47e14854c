#pragma once

#include <QList>
#include <QString>
#include <utility>

class UndoManager;

// Keeps the links of notes pointing at files that move: told the (from, to)
// pairs of every batch of moves, it rewrites the Markdown links and wikilinks
// that point at them, as an undo step of its own ("Update Links"). Main thread.
class LinkUpdater {
public:
    using Moved = std::pair<QString, QString>;

    // The one link updater of the process.
    static LinkUpdater& shared();

    // Returns at once; does nothing for an empty list or while the user default
    // "updateLinksOnMove" is off.
    // NOT BUILT YET: the notes work fills in the rewriting; until then this
    // does nothing at all.
    void filesMoved(const QList<Moved>& moves, UndoManager* undo);

    // The path from the folder `from` to `to`, both absolute: ".." for every
    // component of `from` past the components the two share, then the rest of
    // `to`, joined by "/"; empty when the two are the same.
    static QString relativePath(const QString& from, const QString& to);

private:
    LinkUpdater() = default;
};
