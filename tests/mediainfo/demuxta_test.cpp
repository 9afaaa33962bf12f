// The binding of the outside MPEG parser library, over a stand-in built for the tests.
#include "mediainfo/demuxta_library.h"
#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

using namespace mediatest;

TEST(Demuxta, AbsentOnThisSystemAndRefusedIncomplete)
{
    EXPECT_FALSE(DemuxtaLibrary::Get());  // nothing beside Probelet: the scan of our own runs
    EXPECT_FALSE(DemuxtaLibrary::Load(QZ_FAKE_DEMUXTA_INCOMPLETE_DIR));  // lacks DMXP_GetProperty
    EXPECT_FALSE(DemuxtaLibrary::Load("tests/fake"));                    // not an absolute path
}

TEST(Demuxta, DescribesWhatTheLibraryReports)
{
    const auto library = DemuxtaLibrary::Load(QZ_FAKE_DEMUXTA_DIR);
    ASSERT_TRUE(library);
    const auto describe = [&](const char16_t* path, MediaFileParser& out) {
        TestStream stream(Bytes().zeros(1000).data);
        stream.setPath(path);
        MfiReader reader(stream);
        return library->Describe(out, reader);
    };
    const auto p = FindParser("mpeg")->make(0, 0);
    ASSERT_EQ(describe(u"/discs/movie.vob", *p), win::S_OK);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::MpegStream);
    EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), 101);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"MPEG-2");
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"Dolby Digital");
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 60'000);
    EXPECT_EQ(Int(*p, MFI_PROP_WIDTH), 720);
    EXPECT_NEAR(Real(*p, MFI_PROP_ASPECT), 16.0 / 9, 1e-9);
    EXPECT_EQ(Wave(*p).nChannels, 6);
    EXPECT_EQ(Int(*p, MFI_PROP_MPEG_INFO1), 3);
    EXPECT_FALSE(p->Find(MFI_PROP_MPEG_INFO2));

    const auto none = FindParser("mpeg")->make(0, 0);
    EXPECT_EQ(describe(u"/discs/empty.vob", *none), win::E_FAIL);  // no streams
    EXPECT_EQ(describe(u"/discs/other.vob", *none), win::E_FAIL);  // not opened
}
