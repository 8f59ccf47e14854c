#pragma once

#include "records/FileItem.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdlib>

// Drawing checks shared by the view tests.

// Saves the widget, drawn on `background`, as `name` in the tests' "artifacts" folder.
inline void saveArtifactOn(QWidget& widget, const QColor& background, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    QImage image(widget.size() * widget.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(widget.devicePixelRatioF());
    image.fill(background);
    widget.render(&image);
    image.save(folder + u'/' + name);
}

// The widget drawn on a transparent image, without any window background.
inline QImage render(QWidget& widget)
{
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The mean colour of the image's solid pixels; invalid when there are none.
inline QColor solidColor(const QImage& image)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 128)
                continue;
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    return n == 0 ? QColor() : QColor(int(r / n), int(g / n), int(b / n));
}

inline // Whether no pixel of the image is drawn.
bool isTransparent(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// Colours within 6 of each other in every channel; never an invalid colour.
inline bool near(const QColor& a, const QColor& b)
{
    return a.isValid() && std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
           && std::abs(a.blue() - b.blue()) <= 6;
}

// An entry of this category, named after the last part of its url.
inline FileItem iconEntry(const QString& url, FileCategory category)
{
    FileItem item;
    item.url = item.destination = url;
    item.name = url.mid(url.lastIndexOf(u'/') + 1);
    item.category = category;
    item.isFolder = category == FileCategory::folder;
    return item;
}
