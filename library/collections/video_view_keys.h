// The sort types of the video views, one numbering for the clip, playlist and mixed video views:
// 0 none (new items go where they are put), 1 custom ID, 2 name, 3 modify date, 4 artist, 5 genre,
// 6 duration, 7 rating, 8 none, 9 year, 10 last played, 11 most played, 12 format. A type that a view
// does not order by makes all its items alike; a new item then goes in front of the last one.
#pragma once

#include "library/collections/sorted_view.h"
#include "library/collections/video_file.h"

namespace videoviews {

enum SortType {
    None = 0,
    CustomId = 1,
    Name = 2,
    ModifyDate = 3,
    Artist = 4,
    Genre = 5,
    Duration = 6,
    Rating = 7,
    Unordered = 8,
    Year = 9,
    LastPlayed = 10,
    MostPlayed = 11,
    Format = 12,
};

inline NewItemPlace NewItemPlaceOf(int type)
{
    return type == None ? NewItemPlace::End : NewItemPlace::Sorted;
}

// The key of a video's record by one of the record's own columns (every type but 1 and 8).
SortKeySource RecordKey(const DBVideoInfo& video, int type);

}  // namespace videoviews
