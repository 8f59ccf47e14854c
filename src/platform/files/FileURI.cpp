#include "platform/files/FileURI.h"

#include "support/Paths.h"

#include <QByteArray>
#include <QRegularExpression>

namespace FileURI {

QString fromPath(const QString& path)
{
    return QStringLiteral("file://") + QString::fromLatin1(QByteArray(Paths::encoded(path)).toPercentEncoding("/"));
}

std::optional<QString> toPath(const QString& uri)
{
    static const QString scheme = QStringLiteral("file:");
    if (!uri.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    QString rest = uri.mid(scheme.size());
    if (rest.startsWith(QLatin1String("//"))) {
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        if (slash < 0)
            return std::nullopt;
        const QString host = rest.left(slash);
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        rest = rest.mid(slash);
    }
    // A query or fragment is no part of a file's path.
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0)
        rest.truncate(end);
    if (!rest.startsWith(u'/'))
        return std::nullopt;
    const QString path = Paths::decoded(QByteArray::fromPercentEncoding(rest.toUtf8()));
    return Paths::normalized(path);
}

} // namespace FileURI
