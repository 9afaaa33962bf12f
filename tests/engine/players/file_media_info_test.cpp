// MPGetFileMediaInfo through the media information library in our own library folder: the fields
// of a few fixtures, the partial record a caller asks for, and the failures.
#include "engine/file_media_info.h"
#include "platform/mediainfolib/mediainfolib.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::u16string Fixture(const char* name)
{
    return win::ToU16String(testsupport::FixturePath(QString::fromLatin1(name)));
}

MP_FILE_MEDIA_INFO Query(const std::u16string& path, win::HRESULT expected = win::S_OK)
{
    MP_FILE_MEDIA_INFO info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(expected, MPGetFileMediaInfo(path.c_str(), &info));
    return info;
}

TEST(FileMediaInfo, FieldsOfTheFixtures)
{
    struct Case {
        const char* fixture;
        std::uint32_t mediaType;
        int width, height;
        int aspectX, aspectY;
        std::uint32_t scan;
    };
    const Case cases[] = {
        {"mi_dv.avi", kMediaTypeAvi, 720, 576, 5, 4, 0},
        {"mp_interlaced_tff.mpg", 0, 176, 144, 4, 3, 1},
        {"mp_interlaced_bff.mpg", 0, 176, 144, 4, 3, 2},
        {"mi_xvid_mp3.avi", kMediaTypeAvi, 176, 144, 1, 0, 0},  // "1.222": the second part is no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const MP_FILE_MEDIA_INFO info = Query(Fixture(c.fixture));
        EXPECT_EQ(sizeof info, info.cbSize);
        EXPECT_EQ(c.mediaType, info.mediaType);
        EXPECT_EQ(c.width, info.width);
        EXPECT_EQ(c.height, info.height);
        EXPECT_DOUBLE_EQ(25.0, info.frameRate);
        EXPECT_EQ(c.aspectX, info.aspectX);
        EXPECT_EQ(c.aspectY, info.aspectY);
        EXPECT_EQ(c.scan, info.scan);
    }
    // A Matroska file is no AVI; its writing library is named.
    const MP_FILE_MEDIA_INFO mkv = Query(Fixture("mi_mpeg4_mp3.mkv"));
    EXPECT_EQ(0u, mkv.mediaType);
    EXPECT_TRUE(QString::fromUtf16(mkv.encodedLibrary).startsWith(QLatin1String("Lavf")));
}

// Only the bytes the caller asks for are written, and the record then says how many, so a record
// used again never receives more.
TEST(FileMediaInfo, OnlyTheCallersBytesAreWritten)
{
    MP_FILE_MEDIA_INFO info;
    std::memset(&info, 0xAB, sizeof info);
    info.cbSize = 40;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(win::S_OK, MPGetFileMediaInfo(Fixture("mi_dv.avi").c_str(), &info));
        EXPECT_EQ(40u, info.cbSize);
        EXPECT_EQ(720, info.width);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
        for (std::size_t i = 40; i < sizeof info; ++i) ASSERT_EQ(0xAB, bytes[i]) << "byte " << i;
    }
}

TEST(FileMediaInfo, Failures)
{
    testsupport::TempHome home;
    MP_FILE_MEDIA_INFO info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(win::E_FAIL, MPGetFileMediaInfo(nullptr, &info));
    EXPECT_EQ(win::E_FAIL, MPGetFileMediaInfo(u"", &info));
    EXPECT_EQ(win::E_FAIL, MPGetFileMediaInfo(Fixture("mi_dv.avi").c_str(), nullptr));
    Query(win::ToU16String(home.filePath(QStringLiteral("missing.avi"))), win::E_FAIL);
    // Without the library nothing is read.
    EXPECT_EQ(win::E_FAIL, ReadFileMediaInfo(mediainfolib::Entries{}, Fixture("mi_dv.avi").c_str(), &info));
    EXPECT_EQ(0, info.width);
}

}  // namespace
