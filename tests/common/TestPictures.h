#pragma once

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSize>
#include <QString>

// Pictures the tests make: a solid image of the given size, written by Qt's
// plugins in the format its extension names.
namespace TestPictures {

inline bool write(const QString& path, int width, int height, QImageIOHandler::Transformations transformation = {},
                  QColor color = QColor(30, 120, 200))
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QImageWriter writer(path);
    if (transformation)
        writer.setTransformation(transformation);
    return writer.write(image);
}

// Gives the picture a camera make and a GPS latitude (degrees north), keeping
// what else it holds.
bool tag(const QString& path, const char* make, double latitude);

// The stored size of a picture; invalid when it cannot be read.
inline QSize size(const QString& path)
{
    return QImageReader(path).size();
}

// The picture's format as Qt reads it from its content ("png", "jpeg", …).
inline QByteArray format(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

} // namespace TestPictures
