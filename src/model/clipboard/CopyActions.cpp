// Copying the selection to the clipboard as text: paths, contents, data URIs.
#include "model/clipboard/CopyActions.h"

#include "model/window/Dialogs.h"
#include "model/window/WindowState.h"
#include "platform/desktop/Pasteboard.h"
#include "platform/files/FileSystem.h"
#include "services/git/Git.h"
#include "services/toasts/Toasts.h"
#include "support/ByteCountFormatter.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QLocale>
#include <QMimeDatabase>
#include <QStringDecoder>

namespace {

const QString copyFailureSymbol = QStringLiteral("exclamationmark.triangle");

QString couldNotCopy(const QString& url)
{
    return QStringLiteral("Couldn’t copy “") + NameText::singleLine(Paths::fileName(url)) + QStringLiteral("”");
}

// The bytes of a regular file of at most `limit` bytes; one byte more is read
// so a file that is larger than it claims is refused too.
std::optional<QByteArray> boundedContents(const QString& path, qint64 limit)
{
    std::optional<QByteArray> bytes = FileSystem::readRegularHead(path, qsizetype(limit) + 1);
    // With a limit of 2,000,000, a result of 2,000,001 bytes is refused and one of exactly
    // 2,000,000 passes.
    if (!bytes || bytes->size() > limit)
        return std::nullopt;
    return bytes;
}

// Runs `make` on the shared pool for the first selected item and hands the
// text to `done` on the main thread, or the dialog `failure` when there is none.
template <typename Make, typename Done>
void copyFirstSelected(WindowState& window, Make make, QString failure, Done done)
{
    const WindowState::URLs urls = window.selectedURLs();
    if (urls.isEmpty())
        return;
    const QString url = urls.first();
    // `make` runs on a pool thread, so it gets a copy of the path and must not touch the window;
    // whatever needs the window's state is read before this point.
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [url, make] { return make(url); }),
                   &window, [url, failure, done](const std::optional<QString>& text) {
                       // On failure this returns before the clipboard is written, so its earlier
                       // contents survive.
                       if (!text) {
                           Dialogs::tell(couldNotCopy(url), failure, copyFailureSymbol);
                           return;
                       }
                       Pasteboard::general().writeString(*text);
                       done(url, *text);
                   });
}

} // namespace

namespace CopyActions {

void copyPaths(WindowState& window, bool relative)
{
    QStringList paths;
    for (const QString& url : window.selectedURLs())
        paths.append(Paths::normalized(url));
    if (paths.isEmpty())
        return;
    // Captures by value because a relative copy may run after copyPaths() has returned. It
    // therefore copies what was selected when the command was given, even if the selection has
    // changed since.
    const auto copy = [paths, relative] {
        QStringList texts;
        for (const QString& path : paths) {
            const std::optional<QString> root = relative ? Git::shared().root(Paths::parent(path)) : std::nullopt;
            // Cuts off the root and the slash after it: with the root "/home/me/app" (12
            // characters), "/home/me/app/src/a.txt" becomes "src/a.txt".
            texts.append(root ? path.mid(root->size() + 1) : path);
        }
        Pasteboard::general().writeString(texts.join(u'\n'));
        const QString noun = relative ? QStringLiteral("relative path") : QStringLiteral("path");
        // The plural "s" stands directly after the %2 marker, which gives texts such as "Copied 3
        // relative paths".
        Toasts::shared().show(texts.size() == 1 ? QStringLiteral("Copied the ") + noun
                                                : QStringLiteral("Copied %1 %2s").arg(texts.size()).arg(noun),
                              QStringLiteral("link"));
    };
    if (!relative) {
        copy();
        return;
    }
    // These must be the same parent folders that `copy` asks root() about, since it is their roots
    // that are waited for.
    QStringList folders;
    for (const QString& path : paths)
        folders.append(Paths::parent(path));
    Git::shared().whenRootsKnown(folders, &window, copy);
}

std::optional<QString> textForCopy(const QString& path)
{
    const std::optional<QByteArray> bytes = boundedContents(path, contentsLimit);
    if (!bytes)
        return std::nullopt;
    // Stateless treats the bytes as the whole text: a character cut off at the end counts as an
    // error instead of being held back for a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a proxy that converts only when it is turned into a QString. Naming the
    // type here runs the conversion before hasError() is asked; with `auto` the check would come
    // too early.
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> dataURIForCopy(const QString& path)
{
    const std::optional<QByteArray> bytes = boundedContents(path, dataURILimit);
    if (!bytes)
        return std::nullopt;
    const QString extension = Paths::extension(Paths::fileName(path));
    QString mime = QStringLiteral("application/octet-stream");
    if (!extension.isEmpty()) {
        // Only the extension decides: "photo.png" is looked up as "a.png". The rest of the name
        // cannot match a pattern of its own, and the contents are not examined. An unknown or
        // absent extension leaves the general binary type.
        const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("a.") + extension);
        if (!types.isEmpty() && types.first().isValid())
            mime = types.first().name();
    }
    // Base64 makes 4 characters of every 3 bytes, so a file at the limit of 2,000,000 bytes yields
    // 2,666,668 characters after the prefix.
    return QStringLiteral("data:") + mime + QStringLiteral(";base64,") + QString::fromLatin1(bytes->toBase64());
}

void copyContentsOfSelection(WindowState& window)
{
    copyFirstSelected(window, &textForCopy,
                      QStringLiteral("Only text files up to 5 MB can be copied as text."),
                      [](const QString& url, const QString& text) {
                          // Counts line breaks and adds one: "a\nb" is 2 lines, and an empty file
                          // is reported as "1 line".
                          const qsizetype lines = text.count(u'\n') + 1;
                          const QString count = lines == 1 ? QStringLiteral("1 line")
                                                           : QLocale().toString(qlonglong(lines)) + QStringLiteral(" lines");
                          Toasts::shared().show(QStringLiteral("Copied ") + count + QStringLiteral(" of “")
                                                    + Paths::fileName(url) + QStringLiteral("”"),
                                                QStringLiteral("doc.on.clipboard"));
                      });
}

void copyDataURIOfSelection(WindowState& window)
{
    copyFirstSelected(window, &dataURIForCopy,
                      QStringLiteral("Files up to 2 MB can be copied as a data URI."),
                      [](const QString& url, const QString& uri) {
                          // The size shown is that of the copied URI, about a third more than the
                          // file's own.
                          Toasts::shared().show(QStringLiteral("Copied “") + Paths::fileName(url)
                                                    + QStringLiteral("” as a data URI (")
                                                    + ByteCountFormatter::file(uri.toUtf8().size()) + QStringLiteral(")"),
                                                QStringLiteral("chevron.left.forwardslash.chevron.right"));
                      });
}

} // namespace CopyActions
