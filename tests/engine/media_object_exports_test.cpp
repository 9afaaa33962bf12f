// The engine's media-object road over real files: start, open, describe, pull frames and audio,
// release.
#include "engine/lorvanta.h"
#include "mediainfo/media_types.h"
#include "mediainfo/stream_information.h"
#include "pixelmap/rastrum.h"
#include "platform/ingestor/ingestor.h"
#include "tests/platform/ingestor/frame_index.h"
#include "tests/support/temp_home.h"

#include <QFile>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

using namespace testsupport;

namespace {

// Runs the MI exports on fixture files, on names that cannot be opened as files and on a local
// server that stays silent. The fixture brackets each test with MIInitialize and MIUnInitialize,
// so objects are made and released between the two. Create is the short way to open a fixture
// file, and its object is then passed to the describing, reading and seeking calls. Opens that
// could block run on a second thread, which lets the test give up waiting and report a failure.
class MediaObjects : public ::testing::Test {
protected:
    void SetUp() override { MIInitialize(nullptr); }
    void TearDown() override { MIUnInitialize(); }

    static CStreamSource* Create(const QString& name, int width = 0, int height = 0, win::HRESULT* hr = nullptr)
    {
        // The converted path is a temporary that lasts until this call returns.
        return MICreateMediaObject(FixturePath(name).toStdU16String().c_str(), width, height, 0, hr);
    }
};

TEST_F(MediaObjects, OpenDescribeAndRead)
{
    win::HRESULT hr = win::E_FAIL;
    CStreamSource* object = Create("frames.avi", 80, 60, &hr);
    ASSERT_TRUE(object);
    EXPECT_EQ(hr, win::S_OK);
    int valid = 0;
    EXPECT_EQ(MIIsValidMediaObject(object, &valid), win::S_OK);
    EXPECT_EQ(valid, 1);

    tagSTREAM_INFORMATION info;
    info.cbSize = sizeof info;
    ASSERT_EQ(MIGetMediaObjectInfo(object, &info), win::S_OK);
    EXPECT_EQ(info.mediaType, mediatype::Avi);
    // The description gives the width of the source, while the output size further down is the 80
    // by 60 asked for at creation.
    EXPECT_EQ(info.width, kFixtureWidth);

    int videoMs = 0, audioMs = 0;
    ASSERT_EQ(MIGetDurations(object, &videoMs, &audioMs), win::S_OK);
    EXPECT_NEAR(videoMs, 2000, 100);
    int width = 0, height = 0;
    ASSERT_EQ(MIGetVideoOutputFrameSize(object, &width, &height), win::S_OK);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);

    MapDib* frame = CreateNewMapDib();
    // Frames are asked for by time in milliseconds, and the index read back from the picture shows
    // which one came. The next read is 500 ms later and lands 12 frames further on, which fits 40
    // ms a frame.
    ASSERT_EQ(MIGetVideoFrameData(object, frame, 1040), win::S_OK);
    EXPECT_EQ(frame->width, 80u);
    EXPECT_EQ(FrameIndexOfDib(static_cast<win::HGLOBAL>(frame->object)), 25);
    // The record is reused: the earlier frame is freed before the next one is read.
    ASSERT_EQ(MIGetVideoFrameData(object, frame, 1540), win::S_OK);
    EXPECT_EQ(FrameIndexOfDib(static_cast<win::HGLOBAL>(frame->object)), 37);
    FreeMapDib(frame, 1);

    void* data = nullptr;
    win::DWORD length = 0;
    ASSERT_EQ(MIGetAudioData(object, 0, 500, &data, &length, nullptr), win::S_OK);
    // 500 ms at 44100 samples a second is 22050 samples, each 4 bytes over both channels, so 88200
    // bytes.
    EXPECT_EQ(length, 22050u * 4);
    // The samples arrive in a global memory block that the caller has to free.
    win::GlobalFree(static_cast<win::HGLOBAL>(data));
    EXPECT_EQ(MIGetAudioData(object, 5000, 6000, &data, &length, nullptr), win::E_FAIL) << "no more samples";

    EXPECT_EQ(MIVideoSeekTo(object, 1000), win::S_OK);
    // The end itself is not a valid position: a seek to exactly the full duration fails.
    EXPECT_EQ(MIAudioSeekTo(object, audioMs), win::E_FAIL);
    EXPECT_EQ(MIReleaseMediaObject(object), win::S_OK);
}

TEST_F(MediaObjects, FailedFrameReadLeavesTheRecordEmpty)
{
    CStreamSource* sound = Create("mi_aac.m4a");
    CStreamSource* video = Create("frames.mkv");
    ASSERT_TRUE(sound && video);
    MapDib frame;
    ASSERT_EQ(MIGetVideoFrameData(video, &frame, 0), win::S_OK);
    // The record still holds the picture from the video when the sound file is asked. The failed
    // read clears it, so no stale handle is left and nothing remains to be freed at the end.
    EXPECT_EQ(MIGetVideoFrameData(sound, &frame, 0), ingestor::kNoVideo);
    EXPECT_EQ(frame.object, nullptr);
    EXPECT_EQ(frame.width, 0u);
    EXPECT_EQ(frame.kind, 0u);
    EXPECT_EQ(MIGetVideoFrameData(nullptr, &frame, 0), win::E_FAIL);
    EXPECT_EQ(MIGetVideoFrameData(video, nullptr, 0), win::E_FAIL);
    MIReleaseMediaObject(sound);
    MIReleaseMediaObject(video);
}

TEST_F(MediaObjects, MissingFilesAndInformationByPath)
{
    // Starting from success proves that the failure code below was written by the call.
    win::HRESULT hr = win::S_OK;
    EXPECT_EQ(Create("no-such-file.avi", 0, 0, &hr), nullptr);
    EXPECT_EQ(hr, ingestor::kFileNotFound);
    tagSTREAM_INFORMATION info;
    EXPECT_EQ(MIGetMediaObjectInfomation(FixturePath("frames.flv").toStdU16String().c_str(), &info), win::S_OK);
    EXPECT_EQ(info.mediaType, mediatype::FlashVideo);
}

// A named pipe or a folder is refused at once, never opened (a pipe would block its reader).
TEST_F(MediaObjects, NamesThatAreNoFilesAreRefusedAtOnce)
{
    TempHome home;
    const QString pipe = home.filePath(QStringLiteral("clip.avi"));
    // The pipe carries a video extension, so its name alone gives no reason to refuse it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& name : {pipe, home.path()}) {
        SCOPED_TRACE(name.toStdString());
        const std::u16string path = name.toStdU16String();
        // The future's destructor waits for the thread, so the path captured by reference outlives
        // its use.
        auto opening = std::async(std::launch::async, [&] {
            win::HRESULT hr = win::S_OK;
            CStreamSource* object = MICreateMediaObject(path.c_str(), 0, 0, 0, &hr);
            tagSTREAM_INFORMATION info;
            info.cbSize = sizeof info;
            return object == nullptr && hr == win::E_FAIL && MIGetMediaObjectInfomation(path.c_str(), &info) == win::E_FAIL;
        });
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // The reader blocked on the pipe: a writer that goes at once lets it end.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            ADD_FAILURE() << "the open blocked";
        }
        // Waits for the thread to end, so it must come after the blocked reader has been let go.
        EXPECT_TRUE(opening.get());
    }
}

// A server that takes the connection and never answers keeps one open waiting, and only that one.
TEST_F(MediaObjects, ASlowOpenKeepsNoOtherWaiting)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, which lets the system choose a free one; getsockname then reads
    // the choice back for the address.
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::u16string url =
        QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(ntohs(address.sin_port)).toStdU16String();
    auto slow = std::async(std::launch::async, [&] {
        win::HRESULT hr = win::S_OK;
        return MICreateMediaObject(url.c_str(), 0, 0, 0, &hr);
    });
    // The slow open has connected and waits for an answer.
    pollfd waiting{server, POLLIN, 0};
    // A listening socket becomes readable when a connection is pending. Without this wait the
    // second open could finish before the first had begun, and the test would prove nothing.
    ASSERT_EQ(::poll(&waiting, 1, 10000), 1);

    auto other = std::async(std::launch::async, [] { return Create("frames.avi"); });
    // The outcome is recorded before the server hangs up, because hanging up would also free an
    // open that was queued behind the slow one.
    const bool otherDone = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The server hangs up: the slow open ends without a media object.
    const int connection = ::accept(server, nullptr, nullptr);
    ::close(connection);
    ::close(server);
    EXPECT_TRUE(otherDone) << "a file waited for the slow address";
    CStreamSource* object = other.get();
    EXPECT_NE(object, nullptr);
    MIReleaseMediaObject(object);
    EXPECT_EQ(slow.get(), nullptr);
}

TEST_F(MediaObjects, MachineQueries)
{
    // The minor number starts at 1 so that the expected 0 must have been written by the call.
    win::DWORD major = 0, minor = 1;
    EXPECT_EQ(MIGetDirectXVersion(&major, &minor), win::S_OK);
    EXPECT_EQ(major, 9u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(MIGetDirectXVersion(nullptr, nullptr), win::E_FAIL);
    // One of the two result pointers may be null; the query above fails when both are.
    EXPECT_EQ(MIGetQuickTimeVersion(&major, nullptr), win::S_OK);
    EXPECT_EQ(major, 7u);
    EXPECT_EQ(MIGetWMVCoreVersion(&major, nullptr), win::S_OK);
    EXPECT_EQ(MIGetCPUSpeedM(nullptr), win::E_FAIL);
    win::DWORD mhz = 0;
    EXPECT_EQ(MIGetCPUSpeedM(&mhz), win::S_OK);
}

}  // namespace
