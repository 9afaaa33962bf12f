/*
 * Empties an EXIF record, so that its presence mask names no field.
 */
#include "library/import/exif_information.h"

#include <cstring>

void ExifInformationReset(_EXIF_INFORMATION* info)
{
    if (info)
        std::memset(info, 0, sizeof(*info));
}
