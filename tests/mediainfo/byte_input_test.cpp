/*
 * Tests the streams that supply bytes (from memory, through a buffer, from a file) and the reader
 * and integer helpers on top of them. Each test wraps a stream in an MfiReader and checks values,
 * positions and behaviour at the end of the data. Reads advance a shared position, so the
 * statements within a test depend on their order.
 */
#include "mediainfo/buffered_stream.h"
#include "mediainfo/file_stream.h"
#include "mediainfo/memory_stream.h"
#include "mediainfo/mfi_reader.h"
#include "platform/win/utf16.h"
#include "tests/mediainfo/media_bytes.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

using namespace mediatest;

namespace {

std::unique_ptr<std::uint8_t[]> Block(std::size_t n)
{
    auto b = std::make_unique<std::uint8_t[]>(n);
    // Each byte holds its own offset modulo 256, so a value read back shows where it came from.
    std::iota(b.get(), b.get() + n, std::uint8_t(0));
    return b;
}

}  // namespace

TEST(ByteInput, IntegerHelpers)
{
    TestStream s(Bytes{0x01, 0, 0, 0, 0x02, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0x00, 0xAA, 0xBB, 0xCC, 0x33, 0x22, 0x11, 0x00,
                       0x55, 0x44, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x7E}
                     .data);
    MfiReader r(s);
    EXPECT_EQ(ReadLE64(r), 2 * (1ull << 32) + 1);
    EXPECT_EQ(ReadBE24(r), 0xAABBCCu);
    EXPECT_EQ(r.Position(), 11u);
    r.SeekTo(11);
    EXPECT_EQ(ReadBE32(r), 0x00AABBCCu);  // the same value from four bytes
    // The GUID starts at byte 15. Its first three fields are little-endian, so 33 22 11 00 becomes
    // 0x00112233, and the last eight bytes keep their order.
    const MfiGuid g = ReadGuid(r);
    EXPECT_EQ(g.data1, 0x00112233u);
    EXPECT_EQ(g.data2, 0x4455);
    EXPECT_EQ(g.data3, 0x7766);
    EXPECT_EQ(g.data4[7], 0xFF);
    EXPECT_EQ(ReadLE16(r), 0x7E);  // one byte left: the missing one reads as zero
    EXPECT_EQ(ReadByte(r), 0);
    std::uint8_t four[4];
    // The integer helpers give zero at the end of the data, which looks like a real zero;
    // ReadExact4 reports the shortage.
    EXPECT_FALSE(ReadExact4(r, four));
}

TEST(ByteInput, ReaderCopiesThePathAndTracksPositions)
{
    TestStream unnamed(Bytes().zeros(100).data);
    EXPECT_EQ(MfiReader(unnamed).Path(), u"");
    TestStream named(Bytes().zeros(100).data);
    named.setPath(u"/media/a.avi");
    MfiReader r(named);
    EXPECT_EQ(r.Path(), u"/media/a.avi");
    // Origin 2 counts from the end: 100 - 10 = 90.
    EXPECT_TRUE(r.Seek(-10, 2));
    EXPECT_EQ(r.Position(), 90u);
    EXPECT_TRUE(Skip(r, -30));
    EXPECT_EQ(r.Position(), 60u);
}

TEST(ByteInput, MemoryStreamStaysInsideItsBlock)
{
    MfiMemoryStream m(Block(100), 100);
    MfiReader r(m);
    // The end itself is no valid position here; the last byte is the furthest a seek may go.
    EXPECT_FALSE(r.SeekTo(100));
    EXPECT_TRUE(r.SeekTo(99));
    std::uint8_t b[4] = {};
    std::uint32_t got = 0;
    // A short read succeeds and tells the count through `got`. Only a read that finds nothing
    // returns false.
    EXPECT_TRUE(r.Read(b, 4, &got));
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(b[0], 99);
    EXPECT_FALSE(r.Read(b, 4, &got));
    EXPECT_FALSE(r.Seek(-1, 0));
    EXPECT_TRUE(r.Seek(-100, 2));
    EXPECT_EQ(ReadByte(r), 0);
}

TEST(ByteInput, BufferedStreamServesFromItsBufferAndRefills)
{
    MfiMemoryStream source(Block(1000), 1000);
    MfiBufferedStream buffered(source, 64);
    MfiReader r(buffered);
    std::uint8_t b[100];
    std::uint32_t got = 0;
    ASSERT_TRUE(r.Read(b, 100, &got));  // two refills
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(b[99], 99);
    EXPECT_TRUE(r.SeekTo(70));  // inside the buffered bytes 64..127
    EXPECT_EQ(ReadByte(r), 70);
    EXPECT_TRUE(r.SeekTo(500));  // outside: goes to the source
    // Offset 500 holds 500 - 256 = 244, hence the cast.
    EXPECT_EQ(ReadByte(r), std::uint8_t(500));
    // The read left the position at 501, so this goes back to 499, just before the last seek's
    // target.
    EXPECT_TRUE(Skip(r, -2));
    EXPECT_EQ(ReadByte(r), std::uint8_t(499));
    EXPECT_TRUE(r.SeekTo(990));
    EXPECT_EQ(ReadBytes(r, b, 100), 10u);
}

TEST(ByteInput, FileStreamReadsSeeksAndSizes)
{
    testsupport::TempHome home;
    // The space and the accented letter check that the path survives conversion to UTF-16 and back
    // out of GetPath.
    const QString path = home.filePath(QStringLiteral("clip \u00E9.bin"));
    ASSERT_TRUE(testsupport::WriteFile(path, QByteArray("0123456789")));
    MfiFileStream f;
    EXPECT_FALSE(f.Open(u"/no/such/file.avi"));
    // The same object is opened again after a failure, which must not leave it unusable.
    ASSERT_TRUE(f.Open(win::ToU16String(path).c_str()));
    EXPECT_EQ(f.GetSize(), 10u);
    EXPECT_EQ(std::u16string(f.GetPath()), win::ToU16String(path));
    MfiReader r(f);
    EXPECT_TRUE(r.Seek(-3, 2));
    // The zeroed buffer ends the three bytes read, as the string comparison needs.
    char text[8] = {};
    EXPECT_EQ(ReadBytes(r, text, 8), 3u);
    EXPECT_STREQ(text, "789");
}
