// The sort keys of the photo views over the columns that photo and online photo records share:
// 1 date and time, 2 file name, 3 who, 4 where, 5 tags, 6 rating; type 0 keeps arrival order and a
// type outside 0..6 puts new items in front. Names, addresses and tags collate in the user's
// collation; who is the people found in the photo, in the order of its face rows.
#pragma once

#include "library/collections/sorted_view.h"

#include <QHash>
#include <QStringList>

namespace photoviews {

// While one lives on a thread, the who keys of that thread's sorts come from the people of every
// photo read in one pass, instead of one query per photo.
class PeopleOfAllPhotos {
public:
    PeopleOfAllPhotos();
    ~PeopleOfAllPhotos();
    PeopleOfAllPhotos(const PeopleOfAllPhotos&) = delete;
    PeopleOfAllPhotos& operator=(const PeopleOfAllPhotos&) = delete;

    // The people of the photo in force on this thread; null when none is.
    static const QStringList* of(const QString& fullPath, bool& inForce);

private:
    QHash<QString, QStringList> m_names;
    PeopleOfAllPhotos* m_outer;
};

// What a sort by `type` needs read first: the people of every photo for a sort by who.
struct PhotoSortScope {
    explicit PhotoSortScope(int type);
    std::unique_ptr<PeopleOfAllPhotos> people;
};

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
    case 3: {
        bool inForce = false;
        const QStringList* read = PeopleOfAllPhotos::of(record.fullPath, inForce);
        if (inForce) return SortKeySource::OwnedText(read ? read->join(QLatin1Char(',')) : QString());
        return SortKeySource::OwnedText(people().join(QLatin1Char(',')));
    }
    case 4: return SortKeySource::Text(record.address);
    case 5: return SortKeySource::Text(record.mediaTag);
    case 6: return SortKeySource::Number(record.mediaRating);
    default: return {};
    }
}

}  // namespace photoviews
