// The batch file transforms and the image-set job.

#include "services/fileops/FileOperations.h"
#include "services/images/ImageConverter.h"
#include "services/images/ImageTools.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Trash.h"
#include "services/fileops/CopyEngine.h"
#include "services/images/ImageSets.h"
#include "services/toasts/Toasts.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QFile>
#include <QPointer>
#include <QtConcurrentRun>

namespace {

QString quotedImageName(const QString& path)
{
    return QStringLiteral("“") + NameText::singleLine(Paths::fileName(path)) + QStringLiteral("”");
}

// verb “name” for one source, verb n <noun> for any other number.
QString batchTitle(const QString& verb, const QList<QString>& sources, const QString& noun)
{
    if (sources.size() == 1)
        return verb + u' ' + quotedImageName(sources.first());
    return verb + u' ' + QString::number(sources.size()) + u' ' + noun;
}

QString createdMessage(const QList<QString>& created)
{
    if (created.size() == 1)
        return QStringLiteral("Created ") + quotedImageName(created.first());
    return QStringLiteral("Created ") + QString::number(created.size()) + QStringLiteral(" files");
}

struct MadeFiles {
    QList<QString> made;
    QStringList failures;
};

struct Replacements {
    QList<std::pair<QString, QString>> pairs; // source, replacement
    QStringList failures;
};

struct SetOutputs {
    QList<ImageSets::Pair> pairs;
    QStringList failures;
};

MadeFiles runMakeFiles(const QList<QString>& sources, CopyProgress& progress, const FileOperations::Transform& transform)
{
    // Every source is sized before the first transform.
    QList<qint64> sizes;
    qint64 total = 0;
    for (const QString& source : sources) {
        sizes.append(CopyEngine::size(source));
        total += sizes.last();
    }
    progress.update([total](CopyProgress::Snapshot& state) { state.totalBytes = std::max<qint64>(total, 1); });
    MadeFiles result;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString& source = sources[i];
        if (progress.isCancelled())
            break;
        progress.update([&source](CopyProgress::Snapshot& state) { state.currentFile = Paths::fileName(source); });
        auto made = transform(source);
        if (made)
            result.made.append(*made);
        else
            result.failures.append(FileOperations::transformFailureText(source, made.error()));
        const qint64 size = sizes[i];
        progress.update([size](CopyProgress::Snapshot& state) { state.finishedBytes += size; });
    }
    return result;
}

Replacements runReplacements(const QList<QString>& sources, CopyProgress& progress,
                             const FileOperations::Transform& transform)
{
    const qint64 count = sources.size();
    progress.update([count](CopyProgress::Snapshot& state) { state.totalBytes = count; });
    Replacements result;
    for (const QString& source : sources) {
        if (progress.isCancelled())
            break;
        progress.update([&source](CopyProgress::Snapshot& state) { state.currentFile = Paths::fileName(source); });
        auto made = transform(source);
        if (made)
            result.pairs.append({source, *made});
        else
            result.failures.append(FileOperations::transformFailureText(source, made.error()));
        progress.update([](CopyProgress::Snapshot& state) { state.finishedBytes += 1; });
    }
    return result;
}

SetOutputs runImageSets(const QList<QString>& pictures, CopyProgress& progress)
{
    const qint64 count = pictures.size();
    progress.update([count](CopyProgress::Snapshot& state) { state.totalBytes = count; });
    SetOutputs result;
    for (const QString& picture : pictures) {
        if (progress.isCancelled())
            break;
        progress.update([&picture](CopyProgress::Snapshot& state) { state.currentFile = Paths::fileName(picture); });
        const auto made = ImageSets::make(picture);
        if (made)
            result.pairs.append(*made);
        else
            result.failures.append(made.error().message);
        progress.update([](CopyProgress::Snapshot& state) { state.finishedBytes += 1; });
    }
    return result;
}

} // namespace

QString FileOperations::transformFailureText(const QString& source, const std::optional<ImageTools::Failure>& failure)
{
    if (failure)
        return failure->message;
    return QStringLiteral("Couldn’t do ") + quotedImageName(source) + u'.';
}

std::optional<QString> FileOperations::batchFailureMessage(const QStringList& texts, const QString& noun)
{
    if (texts.isEmpty())
        return std::nullopt;
    if (texts.size() == 1)
        return texts.first();
    return QString::number(texts.size()) + u' ' + noun + QStringLiteral(" didn’t work: ") + texts.first()
           + QStringLiteral(" …");
}

QCoro::Task<QList<QString>> FileOperations::makeFiles(QList<QString> sources, QString verb, QString actionName,
                                                      UndoManager* undo, Transform transform)
{
    if (sources.isEmpty())
        co_return QList<QString>{};
    // Announced at once: an Undo pressed while the job runs waits for it.
    UndoManager::Expected step = expect(undo, actionName);
    const Job job = std::make_shared<FileJob>(batchTitle(verb, sources, QStringLiteral("files")));
    appendJob(job);
    QFuture<MadeFiles> work = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                                [sources, transform, progress = job->progress] {
                                                    return runMakeFiles(sources, *progress, transform);
                                                });
    const MadeFiles result = co_await work;
    UndoManager* const undoNow = step.manager();
    if (const auto message = batchFailureMessage(result.failures, QStringLiteral("files")))
        reportFailure(*message);
    step.land([=, this, made = result.made] { registerCreated(made, actionName, undoNow); });
    if (!result.made.isEmpty())
        Toasts::shared().show(createdMessage(result.made), QStringLiteral("sparkles"), undoNow, actionName);
    removeJob(job);
    co_return result.made;
}

QCoro::Task<QList<QString>> FileOperations::replaceInPlace(QList<QString> sources, QString verb, QString actionName,
                                                           QString done, UndoManager* undo, Transform transform)
{
    if (sources.isEmpty())
        co_return QList<QString>{};
    // Announced at once: an Undo pressed while the job runs waits for it.
    UndoManager::Expected step = expect(undo, actionName);
    const Job job = std::make_shared<FileJob>(batchTitle(verb, sources, QStringLiteral("files")));
    appendJob(job);
    QFuture<Replacements> work = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                                   [sources, transform, progress = job->progress] {
                                                       return runReplacements(sources, *progress, transform);
                                                   });
    const Replacements result = co_await work;

    // Each source goes to the Trash and its replacement takes its place, on
    // the pool: the files may be on a share that stops answering. The sources
    // in the Trash are logged a batch at a time.
    struct Placed {
        QList<Move> moves;       // the sources, from the Trash back to their places
        QList<QString> replaced; // the places that now hold a replacement
        QList<Error> errors;
    };
    auto placing = std::make_shared<Placed>();
    QCoro::Task<QList<Move>> replacing =
        trashInBatches(result.pairs.size(), [pairs = result.pairs, placing](qsizetype index, QList<Move>& logged) {
            Placed& placed = *placing;
            const auto& [source, replacement] = pairs[index];
            const auto trashed = Trash::trashItem(source);
            if (!trashed) {
                QFile::remove(replacement);
                placed.errors.append(trashed.error());
                return true;
            }
            // The source's place is free now; nothing else is ever replaced.
            if (const auto done = FileSystem::rename(replacement, source); !done) {
                // The original goes back: a failure never leaves a place empty.
                QFile::remove(replacement);
                placed.errors.append(done.error());
                if (const auto back = moveItem(Move{*trashed, source}); !back)
                    logged.append(Move{*trashed, source});
                return true;
            }
            logged.append(Move{*trashed, source});
            placed.moves.append(Move{*trashed, source});
            placed.replaced.append(source);
            return true;
        });
    co_await replacing;
    const Placed placed = *placing;
    takeSettled(Settled{{}, placed.errors});
    const QList<Move>& moves = placed.moves;
    const QList<QString>& replaced = placed.replaced;
    if (const auto message = batchFailureMessage(result.failures, QStringLiteral("files")))
        reportFailure(*message);
    // Undo trashes the replacements, then brings the sources back; its redo
    // sends the sources to the Trash again and the replacements back to
    // their places. A source whose replacement never landed comes back at
    // once when the undo runs.
    UndoManager* const undoNow = step.manager();
    if (!moves.isEmpty())
        step.land([=, this] { registerInverse(undoNow, actionName, {}, replaced, moves); });
    if (!replaced.isEmpty()) {
        const QString object = replaced.size() == 1 ? quotedImageName(replaced.first())
                                                    : QString::number(replaced.size()) + QStringLiteral(" files");
        Toasts::shared().show(done + u' ' + object, QStringLiteral("location.slash"), undoNow, actionName);
    }
    removeJob(job);
    co_return replaced;
}

QCoro::Task<QList<QString>> FileOperations::convertImages(QList<QString> urls, std::optional<ImageConverter::Format> to,
                                                          std::optional<ImageConverter::Resize> resize, UndoManager* undo)
{
    const QString verb = resize ? QStringLiteral("Resizing") : QStringLiteral("Converting");
    const QString actionName = resize ? QStringLiteral("Resize") : QStringLiteral("Convert");
    Transform transform = [to, resize](const QString& source) -> std::expected<QString, std::optional<ImageTools::Failure>> {
        auto converted = ImageConverter::convert(source, to, resize);
        if (!converted)
            return std::unexpected(std::nullopt);
        return *converted;
    };
    QCoro::Task<QList<QString>> making = makeFiles(std::move(urls), verb, actionName, undo, std::move(transform));
    QList<QString> made = co_await making;
    co_return made;
}

QCoro::Task<QList<QString>> FileOperations::removeBackgrounds(QList<QString> urls, UndoManager* undo)
{
    Transform transform = [](const QString& source) -> std::expected<QString, std::optional<ImageTools::Failure>> {
        auto made = ImageTools::removeBackground(source);
        if (!made)
            return std::unexpected(made.error());
        return *made;
    };
    QCoro::Task<QList<QString>> making = makeFiles(std::move(urls), QStringLiteral("Removing the background from"),
                                                   QStringLiteral("Remove Background"), undo, std::move(transform));
    QList<QString> made = co_await making;
    co_return made;
}

QCoro::Task<std::optional<QString>> FileOperations::combineIntoPDF(QList<QString> urls, UndoManager* undo)
{
    // The batch sees the first file alone and makes the whole PDF from it.
    const QList<QString> first = urls.isEmpty() ? QList<QString>{} : QList<QString>{urls.first()};
    Transform transform = [urls](const QString&) -> std::expected<QString, std::optional<ImageTools::Failure>> {
        auto made = ImageTools::combineIntoPDF(urls);
        if (!made)
            return std::unexpected(made.error());
        return *made;
    };
    QCoro::Task<QList<QString>> making =
        makeFiles(first, QStringLiteral("Combining"), QStringLiteral("Combine into PDF"), undo, std::move(transform));
    const QList<QString> made = co_await making;
    co_return made.isEmpty() ? std::nullopt : std::optional<QString>(made.first());
}

QCoro::Task<ImageTools::Recognized> FileOperations::recognizeText(QList<QString> urls)
{
    const QString object = urls.size() == 1 ? quotedImageName(urls.first())
                                            : QString::number(urls.size()) + QStringLiteral(" files");
    const Job job = std::make_shared<FileJob>(QStringLiteral("Reading the text in ") + object);
    appendJob(job);
    QFuture<ImageTools::Recognized> work =
        QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                          [urls, progress = job->progress] { return ImageTools::recognizeText(urls, progress->cancelFlag()); });
    ImageTools::Recognized result = co_await work;
    removeJob(job);
    co_return result;
}

QCoro::Task<QList<QString>> FileOperations::makeImageSets(QList<QString> urls, UndoManager* undo)
{
    if (urls.isEmpty())
        co_return QList<QString>{};
    const QString actionName = QStringLiteral("Make Image Sets");
    // Announced at once: an Undo pressed while the job runs waits for it.
    UndoManager::Expected step = expect(undo, actionName);
    const Job job = std::make_shared<FileJob>(
        batchTitle(QStringLiteral("Making image sets of"), urls, QStringLiteral("pictures")));
    appendJob(job);
    QFuture<SetOutputs> work = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                                 [urls, progress = job->progress] { return runImageSets(urls, *progress); });
    const SetOutputs result = co_await work;

    // Each file goes to its place, a file standing there to the Trash (logged
    // a batch at a time), on the pool.
    struct Placed {
        QList<Move> moves; // replaced files, from the Trash back to their places
        QList<QString> created;
        QList<Error> errors;
    };
    auto placing = std::make_shared<Placed>();
    QCoro::Task<QList<Move>> setting =
        trashInBatches(result.pairs.size(), [pairs = result.pairs, placing](qsizetype index, QList<Move>& logged) {
            Placed& placed = *placing;
            const auto& [temporary, destination] = pairs[index];
            std::optional<Move> replacedFile;
            if (FileSystem::exists(destination)) {
                const auto trashed = Trash::trashItem(destination);
                if (!trashed) {
                    QFile::remove(temporary);
                    placed.errors.append(trashed.error());
                    return true;
                }
                replacedFile = Move{*trashed, destination};
            }
            // Never over anything: a file that appeared since is left alone.
            if (const auto done = FileSystem::rename(temporary, destination); !done) {
                QFile::remove(temporary);
                placed.errors.append(done.error());
                // The file it was to replace goes back to its name.
                if (replacedFile && !moveItem(*replacedFile)) {
                    logged.append(*replacedFile);
                    placed.moves.append(*replacedFile);
                }
                return true;
            }
            if (replacedFile) {
                logged.append(*replacedFile);
                placed.moves.append(*replacedFile);
            }
            placed.created.append(destination);
            return true;
        });
    co_await setting;
    const Placed placed = *placing;
    takeSettled(Settled{{}, placed.errors});
    const QList<Move>& moves = placed.moves;
    const QList<QString>& created = placed.created;
    if (const auto message = batchFailureMessage(result.failures, QStringLiteral("pictures")))
        reportFailure(*message);
    // Undo trashes the new files, then brings back what they replaced; redo
    // makes the same change again.
    UndoManager* const undoNow = step.manager();
    if (!created.isEmpty() || !moves.isEmpty())
        step.land([=, this] { registerInverse(undoNow, actionName, {}, created, moves); });
    if (!created.isEmpty()) {
        QString message = createdMessage(created);
        if (created.size() > 1 && !moves.isEmpty())
            message += QStringLiteral(" (") + QString::number(moves.size()) + QStringLiteral(" replaced)");
        Toasts::shared().show(message, QStringLiteral("square.stack.3d.up"), undoNow, actionName);
    }
    removeJob(job);
    co_return created;
}
