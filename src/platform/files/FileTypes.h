#pragma once

#include <QMimeType>
#include <QString>
#include <optional>

// Declared file types by filename extension, from the shared MIME database.
// An extension whose type is unknown (or only "application/octet-stream") has
// no declared type. Thread-safe.
namespace FileTypes {

// The broad classes that the file categories are built from, in the order
// they are tested: a type that belongs to several takes the first.
enum class Conformance {
    image,
    movie,
    audio,
    pdf,
    diskImage,
    archive,
    sourceCode,
    data,      // JSON, XML, YAML, CSV, databases
    text,
    other,     // a declared type in none of the classes above
};

// Conformance of the declared type for a lower-cased extension; nothing when
// the extension has no declared type.
std::optional<Conformance> conformance(const QString& extension);

// The localized description of the declared type ("PNG image"), first letter
// upper-cased; empty when the extension has no declared type.
QString description(const QString& extension);

// The declared type for a lower-cased extension; an invalid type when there is none.
QMimeType declaredType(const QString& extension);

// The MIME type name for a lower-cased extension, empty when unknown.
QString mimeTypeName(const QString& extension);

} // namespace FileTypes
