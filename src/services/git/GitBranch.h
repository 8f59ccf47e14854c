#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One local branch of a repository as the branch listing gives it.
// Identified by its name.
struct GitBranch {
    QString name;                    // the short name ("main", "feature/login"); never empty
    bool isCurrent = false;          // HEAD points at it
    std::optional<QString> upstream; // the short name of its upstream ("origin/main")
    std::optional<QDateTime> date;   // the committer date of its last commit, UTC

    bool operator==(const GitBranch&) const = default;
};
