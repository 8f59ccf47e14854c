#pragma once

#include <QHashFunctions>
#include <QtGlobal>

// Whether a transfer into a folder copies its items or moves them.
enum class TransferMode : quint8 { copy, move };

inline size_t qHash(TransferMode mode, size_t seed = 0)
{
    return qHash(int(mode), seed);
}
