/*
 * Exports the entry point that hands out one constant function table.
 */
#include "platform/media/ExifModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const ExifModule* tollin_engine_exif()
{
    // Filled by position: keep the order of `ExifModule`'s fields.
    static const ExifModule table{&ImageSource::properties, &ImageSource::iccProfileName,
                                  &ImageSource::copyMetadata, &ImageSource::carriedMetadata,
                                  &ImageSource::removeMetadata};
    return &table;
}
