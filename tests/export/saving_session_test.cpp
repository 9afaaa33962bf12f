#include "export/saving_session.h"
#include "tests/export/writer_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace encodrix;
using namespace encodrixtest;

namespace {

// A writer that creates its file and logs every sample it is given.
struct SampleLog {
    std::mutex mutex;
    std::vector<std::string> entries;  // "V<ms>" or "A<ms>+<bytes>"
    void add(std::string entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
};

class FakeWriter : public CMediaWriter {
public:
    FakeWriter(const tagSAVE_SETTING_EX& setting, SampleLog& log) : CMediaWriter(setting), m_log(log)
    {
        QFile file(win::FromUtf16Field(m_setting.body.path, 260));
        m_result = file.open(QIODevice::WriteOnly) ? win::S_OK : win::E_FAIL;
    }
    int WriteAudio(const void*, std::uint32_t bytes) override
    {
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
    int samples = 0;

private:
    SampleLog& m_log;
};

// What the tests' callbacks and volume answer.
struct Fixture {
    SampleLog log;
    std::atomic<int> writersMade{0};
    std::atomic<bool> fullVolume{false};
    std::atomic<int> samplesToFullVolume{-1};  // samples pulled before the volume fills, or -1
    std::atomic<int> samplesPulled{0};
    std::atomic<bool> split{false};
    std::atomic<int> samplesPerPart{0};  // file size passes the limit after this many samples of a part
    std::atomic<bool> videoFails{false};
    std::atomic<int> stateCalls{0};
    std::atomic<int> lastState{99};
    FakeWriter* current = nullptr;

    SessionServices services()
    {
        SessionServices s;
        s.makeWriter = [this](const tagSAVE_SETTING_EX& setting, win::HRESULT* hr) -> CMediaWriter* {
            auto* writer = new FakeWriter(setting, log);
            *hr = writer->Result();
            ++writersMade;
            current = writer;
            return writer;
        };
        s.volume.mustSplit = [this](const std::string&) { return bool(split); };
        s.volume.freeBytes = [this](const std::string&) -> std::optional<std::uint64_t> {
            if (fullVolume) return 1000;
            const int limit = samplesToFullVolume;
            return limit >= 0 && samplesPulled >= limit ? 51'199 : 1'000'000'000;
        };
        s.volume.fileSize = [this](const std::string&) -> std::optional<std::uint64_t> {
            const int perPart = samplesPerPart;
            return perPart > 0 && current && current->samples >= perPart ? kPartSizeLimit : 0;
        };
        return s;
    }
};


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
    f->lastState = code;
    ++f->stateCalls;
}

class SavingSessionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Fixture f;
    tagSAVE_SETTING_EX setting{};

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

    QStringList filesOnDisk() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(SavingSessionTest, AudioOnlyPullsPiecesOf200MsWithAShortLastOne)
{
    tagSAVED_FILE_INFO* files = nullptr;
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
    EXPECT_TRUE(filesOnDisk().isEmpty());

    auto info = start(0, 1000);
    info.pfnAudio = nullptr;
    info.pfnMapDib = pullFrame;  // pull mode, but no audio callback
    EXPECT_EQ(runPull(info), SaveAudioMissing);
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

TEST_F(SavingSessionTest, InvalidSettingsAndSignalledCancelStartNothing)
{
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
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (f.samplesPulled < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        cancel.signalled = true;
    });
    // Far more audio than the test could ever pull: only the cancel ends it.
    EXPECT_EQ(runPull(start(0, 4'000'000'000u), nullptr, &cancel), SaveStopped);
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
    EXPECT_EQ(spans, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1000}, {0, 1000}, {0, 500}}));
    EXPECT_EQ(f.log.entries.back(), "A2400+1600");
}

TEST_F(SavingSessionTest, FullVolumeKeepsCompleteParts)
{
    f.split = true;
    f.samplesPerPart = 5;
    f.samplesToFullVolume = 7;  // in the second part
    EXPECT_EQ(runPull(start(0, 3000)), SaveDiskFull);
    EXPECT_EQ(filesOnDisk(), QStringList{"clip.avi"});

    f.fullVolume = true;  // before the first sample: the empty file stays
    EXPECT_EQ(runPull(start(0, 1000)), SaveDiskFull);
}

TEST_F(SavingSessionTest, PushSplitNamesPartsFromZero)
{
    f.split = true;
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
    for (int i = 0; i < 3; ++i) EXPECT_EQ(session.UpdateVideo(&frame), 0);
    EXPECT_EQ(f.writersMade, 1);
    int need = 0;
    EXPECT_EQ(session.GetSampleRequirement(&need), 0);  // the query makes the split
    EXPECT_EQ(f.writersMade, 2);
    EXPECT_EQ(session.End(true), 0);
    EXPECT_TRUE(filesOnDisk().isEmpty());
    EXPECT_EQ(session.FileCount(), 0);
}

TEST_F(SavingSessionTest, PushOnAFullVolumeFailsAndUnwinds)
{
    f.fullVolume = true;
    SavingSession session(f.services());
    EXPECT_EQ(session.StartPush(start(0, 1000, false)), SaveDiskFull);
    EXPECT_EQ(session.Writer(), nullptr);
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

TEST(SplitNamingTest, NumberedPartPaths)
{
    EXPECT_EQ(NumberedPartPath("/v/clip.avi", 1), "/v/clip_1.avi");
    EXPECT_EQ(NumberedPartPath("/v/my.clip.mp4", 0), "/v/my.clip_0.mp4");
    EXPECT_EQ(NumberedPartPath("/v/noext", 2), "/v/noext_2");
}

}  // namespace
