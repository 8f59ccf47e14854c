#include "services/fileops/FileOperations.h"

#include "support/Paths.h"

#include <sys/stat.h>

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

QString FileOperations::uniqueURL(const QString& wanted, bool copySuffix)
{
    // Anything, a broken symbolic link included, takes the name.
    const auto taken = [](const QString& path) {
        struct stat status;
        return ::lstat(Paths::encoded(path).constData(), &status) == 0;
    };
    const QString folder = Paths::parent(wanted);
    const QString name = Paths::fileName(wanted);
    // The extension is what follows the last dot, unless the name only begins with it.
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1) : QString();

    int n = 1;
    if (!copySuffix) {
        if (!taken(wanted))
            return wanted;
        n = 2;
    }
    for (;; ++n) {
        QString candidate = base;
        if (copySuffix)
            candidate += QStringLiteral(" copy");
        if (n > 1)
            candidate += u' ' + QString::number(n);
        if (!extension.isEmpty())
            candidate += u'.' + extension;
        const QString path = Paths::appending(folder, candidate);
        if (!taken(path))
            return path;
    }
}
