// The worker thread that puts new photos into the photo library: for each path of its batch it
// reads the picture's EXIF block, makes thumbnails of 64, 128, 256 and 384 pixels (from one reduced
// read of the picture) and stores or refreshes the picture's rows; files that are not readable
// pictures are left out. Its only output is the rows. Batches run one after the other: Stop
// waits for the batch in progress, and Start waits for it too.
#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QThread>

#include <atomic>

class DBImageInfo;
class DBImageThumbnail;

class AddFileToPhotoLibrary : public QThread {
public:
    AddFileToPhotoLibrary();
    // Waits for the batch in progress.
    ~AddFileToPhotoLibrary() override;

    // Makes the path the batch and starts it at idle priority.
    bool Start(QString path);
    // Makes a copy of the paths the batch and starts it at idle priority.
    bool Start2(QList<QString>& paths);
    // Waits, without a time-out, until the batch in progress is stored completely.
    bool Stop();

    // The display texts of the photo's position (see photo_exif_fields.h).
    void LoadPhotoGPSInfo(QString path, QString& latitude, QString& longitude, QString& altitude);

protected:
    void run() override;

private:
    bool addPhotoFiles(QList<QString>& files);
    // One picture of the batch: nothing when its rows are already those of the file, or when it is
    // not a picture that can be read.
    void addPhotoFile(const QFileInfo& file);
    void getDBImageInfoFromImageFile(const QFileInfo& file, DBImageInfo& info);
    void getDBImageThumbnailFromImageFile(const QFileInfo& file, DBImageThumbnail& thumbnail, const QByteArray& bmp);

    std::atomic<bool> m_stop{false};  // not read by the batch: a batch always ends
    QList<QString> m_files;
};
