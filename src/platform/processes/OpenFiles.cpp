#include "platform/processes/OpenFiles.h"

#include "support/Paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace OpenFiles {

namespace {

// The descriptor numbers listed in /proc/PID/fd, ascending.
std::vector<int> openDescriptorNumbers(int folder)
{
    std::vector<int> numbers;
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return numbers;
    }
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        errno = 0;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && errno == 0 && number >= 0 && number <= INT_MAX)
            numbers.push_back(int(number));
    }
    ::closedir(listing);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The "pos:" line of /proc/PID/fdinfo/N; nothing when it cannot be read.
std::optional<qint64> descriptorOffset(int infoFolder, const QByteArray& name)
{
    const int fd = ::openat(infoFolder, name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[256];
    const ssize_t count = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (count <= 0)
        return std::nullopt;
    buffer[count] = '\0';
    if (std::strncmp(buffer, "pos:", 4) != 0)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long offset = std::strtoll(buffer + 4, &end, 10);
    if (end == buffer + 4 || errno != 0)
        return std::nullopt;
    return qint64(offset);
}

} // namespace

QList<File> of(pid_t pid)
{
    if (pid <= 0)
        return {};
    const QByteArray base = "/proc/" + QByteArray::number(pid);
    const int fdFolder = ::open((base + "/fd").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder < 0)
        return {};
    const int linkFolder = ::dup(fdFolder);
    const std::vector<int> numbers = openDescriptorNumbers(fdFolder);
    const int infoFolder = ::open((base + "/fdinfo").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QList<File> files;
    if (linkFolder >= 0 && infoFolder >= 0) {
        std::vector<char> target(PATH_MAX + 1);
        for (const int number : numbers) {
            const QByteArray name = QByteArray::number(number);
            const ssize_t length = ::readlinkat(linkFolder, name.constData(), target.data(), target.size());
            // Pipes, sockets and anonymous descriptors read as "pipe:[…]" and the like.
            if (length <= 0 || size_t(length) >= target.size() || target[0] != '/')
                continue;
            struct stat status{};
            if (::fstatat(linkFolder, name.constData(), &status, 0) != 0 || S_ISSOCK(status.st_mode))
                continue;
            const auto offset = descriptorOffset(infoFolder, name);
            if (!offset)
                continue;
            files.append({Paths::decoded(target.data(), qsizetype(length)), *offset, qint64(status.st_size)});
        }
    }
    if (linkFolder >= 0)
        ::close(linkFolder);
    if (infoFolder >= 0)
        ::close(infoFolder);
    return files;
}

} // namespace OpenFiles
