// Record sizes and rates, the recording time that free bytes allow, zoom rectangles, the current
// format and the option flags that a device gets after it opens.
#include "capture/device_manager.h"
#include "capture/record_settings.h"
#include "tests/capture/fake_engine_fixture.h"

using namespace shutterbox;
using namespace capturetest;
using capture::ChooseRecordSize;
using capture::GetRecordRates;

// Each size is looked up against width and height limits and the first row that holds both wins,
// so 161 x 120 leaves the 256000 row for being one pixel too wide, and 320 x 481 lands at 7680000
// for its height alone. The type then picks between two bit rates of the same row: 320 x 240 gives
// 768000 for type 2 and 1280000 for type 21.
TEST(RecordRates, RowsAreTriedInOrderAndMp4HasItsOwnBitRates)
{
    struct Case {
        int width, height, type;
        float frameRate;
        std::uint32_t bitRate;
    };
    // The bit rate does not grow steadily with the size: 1024 x 768 has 7680000 while 1280 x 720
    // has 2800000. A size of 0 x 0 is accepted and falls into the smallest row.
    const Case cases[] = {
        {0, 0, 21, 24.0f, 256000},          {160, 120, 21, 24.0f, 256000},     {161, 120, 2, 24.0f, 512000},
        {320, 240, 2, 24.0f, 768000},       {320, 240, 21, 24.0f, 1280000},    {640, 480, 10, 20.0f, 1536000},
        {640, 480, 21, 20.0f, 3840000},     {320, 481, 21, 15.0f, 7680000},    {1024, 768, 11, 15.0f, 7680000},
        {1280, 720, 24, 15.0f, 2800000},    {1280, 1024, 21, 15.0f, 2800000},  {1920, 1080, 21, 15.0f, 3000000},
    };
    for (const Case& c : cases) {
        const capture::RecordRates rates = GetRecordRates(c.width, c.height, c.type);
        EXPECT_EQ(rates.frameRate, c.frameRate) << c.width << "x" << c.height << " type " << c.type;
        EXPECT_EQ(rates.bitRate, c.bitRate) << c.width << "x" << c.height << " type " << c.type;
    }
}

// The formats are ordered by width first, then the quality sets a starting place and the sought
// width moves on from there. When no format is wide enough, the one at the starting place is
// taken; when the list is too short to have that place, its widest format is.
TEST(RecordSize, QualityPicksAFormatAndFewFormatsNeverGiveNoSize)
{
    // Deliberately out of order. By width the list reads 160, 176, 320, 640, 1280, so the starting
    // places are 176 for middle and 320 for high.
    const std::vector<QSize> five = {{1280, 720}, {160, 120}, {640, 480}, {320, 240}, {176, 144}};
    struct Case {
        std::vector<QSize> formats;
        std::uint32_t quality, midWidth, highWidth;
        QSize expected;
    };
    // The last row shows that the ordering must be stable and by width alone. It gives 320 x 240,
    // 640 x 480, 640 x 360, whose third is 640 x 360; ordering equal widths by height as well
    // would give 640 x 480 instead.
    const Case cases[] = {
        {five, 2, 320, 640, {160, 120}},        // low: the narrowest
        {five, 1, 320, 640, {320, 240}},        // middle: from the second on, the first at least 320 wide
        {five, 1, 0, 640, {176, 144}},          // no width sought: the second narrowest
        {five, 0, 320, 640, {640, 480}},        // high: from the third on, the first at least 640 wide
        {five, 0, 320, 2000, {320, 240}},       // none that wide: the third narrowest
        {five, 7, 320, 640, {640, 480}},        // any other quality is high
        {{{640, 480}, {320, 240}}, 0, 320, 640, {640, 480}},  // two formats, high: the wider
        {{{640, 480}}, 1, 320, 640, {640, 480}},              // one format, middle: that one
        {{{640, 480}}, 2, 320, 640, {640, 480}},
        {{}, 0, 320, 640, {0, 0}},
        {{{640, 480}, {640, 360}, {320, 240}}, 0, 0, 0, {640, 360}},  // equal widths keep the engine's order
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseRecordSize(c.formats, c.quality, c.midWidth, c.highWidth), c.expected)
            << c.formats.size() << " formats, quality " << c.quality;
}

// The divisor is the bit rate plus a fixed 78,600, and the whole division is done before the
// multiplication by 8. The order shows in the result: 10^9 / 3,918,600 is 255, times 8 is 2040,
// whereas multiplying first would give 2041.
TEST(RecordSeconds, FreeBytesDividedByTheRecordingsBytesPerSecond)
{
    EXPECT_EQ(capture::RecordSeconds(1000000000, 3840000), 2040);  // (10^9 / 3,918,600) x 8
    // One byte less than the divisor, so the whole division gives 0; multiplying by 8 first would
    // give 7.
    EXPECT_EQ(capture::RecordSeconds(3918599, 3840000), 0);
    EXPECT_EQ(capture::RecordSeconds(0, 3840000), 0);
    // A negative number of free bytes counts as no time at all, not as a negative time.
    EXPECT_EQ(capture::RecordSeconds(-5, 3840000), 0);
    // 2^40 bytes do not fit in 32 bits, so the free space must stay 64 bits wide through the
    // division: 2^40 / 3,078,600 is 357146, times 8 is 2857168.
    EXPECT_EQ(capture::RecordSeconds(std::int64_t{1} << 40, 3000000), 2857168);
}

// The new rectangle is laid out half its size to each side of the current centre, then moved, not
// cut, when it crosses an edge. For level 5 the centre of 0..639 is 319 and half of 320 is 160,
// which gives 159..479.
TEST(ZoomPanRect, LevelsCentreOnTheCurrentRectangleAndStayInsideTheFrame)
{
    const QSize vga(640, 480);
    // The right and bottom edges belong to the rectangle, so the full 640 x 480 frame ends at 639
    // and 479.
    const PanRect full{0, 0, 639, 479};
    struct Case {
        PanRect current;
        int level;
        PanRect expected;
    };
    // In the last row the centre is 479 and level 4 reaches 213 to each side, which would be
    // 266..692. That is 53 past the edge at 639, so the left side moves back to 213. In the row
    // before it the left side would start at 99 - 213 = -114 and is moved to 0.
    const Case cases[] = {
        {full, 5, {159, 119, 479, 359}},
        {{159, 119, 479, 359}, 0, {0, 0, 639, 479}},  // level 0 brings the whole frame back
        {full, 0, {0, 0, 639, 479}},
        {full, 1, {39, 29, 599, 449}},
        {full, 9, {266, 199, 372, 279}},
        {{0, 0, 199, 149}, 4, {0, 0, 425, 319}},          // at the top left corner: moved inside
        {{320, 240, 639, 479}, 4, {213, 159, 639, 479}},  // at the bottom right corner
    };
    for (const Case& c : cases) {
        const PanRect r = capture::ZoomPanRect(vga, c.current, c.level);
        // The edges are compared as arrays, and the extra parentheses keep the commas inside the
        // braces from splitting the macro's arguments.
        EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}),
                  (std::array{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << "level " << c.level << " from " << c.current.left << "," << c.current.top;
    }
}

class RecordSettingsTest : public FakeEngineTest {
protected:
    // Scripts the engine, then enumerates and opens index 0. The cameras and formats must be in
    // the script before EnumDevices and OpenDevice run. Index 1 is listed but stays closed, which
    // the tests use for calls that must fail.
    std::unique_ptr<CDeviceManager> Open(std::vector<std::pair<int, int>> formats)
    {
        Script().video = {Camera(u"Cam A"), Camera(u"Cam B")};
        Script().formats = std::move(formats);
        auto manager = std::make_unique<CDeviceManager>();
        manager->EnumDevices(0);
        EXPECT_EQ(manager->OpenDevice(0, 0, 0), win::S_OK);
        // Forgets the commands sent while opening, so that LastCall and Count in a test see just
        // what the test itself caused.
        Script().calls.clear();
        return manager;
    }
};

// SetRecordFormat and ApplyRecordSettings choose their size differently: the first takes the
// preview's format and holds it to the preview limit, the second takes the record quality and is
// not held to that limit.
TEST_F(RecordSettingsTest, ARecordFormatAboveThePreviewLimitRecordsAtTheLimit)
{
    auto manager = Open({{640, 480}, {1280, 720}, {1920, 1080}});
    // The 2 is a place in the engine's list of formats, here 1920 x 1080.
    CDeviceConfigInfoMgr().SetPreviewQuality(0, 2);
    EXPECT_EQ(manager->SetRecordFormat(0), 1);
    EXPECT_EQ(LastCall(cmd::kSetFrameSize).value, (std::array<std::int64_t, 3>{1024, 768, 0}));
    EXPECT_EQ(LastCall(cmd::kSetFrameRate).real, 0.0);
    // The bit rate belongs to the limited size: 1024 x 768 has 7680000, while the chosen 1920 x
    // 1080 would have had 3000000.
    EXPECT_EQ(LastCall(cmd::kSetBitRates).value, (std::array<std::int64_t, 3>{0, 7680000, 7680000}));
    EXPECT_EQ(manager->SetRecordFormat(1), 0) << "not open";

    // Recording follows the record quality: high takes the third narrowest format, middle the
    // second.
    EXPECT_EQ(manager->ApplyRecordSettings(0), 1);
    EXPECT_EQ(LastCall(cmd::kSetFrameSize).value, (std::array<std::int64_t, 3>{1920, 1080, 0}));
    EXPECT_EQ(LastCall(cmd::kSetFrameRate).real, 15.0);
    // Despite its name the method returns the recording time in seconds for the given free bytes.
    // At 1920 x 1080 the bit rate is 3000000, so 10^9 / 3,078,600 is 324, times 8 is 2592.
    EXPECT_EQ(manager->GetRecordBitRate(0, 1000000000), 2592);
    CDeviceConfigInfoMgr().SetRecordQuality(1);
    EXPECT_EQ(manager->ApplyRecordSettings(0), 1);
    EXPECT_EQ(LastCall(cmd::kSetFrameSize).value, (std::array<std::int64_t, 3>{1280, 720, 0}));
    // At 1280 x 720 the bit rate is 2800000: 10^9 / 2,878,600 is 347, times 8 is 2776. The time
    // follows the record quality just set.
    EXPECT_EQ(manager->GetRecordBitRate(0, 1000000000), 2776);
    EXPECT_EQ(manager->GetRecordBitRate(0, 0), 0);
}

// While the preview streams at the record size, a photo still has the chosen format's own size.
TEST_F(RecordSettingsTest, APhotoHasTheChosenFormatsSizeWhileThePreviewStreamsAtTheRecordSize)
{
    auto manager = Open({{640, 480}, {160, 120}, {320, 240}, {1280, 720}, {1920, 1080}});
    CDeviceConfigInfoMgr config;
    config.SetRecordQuality(0);
    ASSERT_TRUE(manager->StartPreview(0));
    for (const auto& [format, size] : {std::pair(4, QSize(1920, 1080)), std::pair(1, QSize(160, 120)),
                                       std::pair(3, QSize(1280, 720))}) {
        // The format changes while the preview is running and without reopening the device, so the
        // photo size has to be read from the setting at each call.
        config.SetPreviewQuality(0, format);
        QSize photo;
        EXPECT_TRUE(manager->GetCaptureSize(0, photo, false));
        EXPECT_EQ(photo, size) << format;
    }
}

// An index that the list does not have is replaced and the replacement is stored, so later readers
// of the setting get a valid one.
TEST_F(RecordSettingsTest, AStoredFormatOutsideTheListIsReplacedByTheWidest)
{
    // Two formats share the greatest width, 1280. The earlier one in the engine's order, index 1,
    // is the replacement although index 3 is higher.
    auto manager = Open({{320, 240}, {1280, 720}, {640, 480}, {1280, 960}, {160, 120}});
    CDeviceConfigInfoMgr config;
    config.SetPreviewQuality(0, 7);
    EXPECT_EQ(manager->GetCurrentFormatIndex(0), 1);
    // Starts at a value that is no index, so a read that leaves it untouched fails the check
    // below.
    std::int32_t stored = -1;
    config.GetPreviewQuality(0, &stored);
    EXPECT_EQ(stored, 1);
    config.SetPreviewQuality(0, 3);
    EXPECT_EQ(manager->GetCurrentFormatIndex(0), 3);

    QSize size;
    EXPECT_TRUE(manager->GetCaptureSize(0, size, false));
    EXPECT_EQ(size, QSize(1280, 960));
    EXPECT_TRUE(manager->GetFormatSize(0, 4, size));
    EXPECT_EQ(size, QSize(160, 120));
    // The list has five formats, so 5 is the first index past its end.
    EXPECT_FALSE(manager->GetFormatSize(0, 5, size));
    EXPECT_EQ(manager->GetFormatCount(0), 5);

    // The list comes from an engine object of its own, sorted by width, then height.
    Script().calls.clear();
    QList<CaptureFormat> formats;
    // Asks for index 1, while Open has opened just index 0: listing the formats does not need an
    // open device.
    ASSERT_EQ(manager->GetFormatList(1, formats), 1);
    std::vector<std::array<int, 3>> listed;
    // The formatIndex keeps the place in the engine's own order, which the settings store. After
    // sorting it differs from the place in this list: 160 x 120 comes first here but has index 4.
    for (const CaptureFormat& f : formats) listed.push_back({f.width, f.height, f.formatIndex});
    EXPECT_EQ(listed, (std::vector<std::array<int, 3>>{
                          {160, 120, 4}, {320, 240, 0}, {640, 480, 2}, {1280, 720, 1}, {1280, 960, 3}}));
    EXPECT_EQ(LastCall(cmd::kSetNotifyMessage).value[0], 0);
    EXPECT_EQ(Script().objects.size(), 1u) << "the second object is gone again";
}

// The engine double keeps the pan rectangle it is given, so each zoom starts from the result of
// the one before.
TEST_F(RecordSettingsTest, ZoomLevelsBecomePanRectanglesOfTheCurrentFrame)
{
    auto manager = Open({{640, 480}});
    Script().pan = {0, 0, 639, 479};
    EXPECT_TRUE(manager->SetZoomLevel(0, 5));
    const PanRect zoomed = LastCall(cmd::kSetPanRect).pan;
    EXPECT_EQ((std::array{zoomed.left, zoomed.top, zoomed.right, zoomed.bottom}), (std::array{159, 119, 479, 359}));
    QRect rect;
    EXPECT_TRUE(manager->GetPanRect(0, rect));
    // Built from two corner points because the right and bottom edges are inclusive; for the same
    // reason 0..639 by 0..479 reads back as 640 x 480 below.
    EXPECT_EQ(rect, QRect(QPoint(159, 119), QPoint(479, 359)));
    EXPECT_TRUE(manager->SetZoomLevel(0, 0));
    EXPECT_TRUE(manager->GetPanRect(0, rect));
    EXPECT_EQ(rect, QRect(0, 0, 640, 480));

    // Levels run from 0 to 9, and the values on both sides are refused.
    EXPECT_FALSE(manager->SetZoomLevel(0, 10));
    EXPECT_FALSE(manager->SetZoomLevel(0, -1));
    // The right edge lies left of the left edge, so there is no centre to zoom around.
    Script().pan = {10, 0, 5, 479};
    EXPECT_FALSE(manager->SetZoomLevel(0, 2)) << "an invalid pan rectangle";
}

// The flags are read from the engine, changed and written back, so bits that the settings do not
// govern must survive.
TEST_F(RecordSettingsTest, OptionFlagsAfterOpeningFollowTheSettings)
{
    struct Case {
        const char* settings;
        bool flip;
        unsigned panZoom;
        unsigned supportRender;
        std::uint32_t expected;
    };
    // The second row turns flip and pan and zoom off together, which takes 0xC000 away from
    // 0xF012. Choosing a renderer leaves the flags as they are and shows up as a command of its
    // own.
    const Case cases[] = {
        {"defaults", true, 1, 0, 0xF012},
        {"no flip, no pan and zoom", false, 0, 0, 0x3012},
        {"renderer chosen", true, 1, 1, 0xF012},
    };
    for (const Case& c : cases) {
        // A fresh script for each case, since the flags left by the previous one would otherwise
        // be the starting value. It has to come before Open, which fills in the cameras and
        // formats.
        Script() = fake::Script{};
        // The four lower bits must be gone after opening, while 0x100000 stands for a bit that
        // must be kept.
        Script().optionFlags = 0x1 | 0x4 | 0x200 | 0x800 | 0x100000;
        SetConf("PanZoom/Support", c.panZoom);
        SetConf("Render/SupportVideoRender", c.supportRender);
        SetConf("Render/VideoRender", 7);
        const std::int32_t flip = c.flip;
        CDeviceConfigInfoMgr().SetFlip(&flip);
        auto manager = Open({{640, 480}});
        EXPECT_EQ(Script().optionFlags, c.expected | 0x100000) << c.settings;
        Script().calls.clear();
        EXPECT_TRUE(manager->ConfigureDevice(0));
        if (c.supportRender) {
            EXPECT_EQ(LastCall(cmd::kSetRenderer).value, (std::array<std::int64_t, 3>{7, 0, 0}));
        }
    }
}

// Both cameras have the same name and differ in their second string, so an open device found by
// name alone could be the wrong one.
TEST_F(RecordSettingsTest, TheDeviceConfiguredIsTheOneOpenedAtItsIndex)
{
    Script().video = {Camera(u"Same Cam", u"usb-1"), Camera(u"Same Cam", u"usb-2")};
    CDeviceManager manager;
    manager.EnumDevices(0);
    ASSERT_EQ(manager.OpenDevice(0, 1, 0), win::S_OK);
    // The handle recorded for opening index 1 identifies that device in the checks that follow.
    const std::uintptr_t second = LastCall(cmd::kOpenDevice).handle;
    EXPECT_EQ(LastCall(cmd::kSetOptionFlags).handle, second);
    // A camera with the same name is open at index 1, yet index 0 must still count as closed.
    EXPECT_FALSE(manager.ConfigureDevice(0)) << "nothing open there";
    ASSERT_EQ(manager.OpenDevice(0, 0, 0), win::S_OK);
    EXPECT_NE(LastCall(cmd::kSetOptionFlags).handle, second);
}
