// The tables of the library's photos: "ImageInfo" and the four thumbnail tables, one file per size,
// by their size codes.
#pragma once

#include "library/storage/database_service.h"

#include <array>

enum PhotoThumbnailSize : int {
    ThumbnailMini = 0,    // fits 64 pixels
    ThumbnailSmall = 1,   // fits 128 pixels
    ThumbnailMedium = 2,  // fits 256 pixels
    ThumbnailLarge = 3,   // fits 384 pixels
    ThumbnailNone = 4,    // no size asked for yet
};

// The service's "ImageInfo" table.
inline ImageInfoDB& ImageInfoTable()
{
    return *getDatabaseService()->getImageInfoDB();
}

inline std::array<ImageThumbnailDB*, 4> PhotoThumbnailTables()
{
    DatabaseService& service = *getDatabaseService();
    return {service.getImageThumbnailMiniDB(), service.getImageThumbnailSmallDB(),
            service.getImageThumbnailMediumDB(), service.getImageThumbnailLargeDB()};
}
