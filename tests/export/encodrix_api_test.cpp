// The exported functions of the staged library, as a caller sees them, with the real writers.
#include "export/catalogue_exports.h"
#include "export/saving_session.h"
#include "platform/dshow/interfaces.h"
#include "platform/modules/modules.h"
#include "tests/export/writer_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

extern "C" {
// C linkage carries no parameter types, so the linker cannot notice a signature here that differs
// from the library's definition. Change both together.
void* DSMediaStartEx(const tagSAVE_START_INFO* info, win::HRESULT* hr);
int DSMediaRelease(void* session);
win::HRESULT DSSavingGetSampleRequirement(void* session, int* need);
win::HRESULT DSSavingUpdateAudio(void* session, const void* data, std::uint32_t bytes);
win::HRESULT DSSavingEnd(void* session, int discard);
win::HRESULT DSSavingGetCurrAudioTime(void* session, int* ms);
int DSMediaGetFileCount(void* session);
int DSMediaGetFileName(void* session, int index, char16_t* out);
int DSMediaGetFileStartStop(void* session, int index, std::uint32_t* start, std::uint32_t* stop);
int DSMediaSaveEx(const tagSAVE_START_INFO* info, tagSAVED_FILE_INFO** files, encodrix::SaveCancelEvent* cancel);
int DSMediaSave(const tagSAVE_START_INFO_LEGACY* info, tagSAVED_FILE_INFO** files, encodrix::SaveCancelEvent* cancel);
}

using namespace encodrixtest;

namespace {

// Pull callback for the legacy save. On entry *bytes is the buffer's capacity, on success the
// amount written; 0 is returned before anything is touched when the request does not fit.
int silence(std::uint32_t, std::uint32_t lengthMs, void** buffer, std::uint32_t* bytes, int, void*)
{
    // 8 samples a millisecond at 2 bytes each make 16 bytes per ms, so 1000 ms needs 16000 bytes.
    const std::uint32_t wanted = lengthMs * 16;  // 8 kHz mono 16-bit
    if (wanted > *bytes) return 0;
    std::memset(*buffer, 0, wanted);
    *bytes = wanted;
    return 1;
}

TEST(EncodrixApiTest, InvalidSettingIsRefusedWithItsCode)
{
    QTemporaryDir dir;
    // The last argument is the length in milliseconds. 24 is what sets this setting apart from the
    // 500 and 1000 ms ones that start below.
    auto setting = AudioSetting(dir.filePath("a.wav"), 0, 24);
    tagSAVE_START_INFO info{sizeof info, &setting, nullptr, nullptr, nullptr, nullptr, nullptr};
    win::HRESULT hr = 0;
    EXPECT_EQ(DSMediaStartEx(&info, &hr), nullptr);
    EXPECT_EQ(std::uint32_t(hr), 0x8F003101u);
    // The synchronous call refuses the same setting with its own negative code, as it has no
    // HRESULT to fill.
    EXPECT_EQ(DSMediaSaveEx(&info, nullptr, nullptr), -4);
}

TEST(EncodrixApiTest, PushSessionWritesAWaveFileAndListsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("push.wav");
    auto setting = AudioSetting(path, 0, 500);
    tagSAVE_START_INFO info{sizeof info, &setting, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Starts non-zero so that the check for 0 below proves the call wrote it.
    win::HRESULT hr = 1;
    void* session = DSMediaStartEx(&info, &hr);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(hr, 0);
    // 3200 bytes are 200 ms at 16 bytes per ms.
    const std::vector<std::uint8_t> block(3200, 0);
    int need = 0;
    // The session decides when it has enough. After two blocks it holds 400 of the 500 ms and
    // still asks for sound; the third brings it to 600 and ends the loop, hence the 600 ms and
    // 9600 bytes checked below.
    while (DSSavingGetSampleRequirement(session, &need) == 0 && need == NeedAudio)
        ASSERT_EQ(DSSavingUpdateAudio(session, block.data(), std::uint32_t(block.size())), 0);
    int ms = 0;
    EXPECT_EQ(DSSavingGetCurrAudioTime(session, &ms), 0);
    EXPECT_EQ(ms, 600);
    EXPECT_EQ(DSSavingEnd(session, 0), 0);
    // The file list is read after the end but before the release, while the session pointer is
    // still valid.
    ASSERT_EQ(DSMediaGetFileCount(session), 1);
    // The call takes no buffer length, so the caller must provide enough room.
    char16_t name[260] = {};
    EXPECT_EQ(DSMediaGetFileName(session, 0, name), 1);
    EXPECT_EQ(win::FromUtf16Field(name, 260), path);
    EXPECT_EQ(DSMediaGetFileName(session, 1, name), 0);
    std::uint32_t stop = 0;
    // Either time may be left out by passing null, but asking for neither counts as failure, as
    // the second call shows.
    EXPECT_EQ(DSMediaGetFileStartStop(session, 0, nullptr, &stop), 1);
    EXPECT_EQ(stop, 600u);
    EXPECT_EQ(DSMediaGetFileStartStop(session, 0, nullptr, nullptr), 0);
    // An ended session still answers queries but refuses more sound.
    EXPECT_EQ(DSSavingUpdateAudio(session, block.data(), 16), win::E_FAIL);
    EXPECT_EQ(DSMediaRelease(session), 1);
    EXPECT_EQ(ReadAll(path).size(), 46 + 9600);  // more than the 8000 announced: sizes follow the data
}

TEST(EncodrixApiTest, SynchronousLegacySaveWritesTheWholeDuration)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pull.wav");
    auto setting = AudioSetting(path, 0, 1000);
    // The legacy record points at the inner body of the setting, not at the extended setting
    // around it.
    tagSAVE_START_INFO_LEGACY legacy{&setting.body, nullptr, silence, nullptr, nullptr, nullptr};
    tagSAVED_FILE_INFO* files = nullptr;
    EXPECT_EQ(DSMediaSave(&legacy, &files, nullptr), 0);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->stop, 1000u);
    const QByteArray wave = ReadAll(path);
    ASSERT_EQ(wave.size(), 46 + 16000);
    // Offset 42 is the data chunk's size, the last four bytes of the 46-byte header.
    EXPECT_EQ(U32At(wave, 42), 16000u);
}

// The encoder configuration functions are exported under their own names; each hands back the
// filter it configured (a reference for the caller) or nothing.
TEST(EncodrixApiTest, ConfigurationFunctionsAreExported)
{
    modules::Library library = modules::LoadOurLibrary(QStringLiteral("libEncodrix.so"));
    ASSERT_TRUE(library) << library.error.toStdString();
    for (const char* name : {"ConfigVelMpegWriter", "ConfigVelAviWriter", "ConfigVelMP4EncoderPro", "ConfigVelMP4Encoder",
                             "ConfigVelH264EncoderPro", "ConfigVelH264Encoder", "ConfigVelH263Encoder", "ConfigVelMp4Mux",
                             "ConfigVeltraneMp3Encoder", "ConfigMSMp3Encoder", "ConfigureAacFilter"})
        EXPECT_NE(library.resolve(name), nullptr) << name;
    using Configure = win::HRESULT (*)(dshow::IBaseFilter**, const tagSAVE_SETTING_EX*);
    // A resolved address has no type, so the cast supplies it. Raw pointers in the signature let
    // the null setting be tried below.
    const auto h263 = library.function<Configure>("ConfigVelH263Encoder");
    ASSERT_NE(h263, nullptr);
    auto setting = AudioSetting(QStringLiteral("/tmp/x.mp4"), 262, 1000);
    dshow::IBaseFilter* filter = nullptr;
    EXPECT_EQ(h263(&filter, &setting), win::S_OK);
    ASSERT_NE(filter, nullptr);
    // Release returns the references left: 0 shows that the function kept none of its own.
    EXPECT_EQ(filter->Release(), 0u);
    // The variable still holds the released filter's address here, so the null check that follows
    // proves the output is cleared on failure too.
    EXPECT_EQ(h263(&filter, nullptr), win::E_POINTER);
    EXPECT_EQ(filter, nullptr);
}

// There is no ASF profile library on this system: the profile lists are empty, every format query
// answers nothing, and a setting that names a profile by index cannot be started.
TEST(EncodrixApiTest, WindowsMediaProfilesAreAbsent)
{
    // Queries that take two formats get the two halves of this array, 32 ints each.
    int format[64] = {};
    char16_t name[128] = u"untouched";
    const std::pair<const char*, std::function<int()>> queries[] = {
        {"WMV video list", [] { return GetVideoCompressorNumb(258); }},
        {"WMA list", [] { return GetAudioCompressorNumb(2); }},
        {"WMA list of WMV", [] { return GetAudioCompressorNumb(258); }},
        {"WMV profile name", [&] { return GetVideoCompressorName(258, 0, name); }},
        {"WMA profile name", [&] { return GetAudioCompressorName(2, 0, name); }},
        {"WMV video format", [&] { return GetWMVVideoFormat(0, format, format + 32); }},
        {"WMV audio format", [&] { return GetWMVAudioFormat(0, format); }},
        {"WMA audio format", [&] { return GetWMAAudioFormat(0, format); }},
        {"file attributes", [&] { return GetWMVAttributeFromFile(u"/no/such.wmv", format); }},
        {"audio format support", [&] { return QueryWMAAudioFormatSupported(format, format + 32); }},
    };
    for (const auto& [label, query] : queries) EXPECT_EQ(query(), 0) << label;
    // The name queries must leave the caller's buffer alone when they answer 0.
    EXPECT_EQ(std::u16string(name), u"untouched");

    QTemporaryDir dir;
    struct Profile {
        std::uint16_t target, index;
        std::int32_t preset;
    };
    for (const Profile& p : {Profile{258, 0xFFFE, 0}, Profile{2, 0, 0}, Profile{2, 0xFFFE, 0}}) {
        auto setting = AudioSetting(dir.filePath("p.wma"), p.target, 1000, 44100, 2);
        setting.body.compressorIndex = p.index;
        setting.body.preset = p.preset;
        tagSAVE_START_INFO info{sizeof info, &setting, nullptr, nullptr, nullptr, nullptr, nullptr};
        // Starts as success, so E_FAIL can only come from the call.
        win::HRESULT hr = 0;
        EXPECT_EQ(DSMediaStartEx(&info, &hr), nullptr) << p.target << " " << p.index;
        EXPECT_EQ(hr, win::E_FAIL) << p.target << " " << p.index;
    }
}

}  // namespace
