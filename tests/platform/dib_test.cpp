/*
 * Checks the conversion between QImage and packed DIBs, where a header is followed directly by
 * masks or palette and then the pixel rows. A generated picture is encoded, measured, decoded and
 * compared, once directly and once through the layout that InspectPackedDib returns and
 * BmpFileBytes turns into a .bmp file. Hand-built structs cover palette, bit-field and top-down
 * forms. The last test shortens the buffer or damages the header and expects a refusal.
 */
#include "platform/win/dib.h"
#include "platform/win/dib_image.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

using namespace win;

namespace {

// The colour changes along both x and y, so a flipped, mirrored or shifted result would not
// compare equal to the original.
QImage testPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, (x + y) * 25 % 256));
    return image;
}

}  // namespace

TEST(Dib, RowStrideIsPaddedToFourBytes)
{
    // Rows round up to whole 4-byte units: one 24-bit pixel is 3 bytes and takes 4, five are 15
    // and take 16, nine 1-bit pixels need 2 and take 4.
    EXPECT_EQ(DibRowStride(1, 24), 4u);
    EXPECT_EQ(DibRowStride(5, 24), 16u);
    EXPECT_EQ(DibRowStride(3, 32), 12u);
    EXPECT_EQ(DibRowStride(9, 1), 4u);
    EXPECT_EQ(DibRowStride(3, 4), 4u);
}

TEST(Dib, RoundTripKeepsEveryPixelAndTheRightWayUp)
{
    const QImage picture = testPicture(7, 5);  // odd width: rows carry padding
    for (unsigned bits : {24u, 32u}) {
        const QByteArray dib = ImageToPackedDib(picture, bits);
        ASSERT_EQ(std::size_t(dib.size()), PackedDibSize(7, 5, bits));
        const QImage back = DibToImage(dib.constData(), dib.size()).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(back, picture) << bits;
        // The ".bmp" form of the same DIB decodes to the same picture.
        const auto layout = InspectPackedDib(dib.constData(), dib.size());
        ASSERT_TRUE(layout);
        QImage fromFile;
        ASSERT_TRUE(fromFile.loadFromData(BmpFileBytes(*layout), "BMP"));
        EXPECT_EQ(fromFile.convertToFormat(QImage::Format_RGB32), picture) << bits;
    }
}

TEST(Dib, TopDownPaletteAndBitFieldDibsDecode)
{
    // 2x2, 8-bit palette, top-down.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD table[2];
        std::uint8_t rows[2][4];
    } pal{};
    pal.h.biWidth = 2;
    // A negative height marks top-down rows, so rows[0] is the top of the picture.
    pal.h.biHeight = -2;
    pal.h.biBitCount = 8;
    pal.h.biClrUsed = 2;
    // RGBQUAD holds blue, green, red and a reserved byte in that order. Pixels left at index 0 use
    // the zeroed first entry, black.
    pal.table[1] = {0, 0, 255, 0};  // red
    pal.rows[0][0] = 1;
    const QImage a = DibToImage(&pal, sizeof pal);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(a.pixel(1, 1), qRgb(0, 0, 0));

    // 1x1, 16-bit 5-6-5 bit fields.
    struct {
        BITMAPINFOHEADER h;
        std::uint32_t masks[3];
        std::uint16_t pixel[2];
    } bf{};
    bf.h.biWidth = 1;
    bf.h.biHeight = 1;
    bf.h.biBitCount = 16;
    bf.h.biCompression = BI_BITFIELDS;
    bf.masks[0] = 0xF800;
    bf.masks[1] = 0x07E0;
    bf.masks[2] = 0x001F;
    bf.pixel[0] = 0x07E0;  // full green
    EXPECT_EQ(DibToImage(&bf, sizeof bf).pixel(0, 0), qRgb(0, 255, 0));
}

TEST(Dib, HeadersThatDoNotMatchTheirBufferAreRefused)
{
    QByteArray dib = ImageToPackedDib(testPicture(4, 4), 24);
    EXPECT_TRUE(InspectPackedDib(dib.constData(), dib.size()));
    EXPECT_FALSE(InspectPackedDib(dib.constData(), dib.size() - 1));  // one byte short
    EXPECT_FALSE(InspectPackedDib(dib.constData(), 39));
    EXPECT_FALSE(InspectPackedDib(nullptr, 100));
    struct Mutation {
        const char* what;
        void (*apply)(BITMAPINFOHEADER&);
    } mutations[] = {
        {"huge height", [](BITMAPINFOHEADER& x) { x.biHeight = 0x7FFFFFFF; }},
        {"zero width", [](BITMAPINFOHEADER& x) { x.biWidth = 0; }},
        {"negative width", [](BITMAPINFOHEADER& x) { x.biWidth = -4; }},
        {"odd depth", [](BITMAPINFOHEADER& x) { x.biBitCount = 7; }},
        {"compressed", [](BITMAPINFOHEADER& x) { x.biCompression = 1; }},
        {"header past buffer", [](BITMAPINFOHEADER& x) { x.biSize = 0x10000; }},
        {"palette too long", [](BITMAPINFOHEADER& x) { x.biClrUsed = 1000; }},
    };
    for (const Mutation& m : mutations) {
        // Each mutation starts from a fresh copy; data() detaches it, so dib keeps its valid
        // header for the next round.
        QByteArray copy = dib;
        m.apply(*reinterpret_cast<BITMAPINFOHEADER*>(copy.data()));
        EXPECT_FALSE(InspectPackedDib(copy.constData(), copy.size())) << m.what;
        EXPECT_TRUE(DibToImage(copy.constData(), copy.size()).isNull()) << m.what;
    }

    // Bit-field masks live after a 40-byte header or inside one of 52 bytes or more; a header in
    // between has no place for them.
    for (const DWORD headerSize : {41u, 44u, 51u}) {
        // The twelve extra bytes are room for three 32-bit masks: with a 40-byte header, 40 + 12 +
        // 64 bytes of rows would fill the buffer exactly.
        QByteArray fields = ImageToPackedDib(testPicture(4, 4), 32) + QByteArray(12, '\0');
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(fields.data());
        header->biSize = headerSize;
        header->biCompression = BI_BITFIELDS;
        EXPECT_FALSE(InspectPackedDib(fields.constData(), fields.size())) << headerSize;
    }
}
