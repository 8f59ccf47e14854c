/*
 * Looks for git on the PATH at the first call and keeps that answer, even none, until exit.
 */
#include "services/git/Git.h"

#include <QStandardPaths>

std::optional<QString> Git::executable()
{
    static const std::optional<QString> path = []() -> std::optional<QString> {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("git"));
        if (found.isEmpty())
            return std::nullopt;
        return found;
    }();
    return path;
}
