// Word wrapping for narrow labels, the one-byte registry flag, the recorder's volume and size
// questions, and the rule that keeps the page's window on its monitor.
#include "camera/camera_helpers.h"
#include "camera/display_orientation.h"
#include "camera/window_position.h"
#include "tests/support/temp_home.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// The size is fixed in pixels, so it does not depend on the screen's resolution. The style hint
// asks for another monospaced font if the named one is not installed.
QFontMetrics MonospaceMetrics()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(16);
    font.setStyleHint(QFont::Monospace);
    return QFontMetrics(font);
}

}  // namespace

// The number says after how many words the line breaks: 2 puts the break behind "two". With 0
// nothing comes before the break and with 3 no word follows it, so the text stays as it is.
TEST(BreakAfterWords, BreaksOnlyBetweenExistingWords)
{
    const QString text = QStringLiteral("one two three");
    EXPECT_EQ(BreakAfterWords(text, 2), QStringLiteral("one two\nthree"));
    EXPECT_EQ(BreakAfterWords(text, 1), QStringLiteral("one\ntwo three"));
    EXPECT_EQ(BreakAfterWords(text, 0), text);
    EXPECT_EQ(BreakAfterWords(text, 3), text);
}

TEST(WrapTextToWidth, EndsEachLineBeforeTheWordThatReachesTheWidth)
{
    const QFontMetrics metrics = MonospaceMetrics();
    const auto width = [&](const char* text) { return metrics.horizontalAdvance(QString::fromLatin1(text)); };
    // Checks that the font gives both pairs the same width. The cases below measure only "aa bb"
    // and rely on "cc dd" fitting in the same space.
    ASSERT_EQ(width("aa bb"), width("cc dd"));
    // The widths are measured, not written as numbers, to hit the limit exactly. One pixel above
    // "aa bb" keeps the pair together and breaks before "cc". At exactly its width every pair
    // reaches the limit, so each word gets its own line. When the first word alone reaches it, the
    // break before that word leaves an empty first line.
    const struct {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"two words", 100000, "two\nwords"},                 // two words always split
        {"unbreakablelongword", 10, "unbreakablelongword"},  // no space: unchanged
        {"aa bb cc dd", width("aa bb") + 1, "aa bb\ncc dd"},
        {"aa bb cc dd", width("aa bb"), "aa\nbb\ncc\ndd"},  // reaching the width ends the line before
        {"longword bb cc", width("longword"), "\nlongword\nbb cc"},  // a first word that alone reaches it
        {"aa bb cc", 100000, "aa bb cc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapTextToWidth(QString::fromLatin1(c.text), metrics, c.width), QString::fromLatin1(c.wrapped))
            << c.text << " at " << c.width;
}

// The last argument is the answer when nothing is stored, so both values must come back unchanged
// at first. After each write the flag is read with the opposite fallback, which shows that the
// answer comes from the store. Writing returns 0 on success.
TEST(RegistryFlag, ReadsBackWhatWasWrittenAndFallsBackOtherwise)
{
    testsupport::TempHome home;
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Olvenstad\\QZ Rapid Deck");
    EXPECT_TRUE(ReadRegistryFlag(key, QStringLiteral("ScreenRotate"), true));
    EXPECT_FALSE(ReadRegistryFlag(key, QStringLiteral("ScreenRotate"), false));
    EXPECT_EQ(WriteRegistryFlag(key, QStringLiteral("ScreenRotate"), true), 0);
    EXPECT_TRUE(ReadRegistryFlag(key, QStringLiteral("ScreenRotate"), false));
    EXPECT_EQ(WriteRegistryFlag(key, QStringLiteral("ScreenRotate"), false), 0);
    EXPECT_FALSE(ReadRegistryFlag(key, QStringLiteral("ScreenRotate"), true));
}

TEST(DisplayOrientation, WithoutDisplayConfigurationChangesNoFlagButKeepsTheSetting)
{
    testsupport::TempHome home;
    const QString key = QLatin1String(CDisplayOrentationSetting::kKeyPath);
    const QString name = QLatin1String(CDisplayOrentationSetting::kValueName);
    ASSERT_EQ(WriteRegistryFlag(key, name, true), 0);
    // Created after the flag was written, since foundFlag() must report it even though the display
    // configuration cannot be resolved.
    CDisplayOrentationSetting orientation;
    EXPECT_FALSE(orientation.ResolveDisplayConfig());
    EXPECT_TRUE(orientation.foundFlag());
    // Both orientations are applied, and the stored flag must still be true afterwards. Only
    // SaveRotateFlag() changes it.
    orientation.ApplyOrientation(false);
    orientation.ApplyOrientation(true);
    EXPECT_TRUE(ReadRegistryFlag(key, name, false));
    orientation.SaveRotateFlag(false);
    EXPECT_FALSE(ReadRegistryFlag(key, name, true));
}

TEST(RecorderVolume, FileSizesInTheirUnitsAndOrdinaryVolumesWithoutLimit)
{
    testsupport::TempHome home;
    const QString path = home.filePath(QStringLiteral("three.bin"));
    // The file has 3 * 1048576 = 3145728 bytes. Divided by 1024 that is 3072 kilobytes, and
    // divided by 1048576 it is 3 megabytes. A missing file counts as 0, not as an error.
    ASSERT_TRUE(testsupport::WriteFile(path, QByteArray(3 * 1048576, 'x')));
    EXPECT_DOUBLE_EQ(GetFileSizeInUnit(path, kSizeMegabytes), 3.0);
    EXPECT_DOUBLE_EQ(GetFileSizeInUnit(path, kSizeKilobytes), 3072.0);
    EXPECT_DOUBLE_EQ(GetFileSizeInUnit(path, kSizeBytes), 3.0 * 1048576);
    EXPECT_DOUBLE_EQ(GetFileSizeInUnit(home.filePath(QStringLiteral("missing.bin")), kSizeMegabytes), 0.0);
    // A file that does not exist yet is asked about through its folder.
    EXPECT_TRUE(IsNtfsVolume(home.filePath(QStringLiteral("Videos/2024_01_01.mp4"))));
    // An empty path has no folder to ask about, so the answer is false.
    EXPECT_FALSE(IsNtfsVolume(QString()));
}

TEST(WindowPosition, KeepsTheWindowUsableOnItsMonitor)
{
    // The monitor starts at x 1920, like a second one on the right, so a result that leaves out
    // its origin is wrong. Centring the 1000 by 700 window gives 1920 + (1920 - 1000) / 2 = 2380
    // across and (1080 - 700) / 2 = 190 down.
    const QRect monitor(1920, 0, 1920, 1080);
    const QSize minimum(800, 600);
    const struct {
        const char* name;
        WindowPosChange change;
        bool maximized;
        bool minimized;
        QRect expected;
    } cases[] = {
        {"maximized covers the monitor", {QRect(100, 100, 900, 700)}, true, false, monitor},
        {"minimized is left alone", {QRect(-5000, 0, 10, 10)}, false, true, QRect(-5000, 0, 10, 10)},
        {"too small grows to the minimum", {QRect(2000, 100, 300, 200)}, false, false, QRect(2000, 100, 800, 600)},
        {"too large shrinks to the monitor", {QRect(1920, 0, 4000, 3000)}, false, false, QRect(1920, 0, 1920, 1080)},
        {"off every monitor comes back to its centre",
         {QRect(6000, 5000, 1000, 700)}, false, false, QRect(1920 + 460, 190, 1000, 700)},
        {"no move: only the size is clamped",
         {QRect(6000, 5000, 1000, 700), false, true}, false, false, QRect(6000, 5000, 1000, 700)},
        {"no size change: nothing changes", {QRect(6000, 5000, 10, 10), true, false}, false, false,
         QRect(6000, 5000, 10, 10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustWindowPosition(c.change, c.maximized, c.minimized, minimum, monitor), c.expected) << c.name;
    // Without a monitor there is nothing to centre on and no upper limit. The minimum size still
    // holds, so 10 by 10 grows to 800 by 600 while the position stays.
    EXPECT_EQ(AdjustWindowPosition({QRect(6000, 5000, 10, 10)}, false, false, minimum, std::nullopt),
              QRect(6000, 5000, 800, 600));
}
