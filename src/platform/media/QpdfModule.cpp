/*
 * Hands out one static table with the check and join functions.
 */
#include "platform/media/QpdfModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const QpdfModule* tollin_engine_qpdf()
{
    static const QpdfModule table{&PdfJoin::check, &PdfJoin::join};
    return &table;
}
