/*
 * Hands out one static table of PDF functions, filled by position in the struct's field order.
 */
#include "platform/media/PdfModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const PdfModule* tollin_engine_pdf()
{
    static const PdfModule table{&PdfFile::pageCount, &PdfFile::firstPageSize, &PdfFile::renderFirstPage,
                                 &ThumbnailGenerator::pdf, &PdfFile::renderPages};
    return &table;
}
