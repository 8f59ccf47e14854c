#pragma once

#include <QDateTime>
#include <QString>

// One commit of a log listing. Identified by its hash.
struct GitCommit {
    QString hash;      // the full commit id
    QString shortHash; // the abbreviated id
    QString author;    // the author's name
    QDateTime date;    // the committer date, UTC
    QString subject;   // the first line of the message

    bool operator==(const GitCommit&) const = default;
};
