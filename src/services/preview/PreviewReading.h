#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

// What the preview reads of a file: bounded reads that never fail, and the
// stamp that tells whether a file changed since. Pure functions of the file
// system; any thread (the preview calls them off the main thread).
namespace PreviewReading {

// At most this many bytes of a text are used (one more is read to tell a longer file).
inline constexpr qint64 textLimit = 2'000'000;
// A zero byte among this many first bytes makes a file binary.
inline constexpr qint64 binaryProbe = 8'192;
// At most this many bytes of a file are shown as a hex dump.
inline constexpr qint64 hexLimit = 256 * 1024;

// A text file as read for the preview.
struct Text {
    std::optional<QString> text; // none when binary or not opened
    bool isBinary = false;       // a zero byte in the probe, or the file could not be opened
    bool isTruncated = false;    // longer than `textLimit`
    bool isUTF8 = true;          // else decoded leniently (U+FFFD for each invalid sequence)
    bool isUnreadable = false;   // opened, but reading failed: an empty text that must never be saved back

    // Whether the text may be offered for editing: whole, valid UTF-8 and really read.
    bool isEditable() const { return text && !isTruncated && isUTF8 && !isUnreadable; }

    bool operator==(const Text&) const = default;
};

// Reads at most `textLimit` + 1 bytes: not opened gives the binary result;
// a failed read gives an empty, unreadable text.
Text readText(const QString& path);

// The first `limit` bytes and the file's size (0 when it cannot be opened or
// its size cannot be found; the bytes are then empty).
struct Head {
    QByteArray bytes;
    qint64 size = 0;
    bool operator==(const Head&) const = default;
};
Head readHead(const QString& path, qint64 limit);

// A file's modification date and size; either is none when it cannot be read.
struct Stamp {
    std::optional<QDateTime> modified;
    std::optional<qint64> size;
    bool operator==(const Stamp&) const = default;
};
Stamp stamp(const QString& path);

// The text before the first line feed, less a carriage return right before it.
QStringView firstLine(QStringView text);

} // namespace PreviewReading
