/*
 * Looks up ignored paths by climbing through parent folders, and gives each kind of change its
 * one-character mark.
 */
#include "services/git/RepoStatus.h"

bool IgnoredPaths::contains(const QString& path) const
{
    if (paths.isEmpty())
        return false;
    QString current = path;
    // With root `/r` and `/r/build` ignored, `/r/build/a.o` misses, is cut to `/r/build` and hits.
    // Lengths alone end the climb, so `path` must be absolute like the stored ones.
    while (current.size() > root.size()) {
        if (paths.contains(current))
            return true;
        const qsizetype slash = current.lastIndexOf(u'/');
        if (slash <= 0)
            break;
        current.truncate(slash);
    }
    return false;
}

QString RepoStatus::text(Change change)
{
    switch (change) {
    case Change::modified:
        return QStringLiteral("M");
    case Change::added:
        return QStringLiteral("A");
    case Change::deleted:
        return QStringLiteral("D");
    case Change::renamed:
        return QStringLiteral("R");
    case Change::untracked:
        return QStringLiteral("U");
    case Change::conflicted:
        return QStringLiteral("!");
    }
    return {};
}
