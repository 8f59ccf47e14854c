#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Trash.h"
#include "services/fileops/CopyEngine.h"
#include "services/folders/TrashLog.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <climits>

namespace {

const QString failureSymbol = QStringLiteral("exclamationmark.triangle");

// Whether the move must copy: its item and its destination folder are on
// different volumes (both readable), and neither end is in a trash, whose
// records only a plain move keeps.
bool isAcrossVolumes(const FileOperations::Move& move)
{
    if (Trash::trashHolding(move.from) || Trash::trashHolding(move.to))
        return false;
    const auto from = FileSystem::volumeID(move.from);
    const auto into = FileSystem::volumeID(Paths::parent(move.to));
    return from && into && !(*from == *into);
}

// Registers `handler` as one undo step named `actionName`, grouped on its own
// (or inside the group of an undo or redo that is running it).
void registerStep(UndoManager& undo, FileOperations& target, const QString& actionName, std::function<void()> handler)
{
    undo.beginUndoGrouping();
    undo.registerUndo(std::move(handler), &target);
    undo.setActionName(actionName);
    undo.endUndoGrouping();
}

// The longest start of `stem` whose bytes on disk are at most `room`, cut
// only between graphemes (so never inside a UTF-8 sequence, a surrogate pair
// or a character with its combining marks). `stem` itself when it fits.
QString fittedStem(const QString& stem, qsizetype room)
{
    if (Paths::encoded(stem).size() <= room)
        return stem;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, stem);
    qsizetype kept = 0;
    qsizetype used = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        used += Paths::encoded(stem.mid(kept, end - kept)).size();
        if (used > room)
            break;
        kept = end;
    }
    return stem.left(kept);
}

} // namespace

void FileOperations::registerUndoStep(UndoManager& undo, const QString& actionName, std::function<void()> handler)
{
    registerStep(undo, *this, actionName, std::move(handler));
}

FileOperations& FileOperations::shared()
{
    static FileOperations* service = new FileOperations;
    return *service;
}

void FileOperations::appendJob(const Job& job)
{
    if (!job || m_jobs.contains(job))
        return;
    m_jobs.append(job);
    emit jobsChanged();
}

void FileOperations::removeJob(const Job& job)
{
    if (m_jobs.removeOne(job))
        emit jobsChanged();
}

void FileOperations::setMessageDialog(MessageDialog dialog)
{
    m_messageDialog = std::move(dialog);
}

void FileOperations::setQuestionDialog(QuestionDialog dialog)
{
    m_questionDialog = std::move(dialog);
}

void FileOperations::report(const Error& error)
{
    if (reportErrors) {
        reportErrors(error.message);
        return;
    }
    if (m_messageDialog)
        m_messageDialog(QStringLiteral("That didn't work"), error.message, failureSymbol);
}

void FileOperations::reportFailure(const QString& text, const QString& message)
{
    if (message.isEmpty()) {
        reportFailure(text);
        return;
    }
    if (reportErrors) {
        reportErrors(text + u'\n' + message);
        return;
    }
    if (m_messageDialog)
        m_messageDialog(text, message, failureSymbol);
}

void FileOperations::reportFailure(const QString& text)
{
    if (reportErrors) {
        reportErrors(text);
        return;
    }
    if (m_messageDialog)
        m_messageDialog(text, std::nullopt, failureSymbol);
}

std::expected<void, Error> FileOperations::moveItem(const Move& move)
{
    const QString from = Paths::normalized(move.from);
    const QString to = Paths::normalized(move.to);
    // An item entering a trash gets its record first; one leaving loses it after.
    const bool intoTrash = Trash::trashHolding(to).has_value();
    if (intoTrash) {
        if (!FileSystem::exists(from))
            return std::unexpected(FileSystem::moveError(ENOENT, from, to));
        if (auto written = Trash::writeInfo(to, from); !written)
            return std::unexpected(written.error());
    }
    auto moved = FileSystem::rename(from, to);
    if (!moved && moved.error().code == EXDEV) {
        // Another volume: copy, then remove the original.
        CopyProgress progress;
        const auto copied = CopyEngine::copy(from, to, CopyEngine::size(from), progress);
        if (!copied)
            moved = std::unexpected(FileSystem::moveError(copied.error().code, from, to));
        else if (auto removed = FileSystem::removeItem(from); !removed)
            moved = std::unexpected(FileSystem::moveError(removed.error().code, from, to));
        else
            moved = {};
    }
    if (!moved) {
        if (intoTrash)
            Trash::removeInfo(to);
        return moved;
    }
    if (Trash::trashHolding(from))
        Trash::removeInfo(from);
    return {};
}

QList<QString> FileOperations::perform(const QList<Move>& moves, const QString& actionName, UndoManager* undo)
{
    return performMoves(moves, actionName, undo, {});
}

QList<QString> FileOperations::performMoves(const QList<Move>& moves, const QString& actionName, UndoManager* undo,
                                            const QList<Move>& restoring)
{
    QList<Move> done;
    for (const Move& move : moves) {
        const auto moved = moveItem(move);
        if (!moved) {
            report(moved.error());
            break;
        }
        done.append(move);
    }
    QList<QString> destinations;
    destinations.reserve(done.size());
    for (const Move& move : done)
        destinations.append(move.to);
    const QList<Move> replaced = settleReplaced(restoring, destinations);
    if (!done.isEmpty())
        registerInverse(undo, actionName, done, {}, replaced);
    updateLinks(done, undo);
    return destinations;
}

void FileOperations::registerInverse(UndoManager* undo, const QString& actionName, const QList<Move>& moved,
                                     const QList<QString>& created, const QList<Move>& restoring)
{
    if (!undo || (moved.isEmpty() && created.isEmpty()))
        return;
    registerStep(*undo, *this, actionName,
                 [this, moved, created, restoring, actionName, manager = QPointer<UndoManager>(undo)] {
                     // Items on another volume than their old folder go back as a
                     // copy job, off this thread; the others are moved at once.
                     QList<Move> across;
                     if (!moved.isEmpty()) {
                         QList<Move> inverse;
                         inverse.reserve(moved.size());
                         for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
                             const Move back{it->to, it->from};
                             (isAcrossVolumes(back) ? across : inverse).append(back);
                         }
                         if (!inverse.isEmpty())
                             perform(inverse, actionName, manager.data());
                     }
                     if (!created.isEmpty())
                         trash(created, actionName, manager.data(), false);
                     if (!across.isEmpty()) {
                         // The replaced items wait for their places to be free.
                         moveBackAcrossVolumes(across, restoring, actionName, manager.data());
                         return;
                     }
                     // The replaced items return once their places are free again.
                     if (!restoring.isEmpty())
                         perform(restoring, actionName, manager.data());
                 });
}

void FileOperations::registerCreated(const QList<QString>& urls, const QString& actionName, UndoManager* undo)
{
    registerInverse(undo, actionName, {}, urls, {});
}

QList<FileOperations::Move> FileOperations::settleReplaced(const QList<Move>& restoring, const QList<QString>& landed)
{
    QList<Move> kept;
    for (const Move& record : restoring) {
        if (landed.contains(record.to)) {
            kept.append(record);
            continue;
        }
        // Nothing took its place: it was never really replaced.
        if (const auto back = moveItem(record); !back)
            report(back.error());
    }
    return kept;
}

QList<FileOperations::Move> FileOperations::trashItems(const QList<QString>& urls)
{
    QList<Move> trashed;
    for (const QString& url : urls) {
        const auto result = Trash::trashItem(url);
        if (!result) {
            report(result.error());
            break;
        }
        trashed.append(Move{*result, url});
        TrashLog::shared().setEntry(*result, url);
    }
    // One write for the whole batch.
    if (!trashed.isEmpty())
        TrashLog::shared().save();
    return trashed;
}

QList<QString> FileOperations::trash(const QList<QString>& urls, const QString& actionName, UndoManager* undo, bool announce)
{
    const QList<Move> trashed = trashItems(urls);
    if (trashed.isEmpty())
        return {};
    if (undo) {
        registerStep(*undo, *this, actionName, [this, trashed, actionName, manager = QPointer<UndoManager>(undo)] {
            perform(trashed, actionName, manager.data());
        });
    }
    QList<QString> formerPaths;
    formerPaths.reserve(trashed.size());
    for (const Move& record : trashed)
        formerPaths.append(record.to);
    if (announce)
        Toasts::shared().show(QStringLiteral("Moved ") + Toasts::describe(formerPaths) + QStringLiteral(" to Trash"),
                              QStringLiteral("trash"), undo, actionName);
    return formerPaths;
}

bool FileOperations::isSameVolume(const QString& a, const QString& b)
{
    const auto first = FileSystem::volumeID(a);
    const auto second = FileSystem::volumeID(b);
    return first && second && *first == *second;
}

QString FileOperations::uniqueURL(const QString& wanted, bool copySuffix, const QSet<QString>& claimed)
{
    const QString folder = Paths::parent(wanted);
    const QString name = Paths::fileName(wanted);
    // The extension is what follows the last dot, unless the name only begins with it.
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1) : QString();

    int n = 1;
    if (!copySuffix) {
        if (!claimed.contains(wanted) && !FileSystem::exists(wanted))
            return wanted;
        n = 2;
    }
    for (;; ++n) {
        QString ending;
        if (copySuffix)
            ending += QStringLiteral(" copy");
        if (n > 1)
            ending += u' ' + QString::number(n);
        if (!extension.isEmpty())
            ending += u'.' + extension;
        // A long base gives way to the ending so that the name stays within
        // the file system's limit; one that cannot keep a grapheme stays whole
        // (its failure then names the problem).
        QString stem = fittedStem(base, qsizetype(NAME_MAX) - Paths::encoded(ending).size());
        if (stem.isEmpty())
            stem = base;
        const QString candidate = stem + ending;
        const QString path = Paths::appending(folder, candidate);
        if (!claimed.contains(path) && !FileSystem::exists(path))
            return path;
    }
}
