/*
 * Hands out a static table holding the text recogniser's line function.
 */
#include "platform/media/OcrModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const OcrModule* tollin_engine_ocr()
{
    static const OcrModule table{&TextRecognizer::lines};
    return &table;
}
