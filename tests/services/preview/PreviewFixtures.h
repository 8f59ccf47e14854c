#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Small real files for the preview engine tests.
namespace PreviewFixtures {

// Writes bytes to a file; false when it cannot.
bool writeBytes(const QString& path, const QByteArray& bytes);

// An opaque image of one colour.
QImage solidImage(int width, int height, QColor colour);

// Sets EXIF values ("Exif.Image.Make" → "Orrim", rationals as "1/125") in an
// image file; false when the metadata cannot be written.
bool writeExif(const QString& path, const QList<std::pair<const char*, QString>>& values);

// Runs a program with arguments; true when it exits with status 0.
bool run(const QString& program, const QStringList& arguments, const QString& workingDirectory = {});

// Whether a program is on PATH.
bool have(const QString& program);

} // namespace PreviewFixtures
