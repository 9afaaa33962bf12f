// The thumbnail search over a media object whose frames the test chooses: which positions are read,
// which frame becomes the thumbnail and how it is fitted.
#include "engine/lorvanta.h"
#include "tests/engine/mock_stream_source.h"
#include "tests/videoplugin/plugin_test_support.h"
#include "videoplugin/frame_search.h"
#include "videoplugin/vidassist.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace vidassist;
using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;

namespace {

// Frames of 32 x 24 pixels: black unless their position is in `bright`; positions in `missing` give
// no frame. Records every position read.
class FrameSource : public NiceMock<testsupport::MockSource> {
public:
    // Grows with every read and is not cleared between searches on the same source.
    std::vector<win::DWORD> positions;
    std::set<win::DWORD> bright;
    std::set<win::DWORD> missing;
    win::DWORD aspectX = 0, aspectY = 0;

    FrameSource()
    {
        ON_CALL(*this, GetVideoFrameData(_, _, _)).WillByDefault(Invoke(this, &FrameSource::frameAt));
    }

private:
    void* frameAt(win::DWORD position, MapDib* frame, win::HRESULT* result)
    {
        positions.push_back(position);
        if (missing.count(position)) {
            *result = win::E_FAIL;
            return nullptr;
        }
        const int width = 32, height = 24;
        // A bright frame has all 768 pixels lit, so the area it covers in a thumbnail can be
        // measured; any other frame has none.
        win::HGLOBAL dib = testsupport::DibWithBrightPixels(width, height, bright.count(position) ? width * height : 0);
        *frame = MapDib{};
        frame->kind = MapKindHDib;
        frame->ownsObject = 1;
        frame->width = width;
        frame->height = height;
        frame->aspectX = aspectX;
        frame->aspectY = aspectY;
        *result = win::S_OK;
        return dib;
    }
};

// The arithmetic is unsigned and wraps, so a step of DWORD(-2) counts down: 5060, 5058 and so on,
// to 5002 after 30 entries.
std::vector<win::DWORD> steps(win::DWORD first, win::DWORD step, int count)
{
    std::vector<win::DWORD> positions;
    for (int i = 0; i < count; ++i) positions.push_back(first + win::DWORD(i) * step);
    return positions;
}

TEST(FrameSearch, ReadsOnePositionASecondUpToAHundred)
{
    struct Case {
        const char* name;
        int durationMs, startMs;
        std::vector<win::DWORD> expected;
    };
    // The step is a second, or a thirtieth of the span when that is short: 600 / 30 = 20 ms. A
    // span of 20 ms gives 20 / 30 = 0 and a single read, and one of -60 ms gives a step of -2.
    const Case cases[] = {
        {"95 seconds", 95000, 0, steps(0, 1000, 95)},
        {"300 seconds stop at 100 tries", 300000, 0, steps(0, 1000, 100)},
        {"from a start position", 5000, 2500, steps(2500, 1000, 2)},
        {"600 ms steps by a thirtieth", 600, 0, steps(0, 20, 30)},
        {"no span reads the start once", 0, 0, steps(0, 0, 1)},
        {"a span under 30 ms reads the start once", 5020, 5000, steps(5000, 0, 1)},
        {"a start past the end runs backwards", 5000, 5060, steps(5060, win::DWORD(-2), 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new source for each case, so that its list of positions starts empty.
        FrameSource source;
        win::HGLOBAL image = GrabFirstNonBlackFrame(&source, 16, 12, c.durationMs, c.startMs);
        EXPECT_EQ(source.positions, c.expected);
        EXPECT_NE(image, nullptr);
        MIFreeRawImage(image);
    }
}

TEST(FrameSearch, StopsAtTheFirstFrameThatIsNotBlack)
{
    FrameSource source;
    source.bright = {3000, 4000};
    win::HGLOBAL image = GrabFirstNonBlackFrame(&source, 16, 12, 10000, 0);
    // The search ends with the bright frame at 3000; the one at 4000 is not read.
    EXPECT_EQ(source.positions, steps(0, 1000, 4));
    EXPECT_EQ(IsDibBlack(image), 0);
    MIFreeRawImage(image);
}

TEST(FrameSearch, AllBlackGivesTheLastFrameDrawnAndMissingFramesKeepIt)
{
    FrameSource source;
    // The frames at 0, 1000 and 2000 are drawn and the last two reads fail, which must not cost
    // the thumbnail already made.
    source.missing = {3000, 4000};
    win::HGLOBAL image = GrabFirstNonBlackFrame(&source, 16, 12, 5000, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(IsDibBlack(image), 1);
    MIFreeRawImage(image);

    // A span of 2000 ms has only these two positions, so no frame is ever drawn and there is no
    // image to return.
    source.missing = {0, 1000};
    EXPECT_EQ(GrabFirstNonBlackFrame(&source, 16, 12, 2000, 0), nullptr);
    EXPECT_EQ(GrabFirstNonBlackFrame(nullptr, 16, 12, 2000, 0), nullptr);
}

// The thumbnail's bright area, as the rectangle the frame was drawn into.
win::RECT brightArea(win::HGLOBAL dib)
{
    const auto* header = static_cast<const win::BITMAPINFOHEADER*>(win::GlobalLock(dib));
    const auto* rows = reinterpret_cast<const std::uint8_t*>(header + 1);
    const int width = header->biWidth, height = header->biHeight;
    const std::size_t stride = win::DibRowStride(width, 24);
    // Starts inside out so that the first bright pixel sets all four sides. Without a bright pixel
    // it stays that way, with left greater than right.
    win::RECT area{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stored bottom first, so row y from the top is stored row height - 1 - y.
            // One byte per pixel is enough because the test frames are grey, and the threshold of
            // 24 passes over nearly black pixels.
            if (rows[std::size_t(height - 1 - y) * stride + 3 * x] > 24) {
                // Right and bottom are exclusive, hence the + 1: a lone pixel at (4, 7) gives {4,
                // 7, 5, 8}.
                area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x + 1),
                        std::max(area.bottom, y + 1)};
            }
        }
    }
    win::GlobalUnlock(dib);
    return area;
}

TEST(FrameSearch, FrameIsLetterboxedToItsShape)
{
    struct Case {
        const char* name;
        win::DWORD aspectX, aspectY;
        // The shape fills one side of the box and is centred on the other. 4:3 gives 40 * 3 / 4 =
        // 30 rows with 5 above; 16:9 gives 22.5, cut to 22, with 9 above; 1:2 gives 20 columns
        // with 10 on the left.
        win::RECT expected;
    };
    // 32 x 24 frames into a 40 x 40 box.
    const Case cases[] = {
        {"pixel shape 4:3", 0, 0, {0, 5, 40, 35}},
        {"display aspect 16:9", 16, 9, {0, 9, 40, 31}},
        {"display aspect 1:2", 1, 2, {10, 0, 30, 40}},
        {"aspect without a Y term counts as none", 16, 0, {0, 5, 40, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSource source;
        // The first frame read is bright all over, so the search stops there and the bright area
        // is exactly the rectangle drawn.
        source.bright = {0};
        source.aspectX = c.aspectX;
        source.aspectY = c.aspectY;
        win::HGLOBAL image = GrabFirstNonBlackFrame(&source, 40, 40, 1000, 0);
        ASSERT_NE(image, nullptr);
        const win::RECT area = brightArea(image);
        EXPECT_EQ(area.left, c.expected.left);
        EXPECT_EQ(area.top, c.expected.top);
        EXPECT_EQ(area.right, c.expected.right);
        EXPECT_EQ(area.bottom, c.expected.bottom);
        MIFreeRawImage(image);
    }
}

}  // namespace
