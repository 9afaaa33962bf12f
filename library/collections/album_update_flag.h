// Which columns of an album row one update writes, and whether its member rows are brought in line:
// the photo albums (QAlbumUpdateFlag), the online albums (QOnlineAlbumUpdateFlag) and the video
// playlists (QVPlaylistUpdateFlag). Bits not named here write nothing.
#pragma once

#include <QtGlobal>

using QAlbumUpdateFlag = quint32;
using QOnlineAlbumUpdateFlag = quint32;
using QVPlaylistUpdateFlag = quint32;

namespace AlbumUpdate {
enum Column : quint32 {
    Name = 0x01,
    ModifyTime = 0x02,
    Description = 0x04,
    Thumbnail = 0x08,     // photo albums
    Rating = 0x10,        // photo and online albums
    Members = 0x20,       // photo and online albums: the member rows follow the album's list
    SlideShow = 0x40,     // photo albums: the category and the slide-show settings
};
}  // namespace AlbumUpdate

namespace PlaylistUpdate {
enum Column : quint32 {
    Name = 0x01,
    ModifyTime = 0x02,
    Description = 0x04,
    Thumbnail = 0x08,
    Entries = 0x10,  // the entry rows are written anew in the playlist's order
};
}  // namespace PlaylistUpdate
