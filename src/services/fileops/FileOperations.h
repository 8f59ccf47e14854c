#pragma once

#include "records/BatchRename.h"
#include "records/ButtonKind.h"
#include "records/TransferMode.h"
#include "services/fileops/FileJob.h"
#include "services/fileops/OperationOrder.h"
#include "support/ColorToken.h"
#include "support/Error.h"
#include "support/UndoManager.h"
#include "support/concurrency/TaskOwner.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

// The image and sync operations are defined with their front-ends
// (services/images, services/compare); here they are only declared.
namespace FolderDiff {
struct SyncPlan;
}
namespace ImageConverter {
struct Format;
struct Resize;
} // namespace ImageConverter
namespace ImageTools {
struct Failure;
using Recognized = std::expected<std::optional<QString>, Failure>;
} // namespace ImageTools
namespace OpenFiles {
struct File;
}

// The one service through which the program changes the user's files. Each
// operation takes the undo manager of the window that asked (or none),
// registers its inverse there as one step under its action name, reports
// success in a toast and failure in an in-window dialog, and runs long work
// as a job that the progress card lists. The service lives on the main
// thread, and no member waits on a file system there: every test of the disk,
// free name, move, trash and creation runs on the pool of file system waits
// (copies and transforms on their job's pool), and the main thread only starts
// the work and takes its answer (the step registered, the toast, the dialog).
// Each operation announces its undo step when it starts and lands it when it
// answers (`UndoManager::expectStep`), and waits for the earlier operations on
// the items it touches and the folders it makes names in (`OperationOrder`).
class FileOperations : public QObject {
    Q_OBJECT
public:
    // One planned move or copy: the item at `from` is to end up at `to` (the
    // full path, folder and name).
    struct Move {
        QString from;
        QString to;

        bool operator==(const Move&) const = default;
    };

    // The answer to a name conflict of a transfer.
    enum class ConflictChoice : quint8 { replace, keepBoth, skip, cancel };

    using Job = std::shared_ptr<FileJob>;

    // Shows an in-window message: title, optional message, symbol name.
    using MessageDialog = std::function<void(const QString& title, const std::optional<QString>& message, const QString& symbol)>;

    // One button of a question the service asks in the front window.
    struct QuestionButton {
        QString title;
        ButtonKind kind = ButtonKind::secondary;
        bool isCancel = false;
    };
    // A question in the front window; answers the index of the chosen button.
    struct Question {
        QString title;
        std::optional<QString> message;
        QString symbol;
        Tint tint;
        QList<QuestionButton> buttons;
    };
    using QuestionDialog = std::function<QCoro::Task<int>(Question)>;

    // The single service, created on first use and kept until the process ends.
    static FileOperations& shared();

    // The running jobs, in the order they started.
    const QList<Job>& jobs() const { return m_jobs; }
    // A long operation appends its job when its background work starts, and
    // removes that very job (by identity) on every way out.
    void appendJob(const Job& job);
    void removeJob(const Job& job);

    // Seams for whoever embeds the service; the program sets neither. When
    // set, `resolveConflicts` answers the conflict question of a transfer
    // (the planned moves, the destination folder), and `reportErrors` takes
    // the text of every failure instead of a dialog.
    std::function<ConflictChoice(const QList<Move>&, const QString&)> resolveConflicts;
    std::function<void(const QString&)> reportErrors;

    // How failures reach the user's front window. The window registry
    // installs the in-window dialogs (`Dialogs::tell`) when the first window
    // registers; until then messages are dropped, as they would be with no
    // window open.
    void setMessageDialog(MessageDialog dialog);
    bool hasMessageDialog() const { return bool(m_messageDialog); }

    // How questions reach the front window, installed with the message dialog
    // (`Dialogs::ask`). Until then every question is answered with button 0.
    void setQuestionDialog(QuestionDialog dialog);

    // Copies or moves the items into `destination` (the single road of paste,
    // drops and the other pane). Plans every item first: a copy into its own
    // folder gets a " copy" name, a move into its own folder is dropped, a
    // folder put into itself (or a folder below it) refuses the whole request,
    // and names taken in the destination are settled by one question (Cancel,
    // Skip, Replace, Keep Both). Then moves within the volume at once and
    // copies (or moves across volumes) as one job; registers undo, posts one
    // toast. Returns the moves made (from → to), in the order handled; empty
    // when nothing was transferred.
    QCoro::Task<QList<Move>> transfer(QList<QString> urls, QString destination, TransferMode mode, UndoManager* undo);

    // Carries out the copies in order as one cancellable job with byte
    // progress (sized first), removing each source after its copy when
    // `removingSources` (a move across volumes). Reports a failure (never a
    // cancel), registers one undo step named `actionName` and, when moving,
    // hands the moved pairs to the link updater. Shows no toast. Returns the
    // destinations of the copies made, in order.
    QCoro::Task<QList<QString>> copy(QList<Move> moves, QString actionName, bool removingSources, UndoManager* undo);

    // "untitled folder" (or the next free numbered name) in `folder`; nothing
    // when it cannot be made (reported). Undo moves it to the Trash.
    QCoro::Task<std::optional<QString>> newFolder(QString folder, UndoManager* undo);
    // An empty file of the wanted name (or the next free numbered one) in
    // `folder`; nothing when it cannot be made (reported).
    QCoro::Task<std::optional<QString>> newFile(QString folder, QString named, UndoManager* undo);
    // Renames the item to the typed name (trimmed); nothing when the name is
    // empty or unchanged, or the rename fails (reported).
    QCoro::Task<std::optional<QString>> rename(QString url, QString to, UndoManager* undo);
    // Carries out a batch-rename plan as one undo step "Rename n Items".
    // Items whose new name is the old name of an item of the batch (ignoring
    // case) pass through a hidden temporary name in their folder, so swaps,
    // rotations and changes of case work. All or nothing: when a move fails,
    // the moves made are taken back and the failure reported. Returns where
    // the renamed items now are.
    QCoro::Task<QList<QString>> rename(QList<BatchRename::Entry> entries, UndoManager* undo);
    // Moves loose files into category folders of their folder as planned by
    // `TidyUp::plan`, creating the folders that are missing, as one undo step
    // "Tidy Up". Stops at the first failure (reported); the moves before it
    // stay. Returns the destinations of the moves done, in plan order.
    QCoro::Task<QList<QString>> tidy(QList<Move> moves, UndoManager* undo);
    // Carries out a sync plan of the folder comparison. A plan that trashes
    // anything is first checked as a whole: when a step could not run (an
    // item or a source gone or unreadable, a destination taken by something
    // the plan does not trash first, no folder to copy into) the failure is
    // reported and nothing is touched. Then it moves `replaced`, then
    // `removed`, to the Trash (logging each as it goes; the first failure is
    // reported and ends the sync with 0, with an undo step "Sync" for what
    // went to the Trash before it), then copies as one cancellable job
    // "Syncing n items", creating missing parent folders. Registers one undo
    // step "Sync" (copies to the Trash, trashed items back; its redo takes
    // them to the Trash again and brings the copies back out of it) and shows
    // "Synced n items". Returns the copies made plus the items removed.
    QCoro::Task<int> sync(FolderDiff::SyncPlan plan, UndoManager* undo);

    // --- Batch file transforms -------------------------------------------

    // Makes the file for one source and returns where it wrote it; runs on a
    // worker thread, one source at a time. A failure is an image tool's (its
    // message is shown as it stands) or none (shown as "Couldn’t do “name”.").
    using Transform = std::function<std::expected<QString, std::optional<ImageTools::Failure>>(const QString& source)>;

    // Runs `transform` over the sources as one cancellable job titled by
    // `verb` (byte progress); the sources stay. Reports the failures once,
    // registers the new files as one undo step `actionName` (undo trashes
    // them, redo brings them back) and shows "Created …". Returns the new
    // files, in source order.
    QCoro::Task<QList<QString>> makeFiles(QList<QString> sources, QString verb, QString actionName, UndoManager* undo,
                                          Transform transform);

    // Runs `transform` over the sources as one job (file progress), then puts
    // each replacement in its source's place, the source going to the Trash
    // (logged). Undo trashes the replacements and brings the sources back;
    // redo applies the change again. Shows `done` + " “name”" or " n files".
    // Returns the paths that now hold a replacement.
    QCoro::Task<QList<QString>> replaceInPlace(QList<QString> sources, QString verb, QString actionName, QString done,
                                               UndoManager* undo, Transform transform);

    // Converts or resizes pictures into new files beside them ("Converting",
    // "Convert"; with a resize "Resizing", "Resize").
    QCoro::Task<QList<QString>> convertImages(QList<QString> urls, std::optional<ImageConverter::Format> to,
                                              std::optional<ImageConverter::Resize> resize, UndoManager* undo);

    // Makes the missing files of each picture's image set as one job; a file
    // standing at a destination goes to the Trash (logged). One undo step
    // "Make Image Sets"; its redo makes the change again. Returns the files
    // created, in order.
    QCoro::Task<QList<QString>> makeImageSets(QList<QString> urls, UndoManager* undo);

    // Writes a cut-out PNG of each picture beside it ("Removing the
    // background from", "Remove Background").
    QCoro::Task<QList<QString>> removeBackgrounds(QList<QString> urls, UndoManager* undo);

    // Joins the files, in order, into one PDF beside the first, as the batch
    // of that one file ("Combining", "Combine into PDF"). Returns the new
    // PDF, or none (an empty list, or a failure that it reported).
    QCoro::Task<std::optional<QString>> combineIntoPDF(QList<QString> urls, UndoManager* undo);

    // Reads the text in the pictures and PDFs as one job "Reading the text in
    // …", cancellable between files and pages. Shows nothing itself and
    // changes no file. The text, none when the job was cancelled, or the
    // engine's failure.
    QCoro::Task<ImageTools::Recognized> recognizeText(QList<QString> urls);

    // The text of one source's failure in a batch.
    static QString transformFailureText(const QString& source, const std::optional<ImageTools::Failure>& failure);
    // One message for a batch's failures: the text itself, or "n <noun> didn’t
    // work: <first> …"; none for no failures.
    static std::optional<QString> batchFailureMessage(const QStringList& texts, const QString& noun);

    // Copies each item beside itself under its free " copy" name as one job,
    // then posts "Duplicated …". Returns the copies made.
    QCoro::Task<QList<QString>> duplicate(QList<QString> urls, UndoManager* undo);

    // Moves each item in order, never replacing anything at a destination
    // (across volumes the item is copied, then removed). Stops at the first
    // failure, which it reports. Registers the moves done as one undo step
    // named `actionName` (undo moves them back, last first, and registers the
    // redo) and hands them to the link updater. Returns the destinations of
    // the moves done, in order.
    QCoro::Task<QList<QString>> perform(QList<Move> moves, QString actionName, UndoManager* undo);

    // Registers items just created as one undo step: undo moves them to the
    // Trash without a toast, redo brings the very items back.
    void registerCreated(const QList<QString>& urls, const QString& actionName, UndoManager* undo);

    // Moves the items to the Trash in order, stopping at the first failure
    // (reported). Logs the trashed items in the trash log as they go (in
    // batches, each written before the next batch moves),
    // registers one undo step that moves them back, and with `announce`
    // shows "Moved … to Trash". Returns the paths the trashed items had.
    QCoro::Task<QList<QString>> trash(QList<QString> urls, QString actionName, UndoManager* undo, bool announce);

    // Puts trashed items back where they were, in order: the items the trash
    // log knows go to the place their .trashinfo names (the log's place where
    // there is no readable .trashinfo; the .trashinfo wins where the two
    // differ). A missing former folder is made again, a taken former name
    // gives way to the next free numbered one. Items the log does not know
    // are left alone. One undo step "Put Back"; the log forgets the items put
    // back. Returns their new paths.
    QCoro::Task<QList<QString>> putBack(QList<QString> trashed, UndoManager* undo);

    // A system error: to `reportErrors`, else the dialog "That didn't work"
    // with the error's text as its message. Returns at once.
    void report(const Error& error);
    // A failure in the program's own words: to `reportErrors`, else a dialog
    // with the text as its title. Returns at once.
    void reportFailure(const QString& text);
    // The same with a message below the title (the words of a tool that
    // failed); `reportErrors` gets the title and the message on lines of
    // their own. An empty message is none.
    void reportFailure(const QString& text, const QString& message);

    // Whether both items are on one volume; false when either cannot be read.
    // Asks the disk: call it off the main thread.
    static bool isSameVolume(const QString& a, const QString& b);

    // The first free path in the folder of `wanted` of the wanted shape:
    // "name", "name 2", "name 3", … or, with `copySuffix`, "name copy",
    // "name copy 2", … (the extension after the last dot kept at the end).
    // A name that would pass the file system's 255-byte limit loses the end of
    // its base (whole characters, never the extension) to fit.
    // Tests the disk afresh on each call (so off the main thread); `claimed`
    // holds paths a plan has already given out, taken whether they exist yet
    // or not.
    static QString uniqueURL(const QString& wanted, bool copySuffix, const QSet<QString>& claimed = {});

    // --- Archives and outside tools -------------------------------------

    // What the runner watches among the open files of a tool.
    struct Watch {
        enum class Kind : quint8 {
            // One file read from start to end: its read position is the
            // finished byte count.
            reading,
            // Items read file after file: the read position in an open file at
            // or below one of the paths is the progress within the current file.
            adding,
        };
        Kind kind = Kind::reading;
        QList<QString> paths;

        static Watch reading(const QString& path) { return {Kind::reading, {path}}; }
        static Watch adding(const QList<QString>& paths) { return {Kind::adding, paths}; }
    };

    // How a run of a tool ended.
    enum class ToolOutcome : quint8 {
        // Launched and ended with exit status 0.
        succeeded,
        // Could not be launched, or ended otherwise.
        failed,
        // The job was cancelled by the time the tool had ended.
        cancelled,
    };

    // The total byte count of a tool's work; runs on a worker thread.
    using Measure = std::function<qint64()>;
    // One line of a tool's output: the current file's name and the bytes it
    // adds to the finished ones, or nothing.
    using ParsedLine = std::optional<std::pair<QString, qint64>>;
    using Parse = std::function<ParsedLine(const QString& line)>;

    // Work that moves many items to the Trash logs them a batch at a time,
    // each batch's log written before the next batch moves: at most this many
    // items, or as many as this long takes.
    static constexpr qsizetype trashLogBatchItems = 256;
    static constexpr std::chrono::milliseconds trashLogBatchTime{250};

    // The lowercase file name extensions that count as archives.
    static const QSet<QString>& archiveExtensions();

    // Unpacks the archive into the folder holding it (the archive's single
    // top-level item, or a folder named after the archive holding them all)
    // as a cancellable job, under a free name; registers "Extract" and shows
    // a toast. Returns what now stands in the archive's folder, or nothing
    // after a failure (reported) or a cancel (silent). The archive is never changed.
    QCoro::Task<std::optional<QString>> extract(const QString& archive, UndoManager* undo);

    // Packs the items into a new zip archive beside the first of them, as a
    // cancellable job, under a free name; registers "Compress" and shows a
    // toast. Returns the archive, or nothing after a failure (reported), a
    // cancel (silent) or for no items. Only what it created is ever removed.
    QCoro::Task<std::optional<QString>> compress(const QList<QString>& items, UndoManager* undo);

    // The size of a regular file (symbolic links not followed); nothing for
    // anything else or nothing there.
    static std::optional<qint64> regularFileSize(const QString& path);

    // Runs `tool` with `arguments` (never through a shell) in the folder `in`,
    // writing `progress` from the tool's output lines (`parse`), from a poll
    // of its open files every 0.15 s (`watch`) and from `measure` (the total);
    // while the job is cancelled the tool is asked to end (SIGTERM, then
    // SIGKILL after a grace period). Returns once the tool has ended and all
    // its output (standard output and error, interleaved) has been handled.
    // Main thread; the caller is suspended, never blocked.
    static QCoro::Task<ToolOutcome> run(const QString& tool, const QStringList& arguments, const QString& in,
                                        std::shared_ptr<CopyProgress> progress, Watch watch, Measure measure,
                                        Parse parse);

    // One poll's reading of the tool's open files into the progress.
    static void applyWatch(const Watch& watch, const QList<OpenFiles::File>& files, CopyProgress& progress);

    // The output lines of bsdtar's verbose extraction ("x name") and of zip
    // ("  adding: name (deflated 12%)"; the file's size when it is a regular
    // file below `folder`).
    static ParsedLine parseExtractLine(const QString& line);
    // zip's line names the file by its path from the folder zip runs in;
    // `sizes` holds those of the regular files it reads (`regularFileSizes`).
    static ParsedLine parseCompressLine(const QString& line, const QHash<QString, qint64>& sizes);
    // The regular files among the items and at any depth below the folders
    // among them (links not followed), by their paths from `folder`, with
    // their sizes. Asks the disk: any thread but the main thread.
    static QHash<QString, qint64> regularFileSizes(const QList<QString>& paths, const QString& folder);

signals:
    void jobsChanged();

private:
    FileOperations();

    // Runs `work` on the pool of file system waits, where a share that stops
    // answering holds up only its own calls; the caller awaits the future.
    template <typename Work>
    static auto onDisk(Work work)
    {
        return QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), std::move(work));
    }
    // Keeps the service's own coroutine (an undo's or a redo's work) until it ends.
    void keepRunning(QCoro::Task<> work) { m_tasks.run(std::move(work)); }
    template <typename T>
    void keepRunning(QCoro::Task<T> work)
    {
        m_tasks.follow(std::move(work), [](const T&) {});
    }
    // The `to` of each move, in order.
    static QList<QString> destinationsOf(const QList<Move>& moves);
    // What moves touch: both ends of each, and the folders they make names in.
    static OperationOrder::Claim movesClaim(const QList<Move>& moves);
    // The step an operation will register, announced on `undo` (or nowhere).
    static UndoManager::Expected expect(UndoManager* undo, const QString& actionName)
    {
        return undo ? undo->expectStep(actionName) : UndoManager::Expected();
    }

    // What moves made on the pool came to: the moves done, in order, and the
    // failure that stopped them.
    struct Moved {
        QList<Move> done;
        std::optional<Error> error;
    };
    // Moves in order, stopping at the first failure. Any thread.
    static Moved runMoves(const QList<Move>& moves);

    // What a trash on the pool came to: one record per item trashed, in
    // order ({from: the place in the Trash, to: the former path}), and the
    // failure that stopped it.
    struct Trashed {
        QList<Move> records;
        std::optional<Error> error;
    };
    // One item's turn in work that moves items to the Trash: adds a record of
    // each item it moved there to `trashed`, and answers false to stop there.
    // Runs on the pool.
    using TrashingStep = std::function<bool(qsizetype index, QList<Move>& trashed)>;
    // Runs `step` for each index below `count`, in order, on the pool of file
    // system waits, in batches (`trashLogBatchItems` indexes, or as many as
    // `trashLogBatchTime` takes); after each batch the trash log records what
    // it trashed and is written before the next batch moves, so a process
    // killed part way leaves at most its last batch out of the log. Returns
    // every record, in order.
    QCoro::Task<QList<Move>> trashInBatches(qsizetype count, TrashingStep step);
    // Trashes in order, stopping at the first failure, and logs as it goes
    // (`trashInBatches`). Reports nothing.
    QCoro::Task<Trashed> trashLogged(QList<QString> urls);
    // Records trashed items in the trash log, and writes it once.
    static void logTrashed(const QList<Move>& trashed);

    // Of the items a step replaced (`restoring`: from the Trash back to their
    // places), puts back at once those whose replacement did not land among
    // `landed`, and keeps the others for the step's undo. Any thread.
    struct Settled {
        QList<Move> kept;
        QList<Error> errors;
    };
    static Settled settleReplaced(const QList<Move>& restoring, const QList<QString>& landed);
    // Reports the failures of moves made on the pool.
    void takeSettled(const Settled& settled);

    // What a copy job's background work did: the moves completed (a prefix of
    // the input), a move whose copy was made but whose source could not be
    // removed, and the error that stopped it.
    struct CopyOutcome {
        QList<Move> completed;
        std::optional<Move> copiedOnly;
        std::optional<Error> error;
    };

    // The copy job with the items a transfer replaced: `restoring` (from the
    // Trash back to where they were) goes back into place when its copies are
    // undone. `step` was announced when the operation started, so an Undo
    // asked while the job runs waits for it; it lands when the job ends, with
    // what the job placed (`registeredFirst`, what else the step registers,
    // first). When an undo or redo started the job, `step` is a part of that
    // undo's or redo's opposite, and `restoreAfter` (items that step
    // replaced, from the Trash) goes back to whichever of its places are free
    // once the copies are done, as part of it.
    QCoro::Task<QList<QString>> copyJob(QList<Move> moves, QString actionName, bool removingSources,
                                        UndoManager::Expected step, QList<Move> restoring, QList<Move> restoreAfter = {},
                                        std::function<void()> registeredFirst = {});
    static CopyOutcome runCopies(const QList<Move>& moves, bool removingSources, CopyProgress& progress);

    // perform() with the replaced items to restore after its undo.
    QCoro::Task<QList<QString>> performMoves(QList<Move> moves, QString actionName, UndoManager* undo,
                                             QList<Move> restoring);
    // The same for a caller that holds the moves' turn and announced `step`.
    QCoro::Task<QList<QString>> moveNow(QList<Move> moves, QString actionName, UndoManager::Expected step,
                                        QList<Move> restoring);

    // Registers one undo step: move `moved` back (last first), trash
    // `created`, then move `restoring` (items the step replaced, from the
    // Trash) back into place. Each inverse registers its own redo.
    void registerInverse(UndoManager* undo, const QString& actionName, const QList<Move>& moved,
                         const QList<QString>& created, const QList<Move>& restoring);
    // The work of that undo (or redo), started by its handler.
    QCoro::Task<> takeBack(QList<Move> moved, QList<QString> created, QList<Move> restoring, QString actionName,
                           UndoManager::Expected step);
    // Registers the undo of a trash: the items move back out of the Trash.
    void registerTrashUndo(UndoManager* undo, const QString& actionName, const QList<Move>& trashed);

    // The moves of an undo or redo that cross volumes: as a copy job, like
    // the move they take back; then `restoring` (items the step replaced, from
    // the Trash) goes back to whichever of its places are free again. `step`
    // (the undo's or redo's part, with `registeredFirst`, the registrations
    // of the moves made at once) lands when the job ends.
    QCoro::Task<> moveBackAcrossVolumes(QList<Move> moves, QList<Move> restoring, QString actionName,
                                        UndoManager::Expected step, std::function<void()> registeredFirst);

    QCoro::Task<ConflictChoice> askAboutConflicts(QList<Move> conflicts, QString destination);

    // Moves one item without replacing anything, keeping the Trash's records
    // true when the item enters or leaves a trash. Any thread.
    static std::expected<void, Error> moveItem(const Move& move);

    // Registers `handler` as one undo step named `actionName`, grouped on its own.
    void registerUndoStep(UndoManager& undo, const QString& actionName, std::function<void()> handler);

    // Like `perform`, but when a move fails the moves made are taken back
    // (last first) before the failure is reported; only moves that cannot be
    // taken back count as done. Its undo and redo work the same way. Returns
    // the moves done.
    QCoro::Task<QList<Move>> performAllOrNothing(QList<Move> moves, QString actionName, UndoManager* undo);
    // Tells the link updater of moves made (their pairs are made off this
    // thread). Defined beside the link updater, in services/notes.
    static void updateLinks(const QList<Move>& moves, UndoManager* undo);

    // The copy step of a sync (a worker thread): the copies made, in order,
    // and the error that stopped it.
    struct SyncOutcome {
        QList<QString> created;
        std::optional<Error> error;
    };
    static SyncOutcome runSyncCopies(const QList<Move>& copies, CopyProgress& progress);
    // The undo of a sync: the copies (`created`) go to the Trash, the items it
    // trashed (`trashed`: from the Trash to their places) come back; registers
    // the redo, which reverses both.
    void registerSyncUndo(UndoManager* undo, const QList<QString>& created, const QList<Move>& trashed);
    QCoro::Task<> undoSync(QList<QString> created, QList<Move> trashed, UndoManager* undo);
    // Their work: `toTrash` goes to the Trash, then `back` comes out of it;
    // the failures are reported.
    QCoro::Task<std::pair<Trashed, Moved>> swapWithTrash(QList<QString> toTrash, QList<Move> back);
    QCoro::Task<> redoSync(QList<QString> restored, QList<Move> trashedCopies, UndoManager* undo);

    // Takes a tidy back: moves the files back (last first, failures skipped),
    // removes the created folders that hold nothing else, registers the redo.
    QCoro::Task<> untidy(QList<Move> done, QList<QString> createdFolders, UndoManager* undo);

    QList<Job> m_jobs;
    TaskOwner m_tasks;
    MessageDialog m_messageDialog;
    QuestionDialog m_questionDialog;
};

inline size_t qHash(const FileOperations::Move& move, size_t seed = 0)
{
    return qHashMulti(seed, move.from, move.to);
}
