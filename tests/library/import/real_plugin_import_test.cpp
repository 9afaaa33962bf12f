// The video import thread with the video helper plug-in as the build stages it: a folder of videos
// made by ffmpeg gets every video's size and duration as ffprobe reads them, and a thumbnail that
// fits the 256-pixel box by the shape the video is shown in and is not a black lead-in frame.
#include "library/import/add_file_to_video_library.h"
#include "library/import/video_helper_binding.h"
#include "shell/common/suite_folders.h"
#include "tests/library/import/import_threads_support.h"
#include "tests/platform/shutterbox/media_probe.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace importthreads;

namespace {

// The share of pixels with a channel above 24, the level the plug-in's black test uses.
double BrightShare(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    qint64 bright = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width() * 3; x += 3)
            bright += row[x] > 24 || row[x + 1] > 24 || row[x + 2] > 24;
    }
    return rgb.isNull() ? 0 : double(bright) / (qint64(rgb.width()) * rgb.height());
}

class RealPluginImportTest : public testsupport::TempHomeTest {
protected:
    RealPluginImportTest() { SetVideoHelperFolder(QString()); }  // the staged plug-in
    DatabaseService& service = *getDatabaseService();
    storagetest::OpenSide videoSide{false};
    VideoInfoDB& videos = *service.getVideoInfoDB();
};

TEST_F(RealPluginImportTest, EveryVideoOfAFolderGetsItsInformationAndAThumbnail)
{
    struct Case {
        const char* file;
        QSize thumbnail;  // the 256-pixel box narrowed by the shape the video is shown in
        bool black;       // every frame is black, so the thumbnail is too
    };
    const Case cases[] = {
        {"vt_black_lead_in.mp4", QSize(256, 192), false},  // 4:3 after two seconds of black
        {"vt_all_black.mp4", QSize(256, 192), true},
        {"vt_wide.mp4", QSize(256, 144), false},
        {"vt_portrait.mp4", QSize(192, 256), false},
        {"vt_anamorphic.mp4", QSize(256, 144), false},  // 320 x 240 shown as 16:9
        {"vt_mpeg4.avi", QSize(256, 209), false},       // 176 x 144, 11:9
    };
    const QDir folder(GetMyVideosFolder());
    for (const Case& c : cases)
        ASSERT_TRUE(QFile::copy(testsupport::FixturePath(QString::fromLatin1(c.file)), folder.filePath(QString::fromLatin1(c.file))));

    for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
        AddFileToVideoLibrary importer;
        importer.Start(file.absoluteFilePath(), nullptr);
        importer.wait();
    }
    ASSERT_EQ(Count(videos), int(std::size(cases)));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        const testsupport::ProbedMedia probed = testsupport::Probe(path);
        ASSERT_TRUE(probed.readable);
        const QString where = QStringLiteral("fullPath='%1'").arg(path);
        EXPECT_EQ(Column(videos, QStringLiteral("resolutionX"), where).toInt(), probed.width);
        EXPECT_EQ(Column(videos, QStringLiteral("resolutionY"), where).toInt(), probed.height);
        // Within one frame of the video stream's length (ten frames a second).
        EXPECT_NEAR(Column(videos, QStringLiteral("duration"), where).toInt(), std::lround(probed.videoDuration * 1000), 100);
        const QImage thumbnail = FromBmp(Column(videos, QStringLiteral("thumbnail"), where).toByteArray());
        EXPECT_EQ(thumbnail.size(), c.thumbnail);
        if (c.black) {
            EXPECT_LT(BrightShare(thumbnail), 0.05);
        } else {
            EXPECT_GT(BrightShare(thumbnail), 0.5);
        }
    }
}

}  // namespace
