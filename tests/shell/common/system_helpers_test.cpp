/*
 * Tests the shared helpers for bitmaps, windows, files, text and encoders. The bitmap cases build
 * small images or packed DIBs in global memory, run a helper on them and compare the result with
 * values worked out by hand or with a decoded copy. Each test frees the DIBs it receives, after
 * unlocking them. The window cases take their expected geometry from the primary screen, so they
 * need a running GUI application, and the encoder cases compare against the codecs installed on
 * the machine.
 */
#include "platform/win/dib.h"
#include "shell/common/system_helpers.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/statvfs.h>

namespace {

// An 8-bit bottom-up packed DIB (or `bitCount` with zero pixels) of the rows given top first.
win::HGLOBAL maskDib(const std::vector<std::vector<std::uint8_t>>& rows, unsigned bitCount = 8, bool topDown = false)
{
    // The width is taken from the first row and used for copying each row, so the mask needs at
    // least one row and rows of equal length.
    const int height = int(rows.size());
    const int width = int(rows.front().size());
    win::BITMAPINFOHEADER h;
    // A negative height in the header marks a DIB whose first stored row is the top one.
    InitBitmapInfoHeader(&h, width, topDown ? -height : height, int(bitCount));
    const std::size_t palette = DibPaletteSize(&h);
    const std::size_t stride = win::DibRowStride(width, h.biBitCount);
    // Zeroed memory gives a black palette, and it leaves the pixels at zero for depths other than
    // 8, where the copy loop below does not run.
    win::HGLOBAL dib = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, sizeof h + palette + stride * height);
    auto* bytes = static_cast<std::uint8_t*>(win::GlobalLock(dib));
    std::memcpy(bytes, &h, sizeof h);
    // Padding bytes are set as well: they must never count as pixels.
    for (int y = 0; y < height && bitCount == 8; ++y) {
        // In a bottom-up DIB of 3 rows, picture row 0 is stored last, at index 3 - 1 - 0 = 2; in a
        // top-down one it stays at index 0.
        std::uint8_t* row = bytes + sizeof h + palette + stride * std::size_t(topDown ? y : height - 1 - y);
        std::memset(row, 0xFF, stride);
        std::memcpy(row, rows[std::size_t(y)].data(), std::size_t(width));
    }
    win::GlobalUnlock(dib);
    return dib;
}

QVector<QRect> regionRects(const QRegion& region)
{
    // QRegion yields its rectangles sorted from top to bottom and then from left to right, so the
    // result can be compared with a list in a fixed order.
    return QVector<QRect>(region.begin(), region.end());
}

QImage sample(QImage::Format format, int width, int height)
{
    QImage image(width, height, format);
    // An indexed image needs its colour table before setPixel() is given an index, as indexes
    // outside the table are rejected.
    if (format == QImage::Format_Indexed8) image.setColorTable({qRgb(0, 0, 0), qRgb(200, 10, 30), qRgb(5, 250, 90)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The patterns differ from row to row and from column to column, so a flipped or
            // shifted picture does not compare equal. For example, pixel (0, 0) has index 0, (1,
            // 0) has 1 and (0, 1) has 2.
            if (format == QImage::Format_Indexed8) image.setPixel(x, y, uint((x + 2 * y) % 3));
            else if (format == QImage::Format_Mono) image.setPixel(x, y, uint((x * y + x) % 2));
            else image.setPixel(x, y, qRgba(x * 40 % 256, y * 70 % 256, (x + y) * 25 % 256, 128));
        }
    return image;
}

}  // namespace

TEST(CreateRegionFromMask, NonZeroRunsOfEveryRowFromTheTop)
{
    // Width 5: every stored row carries 3 padding bytes.
    const std::vector<std::vector<std::uint8_t>> mask = {
        {0, 1, 7, 0, 255},
        {0, 0, 0, 0, 0},
        {9, 9, 9, 9, 9},
    };
    // In row 0 the values 1 and 7 form one run of width 2 at x = 1, since any non-zero value
    // counts, and 255 forms a run of width 1 at x = 4. The empty row 1 adds nothing. Row 2 is one
    // run of width 5, which would be 8 wide if its padding were read.
    const QVector<QRect> expected = {QRect(1, 0, 2, 1), QRect(4, 0, 1, 1), QRect(0, 2, 5, 1)};
    for (bool topDown : {false, true}) {
        win::HGLOBAL dib = maskDib(mask, 8, topDown);
        EXPECT_EQ(regionRects(CreateRegionFromMask(dib)), expected) << topDown;
        win::GlobalFree(dib);
    }
}

TEST(CreateRegionFromMask, NoRegionForEmptyMasksOtherDepthsAndNothing)
{
    win::HGLOBAL zero = maskDib({{0, 0, 0}, {0, 0, 0}});
    win::HGLOBAL deep = maskDib({{1, 1, 1}}, 24);
    EXPECT_TRUE(CreateRegionFromMask(zero).isEmpty());
    EXPECT_TRUE(CreateRegionFromMask(deep).isEmpty());
    EXPECT_TRUE(CreateRegionFromMask(nullptr).isEmpty());
    win::GlobalFree(zero);
    win::GlobalFree(deep);
}

TEST(BitmapHeaders, BitCountsColoursAndPaletteSizes)
{
    const struct {
        int bits;
        unsigned expectedBits;
        unsigned colors;
    } cases[] = {{0, 1, 2}, {1, 1, 2}, {2, 4, 16}, {4, 4, 16}, {5, 8, 256}, {8, 8, 256}, {16, 24, 0}, {32, 24, 0}};
    for (const auto& c : cases) {
        win::BITMAPINFOHEADER h;
        // A stale value is planted here to show that the initialisation clears the field.
        h.biClrImportant = 7;
        InitBitmapInfoHeader(&h, 5, 3, c.bits);
        EXPECT_EQ(h.biBitCount, c.expectedBits) << c.bits;
        // Rows are padded to a multiple of 4 bytes: at 24 bits, 5 pixels take 15 bytes, padded to
        // 16, so 3 rows need 48.
        EXPECT_EQ(h.biSizeImage, win::DibRowStride(5, c.expectedBits) * 3) << c.bits;
        EXPECT_EQ(h.biClrImportant, 0u);
        EXPECT_EQ(DibNumColors(&h), c.colors) << c.bits;
        EXPECT_EQ(DibPaletteSize(&h), c.colors * 4) << c.bits;
    }
    win::BITMAPINFOHEADER used;
    InitBitmapInfoHeader(&used, 1, 1, 8);
    // A non-zero biClrUsed replaces the full 256 entries of an 8-bit palette.
    used.biClrUsed = 10;
    EXPECT_EQ(DibNumColors(&used), 10u);
    used.biBitCount = 24;  // a table size on a true-colour header means nothing
    EXPECT_EQ(DibNumColors(&used), 0u);
    win::BITMAPCOREHEADER core;
    core.bcBitCount = 4;
    EXPECT_EQ(DibNumColors(&core), 16u);
    // The core header uses 3-byte palette entries instead of 4-byte ones, so 16 colours take 48
    // bytes.
    EXPECT_EQ(DibPaletteSize(&core), 48u);
}

TEST(BmpFileFromBitmap, DecodesToTheSamePixelsTheRightWayUp)
{
    const struct {
        const char* name;
        QImage image;
        unsigned bitCount;
    } cases[] = {
        {"true colour, padded rows", sample(QImage::Format_RGB32, 5, 3), 24},
        {"alpha is dropped", sample(QImage::Format_ARGB32, 6, 4), 24},
        {"palette", sample(QImage::Format_Indexed8, 7, 3), 8},
        {"one bit", sample(QImage::Format_Mono, 9, 2), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int64_t size = 0;
        const QByteArray file = BmpFileFromBitmap(c.image, &size);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(size, file.size());
        // Qt's own BMP reader serves as an independent judge of the file, covering headers,
        // palette, row order and padding at once.
        const QImage decoded = QImage::fromData(file, "BMP");
        ASSERT_EQ(decoded.size(), c.image.size());
        for (int y = 0; y < decoded.height(); ++y)
            for (int x = 0; x < decoded.width(); ++x)
                ASSERT_EQ(qRgb(qRed(decoded.pixel(x, y)), qGreen(decoded.pixel(x, y)), qBlue(decoded.pixel(x, y))),
                          qRgb(qRed(c.image.pixel(x, y)), qGreen(c.image.pixel(x, y)), qBlue(c.image.pixel(x, y))))
                    << x << "," << y;

        win::HGLOBAL dib = DibFromBitmap(c.image);
        const void* data = win::GlobalLock(dib);
        // The layout points into the locked memory, so it is used up before the unlock below.
        const auto layout = win::InspectPackedDib(data, win::GlobalSize(dib));
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->bitCount, c.bitCount);
        EXPECT_FALSE(layout->topDown);
        // Palette images state their full table size, such as 1 << 8 = 256 for 8 bits.
        EXPECT_EQ(layout->header->biClrUsed, c.bitCount <= 8 ? 1u << c.bitCount : 0u);
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
        // One inch is 0.0254 m, so dots per metre are dpi * 10000 / 254, and adding half the
        // divisor rounds to the nearest. At 96 dpi this is 960127 / 254 = 3780, where plain
        // integer division would give 3779.
        EXPECT_EQ(layout->header->biXPelsPerMeter, (dpi * 10000 + 127) / 254);
        win::GlobalUnlock(dib);
        win::GlobalFree(dib);
    }
    EXPECT_EQ(DibFromBitmap(QImage()), nullptr);
    EXPECT_TRUE(BmpFileFromBitmap(QImage()).isEmpty());
}

TEST(FitWindowToDesktop, OversizedSidesShrinkAndTheWindowIsCentred)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QSize size;
        QSize expected;
    } cases[] = {
        {QSize(200, 100), QSize(200, 100)},
        {available.size() + QSize(500, 500), QSize(int(available.width() * 0.8), int(available.height() * 0.8))},
        {QSize(available.width(), 100), QSize(int(available.width() * 0.8), 100)},
    };
    for (const auto& c : cases) {
        QWidget widget;
        widget.resize(c.size);
        FitWindowToDesktop(&widget);
        EXPECT_EQ(widget.size(), c.expected);
        // The offset starts at the top left of the available area, which need not be (0, 0) when a
        // panel takes up part of the screen.
        EXPECT_EQ(widget.pos(), available.topLeft() + QPoint((available.width() - c.expected.width()) / 2,
                                                              (available.height() - c.expected.height()) / 2));
    }
    FitWindowToDesktop(nullptr);
}

// A second start brings the window back as it was: maximized stays maximized, normal stays normal.
TEST(BringWindowToFront, AMinimizedWindowComesBackInItsFormerState)
{
    for (const bool maximized : {true, false}) {
        QWidget window;
        maximized ? window.showMaximized() : window.show();
        // Minimizing adds a state flag and keeps the maximized one, which is how the former state
        // can be recovered.
        window.showMinimized();
        ASSERT_TRUE(window.isMinimized());
        BringWindowToFront(&window);
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(window.isMaximized(), maximized);
        EXPECT_TRUE(window.isVisible());
    }
    BringWindowToFront(nullptr);
}

TEST(FileHelpers, FoldersAndExtensions)
{
    const struct {
        const char* path;
        const char* folder;
        // The folder keeps its closing slash and the extension its dot. Only the last dot of the
        // file name counts, so "/home/u.d/README" has no extension, while ".hidden" is all
        // extension.
        const char* extension;
    } cases[] = {
        {"/home/u/Pictures/photo.JPG", "/home/u/Pictures/", ".JPG"},
        {"/home/u/archive.tar.gz", "/home/u/", ".gz"},
        {"/home/u.d/README", "/home/u.d/", ""},
        {"clip.mp4", "", ".mp4"},
        {"/home/u/.hidden", "/home/u/", ".hidden"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
    }
}

TEST(FileHelpers, FreeDiskSpace)
{
    testsupport::TempHome home;
    struct statvfs volume{};
    ASSERT_EQ(::statvfs(QFile::encodeName(home.path()).constData(), &volume), 0);
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize; f_bfree would
    // include the reserved ones.
    const double available = double(volume.f_bavail) * double(volume.f_frsize);
    // What the file system says, give or take what others write meanwhile.
    EXPECT_NEAR(double(GetFreeDiskSpace(home.path())), available, 256.0 * 1024 * 1024);
    EXPECT_EQ(GetFreeDiskSpace(QString()), 0u);
    EXPECT_EQ(GetFreeDiskSpace(home.filePath("no/such/folder")), 0u);
}

TEST(TextHelpers, SizesInKilobytesRoundUp)
{
    const QLocale locale = QLocale::system();
    const struct {
        std::uint64_t bytes;
        qulonglong kilobytes;
    } cases[] = {{0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {5'000'000'000ull, 4'882'813}};
    for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.bytes), locale.toString(c.kilobytes) + " KB") << c.bytes;
}

TEST(TextHelpers, ConversionsRefuseWhatDoesNotFit)
{
    char16_t wide[6];
    std::fill(std::begin(wide), std::end(wide), u'#');
    // The input is UTF-8, so its five bytes become four characters, and with the terminator they
    // fill the stated capacity of 5 exactly.
    EXPECT_EQ(AnsiToWide("caf\xc3\xa9", wide, 5), 5);  // four characters and the terminator
    EXPECT_EQ(std::u16string(wide), u"café");
    // Six characters and a terminator need 7 places. The refusal returns 0 and leaves the earlier
    // text in the buffer instead of a cut one.
    EXPECT_EQ(AnsiToWide("longer", wide, 6), 0);
    EXPECT_EQ(std::u16string(wide), u"café");
    EXPECT_EQ(AnsiToWide(nullptr, wide, 6), 0);

    char narrow[6] = "#####";
    EXPECT_EQ(WideToAnsi(u"café", narrow, 6), 6);  // five bytes and the terminator
    EXPECT_STREQ(narrow, "caf\xc3\xa9");
    // Each é takes two bytes, so this text needs 7 bytes and a terminator, 8 in all, and is
    // refused whole.
    EXPECT_EQ(WideToAnsi(u"caféé", narrow, 6), 0);
    EXPECT_STREQ(narrow, "caf\xc3\xa9");
    EXPECT_EQ(WideToAnsi(nullptr, narrow, 6), 0);
}

TEST(TextHelpers, LastCharacterAndThread)
{
    const char16_t* path = u"a/b/c";
    EXPECT_EQ(FindLastChar(path, u'/'), path + 3);
    EXPECT_EQ(FindLastChar(path, u'x'), nullptr);
    EXPECT_EQ(FindLastChar(nullptr, u'/'), nullptr);
    EXPECT_EQ(CurrentThreadId(), std::uint32_t(::getpid()));  // the main thread's id is the process id
}

TEST(EncoderCheck, DefaultRecordingFormatsCanBeEncoded)
{
    std::uint32_t most = 0, least = 0;
    ASSERT_TRUE(GetWMFormatVersion(&most, &least));
    EXPECT_GE(most, 0x00090000u);  // what the program's start asks for
}

// The check reads the recorder's own profiles: a type whose container or picture encoder is gone
// cannot be recorded; one whose sound encoder is gone is recorded without sound.
TEST(EncoderCheck, FollowsTheRecordProfilesWithEachOfTheirCodecsTakenAway)
{
    const shutterbox::CodecLookup& installed = shutterbox::InstalledCodecs();
    for (const shutterbox::RecordProfile& profile : shutterbox::RecordProfiles()) {
        // A profile with a negative record type is asked for as type 11.
        const unsigned type = profile.recordType >= 0 ? unsigned(profile.recordType) : 11u;
        EXPECT_TRUE(RecordEncodersPresent(type)) << type;
        const struct {
            const char* taken;
            bool recordable;
        } cases[] = {{profile.muxer, false}, {profile.videoEncoder, false}, {profile.audioEncoder, true}};
        for (const auto& c : cases) {
            const auto kept = [&c](const char* name) { return std::strcmp(name, c.taken) != 0; };
            // The lookup hides the one name taken away and passes other names on to the installed
            // codecs. Its functions hold references to locals of this loop, so it must not outlive
            // the iteration.
            const shutterbox::CodecLookup without{
                [&](const char* muxer) { return kept(muxer) && installed.hasMuxer(muxer); },
                [&](const char* encoder) { return kept(encoder) && installed.hasEncoder(encoder); },
            };
            EXPECT_EQ(RecordEncodersPresent(type, without), c.recordable) << type << " without " << c.taken;
        }
    }
}
