#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <expected>
#include <optional>

// Joins the pages of PDF documents into one new document with qpdf, copying
// the page objects as they stand (text stays text), the "qpdf" engine module
// opened on first use. Thread-safe: every call reads its own documents.
namespace PdfJoin {

// Why a document cannot be used.
enum class Problem : quint8 {
    unreadable, // missing, or no PDF
    locked,     // opens only with a password
};

// One document to join: a file, or a document held in memory (`data` not empty).
struct Input {
    QString path;
    QByteArray data;
};

// What keeps a document from being joined; none when it can be.
std::optional<Problem> check(const QString& path);

// The failure of a join: the index of the input at fault, or none when the
// new document could not be written.
struct Failure {
    std::optional<qsizetype> input;
    Problem problem = Problem::unreadable;
};

// Writes every page of the inputs, in order, as one new document at
// `output`. A document without pages adds none. On failure the file at
// `output` is removed.
std::expected<void, Failure> join(const QList<Input>& inputs, const QString& output);

} // namespace PdfJoin
