/*
 * Gives a video record's key under one sort type by wrapping one of its columns as text, date or
 * number.
 */
#include "library/collections/video_view_keys.h"

namespace videoviews {

SortKeySource RecordKey(const DBVideoInfo& video, int type)
{
    switch (type) {
    case Name: return SortKeySource::Text(video.name);
    case ModifyDate: return SortKeySource::Date(video.modifyDate);
    case Artist: return SortKeySource::Text(video.artist);
    case Genre: return SortKeySource::Text(video.genre);
    case Duration: return SortKeySource::Number(video.duration);
    case Rating: return SortKeySource::Number(video.rating);
    case Year: return SortKeySource::Number(video.year);
    case LastPlayed: return SortKeySource::Date(video.lastPlayed);
    case MostPlayed: return SortKeySource::Number(video.mostPlayed);
    case Format: return SortKeySource::Text(video.format);
    // Types 0, 1 and 8 and unknown numbers end here: their records get equal default keys.
    default: return {};
    }
}

}  // namespace videoviews
