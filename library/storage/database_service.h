// The one owner of every table object of the library. A thread that is to use the tables calls
// Initialize with the side it needs (true: the 21 photo-side tables, false: the 3 video tables),
// which opens the thread's connections and creates what is missing, and UnInitialize when it is done,
// which closes the side of that thread's latest Initialize that is still open.
#pragma once

#include "library/storage/addr_list_db.h"
#include "library/storage/album_db.h"
#include "library/storage/image_face_info_db.h"
#include "library/storage/image_info_db.h"
#include "library/storage/image_thumbnail_db.h"
#include "library/storage/online_album_db.h"
#include "library/storage/online_image_db.h"
#include "library/storage/people_db.h"
#include "library/storage/people_group_db.h"
#include "library/storage/tag_list_db.h"
#include "library/storage/video_info_db.h"
#include "library/storage/video_play_list_db.h"

#include <QMutex>

#include <unordered_map>
#include <vector>

class DatabaseService {
public:
    DatabaseService();
    virtual ~DatabaseService();
    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;

    // Opens the calling thread's connections of one side and creates its missing tables and indexes.
    // The files whose tables could not be opened or created, each once (empty when all is well), with
    // a warning; a table that failed fails its statements later, and its file is not touched.
    QStringList Initialize(bool photo);
    // Closes the calling thread's connections of the side of its latest Initialize not yet undone.
    void UnInitialize();

    AlbumFileListDB* getAlbumFileListDB() { return &m_albumFileList; }
    AlbumInfoDB* getAlbumInfoDB() { return &m_albumInfo; }
    ImageInfoDB* getImageInfoDB() { return &m_imageInfo; }
    ImageThumbnailMiniDB* getImageThumbnailMiniDB() { return &m_imageThumbnailMini; }
    ImageThumbnailSmallDB* getImageThumbnailSmallDB() { return &m_imageThumbnailSmall; }
    ImageThumbnailMediumDB* getImageThumbnailMediumDB() { return &m_imageThumbnailMedium; }
    ImageThumbnailLargeDB* getImageThumbnailLargeDB() { return &m_imageThumbnailLarge; }
    ImageFaceInfoDB* getImageFaceInfoDB() { return &m_imageFaceInfo; }
    AddrListDB* getAddrListDB() { return &m_addrList; }
    TagListDB* getTagListDB() { return &m_tagList; }
    VideoInfoDB* getVideoInfoDB() { return &m_videoInfo; }
    VideoPlayListDB* getVideoPlayListDB() { return &m_videoPlayList; }
    VideoPlayListMappingDB* getVideoPlayListMappingDB() { return &m_videoPlayListMapping; }
    PeopleFaceDB* getPeopleFaceDB() { return &m_peopleFace; }
    PeopleGroupDB* getPeopleGroupDB() { return &m_peopleGroup; }
    PeopleGroupPeopleListDB* getPeopleGroupPeopleListDB() { return &m_peopleGroupPeopleList; }
    PeopleInfoDB* getPeopleInfoDB() { return &m_peopleInfo; }
    OnlineAlbumFileListDB* getOnlineAlbumFileListDB() { return &m_onlineAlbumFileList; }
    OnlineAlbumInfoDB* getOnlineAlbumInfoDB() { return &m_onlineAlbumInfo; }
    OnlineImageInfoDB* getOnlineImageInfoDB() { return &m_onlineImageInfo; }
    OnlineImageThumbnailMiniDB* getOnlineImageThumbnailMiniDB() { return &m_onlineImageThumbnailMini; }
    OnlineImageThumbnailSmallDB* getOnlineImageThumbnailSmallDB() { return &m_onlineImageThumbnailSmall; }
    OnlineImageThumbnailMediumDB* getOnlineImageThumbnailMediumDB() { return &m_onlineImageThumbnailMedium; }
    OnlineImageThumbnailLargeDB* getOnlineImageThumbnailLargeDB() { return &m_onlineImageThumbnailLarge; }

private:
    std::vector<SQLiteDatabase*> photoTablesInOpeningOrder();
    std::vector<SQLiteDatabase*> photoTablesInCreationOrder();
    std::vector<SQLiteDatabase*> videoTables();

    AlbumFileListDB m_albumFileList;
    AlbumInfoDB m_albumInfo;
    ImageInfoDB m_imageInfo;
    ImageThumbnailMiniDB m_imageThumbnailMini;
    ImageThumbnailSmallDB m_imageThumbnailSmall;
    ImageThumbnailMediumDB m_imageThumbnailMedium;
    ImageThumbnailLargeDB m_imageThumbnailLarge;
    ImageFaceInfoDB m_imageFaceInfo;
    AddrListDB m_addrList;
    TagListDB m_tagList;
    VideoInfoDB m_videoInfo;
    VideoPlayListDB m_videoPlayList;
    VideoPlayListMappingDB m_videoPlayListMapping;
    PeopleFaceDB m_peopleFace;
    PeopleGroupDB m_peopleGroup;
    PeopleGroupPeopleListDB m_peopleGroupPeopleList;
    PeopleInfoDB m_peopleInfo;
    OnlineAlbumFileListDB m_onlineAlbumFileList;
    OnlineAlbumInfoDB m_onlineAlbumInfo;
    OnlineImageInfoDB m_onlineImageInfo;
    OnlineImageThumbnailMiniDB m_onlineImageThumbnailMini;
    OnlineImageThumbnailSmallDB m_onlineImageThumbnailSmall;
    OnlineImageThumbnailMediumDB m_onlineImageThumbnailMedium;
    OnlineImageThumbnailLargeDB m_onlineImageThumbnailLarge;

    // Per thread (by its serial), the sides of its Initialize calls not yet undone, latest last.
    std::unordered_map<quint64, std::vector<bool>> m_openSides;
    QMutex m_sidesMutex;
};

// The process-wide service; never null.
DatabaseService* getDatabaseService();
