#pragma once

#include <QString>

// Keeps links between notes valid when files move. For now: the relative path
// between two folders.
class LinkUpdater {
public:
    // The path from the folder `from` to `to`, both absolute: ".." for every
    // component of `from` past the components the two share, then the rest of
    // `to`, joined by "/"; empty when the two are the same.
    static QString relativePath(const QString& from, const QString& to);
};
