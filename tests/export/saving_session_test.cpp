/*
 * Runs SavingSession against a fake writer and a fake volume, so that splitting, full disks,
 * cancelling and failures can be staged without encoding anything. In pull mode the session
 * fetches samples through callbacks until the durations are reached; in push mode the test calls
 * StartPush, then the update methods, then End. Fixture supplies the services and holds the
 * switches that steer them, and the writers log the samples they receive. Tests then compare that
 * log, the returned code, the list of saved files and the files left in the temporary folder.
 */
#include "export/saving_session.h"
#include "tests/export/writer_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

using namespace encodrix;
using namespace encodrixtest;

namespace {

// A writer that creates its file and logs every sample it is given.
struct SampleLog {
    // Guards add only; the tests read entries directly, once the session call that filled it has
    // returned.
    std::mutex mutex;
    std::vector<std::string> entries;  // "V<ms>" or "A<ms>+<bytes>"
    void add(std::string entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
};

// Creates a real but empty file, so that a test can see which parts the session kept or deleted.
// The sample data is ignored; only the base class clocks move, which is enough for the session to
// schedule by. The file's size is invented by Fixture, not measured.
class FakeWriter : public CMediaWriter {
public:
    FakeWriter(const tagSAVE_SETTING_EX& setting, SampleLog& log) : CMediaWriter(setting), m_log(log)
    {
        // The QFile closes at the end of the constructor, and the empty file stays on disk for the
        // session to keep or remove.
        QFile file(win::FromUtf16Field(m_setting.body.path, 260));
        m_result = file.open(QIODevice::WriteOnly) ? win::S_OK : win::E_FAIL;
    }
    int WriteAudio(const void*, std::uint32_t bytes) override
    {
        // Logged before the clock advances, so the entry carries the sample's start. TimeOffset is
        // added because the clock restarts with each part: the first sound of a second part that
        // begins at 1000 ms reads "A1000", not "A0".
        m_log.add("A" + std::to_string(TimeOffset() + AudioMs()) + "+" + std::to_string(bytes));
        AdvanceAudioBytes(bytes);
        ++samples;
        return 1;
    }
    int WriteMapDib(MapDib*, int) override
    {
        m_log.add("V" + std::to_string(TimeOffset() + VideoMs()));
        AdvanceVideoFrames(1);
        ++samples;
        return 1;
    }
    bool HasVideoTrack() const override { return true; }
    bool Close() override { return !closeFails; }
    // Counts this writer's samples only, so a limit based on it starts afresh with each new part.
    int samples = 0;
    bool closeFails = false;

private:
    // A reference, so the log has to outlive the writers.
    SampleLog& m_log;
};

// What the tests' callbacks and volume answer.
struct Fixture {
    // The switches below are atomics because a session may read them on another thread while the
    // test changes or polls them.
    SampleLog log;
    std::atomic<int> writersMade{0};
    std::atomic<bool> fullVolume{false};
    std::atomic<int> samplesToFullVolume{-1};  // samples pulled before the volume fills, or -1
    std::atomic<int> samplesPulled{0};
    std::atomic<bool> split{false};
    std::atomic<int> samplesPerPart{0};  // file size passes the limit after this many samples of a part
    std::atomic<bool> videoFails{false};
    std::atomic<bool> closeFails{false};
    std::atomic<int> msPerPart{0};  // file size passes the limit once a part holds this many ms
    std::atomic<int> stateCalls{0};
    // 99 stands until the state callback has run.
    std::atomic<int> lastState{99};
    // Borrowed: makeWriter hands the writer itself to the session and notes here the latest one
    // for fileSize to look at.
    FakeWriter* current = nullptr;

    // The lambdas capture this, so the Fixture has to outlive any session that uses them. They
    // read the switches at each call, which lets a test change the behaviour between two runs.
    SessionServices services()
    {
        SessionServices s;
        s.makeWriter = [this](const tagSAVE_SETTING_EX& setting, win::HRESULT* hr) -> CMediaWriter* {
            auto* writer = new FakeWriter(setting, log);
            writer->closeFails = closeFails;
            *hr = writer->Result();
            ++writersMade;
            current = writer;
            return writer;
        };
        s.volume.mustSplit = [this](const std::string&) { return bool(split); };
        s.volume.freeBytes = [this](const std::string&) -> std::optional<std::uint64_t> {
            if (fullVolume) return 1000;
            const int limit = samplesToFullVolume;
            // Counts callbacks over the whole run, not per part. With a limit of 7, the answer
            // drops to 51,199 bytes once seven samples have been pulled, and the session has to
            // take that for a full volume.
            return limit >= 0 && samplesPulled >= limit ? 51'199 : 1'000'000'000;
        };
        s.volume.fileSize = [this](const std::string&) -> std::optional<std::uint64_t> {
            const int perPart = samplesPerPart, ms = msPerPart;
            // Either the part is reported as having reached the limit or as 0 bytes; nothing in
            // between is needed to trigger a split. The time rule is looked at first, then the
            // sample count.
            if (ms > 0 && current && current->ClockMs() >= ms) return kPartSizeLimit;
            return perPart > 0 && current && current->samples >= perPart ? kPartSizeLimit : 0;
        };
        return s;
    }
};


// Sets only the byte count and leaves the data pointer alone, which works because FakeWriter does
// not read the data. A 200 ms request gives 3,200 bytes.
int pullAudio(std::uint32_t timeMs, std::uint32_t lengthMs, void**, std::uint32_t* bytes, int, void* user)
{
    auto* f = static_cast<Fixture*>(user);
    ++f->samplesPulled;
    *bytes = lengthMs * 16;  // 16,000 bytes a second
    (void)timeMs;
    return 1;
}

int pullFrame(std::uint32_t, MapDib*, int, void* user)
{
    auto* f = static_cast<Fixture*>(user);
    ++f->samplesPulled;
    return f->videoFails ? 0 : 1;
}

void onState(int code, void* user)
{
    auto* f = static_cast<Fixture*>(user);
    // The code is stored before the count goes up, so whoever sees the new count also sees the
    // code.
    f->lastState = code;
    ++f->stateCalls;
}

class SavingSessionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Fixture f;
    // A member because the start info holds only a pointer to it; a local in start() would be gone
    // before the session read it. Each call of start() overwrites it.
    tagSAVE_SETTING_EX setting{};

    // Describes a session of 320 x 240 pictures at 25 a second and 8 kHz mono 16-bit sound. A
    // duration of 0 leaves that track's callback null, and pull = false leaves both null, as push
    // mode wants.
    tagSAVE_START_INFO start(std::uint32_t videoMs, std::uint32_t audioMs, bool pull = true)
    {
        setting = AudioSetting(dir.filePath("clip.avi"), 0, audioMs, 8000, 1, 16);
        setting.body.videoDurationMs = videoMs;
        setting.body.width = 320;
        setting.body.height = 240;
        setting.body.frameRate = 25;
        tagSAVE_START_INFO info{};
        info.cbSize = sizeof info;
        info.pSaveSetting = &setting;
        info.user = &f;
        info.pfnState = onState;
        if (pull) {
            info.pfnAudio = audioMs ? pullAudio : nullptr;
            info.pfnMapDib = videoMs ? pullFrame : nullptr;
        }
        return info;
    }

    int runPull(const tagSAVE_START_INFO& info, tagSAVED_FILE_INFO** files = nullptr, SaveCancelEvent* cancel = nullptr)
    {
        return SaveSynchronously(&info, files, cancel, f.services());
    }

    // Sorted by name, so "clip.avi" comes before "clip_1.avi" in the expected lists.
    QStringList filesOnDisk() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(SavingSessionTest, AudioOnlyPullsPiecesOf200MsWithAShortLastOne)
{
    tagSAVED_FILE_INFO* files = nullptr;
    // 1050 ms make five pieces of 200 ms and one of 50 ms, and 50 x 16 = 800 bytes.
    EXPECT_EQ(runPull(start(0, 1050), &files), SaveFinished);
    EXPECT_EQ(f.log.entries,
              (std::vector<std::string>{"A0+3200", "A200+3200", "A400+3200", "A600+3200", "A800+3200", "A1000+800"}));
    EXPECT_EQ(f.stateCalls, 1);
    EXPECT_EQ(f.lastState, SaveFinished);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(win::FromUtf16Field(files->path, 260), dir.filePath("clip.avi"));
    EXPECT_EQ(files->start, 0u);
    EXPECT_EQ(files->stop, 1050u);
    EXPECT_EQ(files->next, nullptr);
}

TEST_F(SavingSessionTest, VideoAndAudioAreInterleavedByTime)
{
    // At 25 pictures a second, 120 ms hold three pictures. After V0 the video clock is at 40 and
    // sound at 0, so sound goes next and reaches 200; V40 and V80 catch up and end the video. The
    // last 40 ms of sound are 640 bytes.
    EXPECT_EQ(runPull(start(120, 440)), SaveFinished);
    // Video wins ties; audio is pulled while video is ahead; video ends at 120 ms.
    EXPECT_EQ(f.log.entries, (std::vector<std::string>{"V0", "A0+3200", "V40", "V80", "A200+3200", "A400+640"}));
}

TEST_F(SavingSessionTest, FailedCallbacksEndTheSessionAndRemoveItsFile)
{
    f.videoFails = true;
    EXPECT_EQ(runPull(start(1000, 0)), SaveVideoMissing);
    EXPECT_EQ(f.stateCalls, 1);
    EXPECT_EQ(f.lastState, SaveVideoMissing);
    // The writer had already created the file by the time the first picture failed, so the session
    // must have deleted it.
    EXPECT_TRUE(filesOnDisk().isEmpty());

    auto info = start(0, 1000);
    info.pfnAudio = nullptr;
    info.pfnMapDib = pullFrame;  // pull mode, but no audio callback
    EXPECT_EQ(runPull(info), SaveAudioMissing);
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

TEST_F(SavingSessionTest, InvalidSettingsAndSignalledCancelStartNothing)
{
    // 24 ms is less than the 40 ms of one picture. The writersMade check below covers this run and
    // the cancelled one: neither may get as far as creating a writer.
    EXPECT_EQ(runPull(start(24, 24)), SaveNoWriter);
    SaveCancelEvent cancel;
    cancel.signalled = true;
    EXPECT_EQ(runPull(start(0, 1000), nullptr, &cancel), SaveStopped);
    EXPECT_EQ(f.writersMade, 0);
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

TEST_F(SavingSessionTest, CancelStopsTheWorkerAndDeletesItsFiles)
{
    SaveCancelEvent cancel;
    std::thread canceller([&] {
        // The wait makes the cancel land in the middle of the session. The deadline keeps this
        // thread from spinning for ever if nothing is pulled; the cancel is signalled either way,
        // so the session still ends.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (f.samplesPulled < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        cancel.signalled = true;
    });
    // Far more audio than the test could ever pull: only the cancel ends it.
    EXPECT_EQ(runPull(start(0, 4'000'000'000u), nullptr, &cancel), SaveStopped);
    // Has to come before cancel goes out of scope, and a std::thread destroyed while joinable
    // would terminate the program.
    canceller.join();
    EXPECT_EQ(f.lastState, SaveStopped);
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

TEST_F(SavingSessionTest, PullSplitNamesPartsFromOneAndRecordsTheirLengths)
{
    f.split = true;
    f.samplesPerPart = 5;  // 5 pieces of 200 ms: the first whole second is a cut point
    tagSAVED_FILE_INFO* files = nullptr;
    EXPECT_EQ(runPull(start(0, 2500), &files), SaveFinished);
    EXPECT_EQ(filesOnDisk(), (QStringList{"clip.avi", "clip_1.avi", "clip_2.avi"}));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    for (const tagSAVED_FILE_INFO* node = files; node; node = node->next) spans.emplace_back(node->start, node->stop);
    // Start and stop count from the beginning of each part, not of the session: 2500 ms come out
    // as 1000, 1000 and 500.
    EXPECT_EQ(spans, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1000}, {0, 1000}, {0, 500}}));
    // The third part starts at 2000 ms and takes pieces of 200, 200 and 100 ms; the log keeps
    // session time.
    EXPECT_EQ(f.log.entries.back(), "A2400+1600");
}

TEST_F(SavingSessionTest, FullVolumeKeepsCompleteParts)
{
    f.split = true;
    f.samplesPerPart = 5;
    // Samples 1 to 5 fill the first part, so the seventh belongs to the second. That unfinished
    // part is deleted and "clip.avi" stays.
    f.samplesToFullVolume = 7;  // in the second part
    EXPECT_EQ(runPull(start(0, 3000)), SaveDiskFull);
    EXPECT_EQ(filesOnDisk(), QStringList{"clip.avi"});

    // This run writes to the same name as the part kept above, so an empty folder shows that its
    // own file was removed.
    f.fullVolume = true;  // before the first sample: the part's empty file goes too
    EXPECT_EQ(runPull(start(0, 1000)), SaveDiskFull);
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

// A part whose file cannot be completed (its close fails, as on a full volume) is no saved file:
// a pull session ends with -1 and keeps only the parts before it; a push end answers -1 and lists
// nothing.
TEST_F(SavingSessionTest, AFailedCloseFailsTheSessionAndRemovesThePart)
{
    f.closeFails = true;
    tagSAVED_FILE_INFO* files = nullptr;
    EXPECT_EQ(runPull(start(0, 1000), &files), SaveDiskFull);
    EXPECT_EQ(f.lastState, SaveDiskFull);
    EXPECT_EQ(files, nullptr);
    EXPECT_TRUE(filesOnDisk().isEmpty());

    SavingSession session(f.services());
    ASSERT_EQ(session.StartPush(start(0, 1000, false)), win::S_OK);
    std::vector<std::uint8_t> second(16000);
    // The sound itself is accepted; the failure only shows when End closes the part.
    EXPECT_EQ(session.UpdateAudio(second.data(), 16000), 0);
    EXPECT_EQ(session.End(false), SaveDiskFull);
    EXPECT_EQ(session.FileCount(), 0);
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

// The session may be released from inside any of its callbacks: the release waits until the
// callback returns. From the end-of-session callback the written file stays; from a pull callback
// the session ends as stopped and its output goes.
TEST_F(SavingSessionTest, ReleaseFromInsideEachCallback)
{
    // Tells the shared callbacks which of them is to release the session in this round, and counts
    // their calls.
    struct Releasing {
        SavingSession* session = nullptr;
        const char* in = "";
        std::atomic<int> calls{0};
        std::atomic<int> stateCalls{0};
    };
    for (const char* in : {"state", "audio", "frame", "image"}) {
        Releasing r;
        r.in = in;
        const bool pictures = std::string_view(in) == "frame" || std::string_view(in) == "image";
        tagSAVE_START_INFO info = start(pictures ? 400 : 0, 400);
        // The user pointer is no longer a Fixture, so all the callbacks set by start() have to be
        // replaced or cleared below; one left in place would cast it to the wrong type.
        info.user = &r;
        info.pfnState = [](int, void* user) {
            auto& r = *static_cast<Releasing*>(user);
            ++r.stateCalls;
            if (std::string_view(r.in) == "state") r.session->Release();
        };
        info.pfnAudio = [](std::uint32_t, std::uint32_t lengthMs, void**, std::uint32_t* bytes, int, void* user) {
            *bytes = lengthMs * 16;
            auto& r = *static_cast<Releasing*>(user);
            ++r.calls;
            if (std::string_view(r.in) == "audio") r.session->Release();
            return 1;
        };
        info.pfnMapDib = nullptr;
        info.pfnVideoFrame = nullptr;
        if (std::string_view(in) == "frame") {
            info.pfnMapDib = [](std::uint32_t, MapDib*, int, void* user) {
                auto& r = *static_cast<Releasing*>(user);
                ++r.calls;
                // No check of r.in is needed, as this callback is installed for the "frame" round
                // only.
                r.session->Release();
                return 1;
            };
        } else if (std::string_view(in) == "image") {
            info.pfnVideoFrame = [](std::uint32_t, int, void* user) -> OmbrImage* {
                auto& r = *static_cast<Releasing*>(user);
                ++r.calls;
                r.session->Release();
                return nullptr;
            };
        }
        // The session is gone once its services are: they hold the only other reference.
        auto alive = std::make_shared<int>(0);
        SessionServices services = f.services();
        services.makeWriter = [inner = services.makeWriter, alive](const tagSAVE_SETTING_EX& s, win::HRESULT* hr) {
            return inner(s, hr);
        };
        const std::weak_ptr<int> watch = alive;
        // Drops the test's own reference. From here only the copy captured in makeWriter keeps the
        // counter alive, so watch expires when the session destroys its services.
        alive.reset();
        // Never deleted here: Release inside the callback does it. The pointer is stored before
        // StartPull because a callback may use it straight away.
        r.session = new SavingSession(std::move(services));
        ASSERT_EQ(r.session->StartPull(info), win::S_OK) << in;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!watch.expired() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(watch.expired()) << "released in " << in;
        const bool fromState = std::string_view(in) == "state";
        // A release from a pull callback also silences the state callback; only the "state" round
        // sees its one call.
        EXPECT_EQ(r.stateCalls, fromState ? 1 : 0) << in;
        EXPECT_EQ(filesOnDisk(), fromState ? QStringList{"clip.avi"} : QStringList{}) << in;
        // Clears the folder for the next round; where no file was kept this simply fails.
        QFile::remove(dir.filePath("clip.avi"));
    }
}

// In push mode a part ends at the first picture after the size limit once a second has passed,
// whatever size the sound comes in: never minutes later waiting for a whole second on the grid.
TEST_F(SavingSessionTest, PushSplitComesSoonAfterTheLimitForAnyBlockSize)
{
    f.split = true;
    f.msPerPart = 3000;
    for (const std::uint32_t samplesPerBlock : {1000u, 1024u, 4410u, 333u, 44100u}) {
        SavingSession session(f.services());
        tagSAVE_START_INFO info = start(8000, 8000, false);
        // Changing the setting after start() still counts, because info points to it and StartPush
        // has not run yet. 44.1 kHz stereo 16-bit takes 4 bytes a sample, hence the block size
        // below.
        setting.body.audioFormat = AudioSetting(QString(), 0, 0, 44100, 2, 16).body.audioFormat;
        ASSERT_EQ(session.StartPush(info), win::S_OK);
        const std::vector<std::uint8_t> block(samplesPerBlock * 4);
        MapDib frame{};
        frame.object = &frame;
        int need = 0;
        // The query decides which track is fed next, and it is also a place where a new part can
        // begin, so it has to be asked before each sample.
        while (session.GetSampleRequirement(&need) == 0 && need != NeedNothing) {
            if (need == NeedVideo)
                ASSERT_EQ(session.UpdateVideo(&frame), 0);
            else
                ASSERT_EQ(session.UpdateAudio(block.data(), std::uint32_t(block.size())), 0);
        }
        ASSERT_EQ(session.End(false), 0);
        ASSERT_GE(session.FileCount(), 2) << samplesPerBlock;
        // The first part reached the limit at 3 s; it ends within a block and a frame after it.
        const double blockMs = samplesPerBlock * 1000.0 / 44100;
        EXPECT_GE(session.FileAt(0)->stop, 3000u) << samplesPerBlock;
        // One block, one 40 ms picture and 1 ms for rounding. For 1,024 samples that is 3000 +
        // 23.2 + 41, about 3064 ms; for 44,100 samples it is 4041 ms.
        EXPECT_LE(session.FileAt(0)->stop, 3000 + blockMs + 40 + 1) << samplesPerBlock;
        for (const QString& file : filesOnDisk()) QFile::remove(dir.filePath(file));
    }
}

TEST_F(SavingSessionTest, PushSplitNamesPartsFromZero)
{
    f.split = true;
    // One sample already fills a part, so the next sound at a whole second has to open a new one.
    f.samplesPerPart = 1;
    SavingSession session(f.services());
    ASSERT_EQ(session.StartPush(start(0, 2000, false)), win::S_OK);
    std::vector<std::uint8_t> second(16000);
    int need = 0;
    EXPECT_EQ(session.GetSampleRequirement(&need), 0);  // nothing written yet: no split
    EXPECT_EQ(need, NeedAudio);
    EXPECT_EQ(session.UpdateAudio(second.data(), 16000), 0);
    EXPECT_EQ(session.UpdateAudio(second.data(), 16000), 0);  // at 1000 ms: a new part first
    EXPECT_EQ(session.End(false), 0);
    // Push mode numbers the second file 0, where pull mode calls it 1.
    EXPECT_EQ(filesOnDisk(), (QStringList{"clip.avi", "clip_0.avi"}));
    ASSERT_EQ(session.FileCount(), 2);
    EXPECT_EQ(session.FileAt(0)->stop, 1000u);
    EXPECT_EQ(session.FileAt(1)->stop, 1000u);
    EXPECT_EQ(f.log.entries, (std::vector<std::string>{"A0+16000", "A1000+16000"}));
    EXPECT_EQ(session.UpdateAudio(second.data(), 16000), win::E_FAIL);  // no writer after the end
}

TEST_F(SavingSessionTest, PushVideoNeverSplitsAndDiscardDeletesEverything)
{
    f.split = true;
    f.samplesPerPart = 1;
    SavingSession session(f.services());
    ASSERT_EQ(session.StartPush(start(1000, 0, false)), win::S_OK);
    MapDib frame{};
    int object = 0;
    frame.object = &object;
    // Each picture puts the part over its limit of one sample, yet UpdateVideo itself does not
    // split, so there is still one writer afterwards.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(session.UpdateVideo(&frame), 0);
    EXPECT_EQ(f.writersMade, 1);
    int need = 0;
    EXPECT_EQ(session.GetSampleRequirement(&need), 0);  // the query makes the split
    EXPECT_EQ(f.writersMade, 2);
    // Discarding covers the finished first part as well as the open second one.
    EXPECT_EQ(session.End(true), 0);
    EXPECT_TRUE(filesOnDisk().isEmpty());
    EXPECT_EQ(session.FileCount(), 0);
}

TEST_F(SavingSessionTest, PushOnAFullVolumeFailsAndUnwinds)
{
    f.fullVolume = true;
    SavingSession session(f.services());
    // The failure comes from StartPush itself, before any sample, and leaves neither a writer nor
    // a file behind.
    EXPECT_EQ(session.StartPush(start(0, 1000, false)), SaveDiskFull);
    EXPECT_EQ(session.Writer(), nullptr);
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

// The number goes before the last extension, so earlier dots stay part of the name; without an
// extension it is simply appended.
TEST(SplitNamingTest, NumberedPartPaths)
{
    EXPECT_EQ(NumberedPartPath("/v/clip.avi", 1), "/v/clip_1.avi");
    EXPECT_EQ(NumberedPartPath("/v/my.clip.mp4", 0), "/v/my.clip_0.mp4");
    EXPECT_EQ(NumberedPartPath("/v/noext", 2), "/v/noext_2");
}

}  // namespace
