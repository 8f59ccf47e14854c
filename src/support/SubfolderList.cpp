#include "support/SubfolderList.h"

#include "support/Paths.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace SubfolderList {
namespace {

// The file browser's name order; one collator per thread. The C locale's
// collation compares code units and ignores numeric mode, so it stands in
// with English.
QCollator& nameCollator()
{
    thread_local QCollator collator = [] {
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(locale);
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

QStringList subfolders(const QString& of, bool includeHidden)
{
    const QString folder = Paths::normalized(of);
    if (folder.isEmpty())
        return {};
    DIR* dir = ::opendir(Paths::encoded(folder).constData());
    if (!dir)
        return {};
    const int fd = ::dirfd(dir);
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (!includeHidden && name[0] == '.')
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Links are judged by what they lead to; one that leads nowhere is skipped.
            struct stat status;
            isFolder = ::fstatat(fd, name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder)
            names.append(Paths::decoded(name));
    }
    ::closedir(dir);

    std::vector<qsizetype> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    const QCollator& collator = nameCollator();
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return collator.compare(names[a], names[b]) < 0; });
    QStringList result;
    result.reserve(names.size());
    for (const qsizetype index : order)
        result.append(Paths::appending(folder, names[index]));
    return result;
}

} // namespace SubfolderList
