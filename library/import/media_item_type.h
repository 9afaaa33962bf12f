// The media kind of a UPnP file collection.
#pragma once

enum MEDIA_ITEM_TYPE {
    MEDIA_ITEM_VIDEO = 1,
    MEDIA_ITEM_AUDIO = 2,
    MEDIA_ITEM_IMAGE = 3,
};
