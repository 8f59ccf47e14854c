/*
 * Answers questions about a process by reading /proc afresh at each call; nothing is kept between
 * calls, so an answer can be out of date as soon as it is returned.
 */
#include "platform/terminal/ProcessInfo.h"

#include "support/Paths.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

namespace ProcessInfo {

std::optional<QString> currentDirectory(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/cwd";
    char buffer[PATH_MAX + 1];
    // readlink writes no closing zero, so the returned length alone bounds the bytes that are
    // decoded.
    const ssize_t length = ::readlink(link.constData(), buffer, PATH_MAX);
    if (length <= 0)
        return std::nullopt;
    return Paths::normalized(Paths::decoded(buffer, length));
}

std::optional<bool> hasChildren(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray tasks = "/proc/" + QByteArray::number(pid) + "/task";
    DIR* folder = ::opendir(tasks.constData());
    if (!folder)
        return std::nullopt;
    // Tells "no children" from "unknown": one readable list is enough for an answer, and tasks
    // whose list can't be opened are passed over.
    bool readAny = false;
    bool children = false;
    while (dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        QFile file(QString::fromLatin1(tasks + '/' + entry->d_name + "/children"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        readAny = true;
        if (!file.readAll().trimmed().isEmpty()) {
            children = true;
            break;
        }
    }
    ::closedir(folder);
    if (!readAny)
        return std::nullopt;
    return children;
}

} // namespace ProcessInfo
