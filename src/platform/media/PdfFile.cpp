/*
 * Answers page count, first page size and drawn pages through Qt PDF. The calls that take a path
 * share one loader, which accepts only a regular file that loads without error; the page count
 * reads the caller's device instead.
 */
#include "platform/media/PdfFile.h"

#include "platform/files/FileSystem.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>

namespace PdfFile {

namespace {

// Loads the regular file `path` into `document` through `file`, which must
// outlive the document's use.
bool load(QPdfDocument& document, QFile& file, const QString& path)
{
    if (!FileSystem::openRegular(file, path))
        return false;
    document.load(&file);
    return document.status() == QPdfDocument::Status::Ready && document.error() == QPdfDocument::Error::None;
}

} // namespace

std::optional<int> pageCount(QIODevice& device)
{
    QPdfDocument document;
    document.load(&device);
    std::optional<int> pages;
    if (document.status() == QPdfDocument::Status::Ready && document.error() == QPdfDocument::Error::None)
        pages = document.pageCount();
    // Lets go of the caller's device once the count is taken.
    document.close();
    return pages;
}

std::optional<QSizeF> firstPageSize(const QString& path)
{
    // Declared before the document so that it is destroyed after it, as the document reads from
    // it.
    QFile file;
    QPdfDocument document;
    if (!load(document, file, path) || document.pageCount() < 1)
        return std::nullopt;
    return document.pagePointSize(0);
}

QImage renderFirstPage(const QString& path, QSize size)
{
    QFile file;
    QPdfDocument document;
    if (!load(document, file, path))
        return {};
    return document.render(0, size);
}

bool renderPages(const QString& path, int limit, double scale, const std::function<bool(QImage)>& visit)
{
    QFile file;
    QPdfDocument document;
    if (!load(document, file, path))
        return false;
    // A limit of 0 still gives 1, so one page is tried. A document without pages also gives 1, but
    // the loop's second test then stops at once and the call returns true with no visit.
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
            // The inner block ends the painter before the image it draws on is moved away.
            QPainter painter(&flat);
            painter.drawImage(0, 0, drawn);
        }
        if (!visit(std::move(flat)))
            break;
    }
    return true;
}

} // namespace PdfFile
