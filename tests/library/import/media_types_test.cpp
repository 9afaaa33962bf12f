// Which files count as pictures, videos and music: whole patterns matched in any case, the lists
// as folder filters, reading once per object, and the settings shipped beside the program.
#include "library/import/supported_media_types.h"
#include "tests/library/import/import_threads_support.h"

#include <gtest/gtest.h>

using importthreads::MediaTypesFolder;

namespace {

TEST(MediaTypesTest, ExtensionsMatchWholePatternsInAnyCase)
{
    // The bar at the end of the picture list must not add an empty pattern: the filters below have
    // two entries, not three. The null video list is not written at all.
    const MediaTypesFolder settings(QStringLiteral("*.jpg|*.BMP|"), QString(), QStringLiteral("*.mp3"));
    SupportMediaTypes types;
    struct Case {
        const char* extension;
        bool picture;
        bool video;
        bool music;
    };
    // ".jp" is a letter short of *.jpg and ".jpgx" a letter too long, so a match on part of the
    // pattern would show here.
    const Case cases[] = {
        {".jpg", true, false, false},   {".JPG", true, false, false}, {".bmp", true, false, false},
        {".jp", false, false, false},   {".jpgx", false, false, false},
        {".mp3", false, false, true},   {".mp4", false, false, false},
        {"", true, false, true},  // an empty extension counts for every list that has patterns
    };
    for (const Case& c : cases) {
        QString extension = QString::fromUtf8(c.extension);
        EXPECT_EQ(types.isSupportedImageFile(extension), c.picture) << c.extension;
        EXPECT_EQ(types.isSupportedVideoFile(extension), c.video) << c.extension;
        EXPECT_EQ(types.isSupportedMusicFile(extension), c.music) << c.extension;
    }
    // The filters keep the spelling and order of the settings, although matching ignores case.
    EXPECT_EQ(types.getSupportedImageFilters(), (QStringList{"*.jpg", "*.BMP"}));
    EXPECT_EQ(types.getQVXFilters(), (QStringList{"*.jpg", "*.BMP", "*.mp3"}));
}

TEST(MediaTypesTest, AListReadNonEmptyStaysWithItsObjectAndAnEmptyOneIsReadAgain)
{
    MediaTypesFolder settings(QStringLiteral("*.jpg"), QString(), QString());
    SupportMediaTypes before;
    QString png = QStringLiteral(".png");
    QString mp4 = QStringLiteral(".mp4");
    // These two questions make the object read its lists: the picture list comes back filled, the
    // video list empty. That difference decides what it sees after the rewrite.
    EXPECT_FALSE(before.isSupportedImageFile(png));
    EXPECT_FALSE(before.isSupportedVideoFile(mp4));

    settings.write(QStringLiteral("*.png"), QStringLiteral("*.mp4"), QString());
    SupportMediaTypes after;
    EXPECT_FALSE(before.isSupportedImageFile(png));  // read once, kept
    EXPECT_TRUE(before.isSupportedVideoFile(mp4));   // was empty: read again
    EXPECT_TRUE(after.isSupportedImageFile(png));
    EXPECT_EQ(before.getSupportedImageFileType(), QStringLiteral("*.png"));  // the text itself is read afresh
}

TEST(MediaTypesTest, NoSettingsMeansNoMediaFile)
{
    // Braces keep this an object; with parentheses the three QString() would declare a function.
    const MediaTypesFolder settings{QString(), QString(), QString()};
    SupportMediaTypes types;
    QString jpg = QStringLiteral(".jpg");
    EXPECT_FALSE(types.isSupportedImageFile(jpg));
    EXPECT_TRUE(types.getQVXFilters().isEmpty());
}

TEST(MediaTypesTest, TheProgramShipsTheCommonTypes)
{
    SetMediaTypesSettingsFolder(testsupport::StagePath(QStringLiteral("bin")));
    SupportMediaTypes types;
    QString jpg = QStringLiteral(".JPG"), mp4 = QStringLiteral(".mp4"), mp3 = QStringLiteral(".mp3");
    EXPECT_TRUE(types.isSupportedImageFile(jpg));
    EXPECT_TRUE(types.isSupportedVideoFile(mp4));
    EXPECT_TRUE(types.isSupportedMusicFile(mp3));
    EXPECT_FALSE(types.isSupportedImageFile(mp4));
    EXPECT_TRUE(types.getApplicationSettingsFile().endsWith(QStringLiteral("bin/qvx.conf")));
    // No MediaTypesFolder resets the folder in this test, so it does so itself. The checks above
    // are EXPECT and not ASSERT, so a failed one still gets here.
    SetMediaTypesSettingsFolder(QString());
}

}  // namespace
