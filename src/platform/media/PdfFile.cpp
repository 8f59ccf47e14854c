#include "platform/media/PdfFile.h"

#include <QPainter>
#include <QPdfDocument>

#include <algorithm>

namespace PdfFile {

std::optional<int> pageCount(QIODevice& device)
{
    QPdfDocument document;
    document.load(&device);
    std::optional<int> pages;
    if (document.status() == QPdfDocument::Status::Ready && document.error() == QPdfDocument::Error::None)
        pages = document.pageCount();
    document.close();
    return pages;
}

std::optional<QSizeF> firstPageSize(const QString& path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return std::nullopt;
    return document.pagePointSize(0);
}

QImage renderFirstPage(const QString& path, QSize size)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    return document.render(0, size);
}

bool renderPages(const QString& path, int limit, double scale, const std::function<bool(QImage)>& visit)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return false;
    const int last = std::max(1, std::min(limit, document.pageCount()));
    for (int page = 0; page < last && page < document.pageCount(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels(int(points.width() * scale), int(points.height() * scale));
        if (pixels.isEmpty())
            continue;
        const QImage drawn = document.render(page, pixels);
        if (drawn.isNull())
            continue;
        QImage flat(pixels, QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            QPainter painter(&flat);
            painter.drawImage(0, 0, drawn);
        }
        if (!visit(std::move(flat)))
            break;
    }
    return true;
}

} // namespace PdfFile
