#pragma once

#include <QString>

// A failure that a caller handles: a message fit for the user, and the
// system error number when one caused it (0 otherwise).
struct Error {
    QString message;
    int code = 0;

    static Error fromErrno(int errorNumber, const QString& message) { return {message, errorNumber}; }
    bool operator==(const Error&) const = default;
};
