// Information and a thumbnail of a video served over loopback HTTP.
#include "tests/support/temp_home.h"
#include "tests/videoplugin/file_server.h"
#include "tests/videoplugin/plugin_test_support.h"
#include "videoplugin/thumbnail_dib.h"
#include "videoplugin/url_road.h"
#include "videoplugin/vidassist.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

using UrlRoad = PluginTest;

// Runs the thumbnail exports on URLs of a FileServer that lives as long as the test body, so the
// whole read has to finish inside the call. The cases are a picture that follows black, a stream
// that is black throughout, and bytes that are no video. The result variable starts at a value the
// test would reject, so a call that leaves it untouched is caught.
TEST_F(UrlRoad, StreamGetsItsInformationAndASnapshotFittedToItsPixels)
{
    FileServer server(ReadFile(FixturePath(QStringLiteral("vt_black_lead_in.mp4"))));
    const QString url = server.url(QStringLiteral("lead-in.mp4"));
    QVXVideoInfoWithStart record;
    record.startPos = 500;
    win::HRESULT hr = win::E_UNEXPECTED;
    win::HGLOBAL image = MIGetMediaObjectBasicInfo2(reinterpret_cast<const char16_t*>(url.utf16()), &record.info,
                                                    200, 200, &hr, 2500);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(hr, win::S_OK);
    EXPECT_EQ(vidassist::IsDibBlack(image), 0);
    EXPECT_EQ(SizeOfDib(image).width, 200);
    // The video is 160 x 120, or 4:3, so a 200 x 200 box gives 200 * 3 / 4 = 150 rows; the image
    // itself shrinks, with no bars added.
    EXPECT_EQ(SizeOfDib(image).height, 150);
    EXPECT_EQ(record.info.width, 160);
    EXPECT_NEAR(record.info.duration, 4000, 150);
    MIFreeRawImage(image);
}

TEST_F(UrlRoad, SnapshotsOfABlackStreamGiveTheLastOne)
{
    FileServer server(ReadFile(FixturePath(QStringLiteral("vt_all_black.mp4"))));
    const QString url = server.url(QStringLiteral("black.mp4"));
    win::HRESULT hr = win::E_UNEXPECTED;
    // The information pointer may be null when just the thumbnail is wanted.
    win::HGLOBAL image = MPGetMediaInfo2(reinterpret_cast<const char16_t*>(url.utf16()), nullptr, 160, 160, &hr, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(hr, win::S_OK);
    // With no brighter frame to find, a black image still counts as success, not as a failure.
    EXPECT_EQ(vidassist::IsDibBlack(image), 1);
    MIFreeRawImage(image);
}

TEST_F(UrlRoad, StreamThatCannotBeReadFails)
{
    FileServer server(QByteArray("this is not a video"));
    const QString url = server.url(QStringLiteral("nothing.mp4"));
    QVXVideoInfo info;
    win::HRESULT hr = win::S_OK;
    EXPECT_EQ(MPGetMediaInfo2(reinterpret_cast<const char16_t*>(url.utf16()), &info, 160, 160, &hr, 0), nullptr);
    EXPECT_TRUE(win::Failed(hr));
}

}  // namespace
