// Still images and snapshots: when the camera is asked for a still, what the picture writer gets
// (maker, orientation, GPS, size, enhancement), who frees which frame, the text overlay and the
// ".bmp" writer.
#include "capture/device_manager.h"
#include "capture/picture_writer.h"
#include "library/import/exif_information.h"
#include "platform/win/dib.h"
#include "platform/win/dib_image.h"
#include "platform/win/utf16.h"
#include "tests/capture/fake_engine_fixture.h"
#include "tests/support/exiftool.h"

#include <QImage>
#include <QTemporaryDir>

#include <cstring>

using namespace shutterbox;
using namespace capturetest;

namespace {

// The picture writer's double: keeps what it was given.
struct Written {
    // Kept for comparing addresses. The frame may be freed once SaveSnapshot returns, so its
    // contents are read from dibBytes instead.
    const unsigned char* dib = nullptr;
    QByteArray dibBytes;
    std::u16string path;
    _EXIF_INFORMATION exif{};
    int width = 0;
    int height = 0;
    int enhance = 0;
};
// Global because the writer is installed as a plain function pointer and can carry no state. SetUp
// empties it before each test.
std::vector<Written> written;

// Records one call and answers 1, which SaveSnapshot passes on as its success.
int WriterDouble(const unsigned char* dib, std::size_t dibBytes, const char16_t* path, const _EXIF_INFORMATION* exif,
                 int width, int height, int enhance)
{
    Written w;
    w.dib = dib;
    // This constructor copies the bytes, so they outlive the frame.
    w.dibBytes = QByteArray(reinterpret_cast<const char*>(dib), static_cast<int>(dibBytes));
    w.path = path;
    // Copies the raw bytes, padding included, because GpsFieldsAreZero later reads a stretch of
    // the structure byte by byte.
    std::memcpy(static_cast<void*>(&w.exif), exif, sizeof(w.exif));
    w.width = width;
    w.height = height;
    w.enhance = enhance;
    written.push_back(w);
    return 1;
}

// A packed DIB with 24 bits per pixel, whose rows are padded to a multiple of four bytes: 3 pixels
// take 9 bytes and fill 12.
QByteArray GreyDib(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return win::ImageToPackedDib(image, 24);
}

// Checks the bytes from GPSLatitudeRef up to, but not including, Orientation. This depends on the
// order of the fields in the structure: one moved out of that stretch would no longer be checked,
// and one placed into it would have to be zero too.
bool GpsFieldsAreZero(const _EXIF_INFORMATION& exif)
{
    const auto* begin = reinterpret_cast<const char*>(&exif) + offsetof(_EXIF_INFORMATION, GPSLatitudeRef);
    const auto* end = reinterpret_cast<const char*>(&exif) + offsetof(_EXIF_INFORMATION, Orientation);
    return std::all_of(begin, end, [](char c) { return c == 0; });
}

}  // namespace

// Opens one camera with three formats and puts the writer double in place of the real picture
// helper. With no device at index 1 or above, the tests use those indexes for calls that must
// fail.
class SnapshotTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        FakeEngineTest::SetUp();
        written.clear();
        // The writer is shared by the whole program, so TearDown has to put the library's own back
        // by passing null.
        capture::SetPictureWriter(&WriterDouble);
        Script().video = {Camera(u"Cam")};
        Script().formats = {{640, 480}, {1024, 768}, {1280, 720}};
        manager = std::make_unique<CDeviceManager>();
        manager->EnumDevices(0);
        EXPECT_EQ(manager->OpenDevice(0, 0, 0), win::S_OK);
        Script().calls.clear();
    }
    void TearDown() override
    {
        // The manager goes first, while the engine double that it talks to is still set up.
        manager.reset();
        capture::SetPictureWriter(nullptr);
        FakeEngineTest::TearDown();
    }
    std::unique_ptr<CDeviceManager> manager;
};

// A preview frame is the photo when the preview streams at the photo size within the preview limit;
// otherwise a still at the photo size is asked for, so that no photo is stretched from another size.
TEST_F(SnapshotTest, AStillAtThePhotoSizeIsAskedForAboveThePreviewLimitOrWhenThePreviewStreamsAtAnother)
{
    CDeviceConfigInfoMgr config;
    // Reads the size out of the last still request, so it is meaningful only after a request has
    // been sent.
    const auto asked = [] {
        const fake::Call call = LastCall(cmd::kRequestStillImage);
        return QSize(int(call.value[0]), int(call.value[1]));
    };
    config.SetPreviewQuality(0, 0);  // 640 x 480, the preview's size
    // False means that no still is on its way and the preview frame can serve as the photo.
    EXPECT_FALSE(manager->RequestStillImage(0));
    EXPECT_EQ(Count(cmd::kRequestStillImage), 0);
    config.SetPreviewQuality(0, 1);  // 1024 x 768 while the preview streams at 640 x 480
    EXPECT_TRUE(manager->RequestStillImage(0));
    EXPECT_EQ(asked(), QSize(1024, 768));
    // The preview now streams at the photo size. 1024 x 768 is exactly at the limit and still
    // counts as within it, so the number of requests stays at 1.
    Script().videoSize = {1024, 768};
    EXPECT_FALSE(manager->RequestStillImage(0));
    EXPECT_EQ(Count(cmd::kRequestStillImage), 1);
    config.SetPreviewQuality(0, 2);  // 1280 x 720, above the limit
    Script().videoSize = {1280, 720};
    // Here the preview already has the photo size, and the limit alone causes the request.
    EXPECT_TRUE(manager->RequestStillImage(0));
    EXPECT_EQ(asked(), QSize(1280, 720));
    // With the limit raised to 1280 the same 1280 x 720 preview frame is enough.
    SetConf("Preview/MaxWidth", 1280);
    EXPECT_FALSE(manager->RequestStillImage(0));
    EXPECT_FALSE(manager->RequestStillImage(1));

    // Static, because a lambda converted to a plain function pointer cannot capture a local
    // variable.
    static int delivered = 0;
    ASSERT_TRUE(manager->SetStillImageCallback(0, [](const std::uint8_t*, std::uint32_t length) {
        delivered = static_cast<int>(length);
        return 0;
    }));
    ASSERT_NE(Script().stillImageCallback, nullptr);
    // Plays the engine's part by calling the registered function directly. The callback looks at
    // the length alone, so no image is needed.
    Script().stillImageCallback(nullptr, 1234);
    EXPECT_EQ(delivered, 1234);
}

TEST_F(SnapshotTest, ACallersFrameIsWrittenWithMakerOrientationAndSizeAndStaysTheCallers)
{
    // Position is switched off while the engine is set to answer successfully, so the empty GPS
    // fields and the count of 0 calls come from the setting and not from a failed request.
    SetConf("Support/GPS", 0);
    Script().gpsResult = 0;
    const std::int32_t enhance = 0;
    CDeviceConfigInfoMgr().SetAutoEnhance(&enhance);
    // Format 2 is 1280 x 720. That size reaches the writer although the frame is just 8 x 6:
    // scaling is the writer's work, not that of SaveSnapshot.
    CDeviceConfigInfoMgr().SetPreviewQuality(0, 2);
    QByteArray dib = GreyDib(8, 6);
    const QByteArray before = dib;

    EXPECT_EQ(manager->SaveSnapshot(0, dib.constData(), static_cast<std::size_t>(dib.size()), u"/pictures/a.jpg"), 1);
    ASSERT_EQ(written.size(), 1u);
    const Written& w = written[0];
    // The same address shows that the caller's frame is handed on without a copy.
    EXPECT_EQ(w.dib, reinterpret_cast<const unsigned char*>(dib.constData()));
    EXPECT_EQ(w.dibBytes, dib);
    EXPECT_EQ(w.path, u"/pictures/a.jpg");
    EXPECT_EQ(std::u16string(w.exif.Make), u"QZ");
    EXPECT_EQ(w.exif.Orientation, 1);
    EXPECT_TRUE(GpsFieldsAreZero(w.exif));
    EXPECT_EQ(Script().gpsCalls, 0);
    EXPECT_EQ((std::array{w.width, w.height, w.enhance}), (std::array{1280, 720, 0}));
    EXPECT_EQ(dib, before);
    EXPECT_EQ(Count(cmd::kGrabFrame), 0);
}

TEST_F(SnapshotTest, WithoutAFrameTheCurrentOneIsGrabbedTaggedAndFreed)
{
    const QByteArray frame = GreyDib(4, 4);
    // Passing null and 0 to SaveSnapshot makes it grab this frame from the engine.
    Script().frame.assign(frame.begin(), frame.end());
    Script().gpsResult = 0;

    EXPECT_EQ(manager->SaveSnapshot(0, nullptr, 0, u"/pictures/b.bmp"), 1);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].dibBytes, frame);
    // The test sets neither enhancement nor GPS support, so this and the position below show that
    // both are on by default.
    EXPECT_EQ(written[0].enhance, 1);
    EXPECT_EQ(written[0].exif.GPSLatitudeRef[0], u'N');
    // The third fraction of the latitude holds the seconds; degrees and minutes come before it.
    EXPECT_EQ(written[0].exif.GPSLatitude[2].numerator, 15);
    EXPECT_EQ(Script().gpsCalls, 1);

    // No GPS fix: the picture is written without a position.
    Script().gpsResult = -1;
    EXPECT_EQ(manager->SaveSnapshot(0, nullptr, 0, u"/pictures/c.jpg"), 1);
    EXPECT_TRUE(GpsFieldsAreZero(written.back().exif));

    // A frame that is no packed DIB of its length, no frame at all, no device: nothing.
    Script().frame.resize(60);
    // A 4 x 4 picture with 24 bits needs 48 bytes of rows after a 40-byte header, so 60 bytes
    // cannot hold it and the frame is refused before the writer is called.
    EXPECT_EQ(manager->SaveSnapshot(0, nullptr, 0, u"/pictures/d.jpg"), 0);
    Script().frame.clear();
    EXPECT_EQ(manager->SaveSnapshot(0, nullptr, 0, u"/pictures/e.jpg"), 0);
    EXPECT_EQ(manager->SaveSnapshot(3, nullptr, 0, u"/pictures/f.jpg"), 0);
    // Still the two pictures from before: none of the three failed calls reached the writer.
    EXPECT_EQ(written.size(), 2u);

    _EXIF_INFORMATION exif;
    EXPECT_FALSE(manager->FillGpsInfo(nullptr));
    EXPECT_FALSE(manager->FillGpsInfo(&exif));
    // A positive answer counts as a position too; of the values tried here, just -1 fails.
    Script().gpsResult = 3;
    EXPECT_TRUE(manager->FillGpsInfo(&exif));
}

TEST_F(SnapshotTest, TheLibrarysPictureHelperWritesThePhotoWithItsExif)
{
    // Takes the double out again, so the file is really written and can be read back.
    capture::SetPictureWriter(nullptr);
    const QByteArray frame = GreyDib(64, 48);
    Script().frame.assign(frame.begin(), frame.end());
    Script().gpsResult = 0;
    CDeviceConfigInfoMgr().SetPreviewQuality(0, 0);  // 640 x 480
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");

    ASSERT_EQ(manager->SaveSnapshot(0, nullptr, 0, win::ToU16String(path).c_str()), 1);
    // The 64 x 48 frame is enlarged to the size of the chosen format.
    EXPECT_EQ(QImage(path).size(), QSize(640, 480));
    const QJsonObject exif = testsupport::ExifTool(path);
    EXPECT_EQ(exif.value("IFD0:Make").toString(), "QZ");
    EXPECT_EQ(exif.value("IFD0:Orientation").toInt(), 1);
    EXPECT_EQ(exif.value("GPS:GPSLatitudeRef").toString(), "N");
    // 52 degrees, 30 minutes and 15 seconds are 52 + 0.5 + 0.0041667, about 52.5041667.
    EXPECT_NEAR(exif.value("GPS:GPSLatitude").toDouble(), 52 + 30 / 60.0 + 15 / 3600.0, 1e-6);
    EXPECT_EQ(exif.value("GPS:GPSLongitudeRef").toString(), "E");

    // GPS switched off by the program settings: no position.
    SetConf("Support/GPS", 0);
    const QString withoutPosition = dir.filePath("without-position.jpg");
    ASSERT_EQ(manager->SaveSnapshot(0, nullptr, 0, win::ToU16String(withoutPosition).c_str()), 1);
    const QJsonObject plain = testsupport::ExifTool(withoutPosition);
    // Leaving out the position must not drop the rest of the EXIF data.
    EXPECT_EQ(plain.value("IFD0:Make").toString(), "QZ");
    EXPECT_FALSE(plain.contains("GPS:GPSLatitude"));
}

TEST_F(SnapshotTest, GrabbedFramesComeWithTheirLength)
{
    const QByteArray frame = GreyDib(3, 3);
    Script().frame.assign(frame.begin(), frame.end());
    void* dib = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(manager->GrabFrame(0, &dib, &length));
    EXPECT_EQ(length, static_cast<std::uint32_t>(frame.size()));
    EXPECT_EQ(QByteArray(static_cast<const char*>(dib), frame.size()), frame);
    // The caller owns a grabbed frame and must release it with std::free, not with delete.
    std::free(dib);
    // The length is optional and left out here; the call fails because nothing is open at index 1.
    EXPECT_FALSE(manager->GrabFrame(1, &dib));
}

TEST_F(SnapshotTest, TheTextOverlayIsABitmapFourThirdsAsWideAsHigh)
{
    ASSERT_TRUE(manager->SetTextOverlay(0, 1, u"REC"));
    // The engine gets a bitmap and not the text, so the recorded header is what tells about the
    // picture.
    const fake::Call on = LastCall(cmd::kSetTextOverlay);
    EXPECT_EQ(on.value[0], 1);
    ASSERT_EQ(on.overlayHeader.size(), 40u);
    win::BITMAPINFOHEADER header;
    std::memcpy(&header, on.overlayHeader.data(), sizeof(header));
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_GT(header.biHeight, 100);
    // Worked out in whole numbers with the multiplication first, so the width is rounded down just
    // once.
    EXPECT_EQ(header.biWidth, header.biHeight * 4 / 3);

    const QByteArray bitmap = CDeviceManager::CreateTextBitmap("REC");
    const QImage text = win::DibToImage(bitmap.constData(), static_cast<std::size_t>(bitmap.size()));
    ASSERT_FALSE(text.isNull());
    EXPECT_EQ(text.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_TRUE(std::any_of(text.constBits(), text.constBits() + text.sizeInBytes(), [](uchar c) { return c == 0xFF; }));

    // Switching the overlay off needs no text, so null is allowed with 0.
    ASSERT_TRUE(manager->SetTextOverlay(0, 0, nullptr));
    EXPECT_EQ(LastCall(cmd::kSetTextOverlay).value, (std::array<std::int64_t, 3>{0, 0, 0}));
    Script().results = {{cmd::kSetTextOverlay, -1}};
    EXPECT_FALSE(manager->SetTextOverlay(0, 0, nullptr));
    Script().results = {{cmd::kSetTextOverlay, 1}};
    EXPECT_TRUE(manager->SetTextOverlay(0, 0, nullptr)) << "only a negative answer fails";
}

// Each case builds a packed DIB by hand, writes it and compares the file piece by piece: a 14-byte
// file header, the 40-byte info header, the table, then the rows.
TEST(WriteBmpFile, WritesTheHeadersTableAndRowsOfEachFormat)
{
    QTemporaryDir dir;
    struct Case {
        const char* format;
        int bitCount;
        int height;
        win::DWORD compression;
        std::size_t tableEntries;
        std::size_t imageBytes;
    };
    // The table counts entries of four bytes: a full palette has 256 or 16, bit fields have three
    // masks. Image bytes are the padded row times the height without its sign, so 4 pixels of 24
    // bits give 12 x 3 = 36 for both 3 and -3.
    const Case cases[] = {
        {"24-bit bottom-up", 24, 3, win::BI_RGB, 0, 12 * 3},
        {"24-bit top-down", 24, -3, win::BI_RGB, 0, 12 * 3},
        {"8-bit palette", 8, 2, win::BI_RGB, 256, 4 * 2},
        {"16-bit bit fields", 16, 2, win::BI_BITFIELDS, 3, 8 * 2},
        {"32-bit bit fields", 32, 2, win::BI_BITFIELDS, 3, 16 * 2},
        {"4-bit run lengths", 4, 2, 2, 16, 10},
    };
    for (const Case& c : cases) {
        const std::size_t table = 4 * c.tableEntries;
        QByteArray dib(40 + static_cast<int>(table + c.imageBytes), '\0');
        win::BITMAPINFOHEADER header;
        header.biWidth = 4;
        header.biHeight = c.height;
        header.biBitCount = static_cast<win::WORD>(c.bitCount);
        header.biCompression = c.compression;
        // Uncompressed and bit field images may leave the size at 0, since it follows from width,
        // height and depth. Run lengths vary with the contents, so there the header has to state
        // it.
        header.biSizeImage = c.compression == 2 ? static_cast<win::DWORD>(c.imageBytes) : 0;
        std::memcpy(dib.data(), &header, sizeof(header));
        // Running values after the header make a shifted or missing stretch visible in the
        // comparison.
        for (int i = 40; i < dib.size(); ++i) dib[i] = static_cast<char>(i);
        const QByteArray original = dib;
        // The depth times ten plus one for a top-down picture keeps the two 24-bit files apart:
        // 240.bmp and 241.bmp.
        const QString path = dir.filePath(QString("%1.bmp").arg(c.bitCount * 10 + (c.height < 0)));

        ASSERT_EQ(CDeviceManager::WriteBmpFile(reinterpret_cast<const win::BITMAPINFOHEADER*>(dib.constData()),
                                               win::ToU16String(path).c_str()),
                  1)
            << c.format;
        EXPECT_EQ(dib, original) << c.format << ": the caller's header is left alone";
        const QByteArray file = testsupport::ReadFile(path);
        ASSERT_EQ(file.size(), 14 + dib.size()) << c.format;
        win::BITMAPFILEHEADER fileHeader;
        std::memcpy(&fileHeader, file.constData(), sizeof(fileHeader));
        // Copies of the packed header's fields, which are not aligned.
        const win::WORD type = fileHeader.bfType;
        const win::DWORD size = fileHeader.bfSize;
        const win::DWORD pixelOffset = fileHeader.bfOffBits;
        // The letters "BM", stored with the low byte first.
        EXPECT_EQ(type, 0x4D42);
        EXPECT_EQ(size, static_cast<win::DWORD>(file.size())) << c.format;
        // The rows start after the table: 14 + 40 + 1024 = 1078 with a palette of 256, and 66 with
        // three masks.
        EXPECT_EQ(pixelOffset, 14 + 40 + table) << c.format;
        win::BITMAPINFOHEADER written;
        std::memcpy(&written, file.constData() + 14, sizeof(written));
        // The file states the real image size even where the caller's header had 0.
        EXPECT_EQ(written.biSizeImage, c.imageBytes) << c.format;
        EXPECT_EQ(file.mid(54), dib.mid(40)) << c.format;
    }
    // A bottom-up 24-bit file reads back as the picture.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QByteArray dib = win::ImageToPackedDib(image, 24);
    const QString path = dir.filePath("picture.bmp");
    ASSERT_EQ(CDeviceManager::WriteBmpFile(reinterpret_cast<const win::BITMAPINFOHEADER*>(dib.constData()),
                                           win::ToU16String(path).c_str()),
              1);
    EXPECT_EQ(QImage(path).pixelColor(4, 2), QColor(10, 200, 30));

    win::BITMAPINFOHEADER odd;
    // Any header that is not of the expected size is refused before anything is written.
    odd.biSize = 12;
    EXPECT_EQ(CDeviceManager::WriteBmpFile(&odd, u"/tmp/never.bmp"), 0);
    EXPECT_EQ(CDeviceManager::WriteBmpFile(nullptr, u"/tmp/never.bmp"), 0);
    EXPECT_EQ(CDeviceManager::WriteBmpFile(reinterpret_cast<const win::BITMAPINFOHEADER*>(dib.constData()),
                                           u"/no/such/folder/x.bmp"),
              0);
}
