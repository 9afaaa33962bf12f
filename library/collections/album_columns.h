// The writable columns of the album rows, in the order of their flag bits.
#pragma once

#include "library/collections/album_update_flag.h"
#include "library/collections/table_sql.h"
#include "library/collections/update_statement.h"
#include "library/storage/album_db.h"
#include "library/storage/online_album_db.h"
#include "library/storage/video_play_list_db.h"

#include <array>

namespace collections {

// SlideShow (0x40) selects nine of the 14 entries at once, from category to ssFIsShuffled, so
// those settings are written together. Members (0x20) has no entry, since it concerns the member
// rows and not a column of this row. The array size must match the list: one entry too many fails
// to compile, one too few leaves a last element initialized from empty braces.
inline constexpr std::array<UpdateColumn<DBAlbumInfo>, 14> kAlbumColumns{{
    Column<&DBAlbumInfo::name>(AlbumUpdate::Name, "name", true),
    Column<&DBAlbumInfo::modifyTime>(AlbumUpdate::ModifyTime, "modifyTime", true),
    Column<&DBAlbumInfo::description>(AlbumUpdate::Description, "description", true),
    Column<&DBAlbumInfo::thumbnail>(AlbumUpdate::Thumbnail, "thumbnail", true),
    Column<&DBAlbumInfo::albumRating>(AlbumUpdate::Rating, "albumRating", false),
    Column<&DBAlbumInfo::category>(AlbumUpdate::SlideShow, "category", true),
    Column<&DBAlbumInfo::ssDuration>(AlbumUpdate::SlideShow, "ssDuration", false),
    Column<&DBAlbumInfo::ssColor>(AlbumUpdate::SlideShow, "ssColor", false),
    Column<&DBAlbumInfo::ssTransition>(AlbumUpdate::SlideShow, "ssTransition", false),
    Column<&DBAlbumInfo::ssFIsMusicOn>(AlbumUpdate::SlideShow, "ssFIsMusicOn", false),
    Column<&DBAlbumInfo::ssMusicCount>(AlbumUpdate::SlideShow, "ssMusicCount", false),
    Column<&DBAlbumInfo::ssMusicFullPathList>(AlbumUpdate::SlideShow, "ssMusicFullPathList", true),
    Column<&DBAlbumInfo::ssFIsRepeated>(AlbumUpdate::SlideShow, "ssFIsRepeated", false),
    Column<&DBAlbumInfo::ssFIsShuffled>(AlbumUpdate::SlideShow, "ssFIsShuffled", false),
}};

// Thumbnail (0x08) and SlideShow (0x40) have no entry here, so those bits write nothing for an
// online album, although its record has a thumbnail and a category.
inline constexpr std::array<UpdateColumn<DBOnlineAlbumInfo>, 4> kOnlineAlbumColumns{{
    Column<&DBOnlineAlbumInfo::name>(AlbumUpdate::Name, "name", true),
    Column<&DBOnlineAlbumInfo::modifyTime>(AlbumUpdate::ModifyTime, "modifyTime", true),
    Column<&DBOnlineAlbumInfo::description>(AlbumUpdate::Description, "description", true),
    Column<&DBOnlineAlbumInfo::albumRating>(AlbumUpdate::Rating, "albumRating", false),
}};

// These entries go with PlaylistUpdate bits only: 0x10 is Entries here, which writes no column,
// but Rating in AlbumUpdate.
inline constexpr std::array<UpdateColumn<DBVideoPlayListInfo>, 4> kPlaylistColumns{{
    Column<&DBVideoPlayListInfo::name>(PlaylistUpdate::Name, "name", true),
    Column<&DBVideoPlayListInfo::modifyTime>(PlaylistUpdate::ModifyTime, "modifyTime", true),
    Column<&DBVideoPlayListInfo::description>(PlaylistUpdate::Description, "description", true),
    Column<&DBVideoPlayListInfo::thumbnail>(PlaylistUpdate::Thumbnail, "thumbnail", true),
}};

// Runs the update of the flagged columns of `record` on `table`; false when no column is flagged.
template <class Record, size_t N>
bool WriteFlaggedColumns(SQLiteDatabase& table, const Record& record, quint32 flags,
                         const std::array<UpdateColumn<Record>, N>& columns)
{
    // For an album, flags 0x03 pick name and modifyTime, while 0x20 alone picks no column and
    // leaves the text empty.
    const UpdateStatement update = BuildUpdate<Record>(table.getTableName(), record, flags, columns);
    // The empty text is tested first, so no statement runs without a column. A false result
    // therefore means either nothing to write or a failed statement.
    return !update.text.isEmpty() && Execute(table, update.text, update.values);
}

}  // namespace collections
