#include "support/Paths.h"

#include <QDir>
#include <QFile>

namespace Paths {

QString normalized(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString clean = QDir::cleanPath(path);
    // cleanPath leaves a leading ".." of an absolute path in place ("/../a").
    while (clean.startsWith(QLatin1String("/../")))
        clean.remove(0, 3);
    if (clean == QLatin1String("/.."))
        clean = QStringLiteral("/");
    return clean;
}

QString fileName(const QString& path)
{
    if (path == QLatin1String("/"))
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString parent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString appending(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString extension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1).toLower();
}

bool isWithin(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    if (folder == QLatin1String("/"))
        return path.startsWith(u'/');
    return path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/';
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString decoded(const char* bytes, qsizetype length)
{
    return QFile::decodeName(length < 0 ? QByteArray(bytes) : QByteArray(bytes, length));
}

} // namespace Paths
