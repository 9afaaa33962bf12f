// The SAMI player over our SAMI library from the library folder: captions read from the markup,
// the caption clock (run, pause, seek, range, stop), captions drawn into the window and snapshots,
// one shared binding for two players, and a file that is no SAMI document refused.
#include "engine/media_libraries/sami_captions.h"
#include "engine/player/sami_player.h"
#include "tests/engine/players/player_fixtures.h"

#include "platform/win/dib_image.h"
#include "platform/win/global_memory.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace playertest {
namespace {

using dshowtest::WaitFor;
using player::CSamiPlayer;

// Three captions starting at 0, 200 and 600 ms, the first and last blank. The start is written
// with and without quotes and the paragraph with and without a closing tag, so the parser meets
// both forms.
constexpr char kCaptions[] = R"(<SAMI><HEAD><TITLE>t</TITLE></HEAD><BODY>
<SYNC Start=0><P Class=ENCC>&nbsp;
<SYNC Start="200"><P Class=ENCC>Hello<br>big   <i>world</i> &amp; more
<SYNC Start=600><P Class=ENCC>&nbsp;</P>
</BODY></SAMI>)";

// True when the image holds a near-white pixel (the caption's text).
bool HasCaption(const QImage& image)
{
    // An image without pixels skips the loops and gives false, so a failed snapshot counts as one
    // without a caption.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 230) return true;
        }
    }
    return false;
}

// Takes over the memory block and frees it; a null handle gives a null image. The block is gone
// when the image is used, so the conversion has to return pixels of its own.
QImage SnapImage(win::HGLOBAL dib)
{
    if (!dib) return {};
    const QImage image = win::DibToImage(win::GlobalLock(dib), win::GlobalSize(dib));
    win::GlobalUnlock(dib);
    win::GlobalFree(dib);
    return image;
}

TEST(SamiCaptions, MarkupBecomesTimedPlainText)
{
    const auto captions = sami::ParseCaptions(kCaptions);
    ASSERT_TRUE(captions);
    ASSERT_EQ(3u, captions->size());
    EXPECT_EQ((*captions)[1].startMs, 200u);
    // The break becomes a newline, the three spaces shrink to one, the italic tags vanish and the
    // entity becomes "&".
    EXPECT_EQ((*captions)[1].text, QStringLiteral("Hello\nbig world & more"));
    // A caption holds from its start up to, but not including, the next start: 200 and 599 show
    // the text, 199 and 600 do not. After the last start the blank caption stays.
    const std::pair<unsigned, const char*> at[] = {{0, ""}, {199, ""}, {200, "Hello\nbig world & more"}, {599, "Hello\nbig world & more"},
                                                   {600, ""}, {100000, ""}};
    for (const auto& [ms, text] : at) EXPECT_EQ(sami::CaptionAt(*captions, ms), QString::fromUtf8(text)) << ms;
    // A text that is not SAMI gives no value at all, whereas an empty SAMI document gives a value
    // holding an empty list.
    EXPECT_FALSE(sami::ParseCaptions("<html><body>no captions</body></html>"));
    EXPECT_TRUE(sami::ParseCaptions("<sami></sami>")->empty());
}

class SamiPlayerTest : public ::testing::Test {
protected:
    SamiPlayerTest()
    {
        parent.resize(320, 240);
        parent.show();
        path = QDir(home.path()).filePath(QStringLiteral("clip.smi"));
        // The file object is destroyed at the end of the constructor, which closes it, so the
        // captions are on disk before a test makes a player.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(kCaptions);
    }

    std::unique_ptr<CSamiPlayer> Make(const QString& file, HRESULT* hr)
    {
        // Each request stays in the list until the fixture goes, so two players can exist
        // together. Holding them by pointer keeps their addresses fixed when the list grows.
        requests.push_back(std::make_unique<Request>(file, StreamInfo(266, 266, 0, 0, 0, false), &parent));
        requests.back()->request.notifyWindow = &sink;
        return std::make_unique<CSamiPlayer>(&requests.back()->request, hr);
    }

    testsupport::TempHome home;
    MessageSink sink;
    QWidget parent;
    QString path;
    std::vector<std::unique_ptr<Request>> requests;
};

TEST_F(SamiPlayerTest, RunsPausesSeeksAndDrawsTheCaptions)
{
    HRESULT hr = E_FAIL;
    auto made = Make(path, &hr);
    ASSERT_EQ(S_OK, hr);
    EXPECT_EQ(parent.rect(), made->videoWindow()->geometry());
    // The states seen in this test are 0 for stopped, 1 for paused and 2 for running.
    EXPECT_EQ(0u, made->PlayGetState());

    ASSERT_EQ(1, made->PlayStart());
    EXPECT_EQ(2u, made->PlayGetState());
    ASSERT_TRUE(WaitFor([&] { return made->PlayGetCurrPosition() >= 250; }, 5000));
    ASSERT_EQ(1, made->PlayPause());
    EXPECT_EQ(1u, made->PlayGetState());

    // The clock is paused, so the position reads back as exactly 300, a time inside the caption
    // that lasts from 200 to 600.
    ASSERT_EQ(1, made->PlaySetPosition(300));
    EXPECT_EQ(300, made->PlayGetCurrPosition());
    made->videoWindow()->repaint();
    const QImage shot = made->videoWindow()->grab().toImage();
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    shot.save(QStringLiteral(QZ_SCREENSHOT_DIR "/sami-caption.png"));
    EXPECT_TRUE(HasCaption(shot));

    // The argument is the time to draw: 300 falls in the text caption, 700 in the blank one after
    // 600.
    EXPECT_TRUE(HasCaption(SnapImage(made->PlaySnap(300))));
    EXPECT_FALSE(HasCaption(SnapImage(made->PlaySnap(700))));
    EXPECT_EQ(300, made->PlayGetCurrPosition());  // a snapshot leaves the clock alone

    // The range bounds seeks; an end before the start is refused and not stored.
    ASSERT_EQ(1, made->SetPlayRange(100, 400));
    // A seek past the range succeeds and is pulled back to its end, so 900 becomes 400.
    ASSERT_EQ(1, made->PlaySetPosition(900));
    EXPECT_EQ(400, made->PlayGetCurrPosition());
    EXPECT_EQ(0, made->SetPlayRange(500, 450));
    EXPECT_EQ(1, made->PlaySetVolume(40, 0));
    EXPECT_EQ(40, made->PlayGetVolume());

    ASSERT_EQ(1, made->PlayStop());
    EXPECT_EQ(0u, made->PlayGetState());
}

// The captions' length is the duration; played to it, the player stops and tells its caller.
TEST_F(SamiPlayerTest, PlaysToTheLastCaptionAndStops)
{
    HRESULT hr = E_FAIL;
    auto made = Make(path, &hr);
    ASSERT_EQ(S_OK, hr);
    // The length is the start of the last caption, 600.
    EXPECT_EQ(600u, made->PlayGetDuration());
    EXPECT_EQ(S_OK, made->SetPlayBound(100, 500));  // within the captions' length
    ASSERT_EQ(1, made->PlaySetPosition(300));
    // Playing from 300 with the bound at 500 leaves about 200 ms until the end is reported, well
    // inside the five second wait.
    ASSERT_EQ(1, made->PlayStart());
    ASSERT_TRUE(WaitFor([&] { return sink.has(player::kNotifyMessage, player::kPlaybackFinished); }, 5000));
    EXPECT_EQ(0u, made->PlayGetState());
    EXPECT_EQ(100, made->PlayGetCurrPosition());  // back at the start of the range
}

TEST_F(SamiPlayerTest, TwoPlayersShareOneBindingAndTheLastUnloadsIt)
{
    HRESULT first = E_FAIL;
    HRESULT second = E_FAIL;
    auto one = Make(path, &first);
    auto two = Make(path, &second);
    ASSERT_EQ(S_OK, first);
    ASSERT_EQ(S_OK, second);
    MediaLibraryBinding* shared = MediaLibraryBinding::Current(MediaLibraryKind::Sami);
    ASSERT_NE(shared, nullptr);
    one.reset();
    // The first player's end gives up one share only; the same binding stays current and the
    // second player can still start.
    EXPECT_EQ(shared, MediaLibraryBinding::Current(MediaLibraryKind::Sami));
    EXPECT_EQ(1, two->PlayStart());
    two.reset();
    EXPECT_EQ(nullptr, MediaLibraryBinding::Current(MediaLibraryKind::Sami));
}

TEST_F(SamiPlayerTest, AFileThatIsNoSamiDocumentIsRefused)
{
    const QString other = QDir(home.path()).filePath(QStringLiteral("notes.smi"));
    QFile file(other);
    file.open(QIODevice::WriteOnly);
    file.write("plain text");
    // Closed explicitly because the file is opened again by the player within this scope; until
    // then the text may still sit in the write buffer.
    file.close();
    // One file exists with the right extension but the wrong content, the other does not exist.
    // Both must end in the same failure.
    for (const QString& file : {other, QDir(home.path()).filePath(QStringLiteral("missing.smi"))}) {
        // Starting from success shows that the constructor itself writes the failure code.
        HRESULT hr = S_OK;
        auto made = Make(file, &hr);
        EXPECT_EQ(E_FAIL, hr) << file.toStdString();
    }
    // A refused player must not leave the library bound behind it.
    EXPECT_EQ(nullptr, MediaLibraryBinding::Current(MediaLibraryKind::Sami));
}

}  // namespace
}  // namespace playertest
