// The exported functions of libProbelet.so: opening by path and by stream, the factory's order, the
// handle registry.
#include "mediainfo/probelet.h"
#include "platform/win/utf16.h"
#include "tests/mediainfo/media_bytes.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace mediatest;

namespace {

// Gives each test a temporary home and turns files placed there into the UTF-16 paths that
// MFI_OpenFile takes. Tests often pass c_str() of a returned temporary, which is valid until the
// end of that full expression.
class ProbeletApi : public testsupport::TempHomeTest {
protected:
    // A copy of a corpus file (or of any file) under a new name in the temporary home.
    std::u16string copy(const QString& from, const QString& name)
    {
        const QString to = home.filePath(name);
        // QFile::copy refuses to overwrite, so a file already under this name has to go first.
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
        return win::ToU16String(to);
    }
    std::u16string write(const QString& name, const Bytes& bytes)
    {
        const QString to = home.filePath(name);
        EXPECT_TRUE(testsupport::WriteFile(to, QByteArray(reinterpret_cast<const char*>(bytes.data.data()), int(bytes.size()))));
        return win::ToU16String(to);
    }
};

// Returns -1 when the lookup fails, so a wrong open shows up as a mismatched type and `data` is
// not dereferenced.
int MediaType(MFI_HANDLE h)
{
    int type = 0, size = 0;
    void* data = nullptr;
    if (MFI_GetProperty(h, MFI_PROP_MEDIA_TYPE, &type, &data, &size) != win::S_OK) return -1;
    return *static_cast<int*>(data);
}

// Closes the handle at the end of the scope, also when an ASSERT leaves the test early.
struct Handle {
    explicit Handle(MFI_HANDLE h) : h(h) {}
    ~Handle() { MFI_Close(h); }
    MFI_HANDLE h;
};

}  // namespace

TEST_F(ProbeletApi, PathsMustFitTheRecordAndNameAnExtension)
{
    const QString wav = testsupport::FixturePath("mi_pcm.wav");
    // Length of the folder plus its slash. With a 20-character home, base is 21, so 234 letters
    // and ".wav" give 21 + 234 + 4 = 259, the longest path accepted; one more letter is refused.
    const int base = int(home.path().size()) + 1;
    const std::u16string fits = copy(wav, QString(259 - base - 4, 'a') + ".wav");
    const std::u16string tooLong = copy(wav, QString(260 - base - 4, 'a') + ".wav");
    // If the arithmetic above were off, the two opens would no longer test the boundary, so stop
    // here.
    ASSERT_EQ(fits.size(), 259u);
    ASSERT_EQ(tooLong.size(), 260u);
    Handle ok(MFI_OpenFile(fits.c_str()));
    EXPECT_EQ(MediaType(ok.h), 1);
    EXPECT_EQ(MFI_OpenFile(tooLong.c_str()), nullptr);

    const QString avi = testsupport::FixturePath("mi_mjpeg_pcm.avi");
    EXPECT_EQ(MFI_OpenFile(copy(avi, "no_extension").c_str()), nullptr);
    ASSERT_TRUE(QDir().mkpath(home.filePath("dotted.folder")));
    // The only dot is in the folder's name; a search for the last dot in the whole path would
    // wrongly find an extension here.
    EXPECT_EQ(MFI_OpenFile(copy(avi, "dotted.folder/no_extension").c_str()), nullptr);
    Handle upper(MFI_OpenFile(copy(avi, "LOUD.AVI").c_str()));
    EXPECT_EQ(MediaType(upper.h), 256);
    EXPECT_EQ(MFI_OpenFile(nullptr), nullptr);
    EXPECT_EQ(MFI_OpenFile(u"/no/such/file.avi"), nullptr);
}

TEST_F(ProbeletApi, FactoryOrder)
{
    // An AVI named .mp3 is still an AVI; the chain finds it after the MP3 parser fails.
    Handle avi(MFI_OpenFile(copy(testsupport::FixturePath("mi_mjpeg_pcm.avi"), "movie.mp3").c_str()));
    EXPECT_EQ(MediaType(avi.h), 256);
    // Programs, pictures and Ogg files are refused whatever their names say, as is an empty file.
    EXPECT_EQ(MFI_OpenFile(copy("/proc/self/exe", "program.mp3").c_str()), nullptr);
    EXPECT_EQ(MFI_OpenFile(copy("/proc/self/exe", "program.mpg").c_str()), nullptr);
    // The start of a JPEG: the FF D8 marker, then an FF E0 segment of length 16 tagged JFIF.
    EXPECT_EQ(MFI_OpenFile(write("picture.avi", Bytes().u8(0xFF).u8(0xD8).u8(0xFF).u8(0xE0).be16(16).text("JFIF").zeros(100)).c_str()), nullptr);
    EXPECT_EQ(MFI_OpenFile(write("sound.ogg", Bytes().text("OggS").zeros(200)).c_str()), nullptr);
    EXPECT_EQ(MFI_OpenFile(write("empty.mp4", Bytes()).c_str()), nullptr);
}

TEST_F(ProbeletApi, RefusedTypesReadNothing)
{
    for (const int type : {274, 1024, 4, 267}) {
        // A fresh stream for each type starts its read count at zero. The bytes begin like an AVI,
        // and zero reads show that the type code alone decides the refusal.
        TestStream stream(Bytes().text("RIFF").le32(100).text("AVI ").zeros(100).data);
        EXPECT_EQ(MFI_OpenStream(&stream, type), nullptr) << type;
        EXPECT_EQ(stream.reads(), 0) << type;
    }
}

TEST_F(ProbeletApi, HandlesAreIndependentAndClosingIsSafe)
{
    const std::u16string path = copy(testsupport::FixturePath("mi_mjpeg_pcm.mov"), "clip.mov");
    MFI_HANDLE first = MFI_OpenFile(path.c_str());
    MFI_HANDLE second = MFI_OpenFile(path.c_str());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(MFI_Close(first), win::S_OK);
    EXPECT_EQ(MFI_Close(first), win::S_OK);  // a second close finds nothing to do

    int type = 0, size = 0;
    void* data = nullptr;
    // A closed handle is reported as a failure. Keep new opens out from between the close and
    // these calls: a new handle might get the same value and make the old one valid again.
    EXPECT_EQ(MFI_GetProperty(first, MFI_PROP_MEDIA_TYPE, &type, &data, &size), win::E_FAIL);
    tagSTREAM_INFORMATION info;
    EXPECT_EQ(MFI_GetFileInfo(first, &info), win::E_FAIL);
    // An address the library never handed out behaves like a closed handle: queries fail, closing
    // succeeds.
    int foreign = 0;
    EXPECT_EQ(MFI_GetFileInfo(&foreign, &info), win::E_FAIL);
    EXPECT_EQ(MFI_Close(&foreign), win::S_OK);

    ASSERT_EQ(MFI_GetFileInfo(second, &info), win::S_OK);
    EXPECT_EQ(info.cbSize, 608u);
    EXPECT_EQ(info.mediaType, 259);
    EXPECT_EQ(info.width, 176);
    EXPECT_EQ(info.height, 144);
    EXPECT_EQ(win::FromUtf16(info.audioCodec), QStringLiteral("16-bit big endian"));
    ASSERT_EQ(MFI_GetProperty(second, MFI_PROP_VIDEO_HANDLER, &type, &data, &size), win::S_OK);
    EXPECT_EQ(type, MFI_TYPE_STRING);
    // The string is read up to its terminating zero, so this checks both that it is terminated and
    // that the size counts characters without the zero.
    EXPECT_EQ(win::FromUtf16(static_cast<const char16_t*>(data)).size(), size);
    EXPECT_EQ(MFI_GetProperty(second, MFI_PROP_TITLE, &type, &data, &size), win::E_FAIL);
    MFI_Close(second);
}

TEST_F(ProbeletApi, CallersStreamIsReadButLeftToTheCaller)
{
    QFile file(testsupport::FixturePath("mi_pcm.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TestStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    stream.setPath(u"/somewhere/sound.wav");
    // Declared after the stream, so the handle is closed before the stream is destroyed. The
    // stream lives on the stack, and the library must not delete it.
    Handle h(MFI_OpenStream(&stream, 0));  // no first guess: the chain finds it
    EXPECT_EQ(MediaType(h.h), 1);
    EXPECT_GT(stream.reads(), 0);
    EXPECT_EQ(MFI_OpenStream(nullptr, 1), nullptr);
}

TEST_F(ProbeletApi, OnlyRegularFilesAreRead)
{
    // A FIFO named like a movie: the open answers at once, without waiting for a writer.
    const QString fifo = home.filePath("stream.mp4");
    // Opening a FIFO for reading normally blocks until a writer appears, so the call runs on its
    // own thread and the test can give up on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::atomic<bool> returned{false};
    // Starts as a non-null value, so the null check at the end proves that the open really
    // returned null.
    MFI_HANDLE handle = &returned;
    std::thread opener([&] {
        handle = MFI_OpenFile(win::ToU16String(fifo).c_str());
        // Set after `handle` is written. The main thread reads `handle` only after the join, so it
        // needs no atomic of its own.
        returned = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!returned && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Taken before the release below, which would let a stuck open finish and set `returned` as
    // well.
    const bool answered = returned;
    if (!answered) ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));  // releases it
    opener.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(handle, nullptr);

    // A folder and a device under media names.
    ASSERT_TRUE(QDir(home.path()).mkdir("folder.avi"));
    EXPECT_EQ(MFI_OpenFile(win::ToU16String(home.filePath("folder.avi")).c_str()), nullptr);
    // The link's target counts, not its name: /dev/zero never ends, so reading it to the end would
    // not finish.
    ASSERT_TRUE(QFile::link("/dev/zero", home.filePath("zeros.mpg")));
    EXPECT_EQ(MFI_OpenFile(win::ToU16String(home.filePath("zeros.mpg")).c_str()), nullptr);
}

TEST_F(ProbeletApi, ThreadsOpenAndCloseAtTheSameTime)
{
    const std::u16string path = copy(testsupport::FixturePath("mi_pcm.wav"), "shared.wav");
    std::atomic<int> recognised{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                MFI_HANDLE h = MFI_OpenFile(path.c_str());
                if (MediaType(h) == 1) ++recognised;
                MFI_Close(h);
                MFI_Close(h);
            }
        });
    }
    // Joining before the scope ends matters because the threads use `path` and `recognised` by
    // reference.
    for (std::thread& t : threads) t.join();
    // 4 threads times 50 opens; a single failed or misread open makes the total fall short.
    EXPECT_EQ(recognised, 200);
}
