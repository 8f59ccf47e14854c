// The diff of one changed entry: git's own for tracked entries, one made up
// for untracked files and folders.
#include "platform/files/FolderEntries.h"
#include "services/git/Git.h"
#include "services/git/GitProcess.h"
#include "support/Paths.h"

#include <QCoroFuture>
#include <QDir>
#include <QStringDecoder>
#include <QtConcurrent>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString diffNotText = QStringLiteral("Not a text file.");
const QString diffTooLarge = QStringLiteral("Too large to show.");

enum class UntrackedRead { text, unreadable, tooLarge };

// Reads a regular file of fewer than `limit` bytes. Anything else (a folder,
// a pipe, a device, a file that grows past the limit) is not read whole, so
// an odd entry can neither block the read nor fill the memory.
UntrackedRead readUntrackedBytes(const QString& path, qint64 limit, bool followLink, QByteArray& bytes)
{
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(Paths::encoded(path).constData(), flags);
    if (fd < 0)
        return UntrackedRead::unreadable;
    struct stat info {};
    UntrackedRead outcome = UntrackedRead::unreadable;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (info.st_size >= limit) {
            outcome = UntrackedRead::tooLarge;
        } else {
            bytes.resize(qsizetype(info.st_size) + 1);
            qsizetype filled = 0;
            outcome = UntrackedRead::text;
            for (;;) {
                const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
                if (count < 0 && errno == EINTR)
                    continue;
                if (count < 0) {
                    outcome = UntrackedRead::unreadable;
                    break;
                }
                if (count == 0)
                    break;
                filled += count;
                if (filled >= limit) {
                    outcome = UntrackedRead::tooLarge;
                    break;
                }
                if (filled == bytes.size())
                    bytes.resize(std::min<qsizetype>(bytes.size() * 2, qsizetype(limit)));
            }
            bytes.truncate(filled);
        }
    }
    ::close(fd);
    return outcome;
}

// Strict UTF-8: none when any byte sequence is invalid.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The lines of a text, one final line feed removed, empty lines kept.
QStringList addedLines(QString text)
{
    if (text.endsWith(u'\n'))
        text.chop(1);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line.prepend(u'+');
    return lines;
}

QString untrackedFileDiff(const QString& path)
{
    QByteArray bytes;
    switch (readUntrackedBytes(path, Git::untrackedTextLimit, true, bytes)) {
    case UntrackedRead::tooLarge:
        return diffTooLarge;
    case UntrackedRead::unreadable:
        return diffNotText;
    case UntrackedRead::text:
        break;
    }
    const std::optional<QString> text = strictUtf8(bytes);
    if (!text)
        return diffNotText;
    return addedLines(*text).join(u'\n');
}

// Names in a folder, sorted; none when it cannot be read.
std::optional<QStringList> untrackedFolderEntries(const QString& folder)
{
    FolderEntries directory(Paths::encoded(folder).constData(), 0, FolderEntries::Types::asListed);
    if (!directory.isOpen())
        return std::nullopt;
    QStringList names;
    while (const FolderEntries::Entry* entry = directory.next())
        names.append(Paths::decoded(entry->name));
    names.sort();
    return names;
}

} // namespace

QCoro::Task<std::expected<QString, QString>> Git::diff(RepoStatus::File file, QString root, int hunkLines,
                                                       CancelFlag cancel)
{
    const std::optional<QString> git = executable();
    QFuture<std::expected<QString, QString>> making = QtConcurrent::run(
        &ThreadPools::pool(ThreadPools::Pool::gitRuns),
        [git, file, root, hunkLines, cancel]() -> std::expected<QString, QString> {
        if (cancel.isCancelled())
            return QString();
        if (file.change == RepoStatus::Change::untracked) {
            const QString url = root + u'/' + file.path;
            if (file.path.endsWith(u'/'))
                return untrackedFolderDiff(url, file.path);
            return untrackedFileDiff(url);
        }
        const QStringList options{QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff"),
                                  QStringLiteral("--no-textconv"), QStringLiteral("--")};
        const auto diffAgainst = [&](const QStringList& base) {
            return GitProcess::run(git, QStringList{QStringLiteral("diff")} + base + options + QStringList{file.path},
                                   root, GitProcess::RunKind::reading,
                                   hunkLines > 0 ? GitProcess::hunkLineLimit(hunkLines) : nullptr, &cancel);
        };
        const auto outcome = [&](const Result& result) -> std::expected<QString, QString> {
            if (result.status == 0)
                return result.output;
            if (cancel.isCancelled())
                return QString();
            return std::unexpected(reason(result.output));
        };
        // Nothing of the file staged: the index holds the last commit's
        // version, so the working tree against the index is the whole change,
        // and git need not read the commit's trees.
        const Result whole = file.isStaged ? diffAgainst({QStringLiteral("HEAD")}) : diffAgainst({});
        // A run git could not make (-1: stopped at its time limit, say) is not tried again.
        if (whole.status <= 0 || !file.isStaged || cancel.isCancelled())
            return outcome(whole);
        // No commit yet: what the index holds.
        return outcome(diffAgainst({QStringLiteral("--cached")}));
    });
    std::expected<QString, QString> text = co_await making;
    co_return text;
}

QString Git::untrackedFolderDiff(const QString& folder, const QString& path)
{
    const std::optional<QStringList> top = untrackedFolderEntries(folder);
    if (!top)
        return {};
    const QString shownFolder = path.endsWith(u'/') ? path : path + u'/';
    QStringList sections;

    // Depth first, each folder's entries in name order; hidden entries and
    // everything inside hidden folders are left out, links are not followed.
    std::function<void(const QString&, const QStringList&)> walk = [&](const QString& relative,
                                                                        const QStringList& names) {
        for (const QString& name : names) {
            if (sections.size() >= untrackedFolderSections)
                return;
            if (name.startsWith(u'.'))
                continue;
            const QString entryRelative = relative.isEmpty() ? name : relative + u'/' + name;
            const QString entryPath = folder + u'/' + entryRelative;
            struct stat info {};
            if (::lstat(Paths::encoded(entryPath).constData(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                if (const std::optional<QStringList> inner = untrackedFolderEntries(entryPath))
                    walk(entryRelative, *inner);
                continue;
            }
            if (!S_ISREG(info.st_mode))
                continue;

            const QString shown = shownFolder + entryRelative;
            QString section = QStringLiteral("diff --git a/") + shown + QStringLiteral(" b/") + shown
                              + QStringLiteral("\nnew file mode 100644\n");
            QByteArray bytes;
            std::optional<QString> text;
            if (readUntrackedBytes(entryPath, untrackedTextLimit, false, bytes) == UntrackedRead::text)
                text = strictUtf8(bytes);
            if (!text) {
                section += QStringLiteral("Binary files differ");
            } else {
                const QStringList lines = addedLines(*text);
                section += QStringLiteral("@@ -0,0 +1,") + QString::number(lines.size()) + QStringLiteral(" @@\n")
                           + lines.join(u'\n');
            }
            sections.append(section);
        }
    };
    walk(QString(), *top);
    return sections.join(u'\n');
}
