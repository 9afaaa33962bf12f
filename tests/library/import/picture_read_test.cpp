/*
 * Reads pictures through the helper and compares the bitmap bytes it returns with the expected
 * pixels, for turned pictures those that Qt gives. The bytes go through checkedBmp, which tests
 * both BMP headers before the pixels are compared. Making bitmap bytes from a picture object
 * leaves its layer 1 upside down, so the order of calls on one picture matters, and the layer test
 * flips it back before it looks at the canvas again. Bad input shows as empty bytes, zero sizes,
 * null or a result of 0.
 */
#include "library/import/qorlib_helper.h"
#include "tests/library/import/import_test_util.h"
#include "tests/support/temp_home.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <cstring>

using namespace Canvora;
using importtest::Path;
using importtest::Pattern;
using importtest::Rgb;

namespace {

class PictureReadTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    QorlibHelper helper;
};

// Checks the BMP headers of the helper's bytes and gives the picture.
QImage checkedBmp(const QByteArray& bytes, bool rowsBottomUp = true)
{
    // Fewer than the 14 + 40 header bytes give a null image, so the caller's comparison fails
    // instead of the copies below reading past the end.
    if (bytes.size() < 54) return {};
    win::BITMAPFILEHEADER file;
    win::BITMAPINFOHEADER info;
    std::memcpy(&file, bytes.constData(), sizeof file);
    std::memcpy(&info, bytes.constData() + 14, sizeof info);
    // Rows are padded to 4 bytes: a width of 6 needs 18 bytes and takes 20, so 6 x 4 pixels make
    // 54 + 4 * 20 = 134 bytes.
    const std::size_t stride = win::DibRowStride(info.biWidth, 24);
    const std::uint32_t fileSize = file.bfSize, pixelOffset = file.bfOffBits;  // packed fields
    EXPECT_EQ(fileSize, std::uint32_t(bytes.size()));
    EXPECT_EQ(pixelOffset, 54u);
    EXPECT_EQ(std::size_t(bytes.size()), 54 + stride * std::size_t(info.biHeight));
    EXPECT_EQ(info.biBitCount, 24);
    const QImage image = QImage::fromData(bytes, "BMP");
    // With rowsBottomUp false the bytes hold the top row first under a header with a positive
    // height, so Qt decodes them upside down and the mirroring puts that right.
    return rowsBottomUp ? Rgb(image) : Rgb(image).mirrored(false, true);
}

QImage turned(const QImage& image, int clockwise)
{
    return image.transformed(QTransform().rotate(clockwise));
}

}  // namespace

TEST_F(PictureReadTest, ThumbnailsAreReducedAndTurnedUpright)
{
    // Red grows to the right, green downwards.
    QImage image(400, 300, QImage::Format_RGB888);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) image.setPixel(x, y, qRgb(x * 255 / 399, y * 255 / 299, 0));
    ASSERT_TRUE(image.save(path("six.jpg"), "JPEG", 95));
    // The # makes exiftool take 6 as the raw number, the orientation that calls for a quarter turn
    // clockwise.
    ASSERT_EQ(QProcess::execute("exiftool", {"-q", "-overwrite_original", "-Orientation#=6", path("six.jpg")}), 0);
    int width = 0, height = 0;
    const QImage thumb = checkedBmp(helper.GetThumbnailUseQorLib(Path(path("six.jpg")), 128, 128, &width, &height, true, 0));
    EXPECT_EQ(thumb.size(), QSize(96, 128));  // portrait: a quarter turn clockwise
    EXPECT_EQ(QSize(width, height), QSize(96, 128));
    // The top left of the turned picture is the original's bottom left, its top right the top left.
    EXPECT_NEAR(qRed(thumb.pixel(0, 0)), 0, 12);
    // The original's bottom left has x = 0 and y = 299, hence red 0 and green 255; the tolerance
    // covers scaling and JPEG loss.
    EXPECT_NEAR(qGreen(thumb.pixel(0, 0)), 255, 12);
    EXPECT_NEAR(qGreen(thumb.pixel(95, 0)), 0, 12);
    EXPECT_NEAR(qRed(thumb.pixel(95, 127)), 255, 12);

    const QImage plain = checkedBmp(helper.GetThumbnailUseQorLib(Path(path("six.jpg")), 128, 128, &width, &height, false, 0));
    EXPECT_EQ(plain.size(), QSize(128, 96));
    // The sentinel shows that a failed read leaves the width alone.
    width = -1;
    EXPECT_TRUE(helper.GetThumbnailUseQorLib(Path(path("none.jpg")), 128, 128, &width, &height, true, 0).isEmpty());
    EXPECT_EQ(width, -1);
}

TEST_F(PictureReadTest, ExtraAnglesTurnClockwise)
{
    const QImage image = Pattern(6, 4);
    ASSERT_TRUE(image.save(path("p.png")));
    struct Case {
        int angle;
        int clockwise;
    };
    // Angles are taken modulo a full turn: 450 - 360 and -270 + 360 both come to 90.
    for (const Case c : {Case{0, 0}, Case{90, 90}, Case{-90, -90}, Case{450, 90}, Case{180, 180}, Case{-270, 90}}) {
        SCOPED_TRACE(c.angle);
        QorRef<QorPicture> picture(helper.ReadPicture(Path(path("p.png")), true, c.angle));
        ASSERT_TRUE(picture);
        const QImage expected = turned(image, c.clockwise);
        EXPECT_EQ(QSize(picture->Width(), picture->Height()), expected.size());
        EXPECT_EQ(checkedBmp(helper.QorPicture2Bitmap(picture.get(), nullptr, nullptr)), expected);
        EXPECT_EQ(checkedBmp(helper.GetPictureNotFlipLayer(Path(path("p.png")), true, c.angle), false), expected);
    }
}

TEST_F(PictureReadTest, RotateAndFlipPictures)
{
    const QImage image = Pattern(6, 4);
    QorRef<QorPicture> picture(helper.CreateQorPicture(6, 4));
    QorRef<QorLayer> layer(QorLayer::Create());
    layer->SetPixels(image);
    picture->PutLayer(layer.get(), 1);
    QorRef<QorLayer> paint(QorLayer::Create());
    // These pixels are never filled, so the layer is hidden and only its size is checked later.
    paint->SetPixels(QImage(6, 4, QImage::Format_RGB888));
    paint->SetName(QStringLiteral("MyPaintBrushLayer"));
    paint->SetAttribute(LayerAttribute::Visible, 0);
    picture->PutLayer(paint.get(), 2);

    ASSERT_EQ(helper.RotatePicture(picture.get(), 0), 1);  // a full turn
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(6, 4));
    EXPECT_EQ(Rgb(picture->Layer(1)->Pixels()), Rgb(image));
    EXPECT_EQ(picture->CurrentLayer(), 2);
    // The sense is opposite to ReadPicture, where -270 ends as 90 clockwise; a mix-up would leave
    // the size right and only the pixels wrong.
    ASSERT_EQ(helper.RotatePicture(picture.get(), -270), 1);  // 90 counter-clockwise
    EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(4, 6));
    EXPECT_EQ(Rgb(picture->Layer(1)->Pixels()), Rgb(turned(image, -90)));
    EXPECT_EQ(picture->Layer(2)->Pixels().size(), QSize(4, 6));

    // Bitmap bytes show the canvas the right way up and leave layer 1 upside down.
    const QImage before = picture->Composite();
    EXPECT_EQ(checkedBmp(helper.QorPicture2Bitmap(picture.get(), nullptr, nullptr)), Rgb(before));
    EXPECT_EQ(Rgb(picture->Layer(1)->Pixels()), Rgb(before.mirrored(false, true)));
    // Flipping turns layer 1 back, so the composite equals the one taken before the bitmap was
    // made.
    helper.FlipQorPicture(picture.get());
    EXPECT_EQ(Rgb(picture->Composite()), Rgb(before));
    EXPECT_EQ(helper.RotatePicture(nullptr, 90), 0);
}

TEST_F(PictureReadTest, SizesFromTheHeader)
{
    ASSERT_TRUE(Pattern(123, 45).save(path("s.jpg"), "JPEG"));
    ASSERT_TRUE(testsupport::WriteFile(path("no.jpg"), "not a picture"));
    const win::SIZE size = helper.GetPictureSize(Path(path("s.jpg")));
    EXPECT_EQ(size.cx, 123);
    EXPECT_EQ(size.cy, 45);
    for (const QString& p : {path("no.jpg"), path("missing.jpg"), QString()}) {
        const win::SIZE none = helper.GetPictureSize(Path(p));
        EXPECT_EQ(none.cx, 0);
        EXPECT_EQ(none.cy, 0);
    }
    EXPECT_TRUE(helper.GetPicture(Path(path("no.jpg"))).isEmpty());
    EXPECT_EQ(helper.ReadQorPictureThumbnail(nullptr, 10, 10), nullptr);
}
