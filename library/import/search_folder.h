// Walks one folder and brings the library's rows for its media files up to date: every picture
// keeps a current small (128-pixel) thumbnail row, every video the library does not know yet gets
// its row (with information and thumbnail from the video helper plug-in) and is announced to the
// video collection, music is recognised and left alone. Files whose rows match them are not read.
// The online variant writes the online picture tables instead.
#pragma once

#include "library/import/supported_media_types.h"

#include <QFileInfo>
#include <QString>

#include <atomic>

class DBOnlineImageInfo;
class DBVideoInfo;

class SearchFolder {
public:
    SearchFolder() = default;
    SearchFolder(const SearchFolder& other);
    SearchFolder& operator=(const SearchFolder& other);
    virtual ~SearchFolder();

    // Walks the files directly in the folder (no sub-folders, no hidden files) in name order,
    // ignoring case. The calling thread holds its connections of the library's tables. False when a
    // handler failed; true when the walk ended or was stopped.
    bool start(QString folder, bool online);
    // Ends the walk before its next file; any thread may call it.
    bool stop();

    virtual bool processImageFile(QString& folder, QFileInfo& file, bool online);
    virtual bool processVideoFile(QString& folder, QFileInfo& file);
    virtual bool processMusicFile(QString& folder, QFileInfo& file);
    // Hands the file to the handler of its extension's media type; true when it has none.
    virtual bool processFile(QString& folder, QFileInfo& file, bool online);

    // The display texts of the photo's position (see photo_exif_fields.h).
    void LoadPhotoGPSInfo(QString path, QString& latitude, QString& longitude, QString& altitude);

private:
    bool getOnlineImageFileInfo(const QFileInfo& file);
    bool getImageFileThumbnail(const QFileInfo& file);
    bool getOnlineImageFileThumbnail(const QFileInfo& file);
    // The file's own fields, then its information and thumbnail when the plug-in reads it.
    void getVideoInfoFromFile(const QFileInfo& file, DBVideoInfo& info);
    // Rewrites the row of a video whose file changed, through the library's video collection.
    bool updateChangedVideo(const QFileInfo& file, int id);
    void getDBOnlineImageInfoFromImageFile(const QFileInfo& file, DBOnlineImageInfo& info);
    // Announce a new video or online picture to the library's collection of its kind; false when
    // there is none.
    bool notifyAddChanges(DBVideoInfo& info);
    bool notifyAddChanges(DBOnlineImageInfo& info);

    SupportMediaTypes m_types;
    std::atomic<bool> m_stop{false};
};
