// The worker thread that puts one new video into the video library: its row from the file and the
// camera's record, with a thumbnail of the recording's first frame fitted into 256 x 256 by the
// recording's aspect; without a frame, the information and thumbnail come from the video helper
// plug-in. Its only output is the row.
#pragma once

#include "library/import/my_add_video_info.h"

#include <QFileInfo>
#include <QSize>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class DBVideoInfo;

class AddFileToVideoLibrary : public QThread {
public:
    AddFileToVideoLibrary();
    // Waits for the video in progress and frees the record copy.
    ~AddFileToVideoLibrary() override;

    // Keeps the path and a copy of the record with a copy of its frame (the caller may free both
    // once this returns), then starts at idle priority. A null record stores the file alone.
    bool Start(QString path, MyAddVideoInfo* info);
    // Sets the stop flag and waits for the thread. A stop skips the plug-in step, never the row.
    bool Stop();

protected:
    void run() override;

private:
    bool addVideoFile(QString path);
    void getVideoBaseInfoFromFile(const QFileInfo& file, DBVideoInfo& info);
    bool getThumbnailFromFile(const QFileInfo& file, DBVideoInfo& info);
    void ReleaseVideoInfo();

    QString m_path;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<MyAddVideoInfo> m_info;  // the thread's copy; its frame is its own block
};

// The box a frame's thumbnail is fitted into: 256 x 256 narrowed by the aspect (a term that is 0 is
// the frame's size on that side); empty when neither aspect nor frame gives a shape.
QSize VideoThumbnailBox(int aspectX, int aspectY, int frameWidth, int frameHeight);
