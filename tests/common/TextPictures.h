#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

// Pictures of printed text for the text recognition tests, drawn with
// FreeType (DejaVu Sans) so that they need no GUI application: black lines
// on white, one per string.
namespace TextPictures {

inline QImage printed(const QStringList& lines, int pixelSize = 40)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return {};
    if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0) {
        FT_Done_FreeType(library);
        return {};
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    const int margin = pixelSize;
    const int lineHeight = pixelSize * 2;
    int width = 0;
    for (const QString& line : lines) {
        int advance = 0;
        for (const char32_t c : line.toUcs4()) {
            if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
                advance += int(face->glyph->advance.x >> 6);
        }
        width = std::max(width, advance);
    }
    QImage image(width + 2 * margin, int(lines.size()) * lineHeight + 2 * margin, QImage::Format_Grayscale8);
    image.fill(255);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        int pen = margin;
        const int baseline = margin + int(i) * lineHeight + pixelSize;
        for (const char32_t c : lines[i].toUcs4()) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const int y = baseline - face->glyph->bitmap_top + int(row);
                if (y < 0 || y >= image.height())
                    continue;
                uchar* out = image.scanLine(y);
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    const int x = pen + face->glyph->bitmap_left + int(column);
                    if (x >= 0 && x < image.width())
                        out[x] = uchar(std::min<int>(out[x], 255 - bitmap.buffer[row * unsigned(bitmap.pitch) + column]));
                }
            }
            pen += int(face->glyph->advance.x >> 6);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return image;
}

// A "scanned" PDF: one page per picture, each page the picture at 144
// pixels per inch, so that rendering at two pixels per point gives it back.
inline bool writeScan(const QString& path, const QList<QImage>& pages)
{
    QPdfWriter writer(path);
    QPainter painter;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QSizeF points(pages[i].width() / 2.0, pages[i].height() / 2.0);
        writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (i == 0 ? !painter.begin(&writer) : !writer.newPage())
            return false;
        painter.drawImage(QRectF(0, 0, writer.width(), writer.height()), pages[i]);
    }
    return painter.end();
}

} // namespace TextPictures
