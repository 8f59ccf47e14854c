#include "services/fileops/TidyUp.h"

#include "platform/files/ContentTypes.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FileTypes.h"
#include "records/FileCategory.h"
#include "support/Paths.h"

#include <QHash>

#include <algorithm>

namespace {

// What follows the last dot of a file name that does not only begin with it.
QString tidyExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1) : QString();
}

} // namespace

namespace TidyUp {

const QSet<QString>& inProgress()
{
    static const QSet<QString> extensions{
        QStringLiteral("crdownload"), QStringLiteral("download"),   QStringLiteral("part"),
        QStringLiteral("partial"),    QStringLiteral("opdownload"), QStringLiteral("tmp"),
    };
    return extensions;
}

QString group(const QString& url)
{
    const QString extension = tidyExtension(Paths::fileName(url)).toLower();
    if (extension == u"pkg" || extension == u"mpkg" || extension == u"dmg")
        return QStringLiteral("Installers");
    switch (FileCategory(url, false, false)) {
    case FileCategory::app:
        return QStringLiteral("Apps");
    case FileCategory::image:
        return QStringLiteral("Images");
    case FileCategory::video:
        return QStringLiteral("Videos");
    case FileCategory::audio:
        return QStringLiteral("Audio");
    case FileCategory::pdf:
    case FileCategory::data:
    case FileCategory::text:
        return QStringLiteral("Documents");
    case FileCategory::archive:
        return QStringLiteral("Archives");
    case FileCategory::code:
        return QStringLiteral("Code");
    case FileCategory::diskImage:
        return QStringLiteral("Installers");
    default:
        break;
    }
    if (extension.isEmpty() || !FileTypes::declaredType(extension).isValid())
        return QStringLiteral("Other");
    const auto conforms = [&](const char* type) {
        return ContentTypes::conforms(extension, false, QString::fromLatin1(type));
    };
    if (conforms("public.font"))
        return QStringLiteral("Fonts");
    if (conforms("public.composite-content") || conforms("public.presentation") || conforms("public.spreadsheet")
        || conforms("public.text"))
        return QStringLiteral("Documents");
    return QStringLiteral("Other");
}

QList<FileOperations::Move> plan(const QList<FileItem>& items, const QString& folder)
{
    QList<FileOperations::Move> moves;
    QSet<QString> planned;
    for (const FileItem& item : items) {
        if (item.isFolder || item.isPackage || item.isHidden)
            continue;
        const QString fileName = Paths::fileName(item.url);
        const QString extension = tidyExtension(fileName);
        if (inProgress().contains(extension.toLower()))
            continue;
        const QString categoryFolder = Paths::appending(folder, group(item.url));
        QString destination = FileOperations::uniqueURL(Paths::appending(categoryFolder, item.name), false);
        if (planned.contains(destination)) {
            // Another move of the plan lands there: number on, past the plan and the disk alike.
            const QString base = extension.isEmpty() ? fileName : fileName.left(fileName.size() - extension.size() - 1);
            for (int n = 2;; ++n) {
                QString candidate = base + u' ' + QString::number(n);
                if (!extension.isEmpty())
                    candidate += u'.' + extension;
                destination = Paths::appending(categoryFolder, candidate);
                if (!planned.contains(destination) && !FileSystem::exists(destination))
                    break;
            }
        }
        planned.insert(destination);
        moves.append(FileOperations::Move{item.url, destination});
    }
    return moves;
}

QString summary(const QList<FileOperations::Move>& moves)
{
    QList<QString> order;
    QHash<QString, int> counts;
    for (const FileOperations::Move& move : moves) {
        const QString name = Paths::fileName(Paths::parent(move.to));
        if (!counts.contains(name))
            order.append(name);
        ++counts[name];
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](const QString& a, const QString& b) { return counts.value(a) > counts.value(b); });
    QStringList parts;
    for (const QString& name : order)
        parts.append(name + QStringLiteral(" (") + QString::number(counts.value(name)) + u')');
    return parts.join(QStringLiteral(", "));
}

} // namespace TidyUp
