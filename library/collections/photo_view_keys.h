// The sort keys of the photo views over the columns that photo and online photo records share:
// 1 date and time, 2 file name, 3 who, 4 where, 5 tags, 6 rating; type 0 keeps arrival order and a
// type outside 0..6 puts new items in front. Names, addresses and tags collate in the user's
// collation; who is the people found in the photo, in the order of its face rows.
#pragma once

#include "library/collections/sorted_view.h"

#include <QStringList>

namespace photoviews {

constexpr int kLastPhotoSortType = 6;

inline NewItemPlace NewItemPlaceOf(int type)
{
    if (type == 0) return NewItemPlace::End;
    return type > 0 && type <= kLastPhotoSortType ? NewItemPlace::Sorted : NewItemPlace::Front;
}

inline bool Sorts(int type)
{
    return type > 0 && type <= kLastPhotoSortType;
}

// The key of a record; `people` gives the names for type 3 and is asked only for it.
template <class Record, class People>
SortKeySource RecordKey(const Record& record, int type, People people)
{
    switch (type) {
    case 1: return SortKeySource::Date(record.mediaModifyDate);
    case 2: return SortKeySource::Text(record.name);
    case 3: return SortKeySource::OwnedText(people().join(QLatin1Char(',')));
    case 4: return SortKeySource::Text(record.address);
    case 5: return SortKeySource::Text(record.mediaTag);
    case 6: return SortKeySource::Number(record.mediaRating);
    default: return {};
    }
}

}  // namespace photoviews
