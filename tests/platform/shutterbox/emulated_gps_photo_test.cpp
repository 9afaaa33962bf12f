// A photo of the emulated camera taken through the camera program's device layer, with gpsd fed
// by gpsfake replaying an NMEA log: the photo's EXIF holds the log's position.
#include "tests/platform/shutterbox/emulated_devices_fixture.h"
#include "tests/support/devices/gps_replay.h"
#include "tests/support/exiftool.h"

#include "capture/device_manager.h"
#include "capture/outside_libraries.h"

using namespace testsupport;

// Follows a position from the replayed NMEA log through gpsd and the device layer into a photo.
// The emulated camera and the replay come up first, then a temporary home and the staged library
// folder, and only then the device manager, which opens the camera, previews and saves. The saved
// JPEG is judged twice: as a picture holding a frame number, and through exiftool for its GPS
// tags.
TEST(EmulatedGpsPhoto, CarriesThePositionOfTheReplayedLog)
{
    ASSERT_TRUE(EmulatedCamera::Available());
    if (const QString missing = MissingProgram(GpsReplay::Programs()); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed: no gpsd to test with";
    EmulatedCamera camera;
    // The log stands at 47°22.1234' N, 8°32.5678' E, 408.5 m above the sea.
    GpsReplay gps(SourcePath(QStringLiteral("tests/platform/shutterbox/data/position.nmea")));
    // Without a fix there is no position to write, so the test stops here and not at a missing
    // EXIF tag.
    ASSERT_TRUE(gps.hasFix());
    TempHome home;
    capture::SetOutsideLibraryFolder(StagePath(QStringLiteral("lib")));
    QWidget window;
    window.resize(320, 240);
    window.show();
    {
        // The inner block destroys the manager while the window and the temporary home still
        // exist, and before the library folder is set back.
        CDeviceManager manager;
        ASSERT_EQ(manager.EnumDevices(1), 1);
        QList<shutterbox::VideoDeviceInfo*> cameras;
        manager.GetVideoDeviceNames(cameras);
        ASSERT_EQ(cameras.size(), 1);
        ASSERT_EQ(manager.OpenDevice(reinterpret_cast<shutterbox::WindowHandle>(&window), 0, 1), win::S_OK);
        ASSERT_TRUE(manager.StartPreview(0));
        ASSERT_TRUE(WaitFor([&] {
            void* frame = nullptr;
            std::uint32_t length = 0;
            if (!manager.GrabFrame(0, &frame, &length)) return false;
            // Each successful grab leaves a buffer for the caller to free, so the number is read
            // first and the buffer is freed on every such round, also when no number was found.
            const int number = FrameNumber(win::DibToImage(frame, length));
            std::free(frame);
            return number >= 0;
        }));

        const QString path = home.filePath(QStringLiteral("photo.jpg"));
        ASSERT_EQ(manager.SaveSnapshot(0, nullptr, 0, win::ToU16String(path).c_str()), 1);
        EXPECT_GE(FrameNumber(QImage(path)), 0) << "a frame of the camera";
        const QJsonObject exif = ExifTool(path);
        EXPECT_EQ(exif.value(QStringLiteral("GPS:GPSLatitudeRef")).toString(), QStringLiteral("N"));
        // NMEA writes degrees and minutes together, EXIF as read here gives decimal degrees: 47 +
        // 22.1234 / 60 = 47.368723. The letters N and E are checked apart because the value
        // carries no direction.
        EXPECT_NEAR(exif.value(QStringLiteral("GPS:GPSLatitude")).toDouble(), 47 + 22.1234 / 60, 1e-6);
        EXPECT_EQ(exif.value(QStringLiteral("GPS:GPSLongitudeRef")).toString(), QStringLiteral("E"));
        EXPECT_NEAR(exif.value(QStringLiteral("GPS:GPSLongitude")).toDouble(), 8 + 32.5678 / 60, 1e-6);
        EXPECT_NEAR(exif.value(QStringLiteral("GPS:GPSAltitude")).toDouble(), 408.5, 0.01);
        manager.CloseDevice(0);
    }
    capture::SetOutsideLibraryFolder({});
}
