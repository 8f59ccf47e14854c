#pragma once

#include <QString>

// The picture tools that work on one file at a time. Their failures carry a
// full sentence for the user that names the file concerned.
namespace ImageTools {

struct Failure {
    QString message;

    bool operator==(const Failure&) const = default;
};

} // namespace ImageTools
