/*
 * Takes one photo editor through loading, turning, cropping, adjusting, undoing and saving, and
 * compares its pictures with ones that Qt computes separately. The edit calls put their result
 * into the fixture's pixmap, which shown() brings into the form used for comparing. Steps inside a
 * test build on the editor's history, so their order matters; Init loads a photo and begins a new
 * history. Most photos are saved as PNG, because undo is expected to give back the exact pixels.
 */
#include "library/import/photo_edit_tools.h"
#include "library/import/qorlib_helper.h"
#include "shell/common/suite_folders.h"
#include "tests/library/import/import_test_util.h"
#include "tests/support/exiftool.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTransform>

#include <limits>

#include <gtest/gtest.h>

using importtest::Bytes;
using importtest::Dib;
using importtest::Path;
using importtest::Pattern;
using importtest::Rgb;
using testsupport::ExifTool;

namespace {

// Red, green and blue each use only part of their range, so that enhance and fix change them.
QImage dullPhoto(int width, int height)
{
    // Red runs from 60 to at most 156, green from 70 to 158 and blue from 100 to 160, which leaves
    // room at both ends. Small pictures use less: at 64x48 red stops at 60 + 63 = 123 and green at
    // 70 + 47 = 117.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(60 + x % 97, 70 + y % 89, 100 + (x + y) % 61));
    return image;
}

QImage turned(const QImage& image, int counterClockwise)
{
    // With y running down, Qt's positive angles turn clockwise, so the sign is flipped to match
    // the editor's counterclockwise angles.
    return Rgb(image.transformed(QTransform().rotate(-counterClockwise)));
}

// The test framework builds a new fixture for each test, so neither history nor pixmap carries
// over from one test to the next.
class PhotoEditTest : public testsupport::TempHomeTest {
protected:
    // A lossless photo of the picture in the temporary home.
    QString photo(const QString& name, const QImage& image)
    {
        // The suffix of the name picks the format, so the photo is lossless only under a name such
        // as turn.png. The check is an EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        const QString file = home.filePath(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    QString modifiedFolder() const { return GetMyPicturesFolder() + QStringLiteral("/MyPicturesModified"); }

    CPhotoEditTools editor;
    QPixmap pixmap;
    QImage shown() const { return Rgb(pixmap.toImage()); }
};

}  // namespace

TEST_F(PhotoEditTest, RotateUndoRedo)
{
    const QImage original = Pattern(64, 48);
    const QString file = photo(QStringLiteral("turn.png"), original);
    ASSERT_TRUE(editor.Init(file, 0));
    EXPECT_FALSE(editor.NeedSave());
    ASSERT_TRUE(editor.GetPhotoPixmap(file, pixmap));
    EXPECT_EQ(shown(), Rgb(original));
    EXPECT_FALSE(editor.GetPhotoPixmap(file.toUpper(), pixmap));  // names compare as the file system does

    ASSERT_TRUE(editor.DoRotatePicture(file, 90, pixmap));
    EXPECT_EQ(shown(), turned(original, 90));
    EXPECT_EQ(pixmap.size(), QSize(48, 64));
    EXPECT_TRUE(editor.NeedSave());
    // Turns add up: 180 on top of the 90 before makes 270, so the picture stays upright at 48x64.
    ASSERT_TRUE(editor.DoRotatePicture(file, 180, pixmap));
    EXPECT_EQ(pixmap.size(), QSize(48, 64));
    EXPECT_EQ(shown(), turned(original, 270));

    ASSERT_TRUE(editor.DoUndo(pixmap));
    EXPECT_EQ(shown(), turned(original, 90));
    ASSERT_TRUE(editor.DoUndo(pixmap));
    EXPECT_EQ(shown(), Rgb(original));
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_TRUE(editor.CanRedo());
    EXPECT_FALSE(editor.DoUndo(pixmap));
    ASSERT_TRUE(editor.DoRedo(pixmap));
    EXPECT_EQ(shown(), turned(original, 90));
    EXPECT_FALSE(editor.DoRotateBtnUIUpdate_BtnStackPage());

    // Another photo's path reads that photo first.
    const QImage other = Pattern(20, 10);
    const QString otherFile = photo(QStringLiteral("other.png"), other);
    // The editor has not been given other.png through Init; the turn itself loads it. The undo
    // that follows leads back to this photo and not to a step of the first one.
    ASSERT_TRUE(editor.DoRotatePicture(otherFile, -90, pixmap));
    EXPECT_EQ(shown(), turned(other, -90));
    ASSERT_TRUE(editor.DoUndo(pixmap));
    EXPECT_EQ(shown(), Rgb(other));
}

TEST_F(PhotoEditTest, AdjustmentsUndoExactlyAcrossOtherEdits)
{
    const QImage original = dullPhoto(120, 90);
    const QString file = photo(QStringLiteral("dull.png"), original);
    using Adjust = bool (CPhotoEditTools::*)(QPixmap&);
    // Both adjustments have the same signature, so one body tests them through a member pointer.
    // Init at the top of the round drops the history of the round before.
    for (const Adjust adjust : {Adjust(&CPhotoEditTools::DoAutoEnhance), Adjust(&CPhotoEditTools::DoAutoFix)}) {
        ASSERT_TRUE(editor.Init(file, 0));
        ASSERT_TRUE((editor.*adjust)(pixmap));
        const QImage adjusted = shown();
        // An adjustment that did nothing would pass the undo checks below without proving
        // anything.
        EXPECT_NE(adjusted, Rgb(original));
        // The layer the adjustment changed is replaced by later edits; undo still reaches the pixels.
        ASSERT_TRUE(editor.DoRotatePicture(file, 90, pixmap));
        // The turned picture is 90x120, so this rectangle lies inside it and is taken whole.
        ASSERT_TRUE(editor.DoCrop(QRect(5, 10, 60, 70), pixmap));
        // Two undos take back the crop and the turn and must land on the adjusted pixels; the
        // third takes back the adjustment itself.
        ASSERT_TRUE(editor.DoUndo(pixmap));
        ASSERT_TRUE(editor.DoUndo(pixmap));
        EXPECT_EQ(shown(), adjusted);
        ASSERT_TRUE(editor.DoUndo(pixmap));
        EXPECT_EQ(shown(), Rgb(original));
        ASSERT_TRUE(editor.DoRedo(pixmap));
        EXPECT_EQ(shown(), adjusted);
    }
    // A picture the adjustments cannot improve is not changed and records nothing.
    QImage flat(16, 16, QImage::Format_RGB888);
    // One colour everywhere leaves the adjustment no range to spread.
    flat.fill(Qt::gray);
    ASSERT_TRUE(editor.Init(photo(QStringLiteral("flat.png"), flat), 0));
    EXPECT_FALSE(editor.DoAutoEnhance(pixmap));
    EXPECT_FALSE(editor.CanUndo());
}

TEST_F(PhotoEditTest, CropCancelAndTheDepthLimit)
{
    const QImage original = dullPhoto(64, 48);
    const QString file = photo(QStringLiteral("crop.png"), original);
    ASSERT_TRUE(editor.Init(file, 0));
    EXPECT_FALSE(editor.DoCrop(QRect(0, 0, 64, 48), pixmap));  // the whole picture
    EXPECT_FALSE(editor.CanUndo());
    ASSERT_TRUE(editor.DoCrop(QRect(10, 5, 30, 20), pixmap));
    EXPECT_EQ(shown(), Rgb(original.copy(10, 5, 30, 20)));
    ASSERT_TRUE(editor.DoRotatePicture(file, 90, pixmap));
    ASSERT_TRUE(editor.DoAutoEnhance(pixmap));
    // Three steps are in the history here, the crop, the turn and the enhancement, and one Cancel
    // takes back all of them.
    ASSERT_TRUE(editor.DoCancel(pixmap));
    EXPECT_EQ(shown(), Rgb(original));
    EXPECT_FALSE(editor.CanUndo());
    // Cancel succeeds with an empty history as long as a photo is loaded; without a photo it
    // returns false, as WithoutAPictureNothingHappens checks.
    EXPECT_TRUE(editor.DoCancel(pixmap));  // nothing left to undo

    // Twenty steps are kept: of 22 quarter turns the first two stay.
    for (int i = 0; i < 22; ++i) ASSERT_TRUE(editor.DoRotatePicture(file, 90, pixmap));
    // The loop stops at the first refused undo, so this counts the steps that were kept. Cancel
    // emptied the history before the turns, so no older step is counted.
    int undone = 0;
    while (editor.DoUndo(pixmap)) ++undone;
    EXPECT_EQ(undone, 20);
    // 22 turns less 20 undone leave two, 2 * 90 = 180 degrees.
    EXPECT_EQ(shown(), turned(original, 180));
}

TEST_F(PhotoEditTest, CropsAreCutToThePictureAndCropsOfNothingChangeNothing)
{
    const QImage original = dullPhoto(64, 48);
    const QString file = photo(QStringLiteral("cut.png"), original);
    struct Case {
        QRect asked;
        QRect kept;  // null: refused
    };
    // The last case runs from kFar - 99 to kFar and is 100 wide, so x + width comes to exactly the
    // largest int. One pixel further right, that sum would overflow.
    constexpr int kFar = std::numeric_limits<int>::max() - 1;
    // A crop is cut to the 64x48 picture. The first one covers x from -10 to 29 and y from -5 to
    // 24, of which 0 to 29 and 0 to 24 remain, 30x25. The second keeps 64 - 50 = 14 by 48 - 40 =
    // 8. One that covers the whole picture is refused, since it would change nothing.
    const Case cases[] = {
        {QRect(-10, -5, 40, 30), QRect(0, 0, 30, 25)},  // over the top left corner: no black band
        {QRect(50, 40, 100, 100), QRect(50, 40, 14, 8)},
        {QRect(-5, -5, 80, 60), QRect()},  // all of it
        {QRect(64, 0, 10, 10), QRect()},   // beside it
        {QRect(-20, -20, 10, 10), QRect()},
        {QRect(10, 10, 0, 20), QRect()},  // empty
        {QRect(10, 10, -5, 5), QRect()},
        {QRect(QPoint(kFar - 99, 0), QPoint(kFar, 99)), QRect()},  // far away, its right edge at the end of int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.x() << "," << c.asked.y() << " " << c.asked.width() << "x"
                                        << c.asked.height());
        // Loading again undoes the crop of the case before, so the rectangles all apply to the
        // full picture and CanUndo starts out false.
        ASSERT_TRUE(editor.Init(file, 0));
        EXPECT_EQ(editor.DoCrop(c.asked, pixmap), !c.kept.isNull());
        EXPECT_EQ(editor.CanUndo(), !c.kept.isNull());
        // After a refused crop the pixmap may still hold the picture of an earlier case, so the
        // current one is fetched from the editor.
        ASSERT_TRUE(editor.GetPhotoPixmap(file, pixmap));
        EXPECT_EQ(shown(), Rgb(c.kept.isNull() ? original : original.copy(c.kept)));
    }
}

TEST_F(PhotoEditTest, FreeAnglesTurnTheWholePictureAndUndoExactly)
{
    // Four quarters of their own colours: every one of them must be whole after the turn.
    QImage original(120, 80, QImage::Format_RGB888);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    // Each quarter is 60x40 pixels. Pixel (70, 50) gives (50 / 40) * 2 + 70 / 60 = 3, the yellow
    // one at the bottom right.
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x) original.setPixel(x, y, colours[(y / 40) * 2 + x / 60]);
    const QString file = photo(QStringLiteral("tilt.png"), original);
    // Counts the pixels whose three channels all lie within 7 of the colour, so pixels that
    // smoothing has blended with a neighbour or the background mostly drop out.
    const auto quarterPixels = [](const QImage& image, QRgb colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (qAbs(qRed(image.pixel(x, y)) - qRed(colour)) < 8 && qAbs(qGreen(image.pixel(x, y)) - qGreen(colour)) < 8
                          && qAbs(qBlue(image.pixel(x, y)) - qBlue(colour)) < 8);
        return count;
    };
    ASSERT_TRUE(editor.Init(file, 0));
    for (const int angle : {45, 30, -100}) {
        SCOPED_TRACE(angle);
        ASSERT_TRUE(editor.DoRotatePicture(file, angle, pixmap));
        const QImage turned = shown();
        // The canvas holds the turned picture (at least its bounding box; smoothing costs edges).
        const QRectF box = QTransform().rotate(-angle).mapRect(QRectF(original.rect()));
        EXPECT_GE(turned.width(), int(box.width()));
        EXPECT_GE(turned.height(), int(box.height()));
        EXPECT_LE(turned.width(), int(box.width()) + 2);
        // A quarter has 2400 pixels and more than 2040 of them must be found; the other 15 percent
        // allow for blended edges.
        for (const QRgb colour : colours) EXPECT_GT(quarterPixels(turned, colour), 40 * 60 * 85 / 100);
        ASSERT_TRUE(editor.DoUndo(pixmap));
        EXPECT_EQ(shown(), Rgb(original));
        ASSERT_TRUE(editor.DoRedo(pixmap));
        EXPECT_EQ(shown(), turned);
        // The round ends on the untouched photo, because the next angle starts from there without
        // another Init.
        ASSERT_TRUE(editor.DoUndo(pixmap));
    }
    // Turns upon turns, then Cancel: the very photo comes back.
    ASSERT_TRUE(editor.DoRotatePicture(file, 30, pixmap));
    ASSERT_TRUE(editor.DoRotatePicture(file, 90, pixmap));
    ASSERT_TRUE(editor.DoRotatePicture(file, 45, pixmap));
    // Free angles resample the pixels and enlarge the canvas, so turning back by the opposite
    // angles would not give this photo again. Cancel has to return to the pixels as they were
    // loaded.
    ASSERT_TRUE(editor.DoCancel(pixmap));
    EXPECT_EQ(shown(), Rgb(original));
    EXPECT_FALSE(editor.CanUndo());
}

TEST_F(PhotoEditTest, PicturesAboveThePixelLimitAreRefusedForEditing)
{
    const QString good = photo(QStringLiteral("good.png"), Pattern(32, 24));
    const QString above = home.filePath(QStringLiteral("above.jpg"));  // 110 megapixels: 440 MB decoded
    const QString huge = home.filePath(QStringLiteral("huge.jpg"));    // 400 megapixels
    const QString bomb = home.filePath(QStringLiteral("bomb.jpg"));    // 4.3 gigapixels
    ASSERT_TRUE(testsupport::WriteFile(above, testsupport::JpegClaiming({11000, 10000})));
    ASSERT_TRUE(testsupport::WriteFile(huge, testsupport::JpegClaiming({20000, 20000})));
    ASSERT_TRUE(testsupport::WriteFile(bomb, testsupport::JpegClaiming({65500, 65500})));
    // The cap lives to the end of the test, so the good photo has to load while it is in force
    // too.
    const testsupport::AddressSpaceCap cap;
    for (const QString& file : {above, huge, bomb}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(editor.Init(file, 0));
        EXPECT_FALSE(editor.GetPhotoPixmap(file, pixmap));
        EXPECT_FALSE(editor.DoRotatePicture(file, 90, pixmap));
    }
    // In the loop above no photo was held, and then DoRotatePicture refuses any path. Only with a
    // good photo loaded does the next call get as far as reading the huge one.
    EXPECT_TRUE(editor.Init(good, 0));
    EXPECT_FALSE(editor.DoRotatePicture(huge, 90, pixmap));  // another photo's path reads it first
}

TEST_F(PhotoEditTest, SavesTheEditUnderMyPicturesModifiedWithTheSaveStepsExif)
{
    // A camera photo with its EXIF block, turned a quarter.
    _EXIF_INFORMATION record;
    ExifInformationReset(&record);
    record.Make[0] = u'Q', record.Make[1] = u'Z';
    record.Orientation = 1;
    const QByteArray dib = Dib(Pattern(640, 480));
    const QString file = home.filePath(QStringLiteral("holiday.2010.jpg"));
    ASSERT_EQ(QorlibHelper().SaveBitmaptoFile(Bytes(dib), std::size_t(dib.size()), Path(file), &record, 0, 0, 0), 1);
    ASSERT_TRUE(editor.Init(file, 0));
    ASSERT_TRUE(editor.DoRotatePicture(file, 90, pixmap));

    QString saved;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // An empty path leaves folder and name to the editor, which hands the chosen path back.
    ASSERT_TRUE(editor.DoDone(saved, pixmap));
    // The new name keeps the part before the first dot, so "2010" is dropped along with the
    // suffix.
    EXPECT_EQ(saved, modifiedFolder() + QStringLiteral("/holiday.jpg"));
    const QJsonObject tags = ExifTool(saved);
    EXPECT_EQ(tags.value("File:ImageWidth").toInt(), 480);
    EXPECT_EQ(tags.value("ExifIFD:ExifImageWidth").toInt(), 480);
    EXPECT_EQ(tags.value("ExifIFD:ExifImageHeight").toInt(), 640);
    // The pixels themselves have been turned, so the orientation must stay 1, upright; any other
    // value would make a viewer turn them once more.
    EXPECT_EQ(tags.value("IFD0:Orientation").toInt(), 1);
    EXPECT_EQ(tags.value("IFD0:Make").toString(), QStringLiteral("QZ"));  // the photo's own fields stay
    const QDateTime stamped = QDateTime::fromString(tags.value("IFD0:ModifyDate").toString(), "yyyy:MM:dd HH:mm:ss");
    // EXIF times have whole seconds, so the lower bound loses its milliseconds as well:
    // 10:00:04.700 becomes 10:00:04.000.
    EXPECT_GE(stamped, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamped, QDateTime::currentDateTime());
    // ExifTool writes binary values into its JSON as text that starts with "base64:", the seven
    // characters that mid(7) drops before decoding.
    const QImage thumbnail = QImage::fromData(QByteArray::fromBase64(
        ExifTool(saved, {"-b", "-ThumbnailImage"}).value("IFD1:ThumbnailImage").toString().mid(7).toLatin1()));
    // The thumbnail shows the turned picture: 480x640 divided by 4.
    EXPECT_EQ(thumbnail.size(), QSize(120, 160));
    EXPECT_EQ(testsupport::ExifToolWarnings(saved), QString());
    EXPECT_TRUE(editor.GetPhotoPixmap(saved, pixmap));  // the saved file is the editor's photo now

    // A second save finds holiday.jpg taken and writes a time-stamped name; no temporary file stays.
    QString second;
    ASSERT_TRUE(editor.DoDone(second, pixmap));
    EXPECT_NE(second, saved);
    EXPECT_TRUE(QFileInfo(second).fileName().contains(QRegularExpression("^\\d{4}(_\\d\\d){5}_\\d{3}\\.jpg$")))
        << second.toStdString();
    // Hidden files count too, so a temporary file with a leading dot would be noticed. The two are
    // the two saves.
    EXPECT_EQ(QDir(modifiedFolder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(PhotoEditTest, SavesToTheCallersPathAndReportsFailures)
{
    const QString file = photo(QStringLiteral("mine.png"), Pattern(32, 24));
    ASSERT_TRUE(editor.Init(file, 0));
    ASSERT_TRUE(editor.DoRotatePicture(file, 90, pixmap));

    // A "MyPicturesModified" that cannot be a folder makes the save fail.
    ASSERT_TRUE(testsupport::WriteFile(modifiedFolder(), "not a folder"));
    QString none;
    EXPECT_FALSE(editor.SaveFile(none));
    // A failed save leaves the path empty, so it names no file that was not written.
    EXPECT_TRUE(none.isEmpty());
    ASSERT_TRUE(QFile::remove(modifiedFolder()));

    // Backslashes name folders: the file is written where the returned path says.
    QString path = home.path() + QStringLiteral("\\edited.jpg");
    ASSERT_TRUE(editor.DoDone(path, pixmap));
    EXPECT_EQ(path, home.filePath(QStringLiteral("edited.jpg")));
    // 24x32 is the turned 32x24 photo, so the failed save before has not lost the edit.
    EXPECT_EQ(QImage(path).size(), QSize(24, 32));

    // A save that fails says so and leaves the file that was there.
    const QString kept = home.filePath(QStringLiteral("kept.xyz"));
    ASSERT_TRUE(testsupport::WriteFile(kept, "old"));
    QString unknown = kept;
    EXPECT_FALSE(editor.DoDone(unknown, pixmap));
    EXPECT_EQ(testsupport::ReadFile(kept), QByteArray("old"));
}

TEST_F(PhotoEditTest, WithoutAPictureNothingHappens)
{
    const QString file = photo(QStringLiteral("p.png"), Pattern(8, 6));
    QString path;
    EXPECT_FALSE(editor.DoReset(file, 0, pixmap));  // needs a picture beforehand
    EXPECT_FALSE(editor.DoRotatePicture(file, 90, pixmap));
    EXPECT_FALSE(editor.DoCrop(QRect(1, 1, 2, 2), pixmap));
    // This overload reports a refusal as the number 0.
    EXPECT_EQ(editor.DoCrop(Canvora::_QORRECT{1, 1, 2, 2}, 0), 0);
    EXPECT_FALSE(editor.DoAutoEnhance(pixmap));
    EXPECT_FALSE(editor.DoUndo(pixmap));
    EXPECT_FALSE(editor.DoCancel(pixmap));
    EXPECT_FALSE(editor.DoDone(path, pixmap));
    EXPECT_FALSE(editor.NeedSave());
    // None of the refused calls above has put anything into the pixmap.
    EXPECT_TRUE(pixmap.isNull());
    EXPECT_FALSE(editor.Init(home.filePath(QStringLiteral("missing.png")), 0));
    ASSERT_TRUE(testsupport::WriteFile(home.filePath(QStringLiteral("bad.png")), "not a picture"));
    EXPECT_FALSE(editor.Init(home.filePath(QStringLiteral("bad.png")), 0));

    ASSERT_TRUE(editor.Init(file, 0));
    // Now that a photo is loaded the reset works, and its angle is applied: 8x6 becomes 6x8.
    ASSERT_TRUE(editor.DoReset(file, 90, pixmap));
    EXPECT_EQ(pixmap.size(), QSize(6, 8));
    editor.DeInit();
    EXPECT_FALSE(editor.GetPhotoPixmap(file, pixmap));
}
