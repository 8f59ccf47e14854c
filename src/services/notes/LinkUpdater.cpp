#include "services/notes/LinkUpdater.h"

#include <QStringList>

namespace {

// Path components with the root "/" as the first component of an absolute path.
QStringList linkPathComponents(const QString& path)
{
    QStringList components;
    if (path.startsWith(u'/'))
        components.append(QStringLiteral("/"));
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts))
        components.append(part);
    return components;
}

} // namespace

LinkUpdater& LinkUpdater::shared()
{
    static LinkUpdater updater;
    return updater;
}

void LinkUpdater::filesMoved(const QList<Moved>& moves, UndoManager* undo)
{
    // NOT BUILT YET: rewriting note links comes with the notes work.
    (void)moves;
    (void)undo;
}

QString LinkUpdater::relativePath(const QString& from, const QString& to)
{
    const QStringList source = linkPathComponents(from);
    const QStringList target = linkPathComponents(to);
    qsizetype shared = 0;
    while (shared < source.size() && shared < target.size() && source[shared] == target[shared])
        ++shared;
    QStringList parts;
    for (qsizetype i = shared; i < source.size(); ++i)
        parts.append(QStringLiteral(".."));
    for (qsizetype i = shared; i < target.size(); ++i)
        parts.append(target[i]);
    return parts.join(u'/');
}
