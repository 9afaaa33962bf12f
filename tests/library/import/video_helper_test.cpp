// The video helper binding against the test plug-in: counted loading, one read into a record with
// its thumbnail, the plug-in's failures, the performer from the media information library, the DIB
// to BMP conversion, and eight threads reading at once.
#include "library/import/media_basic_info.h"
#include "library/import/video_helper_binding.h"
#include "platform/mediainfolib/mediainfolib.h"
#include "tests/library/import/import_threads_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace importthreads;

namespace {

// The file holds plain text: the values the tests expect come from the script given to the test
// plug-in, not from the file. The path is built from the base class's folder, which exists before
// this class's members are initialized.
class VideoHelperTest : public PluginTest {
protected:
    // An existing file for the plug-in to read.
    QString video = home.filePath(QStringLiteral("Vidéo ü.mp4"));
    VideoHelperTest() { testsupport::WriteFile(video, "not really a video"); }
};

TEST_F(VideoHelperTest, NestedReferencesLoadOnceAndUnloadWithTheLast)
{
    VideoLibInit();
    VideoLibInit();
    EXPECT_EQ(journal.loads, 1);
    EXPECT_EQ(journal.initializes, 1);
    // Two references are held, so the first release only lowers the count; the second one
    // uninitializes and unloads.
    VideoLibUninit();
    EXPECT_EQ(journal.unloads, 0);
    VideoLibUninit();
    EXPECT_EQ(journal.uninitializes, 1);
    EXPECT_EQ(journal.unloads, 1);
}

TEST_F(VideoHelperTest, AReadFillsTheRecordAndFitsTheThumbnailIntoTheBox)
{
    testvidassist::Script script;
    script.width = 1280, script.height = 720, script.aspectX = 16, script.aspectY = 9, script.bitrate = 900;
    journal.setScript(script);
    MediaBasicInfo info;
    ASSERT_EQ(info.ReadFileWithThumbnail(video, 256, 256), win::S_OK);
    EXPECT_EQ(info.width, 1280);
    EXPECT_EQ(info.height, 720);
    EXPECT_EQ(info.aspectX, 16);
    EXPECT_EQ(info.aspectY, 9);
    EXPECT_EQ(info.duration, 2000);
    EXPECT_EQ(info.bitrate, 900);
    // The 16:9 picture is limited by the box's width: 256 * 9 / 16 = 144 rows. A row of 256 pixels
    // takes 768 bytes at three bytes each, and 54 bytes of headers come first, 110646 in all.
    EXPECT_EQ(info.thumbnail.size(), 54 + 768 * 144);
    const QImage thumbnail = FromBmp(info.thumbnail);
    EXPECT_EQ(thumbnail.size(), QSize(256, 144));
    EXPECT_EQ(thumbnail.pixel(10, 10), qRgb(0x30, 0x80, 0xC0));
    EXPECT_EQ(journal.unloads, 1);  // its own reference was the only one
}

TEST_F(VideoHelperTest, PathsReachThePluginUnchanged)
{
    // One path has non-ASCII letters and the other is a URL, so both a wrong text conversion and a
    // rewriting of slashes would show. The result of the read is left unchecked, as only the path
    // that arrives matters here.
    for (const QString& path : {video, QStringLiteral("http://server/clip.mp4")}) {
        MediaBasicInfo info;
        info.ReadFileWithThumbnail(path, 128, 128);
        ASSERT_FALSE(journal.readPaths().empty());
        EXPECT_EQ(journal.readPaths().back(), path.toStdU16String());
    }
    QString url = QStringLiteral("http://server/clip.mp4");
    QString file = video;
    EXPECT_EQ(vCheckAndAdjustURLFile(url), 1);
    EXPECT_EQ(vCheckAndAdjustURLFile(file), 0);
}

TEST_F(VideoHelperTest, ThePluginsFailuresKeepWhatItRead)
{
    struct Case {
        const char* name;
        bool thumbnail;
        bool headerClaimsMore;
        win::HRESULT expected;
    };
    // The first code must come through as the plug-in gave it. In the second case the plug-in does
    // deliver a thumbnail, but its header promises more bytes than the block has, which gives
    // E_FAIL. Both must leave the thumbnail empty and keep the script's default width of 320 and
    // duration of 2000.
    const Case cases[] = {
        {"no thumbnail: the plug-in's code", false, false, static_cast<win::HRESULT>(0x8F001234u)},
        {"a thumbnail larger than its block", true, true, win::E_FAIL},
    };
    for (const Case& c : cases) {
        testvidassist::Script script;
        script.thumbnail = c.thumbnail;
        script.headerClaimsMore = c.headerClaimsMore;
        journal.setScript(script);
        MediaBasicInfo info;
        EXPECT_EQ(info.ReadFileWithThumbnail(video, 256, 256), c.expected) << c.name;
        EXPECT_TRUE(info.thumbnail.isEmpty()) << c.name;
        EXPECT_EQ(info.width, 320) << c.name;
        EXPECT_EQ(info.duration, 2000) << c.name;
    }
}

TEST_F(VideoHelperTest, AMissingPluginIsReportedAndLookedForAgainAtTheNextFirstReference)
{
    QTemporaryDir empty;
    SetVideoHelperFolder(empty.path());
    // The second attempt shows that a failed load leaves no reference behind: if it did, the next
    // read would not count as a first reference and would not search again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        MediaBasicInfo info;
        EXPECT_EQ(info.ReadFileWithThumbnail(video, 256, 256), CO_E_DLLNOTFOUND);
        EXPECT_EQ(info.width, 0);
        EXPECT_TRUE(info.artist.isEmpty());
    }
    // Once the plug-in is in the folder, the same kind of read succeeds without any reset in
    // between, because each read takes its own reference.
    QFile::copy(QStringLiteral(QZ_TEST_VIDASSIST_DIR "/libVidassist.so"), empty.filePath("libVidassist.so"));
    MediaBasicInfo info;
    EXPECT_EQ(info.ReadFileWithThumbnail(video, 256, 256), win::S_OK);
}

TEST_F(VideoHelperTest, ThePerformerComesFromTheMediaInformationLibrary)
{
    const QString tagged = testsupport::FixturePath(QStringLiteral("import_artist.mp4"));
    MediaBasicInfo info;
    ASSERT_EQ(info.ReadFileWithThumbnail(tagged, 256, 256), win::S_OK);
    EXPECT_EQ(info.artist, QStringLiteral("Import Artist ü"));

    // Saved before the override, so that the last check can prove the original path is back in
    // force.
    const QString system = mediainfolib::LibraryPath();
    mediainfolib::SetLibraryPath(home.filePath(QStringLiteral("missing/libmediainfo.so.0")));
    // A fresh record, so the artist of the first read cannot linger. The missing library costs
    // only the artist: the read still succeeds and the width still comes from the plug-in.
    MediaBasicInfo without;
    EXPECT_EQ(without.ReadFileWithThumbnail(tagged, 256, 256), win::S_OK);
    EXPECT_TRUE(without.artist.isEmpty());
    EXPECT_EQ(without.width, 320);
    mediainfolib::SetLibraryPath(QString());
    EXPECT_EQ(mediainfolib::LibraryPath(), system);
}

TEST(DibToBmpTest, ABmpFileOfTheDibsOwnBytes)
{
    win::HGLOBAL dib = DibBlock(testsupport::Pattern(256, 192));
    QByteArray bytes;
    ASSERT_TRUE(DibHandleToBmpBytes(dib, bytes));
    // Rows of 256 * 3 = 768 bytes are already a multiple of four and need no padding, so the file
    // has 54 + 147456 = 147510 bytes.
    ASSERT_EQ(bytes.size(), 54 + 768 * 192);
    EXPECT_TRUE(bytes.startsWith("BM"));
    quint32 fileSize = 0, pixelOffset = 0;
    // The file size starts at byte 2 and the pixel offset at byte 10. Neither is aligned for a
    // 32-bit read, hence the copies.
    std::memcpy(&fileSize, bytes.constData() + 2, 4);
    std::memcpy(&pixelOffset, bytes.constData() + 10, 4);
    EXPECT_EQ(fileSize, quint32(bytes.size()));
    EXPECT_EQ(pixelOffset, 54u);
    EXPECT_EQ(FromBmp(bytes), testsupport::Pattern(256, 192).convertToFormat(QImage::Format_RGB32));

    // A header that claims more image bytes than the block holds is refused.
    auto* header = static_cast<win::BITMAPINFOHEADER*>(win::GlobalLock(dib));
    // One byte too many is the smallest false claim, so this tests the limit itself. The block is
    // unlocked again before the conversion gets the handle.
    header->biSizeImage += 1;
    win::GlobalUnlock(dib);
    EXPECT_FALSE(DibHandleToBmpBytes(dib, bytes));
    EXPECT_FALSE(DibHandleToBmpBytes(nullptr, bytes));
    // The conversion leaves the block with its caller, after success as well as after refusal, so
    // the test frees it once at the end.
    win::GlobalFree(dib);
}

// Eight readers, each with its own references around its reads.
void ReadOnEightThreads(const QString& video, int readsEach)
{
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&] {
            for (int n = 0; n < readsEach; ++n) {
                // The read takes a reference of its own inside this one. With no other holder the
                // count therefore goes from zero to two and back in every round, and the plug-in
                // is loaded and unloaded each time.
                const videohelper::Reference reference;
                MediaBasicInfo info;
                EXPECT_EQ(info.ReadFileWithThumbnail(video, 64, 64), win::S_OK);
            }
        });
    }
    // The threads use the parameters by reference, so they must end before this function returns.
    // Joining also makes the journal's counts final for the caller's checks.
    for (std::thread& reader : readers) reader.join();
}

TEST_F(VideoHelperTest, EightThreadsShareOneLoadWhileAReferenceIsHeld)
{
    testvidassist::Script script;
    // A short delay stretches each read, so that reads of different threads overlap.
    script.delayMs = 1;
    journal.setScript(script);
    // This outer reference keeps the count above zero while the threads come and go, so their 8 *
    // 20 = 160 reads must share a single load.
    VideoLibInit();
    ReadOnEightThreads(video, 20);
    VideoLibUninit();
    EXPECT_EQ(journal.reads, 160);
    EXPECT_EQ(journal.loads, 1);
    EXPECT_EQ(journal.initializes, 1);
    EXPECT_EQ(journal.unloads, 1);
    EXPECT_EQ(journal.readsWhileStopped, 0);
}

TEST_F(VideoHelperTest, EightThreadsNeverSeeThePluginUnloadedUnderARead)
{
    // Without an outer reference the count can reach zero between reads, and the number of loads
    // depends on how the threads interleave. Only the balance is fixed: each load has one
    // initialize, one uninitialize and one unload, and none of the 8 * 25 = 200 reads may meet an
    // unload.
    ReadOnEightThreads(video, 25);
    EXPECT_EQ(journal.reads, 200);
    EXPECT_GE(journal.loads, 1);
    EXPECT_EQ(journal.loads, journal.unloads);
    EXPECT_EQ(journal.initializes, journal.loads);
    EXPECT_EQ(journal.uninitializes, journal.unloads);
    EXPECT_EQ(journal.unloadsDuringRead, 0);
    EXPECT_EQ(journal.readsWhileStopped, 0);
}

}  // namespace
