// "DeviceConfig.ini": defaults, the program settings' say over GPS, the file's form, names that need
// quoting, and several objects over one file.
#include "capture/device_config.h"
#include "shell/common/suite_folders.h"
#include "tests/capture/fake_engine_fixture.h"
#include "tests/support/file_access.h"

#include <QDir>
#include <QSettings>

using namespace capturetest;

class DeviceConfigTest : public FakeEngineTest {};

// No setter runs in this test, so the values come from the defaults. The variables start with
// values that differ from the expected ones, which shows that a getter really writes its result.
TEST_F(DeviceConfigTest, AFreshProfileReadsTheDefaults)
{
    const CDeviceConfigInfoMgr config;
    EXPECT_EQ(config.FilePath(), QDir(GetCameraDataFolder()).filePath("DeviceConfig.ini"));
    std::uint32_t u = 99;
    std::int32_t i = 99;
    std::int64_t l = 99;
    bool b = false;
    // The x in front makes sure that the getter ends the string itself when no name is stored.
    char16_t name[CDeviceConfigInfoMgr::kNameChars] = {u'x'};
    EXPECT_EQ(config.GetCurrentDevName(name), 0);
    EXPECT_EQ(name[0], 0);
    // The two name getters answer differently when nothing is stored: 0 for the current device, 1
    // for the microphone. With a null buffer both answer 0.
    EXPECT_EQ(config.GetAudioDeviceDisplayName(name), 1);
    EXPECT_EQ(config.GetCurrentDevName(nullptr), 0);
    EXPECT_EQ(config.GetAudioDeviceDisplayName(nullptr), 0);

    // The key just labels a failure; the lambda decides which getter is called.
    struct Unsigned {
        const char* key;
        std::function<void(std::uint32_t*)> get;
        std::uint32_t expected;
    };
    for (const Unsigned& c : std::vector<Unsigned>{
             {"VideoInputIndex", [&](auto* v) { config.GetVideoInputIndex(v); }, 0},
             {"AudioInputIndex", [&](auto* v) { config.GetAudioInputIndex(v); }, 0},
             {"VideoStandard", [&](auto* v) { config.GetVideoStandard(v); }, 1},
             {"CrossbarAudioInputIndex", [&](auto* v) { config.GetCrossbarAudioInputIndex(v); }, 0},
             {"CaptureDelay", [&](auto* v) { config.GetCaptureDelay(v); }, 0},
             {"RecordType", [&](auto* v) { config.GetRecordType(v); }, 21},
             {"SnapshotType", [&](auto* v) { config.GetSnapshotType(v); }, 0},
             {"RecordQuality", [&](auto* v) { config.GetRecordQuality(v); }, 0},
             {"BoostNum", [&](auto* v) { config.GetBoostNum(v); }, 5},
             {"TenZoomRate", [&](auto* v) { config.GetTenZoomRate(v); }, 1},
         }) {
        // Set again for each getter, so that one which writes nothing cannot pass on the result of
        // the one before.
        u = 99;
        c.get(&u);
        EXPECT_EQ(u, c.expected) << c.key;
    }
    struct Switch {
        const char* key;
        std::function<void(bool*)> get;
        bool expected;
    };
    for (const Switch& c : std::vector<Switch>{
             {"RecordMute", [&](bool* v) { config.GetRecordMute(v); }, false},
             {"SupportGPS", [&](bool* v) { config.GetSupportGPS(v); }, true},
             {"FirstRun", [&](bool* v) { config.GetFirstRun(v); }, true},
             {"Flip", [&](bool* v) { config.GetFlip(v); }, true},
             {"AutoEnhance", [&](bool* v) { config.GetAutoEnhance(v); }, true},
             {"ActureSize", [&](bool* v) { config.GetActureSize(v); }, true},
         }) {
        // Starts as the opposite of the expected value, so a getter that leaves the slot alone
        // fails.
        b = !c.expected;
        c.get(&b);
        EXPECT_EQ(b, c.expected) << c.key;
    }
    EXPECT_EQ(config.GetAudioSourcePin(&i), 1);
    EXPECT_EQ(i, 0);
    config.GetPreviewQuality(0, &i);
    // No quality stored for this index is reported as -1, which tells it from a stored 0.
    EXPECT_EQ(i, -1);
    config.GetScheduleRecordTime(&l);
    EXPECT_EQ(l, 0);
    config.GetFlip(nullptr);  // a null slot is left alone
}

TEST_F(DeviceConfigTest, ValuesAreWrittenAsTheFileFormSaysAndReadBack)
{
    CDeviceConfigInfoMgr config;
    const std::int32_t off = 0;
    // A 5 and not a 1, to show that switches are stored in one form: RecordMute and AudioSourcePin
    // must both appear in the file as 1.
    const std::int32_t on = 5;
    config.SetFlip(&off);
    config.SetRecordMute(&on);
    config.SetAudioSourcePin(&on);
    config.SetScheduleRecordTime(-3600);
    // The index becomes part of the key, so index 12 with quality 4 is the line
    // "PreviewQuality12=4". Index 1, read further down, has no line and gives -1.
    config.SetPreviewQuality(12, 4);
    config.SetTenZoomRate(9);
    const std::uint32_t standard = 2;
    EXPECT_EQ(config.SetVideoStandard(&standard), 1);
    EXPECT_EQ(config.SetCaptureDelay(10), 1);

    // The bytes of the file are checked, not just the getters, so a change of key names or number
    // format fails here even if writing and reading still agree.
    const QString text = QString::fromUtf8(testsupport::ReadFile(config.FilePath()));
    for (const char* line : {"Flip=0", "RecordMute=1", "AudioSourcePin=1", "ScheduleRecordTime=-3600", "PreviewQuality12=4",
                             "TenZoomRate=9", "VideoStandard=2", "CaptureDelay=10"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " in\n" << text.toStdString();

    bool b = true;
    config.GetFlip(&b);
    EXPECT_FALSE(b);
    config.GetRecordMute(&b);
    EXPECT_TRUE(b);
    std::int64_t seconds = 0;
    config.GetScheduleRecordTime(&seconds);
    EXPECT_EQ(seconds, -3600);
    std::int32_t quality = 0;
    config.GetPreviewQuality(12, &quality);
    EXPECT_EQ(quality, 4);
    config.GetPreviewQuality(1, &quality);
    EXPECT_EQ(quality, -1);

    // Values that do not convert give the defaults.
    testsupport::WriteFile(config.FilePath(), "[General]\nFlip=maybe\nBoostNum=-2\nTenZoomRate=x\nPreviewQuality0=a\n");
    // The object that wrote the old values reads the replaced file, so it must not answer from
    // memory. "maybe" gives true, the default of Flip, and -2 does not convert to an unsigned
    // number, so BoostNum gives 5.
    config.GetFlip(&b);
    EXPECT_TRUE(b);
    std::uint32_t count = 0;
    config.GetBoostNum(&count);
    EXPECT_EQ(count, 5u);
    config.GetTenZoomRate(&count);
    EXPECT_EQ(count, 1u);
    config.GetPreviewQuality(0, &quality);
    EXPECT_EQ(quality, -1);
}

TEST_F(DeviceConfigTest, GpsSwitchedOffInTheProgramSettingsWinsOverTheUsersChoice)
{
    CDeviceConfigInfoMgr config;
    const std::int32_t on = 1;
    config.SetSupportGPS(&on);
    bool gps = false;
    config.GetSupportGPS(&gps);
    EXPECT_TRUE(gps);
    // The user's choice is still on in the file. The same object must now answer false, so the
    // program setting is looked up at the time of the call.
    SetConf("Support/GPS", 0);
    config.GetSupportGPS(&gps);
    EXPECT_FALSE(gps);
}

TEST_F(DeviceConfigTest, NamesRoundTripAndTwoObjectsSeeEachOthersWrites)
{
    CDeviceConfigInfoMgr writer;
    // Created before anything is written, so the reader has to find values that were stored after
    // its construction.
    const CDeviceConfigInfoMgr reader;
    char16_t name[CDeviceConfigInfoMgr::kNameChars] = {};
    // The names hold what has a meaning in an INI file: comma, semicolon, quotes and equals sign.
    // The emoji takes two char16_t units, which must come back as a pair.
    for (const std::u16string& stored : {std::u16string(u"HD Webcam, Rear; \"B\"=2"), std::u16string(u"Kamera ä 😀"),
                                         std::u16string(u"a,b")}) {
        writer.SetCurrentDevName(stored.c_str());
        writer.SetAudioDeviceDisplayName(stored.c_str());
        // Not zero when a name is stored, unlike the 0 for a fresh profile.
        EXPECT_NE(reader.GetCurrentDevName(name), 0);
        EXPECT_EQ(std::u16string(name), stored);
        reader.GetAudioDeviceDisplayName(name);
        EXPECT_EQ(std::u16string(name), stored);
    }
    writer.SetBoostNum(8);
    std::uint32_t shots = 0;
    reader.GetBoostNum(&shots);
    EXPECT_EQ(shots, 8u);

    // A name written by hand, with commas and without quotes.
    testsupport::WriteFile(writer.FilePath(), "[General]\nCurrentDevName=Cam, HD\n");
    // QSettings would read an unquoted comma in an INI value as a list separator; the getter must
    // still give the name in one piece.
    reader.GetCurrentDevName(name);
    EXPECT_EQ(std::u16string(name), u"Cam, HD");

    // A stored name longer than a buffer comes back cut to 259 characters.
    const std::u16string longName(300, u'n');
    writer.SetCurrentDevName(longName.c_str());
    reader.GetCurrentDevName(name);
    // Of the 300 characters the first 259 remain, and the terminating zero takes one more place in
    // the buffer.
    EXPECT_EQ(std::u16string(name), longName.substr(0, 259));
}

// Two rules for a damaged file: settings that stand before the damage still count, and no setter
// changes the file, so that what is left of the user's data is kept.
TEST_F(DeviceConfigTest, ADamagedFileIsReadAsFarAsItGoesReportedAndNeverRewritten)
{
    CDeviceConfigInfoMgr config;
    const std::int32_t off = 0;
    config.SetFlip(&off);
    EXPECT_FALSE(config.FileDamaged());
    testsupport::WriteFile(config.FilePath(), "; my camera\n[General]\nFlip=0\nTenZoomRate=3\n");
    // A file with a comment line is still writable; the new value must reach it.
    config.SetBoostNum(7);
    EXPECT_FALSE(config.FileDamaged()) << "comments are no damage";
    EXPECT_TRUE(testsupport::ReadFile(config.FilePath()).contains("BoostNum=7"));

    QByteArray noise(2000, '\0');
    // The fixed start value gives the same noise in every run. The unsigned multiplication wraps
    // around by definition, and the top byte is used because the low bits of such a generator
    // repeat after short periods.
    quint32 state = 11;
    for (char& byte : noise) byte = char((state = state * 1103515245u + 12345u) >> 24);
    // The flip member is what GetFlip must answer. True is the default, for noise with nothing to
    // read; false shows that "Flip=0" was read although the damage follows it. The text with NULs
    // needs its length, because a QByteArray made from a plain literal ends at the first NUL: 10 +
    // 11 + 7 bytes of lines, 4 NULs and 5 letters make 37.
    const struct {
        const char* name;
        QByteArray bytes;
        bool flip;
    } cases[] = {
        {"noise", noise, true},
        {"a NUL inside", QByteArray("[General]\nFirstRun=0\nFlip=0\n\0\0\0\0Boost", 37), false},
        {"not UTF-8", "[General]\nFirstRun=0\nFlip=0\nCurrentDevName=\xff\xfe\xc0\n", false},
        {"a line that is no setting", "[General]\nFirstRun=0\nFlip=0\nthe rest was lost\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::WriteFile(config.FilePath(), c.bytes));
        EXPECT_TRUE(config.FileDamaged());
        bool flip = !c.flip;
        config.GetFlip(&flip);
        EXPECT_EQ(flip, c.flip);
        const std::int32_t firstRunDone = 0;
        config.SetFirstRun(&firstRunDone);
        config.SetBoostNum(9);
        // Both setters have run by now, and the file must still be the same byte for byte.
        EXPECT_EQ(testsupport::ReadFile(config.FilePath()), c.bytes);
    }
}

// Opening a FIFO for reading can block until somebody writes to it, so the calls run under a limit
// of five seconds and have to return without a writer.
TEST_F(DeviceConfigTest, AFifoInPlaceOfTheFileGivesTheDefaultsAndStays)
{
    CDeviceConfigInfoMgr config;
    const testsupport::Fifo fifo(config.FilePath());
    ASSERT_TRUE(fifo.made());
    bool firstRun = false;
    EXPECT_TRUE(testsupport::FinishesWithin(5000, fifo, [&] {
        config.GetFirstRun(&firstRun);
        const std::int32_t done = 0;
        config.SetFirstRun(&done);
    }));
    // The variable started as false, so the true is the default that the getter wrote.
    EXPECT_TRUE(firstRun);
    EXPECT_TRUE(config.FileDamaged());
    // A setter that wrote a new file and renamed it over the path would have removed the FIFO.
    EXPECT_TRUE(fifo.stillThere());
}
