// The tables of the library's photos and of the online albums' photos: "ImageInfo" or
// "OnlineImageInfo", and the four thumbnail tables of each, one file per size, by their size codes.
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

// The service's "OnlineImageInfo" table.
inline OnlineImageInfoDB& OnlineImageInfoTable()
{
    return *getDatabaseService()->getOnlineImageInfoDB();
}

inline std::array<OnlineImageThumbnailDB*, 4> OnlineThumbnailTables()
{
    DatabaseService& service = *getDatabaseService();
    return {service.getOnlineImageThumbnailMiniDB(), service.getOnlineImageThumbnailSmallDB(),
            service.getOnlineImageThumbnailMediumDB(), service.getOnlineImageThumbnailLargeDB()};
}
