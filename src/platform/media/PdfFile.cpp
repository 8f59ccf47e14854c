#include "platform/media/PdfFile.h"

#include <QPdfDocument>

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

} // namespace PdfFile
