/*
 * Exports the entry point that hands out one constant function table.
 */
#include "platform/media/CutoutModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const CutoutModule* tollin_engine_cutout()
{
    static const CutoutModule table{&SubjectCutout::cutOut};
    return &table;
}
