/*
 * Gathers the facts about a selected item for display and hashes a file's contents. details()
 * makes one statx call and fills each fact from it, leaving a field empty when the file system did
 * not supply it, with readlink and the account database asked only for the target and the owner.
 * sizeText() only words a measurement made elsewhere. sha256() runs the blocking sha256Now() on
 * the shared pool, so the awaiting thread stays free.
 */
#include "services/info/InfoFacts.h"

#include "platform/files/FileSystem.h"
#include "records/FileItem.h"
#include "support/ByteCountFormatter.h"
#include "support/Paths.h"
#include "support/Sha256.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QMimeDatabase>
#include <QtConcurrent>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace InfoFacts {

namespace {

std::optional<QDateTime> infoStatxDate(const struct statx_timestamp& time)
{
    // Nanoseconds are cut down to whole milliseconds: 1 s and 500,000,000 ns give 1500.
    return QDateTime::fromMSecsSinceEpoch(qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000, Qt::UTC);
}

QString infoOwnerName(uid_t uid)
{
    // getpwuid_r puts the strings that `entry` points to into this buffer, so the name has to be
    // copied into a QString before the function returns.
    std::vector<char> buffer(16384);
    struct passwd entry{};
    struct passwd* found = nullptr;
    // An unknown uid is no error: the call returns 0 and leaves `found` null, hence the separate
    // test.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

QString infoKindText(const QString& url, mode_t mode)
{
    if (S_ISLNK(mode)) {
        QString text = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/symlink")).comment();
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }
    return FileItem::entryKindText(Paths::extension(Paths::fileName(url)), mode);
}

} // namespace

Details details(const QString& url)
{
    Details facts;
    const QByteArray path = Paths::encoded(url);
    struct statx status{};
    const unsigned mask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    if (url.isEmpty() || ::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, mask, &status) != 0)
        return facts;
    facts.kind = infoKindText(url, status.stx_mode);
    // stx_mask tells which fields were really filled in. Some file systems keep no creation time,
    // and without this test the zeroed field would show as 1970.
    if (status.stx_mask & STATX_BTIME)
        facts.created = infoStatxDate(status.stx_btime);
    if (status.stx_mask & STATX_MTIME)
        facts.modified = infoStatxDate(status.stx_mtime);
    if (status.stx_mask & STATX_ATIME)
        facts.opened = infoStatxDate(status.stx_atime);
    if (S_ISLNK(status.stx_mode)) {
        // readlink cuts a long target short without an error and adds no terminating zero. A
        // completely filled buffer may therefore hold only part of the target, and is not used.
        std::vector<char> target(size_t(PATH_MAX) + 1);
        const ssize_t length = ::readlink(path.constData(), target.data(), target.size());
        if (length >= 0 && size_t(length) < target.size())
            facts.linkTarget = Paths::decoded(target.data(), qsizetype(length));
    }
    if (status.stx_mask & STATX_MODE)
        facts.permissions = permissionText(status.stx_mode);
    if (status.stx_mask & STATX_UID)
        facts.owner = infoOwnerName(status.stx_uid);
    return facts;
}

QString permissionText(uint mode)
{
    static const char letters[] = "rwx";
    QString text;
    // Runs from the owner's read bit (8) down to the others' execute bit (0). For 0755, bit 7
    // picks letters[1], "w", and bit 4, the group's write bit, is clear and gives "-".
    for (int bit = 8; bit >= 0; --bit)
        text += (mode & (1u << bit)) ? QChar::fromLatin1(letters[(8 - bit) % 3]) : u'-';
    return text + QStringLiteral(" (") + QString::number(mode & 0777, 8) + u')';
}

QString sizeText(const std::optional<FolderSize::Result>& size, bool anyFolder, const QLocale& locale)
{
    if (!size)
        return QStringLiteral("Measuring…");
    QString text = ByteCountFormatter::file(size->bytes, locale);
    // A selected empty folder has 0 items, yet `anyFolder` still brings out the count.
    if (size->items >= 2 || anyFolder)
        text += QStringLiteral("  ·  ") + locale.toString(size->items) + QStringLiteral(" items");
    if (!size->isFinished)
        text += QStringLiteral("  ·  measuring…");
    return text;
}

std::optional<QString> sha256Now(const QString& url)
{
    const int fd = FileSystem::openRegular(url);
    if (fd < 0)
        return std::nullopt;
    constexpr size_t chunk = 1 << 20;
    std::vector<char> buffer(chunk);
    Sha256 hasher;
    bool failed = false;
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), chunk);
        // A signal interrupted the read before any data came, so the same read is tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // A digest of the bytes read so far would be wrong.
            failed = true;
            break;
        }
        if (count == 0)
            break;
        hasher.add(buffer.data(), size_t(count));
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    return Sha256::hex(hasher.result());
}

QCoro::Task<std::optional<QString>> sha256(QString url)
{
    QFuture<std::optional<QString>> future = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [url] { return sha256Now(url); });
    co_return co_await future;
}

} // namespace InfoFacts
