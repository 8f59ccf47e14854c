#pragma once

#include <QHashFunctions>
#include <QString>

// The one service through which the program changes the user's files. So far
// it holds only the value types that other services plan with; the
// operations themselves come with the file operations.
class FileOperations {
public:
    // One planned move or copy: the item at `from` is to end up at `to` (the
    // full path, folder and name).
    struct Move {
        QString from;
        QString to;

        bool operator==(const Move&) const = default;
    };
};

inline size_t qHash(const FileOperations::Move& move, size_t seed = 0)
{
    return qHashMulti(seed, move.from, move.to);
}
