/*
 * Copies one file, link, special item or whole folder tree to a new place, reporting progress and
 * undoing its own work when it fails or is cancelled. `copy` opens the destination's parent and
 * hands the item to a `CopyRun`, whose `copyItem` picks a routine by file type and is called again
 * by `copyFolder` for each child. Files are filled under a temporary name and renamed at the end,
 * while folders, links and special items are made under their final names. The routines return 0
 * or an errno, and the items they record let `removeCreated` take them away in reverse order.
 */
#include "services/fileops/CopyEngine.h"

#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/WriterLock.h"
#include "support/NameText.h"
#include "support/Paths.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

// The run reports a cancel as ECANCELED while `isCancellation` compares with `cancelledCode`, so
// the two must be equal.
static_assert(CopyEngine::cancelledCode == ECANCELED);

namespace CopyEngine {

namespace {

// Bytes per step of an in-kernel or buffered copy: one progress report each.
constexpr size_t copyChunkBytes = size_t(32) << 20;
constexpr size_t bufferBytes = size_t(1) << 20;

// Closes a descriptor on every way out.
struct CopyEngineFd {
    int fd = -1;
    explicit CopyEngineFd(int value) : fd(value) {}
    CopyEngineFd(const CopyEngineFd&) = delete;
    CopyEngineFd& operator=(const CopyEngineFd&) = delete;
    ~CopyEngineFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Closes now and reports the close's own failure (errno), 0 when fine.
    int close()
    {
        // The member is cleared before closing so that the destructor cannot close the same number
        // again, which by then may belong to another file. EINTR is no failure and is not retried,
        // because Linux has already released the descriptor.
        const int value = fd;
        fd = -1;
        return value >= 0 && ::close(value) != 0 && errno != EINTR ? errno : 0;
    }
};

// An item this call created, to take away again after a failure or cancel:
// its path and identity (an item someone put there since is left alone).
struct CreatedItem {
    // For a file this is the temporary path until the rename, then the final one.
    std::string path;
    // Inode numbers are unique only within one device, so both are needed to recognise the item.
    dev_t device = 0;
    ino_t inode = 0;
    bool isFolder = false;
};

// A method of moving file data that the volumes of this copy turned out not to
// support is not tried again for later files.
enum class Support { unknown, yes, no };

// Creates a fresh temporary file in `folder` and returns its descriptor (-1
// with errno), its name in `name`.
int createPartial(int folder, std::string& name)
{
    // The array holds 62 characters and a terminating NUL; `sizeof letters - 1` leaves out the
    // NUL, so the drawn index runs from 0 to 61.
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 64; ++attempt) {
        name.assign(partialPrefix);
        for (size_t i = 0; i < partialRandomLength; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        // O_EXCL makes the check and the creation one step, so an existing file is never opened.
        // Only a taken name leads to another draw; any other error goes straight back. Mode 0600
        // keeps the unfinished data to the owner until `copyModeAndTimes` sets the real mode.
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool isUnsupported(int code)
{
    // These codes mean "try the next method" instead of "the copy failed". A clone across two file
    // systems, for example, gives EXDEV, and the data can still be read and written.
    return code == EOPNOTSUPP || code == ENOTSUP || code == ENOSYS || code == EXDEV || code == EINVAL
           || code == ENOTTY || code == EBADF || code == ETXTBSY;
}

// One run of `copy`.
class CopyRun {
public:
    explicit CopyRun(CopyProgress& progress) : m_progress(progress) {}

    // Copies `name` in `sourceFolder` to `name` in `targetFolder` (descriptors, or
    // AT_FDCWD with absolute paths). Returns 0 or the errno that ended the run
    // (ECANCELED after a cancel).
    int copyItem(int sourceFolder, const char* sourceName, int targetFolder, const char* targetName, const std::string& targetPath);

    // Takes away what this run created, deepest first, leaving anything else.
    void removeCreated();

    // The name of the item whose copy failed (the deepest one, inside a
    // folder); empty when nothing failed.
    const QString& failedItem() const { return m_failedItem; }

private:
    bool cancelled() const { return m_progress.isCancelled(); }
    int copyFile(int sourceFolder, const char* sourceName, const struct stat& info, int targetFolder, const char* targetName,
                 const std::string& targetPath);
    int copyFolder(int sourceFolder, const char* sourceName, const struct stat& info, int targetFolder, const char* targetName,
                   const std::string& targetPath);
    int copyLink(int sourceFolder, const char* sourceName, const struct stat& info, int targetFolder, const char* targetName,
                 const std::string& targetPath);
    int copySpecial(int sourceFolder, const char* sourceName, const struct stat& info, int targetFolder, const char* targetName,
                    const std::string& targetPath);
    int copyData(int from, int to, qint64 expected);
    int copyDataByHand(int from, int to, qint64 done);
    int copyAttributes(int from, int to);
    int copyModeAndTimes(int to, const struct stat& info);

    void startFile(const char* name, qint64 size);
    void finishFile();
    void reportBytes(qint64 bytes);

    CopyProgress& m_progress;
    QString m_failedItem;
    // In order of creation, so a folder always stands before its contents; `removeCreated` relies
    // on this.
    std::vector<CreatedItem> m_created;
    std::unique_ptr<char[]> m_buffer;
    std::vector<char> m_names;
    std::vector<char> m_value;
    // Only `no` changes what happens: `unknown` and `yes` both lead to a try. The answers last for
    // the whole run, so a large tree does not repeat a hopeless call for each file.
    Support m_clone = Support::unknown;
    Support m_kernelCopy = Support::unknown;
};

void CopyRun::startFile(const char* name, qint64 size)
{
    const QString text = Paths::decoded(name);
    m_progress.update([&](CopyProgress::Snapshot& s) {
        s.currentFile = text;
        s.currentFileSize = size;
        s.currentFileBytes = 0;
    });
}

void CopyRun::finishFile()
{
    // The size is added before it is zeroed below. It counts the announced size and not the
    // reported bytes, so a cloned file, which reports none, counts in full.
    m_progress.update([](CopyProgress::Snapshot& s) {
        s.finishedBytes += s.currentFileSize;
        s.currentFileBytes = 0;
        s.currentFileSize = 0;
    });
}

void CopyRun::reportBytes(qint64 bytes)
{
    m_progress.update([bytes](CopyProgress::Snapshot& s) { s.currentFileBytes = bytes; });
}

int CopyRun::copyItem(int sourceFolder, const char* sourceName, int targetFolder, const char* targetName,
                      const std::string& targetPath)
{
    if (cancelled())
        return ECANCELED;
    int failure = 0;
    struct stat info {};
    // Links are not followed here, so a link reaches `copyLink` and is copied as a link.
    if (::fstatat(sourceFolder, sourceName, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        failure = errno;
    } else {
        switch (info.st_mode & S_IFMT) {
        case S_IFDIR:
            failure = copyFolder(sourceFolder, sourceName, info, targetFolder, targetName, targetPath);
            break;
        case S_IFREG:
            failure = copyFile(sourceFolder, sourceName, info, targetFolder, targetName, targetPath);
            break;
        case S_IFLNK:
            failure = copyLink(sourceFolder, sourceName, info, targetFolder, targetName, targetPath);
            break;
        default:
            // What is left are FIFOs, sockets and device nodes, which are made anew instead of
            // being read.
            failure = copySpecial(sourceFolder, sourceName, info, targetFolder, targetName, targetPath);
        }
    }
    // The innermost item returns first: it is the one that failed.
    if (failure != 0 && failure != ECANCELED && m_failedItem.isEmpty()) {
        // The top item comes with its full path and children with a bare name, so "/x/b.txt" and
        // "b.txt" both give "b.txt".
        const char* slash = std::strrchr(sourceName, '/');
        m_failedItem = Paths::decoded(slash ? slash + 1 : sourceName);
    }
    return failure;
}

int CopyRun::copyFile(int sourceFolder, const char* sourceName, const struct stat& info, int targetFolder,
                      const char* targetName, const std::string& targetPath)
{
    const char* slash = std::strrchr(sourceName, '/');
    startFile(slash ? slash + 1 : sourceName, qint64(info.st_size));
    if (cancelled())
        return ECANCELED;
    // Opened without blocking and checked again: a FIFO put in the file's
    // place since it was looked at would otherwise hang the copy.
    CopyEngineFd from(::openat(sourceFolder, sourceName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (from.fd < 0)
        return errno;
    if (struct stat opened {}; ::fstat(from.fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        return ENXIO;
    // A taken name fails now, not after the data has been copied.
    struct stat existing {};
    // This check only saves time. The name can still be taken while the data is copied, and the
    // rename that refuses to replace is what protects it then.
    if (::fstatat(targetFolder, targetName, &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    // The data goes under a temporary name, locked while written, and takes
    // its own name only once complete.
    std::string partialName;
    // Made in the target folder itself, so the later rename stays on one file system and moves no
    // data.
    CopyEngineFd to(createPartial(targetFolder, partialName));
    if (to.fd < 0)
        return errno;
    WriterLock::hold(to.fd);
    struct stat made {};
    ::fstat(to.fd, &made);
    // The slash is kept: "/t/a.txt" has its last slash at index 2, and the first 3 characters,
    // "/t/", go before the temporary name.
    const size_t folderEnd = targetPath.rfind('/');
    // Recorded before any data is written, so a failure in any later step leaves nothing behind.
    m_created.push_back({targetPath.substr(0, folderEnd == std::string::npos ? 0 : folderEnd + 1) + partialName, made.st_dev,
                         made.st_ino, false});

    if (int failure = copyData(from.fd, to.fd, qint64(info.st_size)))
        return failure;
    // Attributes go on before the mode, because setting a "user." attribute needs write permission
    // on the file, which a read-only mode would take away.
    if (int failure = copyAttributes(from.fd, to.fd))
        return failure;
    // Comes after the data, since each write would move the modification time again.
    if (int failure = copyModeAndTimes(to.fd, info))
        return failure;
    // Closed by hand and not by the destructor, because some file systems report a failed write
    // only at close. The file must not get its final name in that case.
    if (int failure = to.close())
        return failure;
    if (cancelled())
        return ECANCELED;
    if (int failure = FileSystem::renameWithoutReplacing(targetFolder, partialName.c_str(), targetName))
        return failure;
    // `removeCreated` looks items up by path, so the record has to follow the rename. The last
    // record is this file's, as nothing else was created in between.
    m_created.back().path = targetPath;
    finishFile();
    // A cancel noticed this late still counts: the finished file is then taken away with the rest.
    return cancelled() ? ECANCELED : 0;
}

int CopyRun::copyData(int from, int to, qint64 expected)
{
    if (m_clone != Support::no && expected > 0) {
        // A clone shares the source's blocks instead of copying them. A failed try leaves both
        // file positions at the start, so the next method begins with the first byte.
        if (::ioctl(to, FICLONE, from) == 0) {
            m_clone = Support::yes;
            return 0; // a clone reports no data progress
        }
        // Anything other than missing support, such as a full volume, ends the copy with its own
        // error.
        if (isUnsupported(errno))
            m_clone = Support::no;
        else
            return errno;
    }
    qint64 done = 0;
    if (m_kernelCopy != Support::no) {
        for (;;) {
            // With null offsets the kernel moves both descriptors' own positions, so each call
            // continues where the last one stopped. If each call moves a full chunk, a file of 70
            // MiB reports 32, 64 and 70 MiB, and a last call returning 0 ends it.
            const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr, copyChunkBytes, 0);
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                // Lack of support shows at the first call. Once bytes have moved, the same code is
                // a real error and is returned.
                if (done == 0 && isUnsupported(errno)) {
                    m_kernelCopy = Support::no;
                    break;
                }
                return errno;
            }
            if (count == 0) {
                // Some file systems (proc, sysfs) report no data here yet have some.
                if (done == 0 && expected > 0)
                    break;
                // Zero after some data is the end of the file, and zero at once is right for a
                // file expected to be empty.
                return 0;
            }
            m_kernelCopy = Support::yes;
            done += count;
            reportBytes(done);
            if (cancelled())
                return ECANCELED;
        }
    }
    // Both breaks out of the loop require `done` to be 0, so the copy by hand starts at the
    // beginning of the file.
    return copyDataByHand(from, to, done);
}

int CopyRun::copyDataByHand(int from, int to, qint64 done)
{
    // Allocated when first needed and kept for the run's later files; a run that clones everything
    // never pays for it.
    if (!m_buffer)
        m_buffer = std::make_unique<char[]>(bufferBytes);
    for (;;) {
        const ssize_t count = ::read(from, m_buffer.get(), bufferBytes);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            return 0;
        ssize_t written = 0;
        // A write may take less than it was given. If 1,000,000 of 1,048,576 bytes go out, the
        // next step writes the remaining 48,576 from offset 1,000,000.
        while (written < count) {
            const ssize_t step = ::write(to, m_buffer.get() + written, size_t(count - written));
            if (step < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += step;
        }
        done += count;
        reportBytes(done);
        if (cancelled())
            return ECANCELED;
    }
}

// The extended attributes worth carrying over: the user's own and the access lists.
bool isCopiedAttribute(const char* name)
{
    // Names outside these, such as those beginning with "security.", are skipped and do not fail
    // the copy.
    return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, "system.posix_acl_access") == 0
           || std::strcmp(name, "system.posix_acl_default") == 0;
}

int CopyRun::copyAttributes(int from, int to)
{
    // A call with size 0 only asks for the length of the name list; the second call below fills
    // the buffer. A file system without attributes counts as success with nothing to copy.
    ssize_t length = ::flistxattr(from, nullptr, 0);
    if (length < 0)
        return errno == ENOTSUP || errno == EOPNOTSUPP ? 0 : errno;
    if (length == 0)
        return 0;
    m_names.resize(size_t(length));
    length = ::flistxattr(from, m_names.data(), m_names.size());
    if (length < 0)
        return errno == ERANGE ? 0 : errno; // changed meanwhile: what was listed first is gone
    // The names stand back to back, each ended by a NUL. For "user.a" and "user.bc" the steps are
    // 7 and 8 bytes, 15 in all, where the loop ends.
    for (const char* name = m_names.data(); name < m_names.data() + length; name += std::strlen(name) + 1) {
        if (!isCopiedAttribute(name))
            continue;
        ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size < 0) {
            // The attribute was removed after the names were listed; the others are still copied.
            if (errno == ENODATA)
                continue;
            return errno;
        }
        // The extra byte keeps the buffer from being empty: for an attribute with an empty value,
        // a size of 0 would ask for the length again instead of reading.
        m_value.resize(size_t(size) + 1);
        size = ::fgetxattr(from, name, m_value.data(), m_value.size());
        if (size < 0) {
            if (errno == ENODATA)
                continue;
            return errno;
        }
        if (::fsetxattr(to, name, m_value.data(), size_t(size), 0) != 0) {
            // The destination cannot hold it (FAT, exFAT, a volume without access lists).
            if (errno == ENOTSUP || errno == EOPNOTSUPP)
                continue;
            return errno;
        }
    }
    return 0;
}

// The mask 07777 keeps the permission, set-ID and sticky bits and drops the file type. Writing to
// a file can clear its set-ID bits, so the mode belongs after the data.
int CopyRun::copyModeAndTimes(int to, const struct stat& info)
{
    // FAT and exFAT refuse modes they cannot store: that is no failure.
    if (::fchmod(to, info.st_mode & 07777) != 0 && errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    // `info` was taken before the source was opened, so the access time is the one from before
    // this copy read it.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (::futimens(to, times) != 0 && errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    return 0;
}

int CopyRun::copyFolder(int sourceFolder, const char* sourceName, const struct stat& info, int targetFolder,
                        const char* targetName, const std::string& targetPath)
{
    // An existing folder gives EEXIST; nothing is merged into it. Mode 0700 lets the run fill the
    // copy even when the source's own mode is read-only.
    if (::mkdirat(targetFolder, targetName, 0700) != 0)
        return errno;
    CopyEngineFd to(::openat(targetFolder, targetName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (to.fd < 0)
        return errno;
    struct stat made {};
    ::fstat(to.fd, &made);
    // Recorded before the children, so that walking the records backwards empties the folder
    // before removing it.
    m_created.push_back({targetPath, made.st_dev, made.st_ino, true});

    const int fromFd = ::openat(sourceFolder, sourceName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fromFd < 0)
        return errno;
    int failure = 0;
    {
        // The listing takes over `fromFd`, so no `CopyEngineFd` guards it. Children and attributes
        // are read through the listing's descriptor and must be done with inside this block.
        FolderEntries listing(FolderEntries::Descriptor{fromFd}, FolderEntries::Types::asListed);
        for (;;) {
            const FolderEntries::Entry* entry = listing.next();
            if (!entry) {
                // No entry means either the end or a read error; only an error of 0 lets the
                // folder count as complete.
                failure = listing.error();
                break;
            }
            const char* name = entry->name.data();
            // This path serves only the record of created items. The copying goes through the two
            // folder descriptors, so a folder renamed on the way does not redirect it.
            std::string childPath = targetPath;
            childPath += '/';
            childPath += name;
            failure = copyItem(listing.fd(), name, to.fd, name, childPath);
            if (failure != 0)
                break;
        }
        if (failure == 0)
            failure = copyAttributes(listing.fd(), to.fd);
    }
    if (failure != 0)
        return failure;
    // Left until the children are in: each new child changes the folder's modification time, and a
    // read-only mode would refuse them.
    if (int code = copyModeAndTimes(to.fd, info))
        return code;
    return cancelled() ? ECANCELED : 0;
}

int CopyRun::copyLink(int sourceFolder, const char* sourceName, const struct stat& info, int targetFolder,
                      const char* targetName, const std::string& targetPath)
{
    const char* slash = std::strrchr(sourceName, '/');
    startFile(slash ? slash + 1 : sourceName, qint64(info.st_size));
    if (cancelled())
        return ECANCELED;
    // `readlinkat` cuts a long target silently and adds no NUL, so the spare byte shows whether
    // all of it fitted. A 10-byte target gets 11 bytes and is accepted at 10. Had it grown to 20,
    // the read would fill all 11, the buffer would double to 22 and the next read would fit. A
    // reported size of 0 starts with 256 bytes.
    std::vector<char> target(size_t(info.st_size > 0 ? info.st_size : 255) + 1);
    for (;;) {
        const ssize_t length = ::readlinkat(sourceFolder, sourceName, target.data(), target.size());
        if (length < 0)
            return errno;
        if (size_t(length) < target.size()) {
            target[size_t(length)] = '\0';
            break;
        }
        target.resize(target.size() * 2); // the link changed meanwhile
    }
    if (::symlinkat(target.data(), targetFolder, targetName) != 0)
        return errno;
    struct stat made {};
    ::fstatat(targetFolder, targetName, &made, AT_SYMLINK_NOFOLLOW);
    m_created.push_back({targetPath, made.st_dev, made.st_ino, false});
    // Links have no mode of their own on Linux, so only the times are carried over, set on the
    // link and not on its target.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (::utimensat(targetFolder, targetName, times, AT_SYMLINK_NOFOLLOW) != 0 && errno != EPERM && errno != ENOTSUP
        && errno != EOPNOTSUPP)
        return errno;
    finishFile();
    return cancelled() ? ECANCELED : 0;
}

int CopyRun::copySpecial(int sourceFolder, const char* sourceName, const struct stat& info, int targetFolder,
                         const char* targetName, const std::string& targetPath)
{
    (void)sourceFolder;
    const char* slash = std::strrchr(sourceName, '/');
    // The size is 0 because the source is never opened: reading a FIFO could block, and a device
    // may have no end.
    startFile(slash ? slash + 1 : sourceName, 0);
    // The type bits choose what is made, and `st_rdev` matters only for device nodes. A FIFO of
    // mode 0644 is made with at most 0600 and gets the rest from `fchmodat`. Device nodes need a
    // privilege, so for an ordinary user this ends with EPERM.
    if (::mknodat(targetFolder, targetName, info.st_mode & (S_IFMT | 0600), info.st_rdev) != 0)
        return errno;
    struct stat made {};
    ::fstatat(targetFolder, targetName, &made, AT_SYMLINK_NOFOLLOW);
    m_created.push_back({targetPath, made.st_dev, made.st_ino, false});
    if (::fchmodat(targetFolder, targetName, info.st_mode & 07777, 0) != 0 && errno != EPERM)
        return errno;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (::utimensat(targetFolder, targetName, times, AT_SYMLINK_NOFOLLOW) != 0 && errno != EPERM)
        return errno;
    finishFile();
    return cancelled() ? ECANCELED : 0;
}

void CopyRun::removeCreated()
{
    const auto isOurs = [](const CreatedItem& item, struct stat& info) {
        return ::lstat(item.path.c_str(), &info) == 0 && info.st_dev == item.device && info.st_ino == item.inode;
    };
    // Folders that took a read-only mode must be writable for their contents to go.
    for (const CreatedItem& item : m_created) {
        if (!item.isFolder)
            continue;
        // The identity is checked on the open descriptor and the mode set through that same one,
        // so no other folder can be changed. Records run from parent to child, so a parent is
        // passable again before its subfolders are opened.
        CopyEngineFd fd(::open(item.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (fd.fd >= 0 && ::fstat(fd.fd, &info) == 0 && info.st_dev == item.device && info.st_ino == item.inode)
            ::fchmod(fd.fd, 0700);
    }
    // Backwards, contents go before their folder: records t, t/a, t/a/x are removed as t/a/x, t/a,
    // t.
    for (auto it = m_created.crbegin(); it != m_created.crend(); ++it) {
        struct stat info {};
        if (!isOurs(*it, info))
            continue;
        // A folder that holds something else than ours stays (rmdir refuses).
        if (it->isFolder)
            ::rmdir(it->path.c_str());
        else
            ::unlink(it->path.c_str());
    }
    // With the records gone, a second call does nothing.
    m_created.clear();
}

// The bytes below the open folder `fd` (which this takes over).
qint64 sizeBelow(int fd)
{
    FolderEntries listing(FolderEntries::Descriptor{fd}, FolderEntries::Types::asListed);
    // Folders add nothing for themselves and links add their own length. What vanished or cannot
    // be opened counts as 0, so the total can be lower than the real size.
    qint64 total = 0;
    while (const FolderEntries::Entry* entry = listing.next()) {
        const char* name = entry->name.data();
        struct stat info {};
        if (::fstatat(listing.fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // The descriptor passes to the nested call, so one stays open for each level of depth.
            const int child = ::openat(listing.fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                total += sizeBelow(child);
        } else {
            total += qint64(info.st_size);
        }
    }
    return total;
}

} // namespace

std::expected<void, Error> copy(const QString& source, const QString& destination, qint64 size, CopyProgress& progress)
{
    if (progress.isCancelled())
        return std::unexpected(Error{QStringLiteral("The copy was cancelled."), cancelledCode});
    // The finished bytes before this item, kept so that the total can be set exactly after
    // success.
    qint64 base = 0;
    const QString name = Paths::fileName(source);
    progress.update([&](CopyProgress::Snapshot& s) {
        s.currentFile = name;
        base = s.finishedBytes;
    });

    const QString from = Paths::normalized(source);
    const QString to = Paths::normalized(destination);
    int failure = 0;
    CopyRun run(progress);
    // The same path passes this test and ends with EEXIST further on, because its name is taken.
    // Nothing has been recorded by then, so the undo leaves the source alone.
    if (to != from && Paths::isWithin(to, from)) {
        failure = EINVAL; // a folder never goes into itself
    } else {
        // The item is made through its folder, where its files' temporary names go too.
        const QString folder = Paths::parent(to);
        removeStalePartials(folder);
        const std::string target = Paths::encoded(to).toStdString();
        const QByteArray name = Paths::encoded(Paths::fileName(to));
        // Links are followed here, unlike for the items themselves: the destination folder may be
        // reached through one.
        CopyEngineFd into(::open(Paths::encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (into.fd < 0)
            failure = errno;
        else
            failure = run.copyItem(AT_FDCWD, Paths::encoded(from).constData(), into.fd, name.constData(), target);
    }
    if (failure == 0) {
        // Exact whatever the files reported on the way (files that changed, clones).
        progress.update([&](CopyProgress::Snapshot& s) {
            // Set and not added, because `finishFile` has already counted the files one by one.
            // With a base of 100 and a size of 50 the result is 150, even if the files added up to
            // 148.
            s.finishedBytes = base + size;
            s.currentFileBytes = 0;
            s.currentFileSize = 0;
        });
        return {};
    }
    // Comes before the cancel check, so a cancelled copy is undone just like a failed one.
    run.removeCreated();
    progress.update([](CopyProgress::Snapshot& s) {
        s.currentFileBytes = 0;
        s.currentFileSize = 0;
    });
    // The flag decides and not the errno, so an error that coincides with a cancel is reported as
    // a cancel and is not stored as a failure.
    if (progress.isCancelled())
        return std::unexpected(Error{QStringLiteral("The copy was cancelled."), cancelledCode});
    progress.update([failure](CopyProgress::Snapshot& s) {
        // The first failure stays when several copies share one progress.
        if (s.failure == 0)
            s.failure = failure;
    });
    // No item is named when the run ended before `copyItem`, as for a folder going into itself;
    // the source's own name stands in.
    const QString failed = run.failedItem().isEmpty() ? Paths::fileName(from) : run.failedItem();
    return std::unexpected(Error::fromErrno(
        failure, QStringLiteral("Couldn’t copy “%1”. %2.").arg(NameText::singleLine(failed), FileSystem::errorText(failure))));
}

bool isCancellation(const Error& error)
{
    // Only the code is compared, so the wording of the message can change freely.
    return error.code == cancelledCode;
}

qint64 size(const QString& path)
{
    const QByteArray bytes = Paths::encoded(path);
    struct stat info {};
    // An empty path or a missing item counts as 0 and not as an error. A link is measured by its
    // own length, not by its target.
    if (path.isEmpty() || ::lstat(bytes.constData(), &info) != 0)
        return 0;
    if (!S_ISDIR(info.st_mode))
        return qint64(info.st_size);
    // If a link has taken the folder's place since the check above, O_NOFOLLOW makes the open fail
    // and the size is 0. Otherwise `sizeBelow` takes over the descriptor.
    const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? 0 : sizeBelow(fd);
}

} // namespace CopyEngine
