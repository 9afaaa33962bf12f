// The camera as a person uses it, offscreen, with the engine's synthetic camera through the real
// device layer, picture helper and library import in a temporary home: photos, a self-timed photo and
// a burst become JPEG files with standard EXIF and library rows with four thumbnails each; each record
// type becomes a file that ffprobe reads and a library row with the thumbnail of its first frame.
#include "camera/detail_popups.h"
#include "camera/device_setting_dlg.h"
#include "camera/page_texts.h"
#include "camera/toolbar_widget.h"
#include "capture/device_manager.h"
#include "library/storage/database_service.h"
#include "tests/camera/flow_fixture.h"
#include "tests/library/storage/storage_test_support.h"
#include "tests/platform/shutterbox/media_probe.h"
#include "tests/support/exiftool.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

// The picture of thumbnail bytes as the library stores them (a BMP file); null for anything else.
QImage ThumbnailPicture(const QVariant& bytes)
{
    const QByteArray data = bytes.toByteArray();
    QImage picture;
    if (!data.startsWith("BM") || !picture.loadFromData(data, "BMP")) return {};
    return picture;
}

// One value of the library row of `path` in `table`, read on this thread's own connection; invalid
// unless exactly one row has the path.
QVariant RowValue(SQLiteDatabase& table, const char* column, const QString& path)
{
    QSqlQuery query(table.getDatabase());
    query.prepare(QStringLiteral("select %1 from %2 where fullPath=?").arg(QLatin1String(column), table.getTableName()));
    query.addBindValue(path);
    if (!query.exec() || !query.next()) return {};
    const QVariant value = query.value(0);
    return query.next() ? QVariant() : value;
}

class CaptureEndToEnd : public pagetest::PageTest {
protected:
    bool startCamera(const QString& command = {})
    {
        if (!startPage(command) || !waitForPicture(page->form()->videoframe())) return false;
        auto photos = std::make_unique<flowtest::LoggedPhotoImport>(imports, camera::CreatePhotoLibraryImport());
        auto videos = std::make_unique<flowtest::LoggedVideoImport>(imports, camera::CreateVideoLibraryImport());
        photoImport = photos.get();
        videoImport = videos.get();
        page->setLibraryImports(std::move(photos), std::move(videos));
        return true;
    }
    bool controlsBack() { return page->toolbar()->form()->btnTakeAPhoto()->isEnabled(); }
    QStringList pictures() const
    {
        QStringList paths;
        const QDir folder(home.filePath("Pictures"));
        for (const QString& name : folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }
    // The photo size the settings show, as a person reads it ("1920 x 1080").
    QSize ShownPhotoSize()
    {
        QSize shown;
        runSettings([&](IDeviceSetting* form) {
            const QStringList sides = form->comboBox_ImageSize()->currentText().split(QStringLiteral(" x "));
            if (sides.size() == 2) shown = QSize(sides[0].toInt(), sides[1].toInt());
            form->btnCancel_2()->click();
        });
        return shown;
    }
    // Opens the settings as a person does, lets `use` work on them while they show, and waits until
    // they are closed again.
    void runSettings(const std::function<void(IDeviceSetting*)>& use)
    {
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->settingsDialog() && page->settingsDialog()->isVisible(); }, 5000));
            use(page->settingsDialog()->form());
        });
        page->btnSettingClicked();
    }
    // exiftool finds the camera's EXIF block, at the photo size the settings show, and nothing
    // non-standard in it.
    void ExpectStandardExif(const QString& path)
    {
        const QSize size = ShownPhotoSize();
        ASSERT_FALSE(size.isEmpty());
        const QJsonObject exif = testsupport::ExifTool(path);
        EXPECT_EQ(exif.value(QStringLiteral("IFD0:Make")).toString(), QStringLiteral("QZ")) << path.toStdString();
        EXPECT_EQ(exif.value(QStringLiteral("IFD0:Orientation")).toInt(), 1);
        EXPECT_FALSE(exif.value(QStringLiteral("IFD0:ModifyDate")).toString().isEmpty());
        EXPECT_EQ(exif.value(QStringLiteral("File:ImageWidth")).toInt(), size.width());
        EXPECT_EQ(exif.value(QStringLiteral("ExifIFD:ExifImageHeight")).toInt(), size.height());
        EXPECT_EQ(testsupport::ExifToolWarnings(path), QString());
    }

    flowtest::ImportLog imports;
    camera::PhotoLibraryImport* photoImport = nullptr;  // the page's, which it passes on to the library
    camera::VideoLibraryImport* videoImport = nullptr;
};

}  // namespace

TEST_F(CaptureEndToEnd, APhotoASelfTimedPhotoAndABurstBecomeJpegsWithStandardExif)
{
    ASSERT_TRUE(startCamera());
    CQvxCameraMainPage& camera = *page;

    camera.btnTakeAPhotoClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imports.photos.size() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controlsBack(); }, 3000));
    ASSERT_EQ(pictures(), imports.photos);
    ExpectStandardExif(imports.photos.first());

    CDeviceConfigInfoMgr().SetCaptureDelay(3);
    QElapsedTimer clock;
    clock.start();
    camera.btnTakeAPhotoClicked();
    EXPECT_EQ(camera.snapshotDetails()->form()->labelTime()->text(), QStringLiteral("3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.snapshotDetails()->form()->labelTime()->text() == "1"; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return imports.photos.size() == 2; }, 10000));
    EXPECT_GE(clock.elapsed(), 2900) << "the picture is taken three seconds after the click";
    ASSERT_TRUE(QTest::qWaitFor([&] { return controlsBack(); }, 3000));
    ExpectStandardExif(imports.photos.last());

    CDeviceConfigInfoMgr().SetCaptureDelay(0);
    camera.btnBoostShootClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imports.bursts.size() == 1; }, 10000));
    ASSERT_EQ(imports.bursts.first().size(), 5);
    for (const QString& shot : imports.bursts.first()) EXPECT_TRUE(QFileInfo(shot).isFile()) << shot.toStdString();
    ExpectStandardExif(imports.bursts.first().last());
    EXPECT_EQ(pictures().size(), 7);
    EXPECT_EQ(camera.photoCount(), 7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controlsBack(); }, 3000));

    // Stop waits for the burst's import, and every import before it had ended before the next began.
    photoImport->Stop();
    const storagetest::OpenSide photoSide{true};
    DatabaseService& library = *getDatabaseService();
    const std::array<SQLiteDatabase*, 4> thumbnails = {library.getImageThumbnailMiniDB(), library.getImageThumbnailSmallDB(),
                                                       library.getImageThumbnailMediumDB(), library.getImageThumbnailLargeDB()};
    const std::array<int, 4> boxes = {64, 128, 256, 384};
    const QSize size = ShownPhotoSize();
    for (const QString& photo : pictures()) {
        EXPECT_EQ(RowValue(*library.getImageInfoDB(), "fIsPhotoRoll", photo), QVariant(1)) << photo.toStdString();
        for (std::size_t n = 0; n < thumbnails.size(); ++n)
            EXPECT_EQ(ThumbnailPicture(RowValue(*thumbnails[n], "thumbnail", photo)).size(),
                      size.scaled(boxes[n], boxes[n], Qt::KeepAspectRatio))
                << photo.toStdString() << " in a box of " << boxes[n];
    }
}

// Every photo size that the settings offer gives photos of that size, whatever size the preview
// streams at: a person chooses each size in turn and takes a photo, and exiftool reads that size.
TEST_F(CaptureEndToEnd, EachPhotoSizeOfTheSettingsGivesPhotosOfThatSize)
{
    ASSERT_TRUE(startCamera());
    QStringList offered;
    runSettings([&](IDeviceSetting* form) {
        for (int row = 0; row < form->comboBox_ImageSize()->count(); ++row) offered << form->comboBox_ImageSize()->itemText(row);
        form->btnCancel_2()->click();
    });
    ASSERT_EQ(offered, (QStringList{"160 x 120", "320 x 240", "640 x 480", "1280 x 720", "1920 x 1080"}));
    for (const QString& choice : offered) {
        SCOPED_TRACE(choice.toStdString());
        runSettings([&](IDeviceSetting* form) {
            form->comboBox_ImageSize()->setCurrentText(choice);
            form->btnOk_2()->click();
        });
        const int taken = int(imports.photos.size());
        page->btnTakeAPhotoClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return imports.photos.size() == taken + 1; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return controlsBack(); }, 3000));
        const QJsonObject exif = testsupport::ExifTool(imports.photos.last());
        const QStringList sides = choice.split(QStringLiteral(" x "));
        EXPECT_EQ(exif.value(QStringLiteral("File:ImageWidth")).toInt(), sides[0].toInt());
        EXPECT_EQ(exif.value(QStringLiteral("File:ImageHeight")).toInt(), sides[1].toInt());
        EXPECT_EQ(ShownPhotoSize(), QSize(sides[0].toInt(), sides[1].toInt())) << "the settings keep the choice";
        EXPECT_EQ(page->snapshotDetails()->form()->labelTitle()->text(), choice) << "the photo details say the same";
    }
}

namespace {

struct RecordType {
    int code;
    const char* extension;
};
void PrintTo(const RecordType& type, std::ostream* out)
{
    *out << "type " << type.code << ' ' << type.extension;
}

class RecordTypeEndToEnd : public CaptureEndToEnd, public ::testing::WithParamInterface<RecordType> {};

}  // namespace

TEST_P(RecordTypeEndToEnd, ARecordingBecomesAFileThatPlayersRead)
{
    const auto [type, extension] = GetParam();
    setConf(cameraconf::RecordWin7Type, unsigned(type));
    ASSERT_TRUE(startCamera(QStringLiteral("/CaptureVideo")));
    QPushButton* record = page->toolbar()->form()->btnRecord();
    record->setChecked(true);
    ASSERT_TRUE(page->deviceManager()->IsRecording(page->CurrentDeviceIndex()));
    CDeviceManager& devices = *page->deviceManager();
    const auto recordedMs = [&] {
        std::uint32_t start = 0, now = 0;
        return devices.GetRecordTime(page->CurrentDeviceIndex(), &start, &now) ? now - start : 0u;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordedMs() >= 1500; }, 5000));
    record->setChecked(false);

    ASSERT_EQ(imports.videos.size(), 1);
    const auto& [path, info] = imports.videos.first();
    EXPECT_TRUE(path.endsWith(QLatin1String(extension))) << path.toStdString();
    const testsupport::ProbedMedia media = testsupport::Probe(path);
    ASSERT_TRUE(media.readable) << path.toStdString();
    EXPECT_GT(media.duration, 0.8);
    EXPECT_NEAR(media.duration, info.durationMs / 1000.0, 0.5) << "the library's length is the file's";
    EXPECT_EQ(std::pair(media.width, media.height), std::pair(640, 480));
    EXPECT_FALSE(media.audioCodec.isEmpty());
    EXPECT_EQ(std::pair(info.width, info.height), std::pair(640, 480));
    EXPECT_EQ(std::pair(info.aspectX, info.aspectY), std::pair(4, 3));
    EXPECT_GE(info.durationMs, 1400);
    EXPECT_TRUE(info.firstFrame);
    EXPECT_EQ(page->videoCount(), 1);

    // Stop waits for the row; its thumbnail is the first frame's, fitted by the 4:3 aspect.
    videoImport->Stop();
    const storagetest::OpenSide videoSide{false};
    VideoInfoDB& library = *getDatabaseService()->getVideoInfoDB();
    EXPECT_EQ(RowValue(library, "fIsCaptured", path), QVariant(1));
    EXPECT_EQ(RowValue(library, "duration", path), QVariant(info.durationMs));
    EXPECT_EQ(ThumbnailPicture(RowValue(library, "thumbnail", path)).size(), QSize(256, 192));
}

INSTANTIATE_TEST_SUITE_P(EveryRecordType, RecordTypeEndToEnd,
                         ::testing::Values(RecordType{21, ".mp4"}, RecordType{10, ".mpg"}, RecordType{2, ".avi"},
                                           RecordType{3, ".wmv"}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

// A camera that goes away while it records ends the recording: what was recorded up to that moment is a
// file that players read, it reaches the library with its length and is counted, and the user is told.
TEST_F(CaptureEndToEnd, ARecordingEndedByALostCameraIsKeptAndReachesTheLibrary)
{
    qputenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER", "90");  // a few seconds of frames, then the camera is gone
    const auto cameraStays = qScopeGuard([] { qunsetenv("QZ_SYNTHETIC_CAMERA_LOSS_AFTER"); });
    ASSERT_TRUE(startCamera(QStringLiteral("/CaptureVideo")));
    flowtest::MessageCatcher catcher;
    QPushButton* record = page->toolbar()->form()->btnRecord();
    record->setChecked(true);
    ASSERT_TRUE(page->deviceManager()->IsRecording(page->CurrentDeviceIndex()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return imports.videos.size() == 1; }, 15000));
    EXPECT_FALSE(record->isChecked());
    const auto& [path, info] = imports.videos.first();
    const testsupport::ProbedMedia media = testsupport::Probe(path);
    ASSERT_TRUE(media.readable) << path.toStdString();
    EXPECT_GT(media.duration, 0.2);
    EXPECT_FALSE(media.audioCodec.isEmpty());
    EXPECT_NEAR(media.duration, info.durationMs / 1000.0, 0.7);
    EXPECT_EQ(page->videoCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return catcher.messages.size() == 1; }, 5000));
    EXPECT_EQ(catcher.messages.first(), pagetext::Text(pagetext::kCameraGoneRecordingKept));

    videoImport->Stop();
    const storagetest::OpenSide videoSide{false};
    EXPECT_EQ(RowValue(*getDatabaseService()->getVideoInfoDB(), "fIsCaptured", path), QVariant(1));
}

// On a machine without a camera (and the synthetic one refused) the page starts on a black preview; a
// photo and a recording say that nothing was saved and give every control back.
TEST_F(CaptureEndToEnd, WithoutACameraThePageStartsAndSaysThatNothingWasSaved)
{
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        GTEST_SKIP() << "a camera is attached to this machine";
    qputenv("QZ_SYNTHETIC_CAMERA", "0");
    const auto offerItAgain = qScopeGuard([] { qputenv("QZ_SYNTHETIC_CAMERA", "1"); });
    ASSERT_TRUE(startPage());
    page->setLibraryImports(std::make_unique<flowtest::LoggedPhotoImport>(imports),
                            std::make_unique<flowtest::LoggedVideoImport>(imports));
    EXPECT_EQ(page->deviceManager()->GetVideoDeviceCount(), 0);
    EXPECT_FALSE(pagetest::ShowsPicture(page->form()->videoframe()));

    flowtest::MessageCatcher catcher;
    page->btnTakeAPhotoClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return catcher.messages.size() == 1; }, 5000));
    EXPECT_EQ(catcher.messages.first(), pagetext::Text(pagetext::kPhotoNotSaved));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controlsBack(); }, 3000));

    page->toolbar()->form()->btnVideo()->setChecked(true);
    QPushButton* record = page->toolbar()->form()->btnRecord();
    record->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return catcher.messages.size() == 2; }, 5000));
    EXPECT_EQ(catcher.messages.last(), pagetext::Text(pagetext::kRecordingNotStarted));
    EXPECT_FALSE(record->isChecked());
    EXPECT_TRUE(page->toolbar()->form()->btnPhoto()->isEnabled());

    EXPECT_TRUE(pictures().isEmpty());
    EXPECT_TRUE(QDir(home.filePath("Videos")).isEmpty());
    EXPECT_TRUE(imports.photos.isEmpty());
    EXPECT_TRUE(imports.videos.isEmpty());
}
