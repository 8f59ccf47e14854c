/*
 * Makes small files, solid images and EXIF metadata for the preview tests, and runs outside
 * programs for them. Writing and running report failure as false instead of throwing, so a test
 * can wrap the calls in ASSERT_TRUE.
 */
#include "PreviewFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace PreviewFixtures {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage solidImage(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool writeExif(const QString& path, const QList<std::pair<const char*, QString>>& values)
{
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        // Loads the tags already in the file first, because writeMetadata() stores the whole set;
        // without this, a later call would drop what an earlier one wrote.
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        for (const auto& [key, value] : values)
            exif[key] = value.toStdString();
        image->writeMetadata();
        return true;
    } catch (const std::exception& error) {
        qWarning("writeExif: %s", error.what());
        return false;
    }
}

bool run(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // Waits up to two minutes. A program that cannot start, crashes or runs longer gives false,
    // just like a non-zero exit code.
    return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool have(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace PreviewFixtures

#pragma GCC diagnostic pop
