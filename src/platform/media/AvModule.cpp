/*
 * Exports the entry point that hands out one constant function table.
 */
#include "platform/media/AvModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const AvModule* tollin_engine_av()
{
    static const AvModule table{&MediaAsset::load, &ThumbnailGenerator::video};
    return &table;
}
