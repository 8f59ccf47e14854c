#include "platform/media/ThumbnailGenerator.h"

#include "platform/media/BoundedFile.h"

#include <QPainter>
#include <QPdfDocument>
#include <algorithm>
#include <cmath>

// The PDF thumbnails, with Qt PDF (the "pdf" engine module).

namespace ThumbnailGenerator {

QImage pdf(const QString& path, int pixelSide)
{
    BoundedFile file(path, pdfReadBudget, pdfTimeLimit);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QPdfDocument document;
    document.load(&file);
    if (document.status() != QPdfDocument::Status::Ready || document.error() != QPdfDocument::Error::None
        || document.pageCount() < 1) {
        document.close();
        return {};
    }
    // A page is drawn at its size in points, fitted into the square (enlarged when smaller).
    const QSizeF points = document.pagePointSize(0);
    QSize target;
    if (points.width() > 0 && points.height() > 0) {
        const QSizeF scaled = points.scaled(pixelSide, pixelSide, Qt::KeepAspectRatio);
        target = QSize(std::max(1, int(std::lround(scaled.width()))), std::max(1, int(std::lround(scaled.height()))));
    }
    QImage page = target.isValid() ? document.render(0, target) : QImage();
    document.close();
    if (page.isNull() || file.wasStopped())
        return {};
    // Pages are paper: what the document leaves transparent is white.
    QImage sheet(page.size(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, page);
    painter.end();
    return sheet;
}

} // namespace ThumbnailGenerator
