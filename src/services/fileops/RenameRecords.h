#pragma once

#include "support/Error.h"

#include <QList>
#include <QString>
#include <expected>
#include <memory>

// While a batch rename passes items through hidden names, its plan is kept in
// a record of its own in the program's data folder, so that a process killed
// midway hides no name for good: at the next start, the records whose process
// is gone are played out. A running batch holds its record's lock (the
// `WriterLock` rule), which tells it apart from one left by a process that
// died; several batches, of one process or of several, may run at once.
namespace RenameRecords {

// One item passing through a hidden name: the paths it has before, while
// hidden, and after.
struct Item {
    QString oldPath;
    QString hiddenPath;
    QString newPath;

    bool operator==(const Item&) const = default;
};

// "Renames" in the program's data folder.
QString folder();

// A record written and held: removed, and its lock let go, when destroyed.
class Record {
public:
    Record(QString path, int fd);
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const QString& path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

// Writes the record of `items` in `folder` and holds it: written whole under
// a name of its own, flushed to disk and locked before it takes its record
// name, so it is never seen unlocked while its batch runs. Call it before the
// first item moves. Paths keep their bytes (names need not be UTF-8).
std::expected<std::unique_ptr<Record>, Error> begin(const QList<Item>& items, const QString& folder = RenameRecords::folder());

// Plays out the records in `folder` that no running process holds. Of each
// record's items, those still at their hidden name take their new names when
// every one of those is free (the batch had reached the step to the new
// names), else each goes back to its old name, or to its new one where the
// old one is taken; nothing is ever replaced. Items at their old or new name
// need nothing. A record whose items are all settled is removed; one with an
// item that found both names taken stays, that item hidden, for the next
// start. A record that cannot be read is set aside ("<name>.corrupt-<time>");
// the leftovers of a record being written when its process died are removed.
// Any thread; never fails.
void settleAbandoned(const QString& folder = RenameRecords::folder());

} // namespace RenameRecords
