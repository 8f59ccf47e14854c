#pragma once

#include "services/git/Git.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class UndoManager;

// The user-facing git actions on one repository root: each asks its
// questions in the front window's dialog, runs one git workflow inside the
// action frame (`perform`), shows a failure in a dialog titled "Couldn’t …"
// and a success in a toast. The public actions start one task on the main
// thread and return at once. Main thread only.
namespace GitActions {

// The frame every action runs its git work in. Refuses with the toast
// "Still <running label, lowercased>" while `root` is busy; else publishes
// `label` in `Git::busy` for `root` while `work` runs, clears it, and shows a
// returned text in the dialog titled `failure`. True when the work ran and
// returned nothing.
QCoro::Task<bool> perform(QString label, QString root, QString failure,
                          std::function<QCoro::Task<std::optional<QString>>()> work);

// Remotes: fetch (then how many commits there are to pull), pull (fast-forward
// first; on divergence the user picks Merge or Rebase; then how many commits
// came), push (setting an upstream on the first push).
void fetch(const QString& root);
void pull(const QString& root);
void push(const QString& root);

// Asks for a name, checks it, then makes the branch and switches to it.
void newBranch(const QString& root);
void switchBranch(const QString& name, const QString& root);

// Stashes every change under "Tollin, " and the date and time.
void stash(const QString& root);
void applyStash(const GitStash& stash, bool pop, const QString& root);
// Asks, then deletes the stash.
void dropStash(const GitStash& stash, const QString& root);
// Applies the newest stash and removes it; "No stashes" without one.
void popLatestStash(const QString& root);

// Asks, then discards the changes of `files` (renamed and conflicted entries
// are left out), keeping copies in the Trash; with `undo`, registers the
// step that puts them back ("Discard Changes").
void discard(const QList<RepoStatus::File>& files, const QString& root, UndoManager* undo);

// Settles one conflicted file; abandons (after asking) or carries on the
// operation in progress in `status.root`.
void resolve(const RepoStatus::File& file, Git::Resolution resolution, const QString& root);
void abort(const RepoStatus& status);
void continueOperation(const RepoStatus& status);

// The stash message for `now`: "Tollin, " and the locale's abbreviated date
// with its short time.
QString stashMessage(const QDateTime& now);

} // namespace GitActions
