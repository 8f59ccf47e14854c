#pragma once

#include "services/info/FolderSize.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The facts the Get Info panel shows of its items: one item's kind, dates,
// permissions, owner and link target; the "Size" row's text; the SHA-256 of a file.
namespace InfoFacts {

// The facts of one item; empty texts and absent values where they cannot be read.
struct Details {
    QString kind;
    std::optional<QDateTime> created;
    std::optional<QDateTime> modified;
    // Last access, shown as the last-opened date.
    std::optional<QDateTime> opened;
    QString permissions;
    // The owner's account name.
    QString owner;
    // A symbolic link's stored target, unresolved.
    std::optional<QString> linkTarget;

    bool operator==(const Details&) const = default;
};

// The item's own facts (a link's, never its target's). Never fails.
Details details(const QString& url);

// "rwxr-xr-x (755)": the nine permission bits, then their octal value.
QString permissionText(uint mode);

// The "Size" row: "Measuring…" before the first result, else the bytes on
// disk, with the item count when there are 2 or more items or a folder is
// among the selection, and "  ·  measuring…" until the final result.
QString sizeText(const std::optional<FolderSize::Result>& size, bool anyFolder, const QLocale& locale = QLocale());

// The text of the SHA-256 row when the file cannot be read.
inline const QString readFailureText = QStringLiteral("Couldn't read the file");

// 64 lowercase hexadecimal digits of the file's SHA-256, read in 1 MiB chunks
// on the thread pool; nothing when the file cannot be opened or a read fails
// part way. Hold the task in a named local before awaiting it.
QCoro::Task<std::optional<QString>> sha256(QString url);

// The same, synchronously on the calling thread.
std::optional<QString> sha256Now(const QString& url);

} // namespace InfoFacts
