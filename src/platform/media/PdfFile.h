#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

// The facts and pictures of PDF documents that the services ask for, read
// with Qt PDF (the "pdf" engine module, opened on first use). Thread-safe:
// every call reads its own document.
namespace PdfFile {

// The number of pages of the document that `device` reads; none when it
// does not load.
std::optional<int> pageCount(QIODevice& device);

// The first page's size in points; none when the document does not load or
// has no page.
std::optional<QSizeF> firstPageSize(const QString& path);

// The first page drawn at `size`; a null image when the document does not load.
QImage renderFirstPage(const QString& path, QSize size);

// Draws the pages 1 to max(1, min(limit, the page count)) one after the
// other at `scale` pixels per point (the size truncated), on white and
// without transparency, and hands each to `visit` as it is drawn; stops when
// `visit` answers false. A page that cannot be drawn is skipped. False when
// the document does not load.
bool renderPages(const QString& path, int limit, double scale, const std::function<bool(QImage)>& visit);

} // namespace PdfFile
