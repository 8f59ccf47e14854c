#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One stash entry as the stash listing gives it. Identified by its ref.
struct GitStash {
    QString ref;                   // the reflog selector git prints ("stash@{0}" for the newest)
    QString message;               // its subject line
    std::optional<QDateTime> date; // when it was made (its commit's committer date), UTC

    bool operator==(const GitStash&) const = default;
};
