#pragma once

#include "platform/settings/Setting.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class UndoManager;

// Keeps the links of notes pointing at files that move: told the (from, to)
// pairs of every batch of moves, it rewrites the Markdown links and wikilinks
// that point at them, as an undo step of its own ("Update Links"), and shows
// a toast with the count of notes written. A note is written only while it
// still holds the text the rewrite was computed from. Main thread.
class LinkUpdater : public QObject {
    Q_OBJECT
public:
    using Moved = std::pair<QString, QString>;

    // One note to write: its text as read and as rewritten.
    struct Edit {
        QString note;
        QString before;
        QString after;
        bool operator==(const Edit&) const = default;
    };

    // The updater's declared settings; the updater follows changes made
    // through them.
    struct Stored {
        Setting<bool> updateLinks; // "updateLinksOnMove" (on)
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    // The one link updater of the process.
    static LinkUpdater& shared();

    // Whether moves update links; kept in the declared setting `updateLinks`.
    // Setting writes the default every time; notifies only on change.
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);

    // Returns at once; does nothing for an empty list or while disabled.
    void filesMoved(const QList<Moved>& moves, UndoManager* undo);
    // The same for `count` moves kept in another shape: `move(i)` gives the
    // i-th, asked for on a pool thread, so a big batch is not copied into
    // pairs on the caller's thread.
    void filesMoved(qsizetype count, std::function<Moved(qsizetype)> move, UndoManager* undo);

    // Chains in one batch joined (a→b, b→c gives a→c); moves that end where they began dropped.
    static QList<Moved> compose(const QList<Moved>& pairs);
    // The path normalised, with the symbolic links of its existing part resolved.
    static QString canonicalPath(const QString& path);
    // Where a moved item is (or was): its folder's canonical path and its own
    // name, so that a moved link stands for itself, not for what it points
    // at. The folders resolved so far are kept in `folders` (folder → its
    // canonical path), so a batch asks the disk once per folder.
    static QString movedPlace(const QString& path, QHash<QString, QString>& folders);
    // Notes that may hold links to the moved items: name searches and walks around both places.
    static QCoro::Task<QStringList> candidates(QList<Moved> moves);
    // The Markdown files of a folder, flat (the first 4 × limit names) or recursive.
    static QStringList markdown(const QString& folder, bool recursive, int maxDepth, int limit);
    // The note's text with its links following the moves; none when nothing changed.
    static std::optional<QString> rewrite(const QString& text, const QString& note, const QList<Moved>& moves);
    // One link destination, moved; none to leave it.
    static std::optional<QString> relink(const QString& destination, const QString& oldFolder, const QString& newFolder,
                                         bool noteMoved, const QList<Moved>& moves);
    // A wikilink name after the renames; none to leave it.
    static std::optional<QString> rename(const QString& wikiName, const QList<Moved>& renames, const QString& inside);
    // Where the path went (a path inside a moved folder follows it), or none.
    static std::optional<QString> mapped(const QString& path, const QList<Moved>& moves);
    // Where the path came from, or none.
    static std::optional<QString> unmapped(const QString& path, const QList<Moved>& moves);
    // The path from the folder `from` to `to`, both absolute: ".." for every
    // component of `from` past the components the two share, then the rest of
    // `to`, joined by "/"; empty when the two are the same.
    static QString relativePath(const QString& from, const QString& to);

    // Writes the edits whose notes still hold their `before` text, registers
    // the inverse as the undo step "Update Links" and shows the toast.
    void apply(const QList<Edit>& edits, UndoManager* undo);

signals:
    void isEnabledChanged(bool enabled);
    // After every update, with the number of notes written.
    void updated(int written);

private:
    LinkUpdater();
    // Takes a new value of the switch, notifying when it differs.
    void adoptEnabled(bool enabled);
    QCoro::Task<> update(qsizetype count, std::function<Moved(qsizetype)> move, UndoManager* undo);

    bool m_isEnabled = true;
};
