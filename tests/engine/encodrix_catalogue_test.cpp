// The engine's catalogue, compressor and Windows Media calls answered by the real saving library,
// and the MP3 codec probe of the staged engine.
#include "engine/encodrix_catalogue.h"
#include "engine/older_entry_points.h"
#include "engine/saving_exports.h"
#include "pixelmap/rastrum.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr win::HRESULT E_FAIL = win::E_FAIL;

// The zeroed setting supplies the terminator after the copied name, so the name has to be shorter
// than the field.
tagSAVE_SETTING_EX Named(std::uint16_t target, const std::u16string& video)
{
    tagSAVE_SETTING_EX s{};
    s.cbSize = sizeof s;
    s.body.targetType = target;
    std::copy(video.begin(), video.end(), s.body.videoCompressor);
    return s;
}

TEST(EncodrixCatalogue, EveryEntryIsAnsweredByTheSavingLibrary)
{
    UseCatalogue(nullptr);
    const EncodrixCatalogue& c = Catalogue();
    // Gathered in an array so that a missing entry is reported by its position and the others are
    // still checked.
    const void* entries[] = {
        reinterpret_cast<const void*>(c.videoCompressorNumb), reinterpret_cast<const void*>(c.videoCompressorName),
        reinterpret_cast<const void*>(c.audioCompressorNumb), reinterpret_cast<const void*>(c.audioCompressorName),
        reinterpret_cast<const void*>(c.videoCompressorQualityExist), reinterpret_cast<const void*>(c.isAviSaveSettingValid),
        reinterpret_cast<const void*>(c.isMovAudioFormatValid), reinterpret_cast<const void*>(c.wmvVideoFormat),
        reinterpret_cast<const void*>(c.wmvAudioFormat), reinterpret_cast<const void*>(c.wmaAudioFormat),
        reinterpret_cast<const void*>(c.queryWmaAudioFormatSupported), reinterpret_cast<const void*>(c.wmvAttributeFromFile)};
    for (std::size_t i = 0; i < std::size(entries); ++i) EXPECT_NE(entries[i], nullptr) << "entry " << i;

    int count = -1;
    ASSERT_EQ(MEGetVideoCompressorNumb(259, &count), 0);
    EXPECT_EQ(count, 14);
    ASSERT_EQ(MEGetAudioCompressorNumb(3, &count), 0);
    EXPECT_EQ(count, 13);
    char16_t name[128] = {};
    // Indexes start at 0: 13 is the last of the 14 video compressors, while the same index is one
    // past the 13 audio compressors and fails below.
    ASSERT_EQ(MEGetVideoCompressorName(259, 13, name), 0);
    EXPECT_EQ(std::u16string(name), u"H264 Codec");
    ASSERT_EQ(MEGetAudioCompressorName(259, 9, name), 0);
    EXPECT_EQ(std::u16string(name), u"IMA 4:1");
    EXPECT_EQ(MEGetAudioCompressorName(259, 13, name), E_FAIL);

    // The checks see the fields the engine copies into the older setting body.
    const tagSAVE_SETTING_EX jpeg = Named(259, u"JPEG Codec"), tiff = Named(259, u"TIFF Codec");
    // The answer is a result code, not a yes or no: 0 means that the compressor has a quality
    // setting.
    EXPECT_EQ(MEVideoCompressorQualityExist(&jpeg), 0);
    EXPECT_EQ(MEVideoCompressorQualityExist(&tiff), E_FAIL);
    const tagSAVE_SETTING_EX mpeg = Named(257, u"");
    // The library's own code for a target that is not AVI comes through as -3 and is not flattened
    // to E_FAIL.
    EXPECT_EQ(MEIsAVISaveSettingValid(&mpeg), -3);
    // Two channels of 2 bytes make blocks of 4, and 44100 * 4 = 176400 bytes a second.
    const win::WAVEFORMATEX pcm{1, 2, 44100, 176400, 4, 16, 0};
    ASSERT_EQ(QuickTimeInit(), win::S_OK);  // movie sound is checked with QuickTime started
    EXPECT_EQ(MEIsMovAudioFormatValid(u"16-bit big endian", &pcm), 0);
    EXPECT_EQ(MEIsMovAudioFormatValid(u"raw", &pcm), E_FAIL);
}

// No ASF profile library: the engine's profile and Windows Media calls fail or answer empty.
TEST(EncodrixCatalogue, WindowsMediaProfileCallsFindNoProfile)
{
    UseCatalogue(nullptr);
    // The count starts at -1 so that a call which never writes it cannot pass for an empty answer.
    // The buffer serves as two outputs of 32 ints where a call takes a pair.
    int count = -1, format[64] = {};
    char16_t name[128] = {};
    // The calls take different arguments, so each is wrapped in a function without any; the label
    // names the failing one.
    const std::pair<const char*, std::function<win::HRESULT()>> failing[] = {
        {"WMV profile name", [&] { return MEGetVideoCompressorName(258, 0, name); }},
        {"WMA profile name", [&] { return MEGetAudioCompressorName(2, 0, name); }},
        {"WMV video format", [&] { return MEGetWMVVideoFormat(0, format, format + 32); }},
        {"WMV audio format", [&] { return MEGetWMVAudioFormat(0, format); }},
        {"WMA audio format", [&] { return MEGetWMAAudioFormat(0, format); }},
        {"file attributes", [&] { return MIGetWMVAttributeFromFile(u"/no/such.wmv", format); }},
    };
    for (const auto& [label, call] : failing) EXPECT_EQ(call(), E_FAIL) << label;
    // Counting profiles succeeds with 0 even though asking for the name of profile 0 fails.
    for (std::uint16_t type : {2, 258}) {
        ASSERT_EQ(MEGetAudioCompressorNumb(type, &count), 0);
        EXPECT_EQ(count, 0) << type;
    }
    ASSERT_EQ(MEGetVideoCompressorNumb(258, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(MEQueryWMAAudioFormatSupported(format, format + 32), 0);  // the library's 0, passed on
    // The same missing file gives 0 here, where the engine's call above gives E_FAIL.
    EXPECT_EQ(VLibGetWMVFileAttribute(u"/no/such.wmv", format), 0);
    EXPECT_EQ(VLibGetProfileCount(2), 0);
    EXPECT_EQ(VLibGetProfileCount(10), 0);
    EXPECT_EQ(VLibGetProfileName(2, 0), nullptr);
    EXPECT_EQ(VLibIsProfileExist(10, u"Video 512k"), 0);
}

TEST(EncodrixCatalogue, StagedEngineProbesTheMp3Codec)
{
    // Binding at once makes an unresolved function fail here with a readable message, and local
    // scope keeps the staged library's symbols from serving other libraries.
    void* engine = dlopen(QZ_STAGE_DIR "/lib/libuLorvanta.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(engine) << dlerror();
    const auto probe = reinterpret_cast<win::HRESULT (*)()>(dlsym(engine, "MPCanOutputWMPMP3"));
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe(), win::S_OK);
    EXPECT_EQ(probe(), win::S_OK);  // nothing of the first probe stays open in the way
    // The probe pointer leads into this library, so it must not be called after the close.
    dlclose(engine);
}

}  // namespace
