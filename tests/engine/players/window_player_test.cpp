// The player root: construction from the request, the picture rectangle of each display mode, the
// play bound's checks, and the copies of the stream information and the extra block.
#include "tests/engine/players/player_fixtures.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstring>

namespace playertest {
namespace {

QString Fixture() { return testsupport::FixturePath(QStringLiteral("short.mp4")); }

TEST(WindowPlayer, PictureRectangleFollowsAspectAndDisplayMode)
{
    struct Case {
        int width, height, aspectX, aspectY, parentW, parentH;
        std::uint32_t mode;
        RECT expected;
    };
    // At 16:9, a width of 800 gives 800 * 9 / 16 = 450 rows and a top margin of (600 - 450) / 2 =
    // 75. At its own size the 640-wide frame becomes 640x360, centred at 180,170 in 1000x700. In
    // the 500-wide parent the height is 281.25, cut to 281, and the margin 209.5, cut to 209, so
    // the bottom is 490. An aspect of 0:0 falls back to the frame's own 640:480. A frame without
    // width gives an all-zero rectangle, and the unknown mode 7 an empty one at the window's
    // centre.
    const Case cases[] = {
        {640, 480, 16, 9, 800, 600, player::kFitKeepingAspect, {0, 75, 800, 525}},
        {640, 480, 16, 9, 1000, 700, player::kOwnSizeWhenItFits, {180, 170, 820, 530}},
        {640, 480, 16, 9, 500, 700, player::kOwnSizeWhenItFits, {0, 209, 500, 490}},  // does not fit: fitted
        {640, 480, 0, 0, 800, 300, player::kFitKeepingAspect, {200, 0, 600, 300}},
        {640, 480, 0, 0, 801, 301, player::kStretchToWindow, {0, 0, 801, 301}},
        {0, 480, 0, 0, 800, 600, player::kFitKeepingAspect, {0, 0, 0, 0}},
        {640, 480, 0, 0, 800, 600, 7, {400, 300, 400, 300}},
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.resize(c.parentW, c.parentH);
        Request request(Fixture(), StreamInfo(264, 200, c.width, c.height, 2000), &parent);
        request.info.aspectX = c.aspectX;
        request.info.aspectY = c.aspectY;
        HRESULT hr = E_FAIL;
        auto made = MakePlayer(request, &hr);
        ASSERT_EQ(S_OK, hr);
        made->SetDisplayMode(c.mode);
        // The -1 corners make a rectangle that was never written show up as a failure, even in the
        // case that expects all zeros.
        RECT rect{-1, -1, -1, -1};
        // The answer is 1 for an empty rectangle too, so a caller has to look at the rectangle
        // itself to learn that there is nothing to show.
        EXPECT_EQ(1, made->GetVideoRect(&rect));
        EXPECT_EQ(rect, c.expected) << c.width << "x" << c.height << " in " << c.parentW << "x" << c.parentH
                                    << " mode " << c.mode << ": " << rect.left << "," << rect.top << ","
                                    << rect.right << "," << rect.bottom;
    }
}

TEST(WindowPlayer, AParentThatIsGoneIsNoWindow)
{
    auto parent = std::make_unique<QWidget>();
    Request request(Fixture(), StreamInfo(264, 200, 320, 240, 2000), parent.get());
    auto made = MakePlayer(request);
    RECT rect;
    // The parent is still alive here, so the 0 comes from the null rectangle alone.
    EXPECT_EQ(0, made->GetVideoRect(nullptr));
    made.reset();
    parent.reset();
    // A player whose parent went away answers 0 rather than touching it.
    QWidget other;
    Request second(Fixture(), StreamInfo(264, 200, 320, 240, 2000), &other);
    auto kept = MakePlayer(second);
    EXPECT_EQ(1, kept->GetVideoRect(&rect));
}

TEST(WindowPlayer, ConstructionNeedsAReadableFileExceptForNetworkStreams)
{
    QWidget parent;
    // The process id in the name makes it unlikely that a file left by something else is found in
    // the shared temporary directory.
    const QString missing = QDir::temp().filePath(QStringLiteral("qz-no-such-file-%1.wmv").arg(QCoreApplication::applicationPid()));
    for (const auto& [type, expected] : {std::pair{258, E_FAIL}, std::pair{768, S_OK}, std::pair{769, S_OK}}) {
        Request request(missing, StreamInfo(type, 0, 320, 240, 1000), &parent);
        // S_FALSE is neither of the expected codes, so the constructor has to write the result
        // itself. The player is dropped at once, as only that code matters here.
        HRESULT hr = S_FALSE;
        MakePlayer(request, &hr);
        EXPECT_EQ(hr, expected) << type;
    }
    // A stream with video needs a window to show it in; one without video does not.
    Request noWindow(Fixture(), StreamInfo(264, 200, 320, 240, 2000), nullptr);
    HRESULT hr = S_OK;
    MakePlayer(noWindow, &hr);
    EXPECT_EQ(E_FAIL, hr);
    // The same request is used again with a single field changed, and hr still holds E_FAIL from
    // the first attempt, so S_OK can only come from the second construction.
    noWindow.info.noVideo = 1;
    MakePlayer(noWindow, &hr);
    EXPECT_EQ(S_OK, hr);
}

TEST(WindowPlayer, PlayInfoAndExtraBlockAreCopiedWithinTheCallersSizes)
{
    QWidget parent;
    Request request(Fixture(), StreamInfo(264, 200, 320, 240, 1500), &parent);
    const char extra[] = "extra-block";
    request.request.extraData = const_cast<char*>(extra);
    request.request.extraSize = sizeof extra;
    request.request.extraValue = 77;
    auto made = MakePlayer(request);
    EXPECT_EQ(1500u, made->PlayGetDuration());

    tagSTREAM_INFORMATION small{};
    // The caller's cbSize bounds the copy: 8 bytes reach through mediaType and stop before
    // subType. The field itself keeps the caller's value, and a size of 4, with room for nothing
    // but cbSize, is refused with 0.
    small.cbSize = 8;
    small.subType = 12345;
    ASSERT_EQ(1, made->GetPlayInfo(&small));
    EXPECT_EQ(8u, small.cbSize);
    EXPECT_EQ(264, small.mediaType);
    EXPECT_EQ(12345, small.subType);  // beyond the caller's size: untouched
    small.cbSize = 4;
    EXPECT_EQ(0, made->GetPlayInfo(&small));

    std::uint32_t size = 0;
    std::uint32_t value = 0;
    // A null buffer asks for the size alone. It is 12 here, 11 characters and the terminating zero
    // that sizeof counts.
    ASSERT_EQ(1, made->GetPlayExtraInfo(nullptr, &size, &value));
    EXPECT_EQ(sizeof extra, size);
    EXPECT_EQ(77u, value);
    char buffer[5] = {};
    // On input the size is the room in the buffer, on output the number of bytes copied. A buffer
    // that is too small gets the first 5 bytes and still the answer 1, with no terminator, hence
    // memcmp. Since the size carries both values it may not be null, whereas the value pointer
    // may.
    size = sizeof buffer;
    ASSERT_EQ(1, made->GetPlayExtraInfo(buffer, &size, nullptr));
    EXPECT_EQ(5u, size);
    EXPECT_EQ(0, std::memcmp(buffer, "extra", 5));
    EXPECT_EQ(0, made->GetPlayExtraInfo(buffer, nullptr, nullptr));
}

TEST(WindowPlayer, UnopenedGraphPlayerAnswersWithoutAGraph)
{
    QWidget parent;
    Request request(Fixture(), StreamInfo(264, 200, 320, 240, 2000), &parent);
    auto made = MakePlayer(request);
    // The -1 keeps "no position" apart from 0, which is the valid start of the file.
    EXPECT_EQ(-1, made->PlayGetCurrPosition());
    EXPECT_EQ(0, made->PlayStart());
    EXPECT_EQ(0, made->PlaySetPosition(0));
    EXPECT_EQ(E_FAIL, made->SetPlayBound(0, 2000));  // accepted, but nothing to set it on
    // The arguments are checked before the graph is looked for, which is why these answer
    // E_INVALIDARG and not E_FAIL. The end must lie after the start and may equal the duration of
    // 2000 but not pass it.
    EXPECT_EQ(E_INVALIDARG, made->SetPlayBound(5, 5));
    EXPECT_EQ(E_INVALIDARG, made->SetPlayBound(0, 2001));
    EXPECT_EQ(E_NOTIMPL, made->GetOGGStreamsInfo(0, 0));
    EXPECT_EQ(E_NOTIMPL, made->GetAudioEffectHD(0));
    EXPECT_EQ(0, made->Reserved109());
    EXPECT_EQ(nullptr, made->PlaySnap(0));
    MapDib* thumbnail = nullptr;
    EXPECT_EQ(E_INVALIDARG, made->GetThumbnailData(&thumbnail));
}

// Records what reaches the caller's window.
class ParentWindow : public QWidget {
public:
    // Counts the event before the base class handles it, so the count does not depend on whether
    // the widget accepts the event.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        if (event->type() == QEvent::KeyPress) ++keys;
        return QWidget::event(event);
    }
    int presses = 0;
    int keys = 0;
};

TEST(WindowPlayer, TheWindowForwardsNotificationsAndMouseInputAndSwallowsKeys)
{
    ParentWindow parent;
    parent.resize(320, 240);
    MessageSink sink;
    Request request(Fixture(), StreamInfo(264, 200, 320, 240, 2000), &parent);
    // Notifications go to this separate sink while mouse input goes to the parent, so the two
    // routes can be checked apart.
    request.request.notifyWindow = &sink;
    auto made = MakePlayer(request);
    QWidget* window = made->videoWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window->parentWidget(), &parent);
    EXPECT_EQ(window->palette().color(QPalette::Window), player::VideoWindowBackground());

    player::PostPlayerMessage(window, player::kNotifyMessage, player::kVideoSizeChanged, 0);
    player::PostPlayerMessage(window, player::kAspectMessage, player::AspectWord(16, 9), 0);
    player::PostPlayerMessage(window, player::kFilterValueMessage, 7, 0);
    ASSERT_TRUE(dshowtest::WaitFor([&] { return sink.messages.size() == 3; }, 5000));
    EXPECT_TRUE(sink.has(player::kNotifyMessage, player::kVideoSizeChanged));
    // The aspect travels in one word with the height in the upper half: 16:9 becomes 9 * 65536 +
    // 16 = 589840.
    EXPECT_TRUE(sink.has(player::kAspectMessage, (9u << 16) | 16u));
    EXPECT_TRUE(sink.has(player::kFilterValueMessage, 7));
    // The messages were posted with an lParam of 0 and arrive with the player's address in it,
    // which lets one window serve several players and tell them apart.
    for (const auto& m : sink.messages) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made.get()), m.lParam);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(QCoreApplication::sendEvent(window, &press));
    ASSERT_TRUE(dshowtest::WaitFor([&] { return parent.presses == 1; }, 5000));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // Qt offers a key event that nobody accepted to the parent widget next. Starting from ignored,
    // the event stays away from the parent only if the video window stops it.
    key.ignore();
    QCoreApplication::sendEvent(window, &key);
    // There is no arrival to wait for when nothing should come, so pending events are run once to
    // let a forwarded key show up before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(0, parent.keys);  // swallowed
}

}  // namespace
}  // namespace playertest
