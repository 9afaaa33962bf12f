// The PulseAudio renderer against a PulseAudio server of the test's own: a silent sink that takes
// the stream at the volume asked for, and a pipe sink read at the pace of a sound card, short or
// two seconds deep, where the sound must come with its pictures and the end with the last sound.
// Without a server every file plays silently; a server that dies or freezes mid-play is reported
// and the end still comes.
#include "tests/platform/dshow/fake_filters.h"

#include "platform/dshow/reference_clock.h"
#include "platform/dshow/video_renderer.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <thread>

namespace dshowtest {
namespace {

// The pipe sink's sound: 32000 Hz, stereo, 16 bits.
constexpr int kPipeRate = 32000;
constexpr int kPipeFrameBytes = 4;
constexpr int kLoud = 1000;  // a sample above this is the tone, not silence

class PulseServer {
public:
    // Starts a server with one sink, the module line given; false when it does not come up.
    bool Start(const QString& sinkModule)
    {
        if (!runtime.isValid()) return false;
        socket = runtime.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("HOME"), runtime.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=false"), QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
                       QStringLiteral("-L"), sinkModule});
        if (!process.waitForStarted(5000) || !WaitFor([&] { return QFile::exists(socket); }, 10000)) return false;
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
        return true;
    }
    void Signal(int signal) { ::kill(pid_t(process.processId()), signal); }
    ~PulseServer()
    {
        qunsetenv("PULSE_SERVER");
        Signal(SIGCONT);
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(5000);
    }
    // What the server says about the streams playing into it.
    QString SinkInputs()
    {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
        pactl.setProcessEnvironment(environment);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        pactl.waitForFinished(5000);
        return QString::fromUtf8(pactl.readAllStandardOutput());
    }

    QTemporaryDir runtime;
    QString socket;
    QProcess process;
};

// Reads the pipe sink's FIFO as a sound card plays: so many bytes a second, silence when the pipe
// has too little. Notes when the first and the last loud sample are "heard".
class PipeListener {
public:
    PipeListener(const QString& fifo, int pipeBytes)
    {
        m_fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0) ::fcntl(m_fd, F_SETPIPE_SZ, pipeBytes);
        m_thread = std::thread([this] { Listen(); });
    }
    ~PipeListener()
    {
        m_stop = true;
        m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    bool opened() const { return m_fd >= 0; }
    std::optional<REFERENCE_TIME> FirstLoud()
    {
        std::lock_guard lock(m_mutex);
        return m_firstLoud;
    }
    std::optional<REFERENCE_TIME> LastLoud()
    {
        std::lock_guard lock(m_mutex);
        return m_lastLoud;
    }

private:
    // The card plays on at its pace: each byte read is heard when the card's position reaches it,
    // also when this thread wakes up late. What the pipe lacks is silence, and lost.
    void Listen()
    {
        constexpr REFERENCE_TIME kTick = 2 * kUnitsPerMillisecond;
        std::vector<char> buffer(kPipeRate * kPipeFrameBytes);
        REFERENCE_TIME position = SteadyNow();  // where the card is
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::microseconds(kTick / 10));
            const REFERENCE_TIME now = SteadyNow();
            const std::size_t due = std::size_t((now - position) * kPipeRate / kUnitsPerSecond) * kPipeFrameBytes;
            if (due == 0) continue;
            const ssize_t got = m_fd >= 0 ? ::read(m_fd, buffer.data(), std::min(due, buffer.size())) : -1;
            for (ssize_t i = 0; i + 1 < got; i += 2) {
                const auto sample = std::int16_t(std::uint16_t(std::uint8_t(buffer[i])) | std::uint16_t(std::uint8_t(buffer[i + 1])) << 8);
                if (std::abs(int(sample)) < kLoud) continue;
                const REFERENCE_TIME heard = position + REFERENCE_TIME(i / kPipeFrameBytes) * kUnitsPerSecond / kPipeRate;
                std::lock_guard lock(m_mutex);
                if (!m_firstLoud) m_firstLoud = heard;
                m_lastLoud = heard;
            }
            position = now;
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::optional<REFERENCE_TIME> m_firstLoud;
    std::optional<REFERENCE_TIME> m_lastLoud;
    std::thread m_thread;
};

ComPtr<IGraphBuilder> RenderedGraph(const QString& fixture)
{
    ComPtr<IGraphBuilder> graph = NewGraph();
    const std::u16string path = win::ToU16String(testsupport::FixturePath(fixture));
    EXPECT_EQ(S_OK, graph->RenderFile(path.c_str(), nullptr)) << fixture.toStdString();
    return graph;
}

// The graph's events up to and including EC_COMPLETE.
std::vector<long> EventsToTheEnd(IGraphBuilder* graph, long timeoutMs)
{
    const ComPtr<IMediaEvent> events = QueryAs<IMediaEvent>(graph);
    std::vector<long> codes;
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    while (Succeeded(events->GetEvent(&code, &first, &second, timeoutMs))) {
        codes.push_back(code);
        if (code == EC_COMPLETE) break;
    }
    return codes;
}

TEST(PulseAudio, TheSoundPlaysThroughTheServerAtTheVolumeAsked)
{
    PulseServer server;
    ASSERT_TRUE(server.Start(QStringLiteral("module-null-sink sink_name=silent"))) << "the sound server did not start";
    ComPtr<IGraphBuilder> graph = RenderedGraph(QStringLiteral("short.mp4"));
    ComPtr<IBaseFilter> audio;
    ASSERT_EQ(S_OK, graph->FindFilterByName(u"Audio Renderer", audio.put()));
    EXPECT_TRUE(audio.as<IReferenceClock>());  // the graph's clock comes from the audio renderer
    ASSERT_EQ(S_OK, graph.as<IBasicAudio>()->put_Volume(-2000));  // a tenth of the amplitude

    ASSERT_TRUE(Succeeded(graph.as<IMediaControl>()->Run()));
    QString inputs;
    EXPECT_TRUE(WaitFor([&] { return (inputs = server.SinkInputs()).contains(QStringLiteral("Corked: no")); }, 5000)) << inputs.toStdString();
    EXPECT_TRUE(inputs.contains(QStringLiteral("46%"))) << inputs.toStdString();  // 0.1 on the server's cubic scale
    long code = 0;
    EXPECT_EQ(S_OK, graph.as<IMediaEvent>()->WaitForCompletion(8000, &code));
    EXPECT_EQ(code, EC_COMPLETE);
    ASSERT_EQ(S_OK, graph.as<IMediaControl>()->Pause());
    EXPECT_TRUE(WaitFor([&] { return server.SinkInputs().contains(QStringLiteral("Corked: yes")); }, 5000));
}

// The pipe's depth is the sink's latency: 16 KiB is an eighth of a second, 256 KiB two seconds.
class PipeSink : public ::testing::TestWithParam<int> {};

TEST_P(PipeSink, TheSoundComesWithItsPicturesAndTheEndWithTheLastSound)
{
    PulseServer server;
    const QString fifo = server.runtime.filePath(QStringLiteral("sink"));
    ASSERT_TRUE(server.Start(QStringLiteral("module-pipe-sink sink_name=pipe file=%1 format=s16le rate=%2 channels=2")
                                 .arg(fifo)
                                 .arg(kPipeRate)));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(fifo); }, 5000));
    PipeListener listener(fifo, GetParam());
    ASSERT_TRUE(listener.opened());

    // The clip turns white, and its tone starts, at one second.
    ComPtr<IGraphBuilder> graph = RenderedGraph(QStringLiteral("sync.mp4"));
    ComPtr<IBaseFilter> video;
    ASSERT_EQ(S_OK, graph->FindFilterByName(u"Video Renderer", video.put()));
    std::mutex mutex;
    std::optional<REFERENCE_TIME> firstWhite;
    video.as<IVideoPresentation>()->SetPresentationObserver([&](REFERENCE_TIME, const QImage& picture) {
        std::lock_guard lock(mutex);
        if (!firstWhite && qGray(picture.pixel(picture.width() / 2, picture.height() / 2)) > 128) firstWhite = SteadyNow();
    });
    ASSERT_TRUE(Succeeded(graph.as<IMediaControl>()->Run()));
    long code = 0;
    EXPECT_EQ(S_OK, graph.as<IMediaEvent>()->WaitForCompletion(15000, &code));
    EXPECT_EQ(code, EC_COMPLETE);
    const REFERENCE_TIME ended = SteadyNow();
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer slows decoding too much for the sound to keep its time";
#endif
    ASSERT_TRUE(WaitFor([&] { return listener.LastLoud() && SteadyNow() - *listener.LastLoud() > kUnitsPerSecond / 2; }, 5000));

    std::lock_guard lock(mutex);
    ASSERT_TRUE(firstWhite && listener.FirstLoud());
    EXPECT_LT(std::abs(*listener.FirstLoud() - *firstWhite), 100 * kUnitsPerMillisecond)
        << "sound " << (*listener.FirstLoud() - *firstWhite) / kUnitsPerMillisecond << " ms after the picture";
    EXPECT_LT(std::abs(ended - *listener.LastLoud()), 500 * kUnitsPerMillisecond)
        << "end reported " << (ended - *listener.LastLoud()) / kUnitsPerMillisecond << " ms after the last sound";
    EXPECT_EQ(S_OK, graph.as<IMediaControl>()->Stop());
}

INSTANTIATE_TEST_SUITE_P(Depths, PipeSink, ::testing::Values(16 << 10, 256 << 10),
                         [](const auto& info) { return info.param > 64 << 10 ? "TwoSeconds" : "Short"; });

// A server that dies (killed) or freezes (stopped) while a file plays.
class LostServer : public ::testing::TestWithParam<int> {};

TEST_P(LostServer, IsReportedAndTheEndStillComes)
{
    PulseServer server;
    ASSERT_TRUE(server.Start(QStringLiteral("module-null-sink sink_name=silent")));
    ComPtr<IGraphBuilder> graph = RenderedGraph(QStringLiteral("sync.mp4"));
    ASSERT_TRUE(Succeeded(graph.as<IMediaControl>()->Run()));
    ASSERT_TRUE(WaitFor([&] { return server.SinkInputs().contains(QStringLiteral("Corked: no")); }, 10000));
    server.Signal(GetParam());

    const std::vector<long> codes = EventsToTheEnd(graph.get(), 10000);
    EXPECT_NE(std::find(codes.begin(), codes.end(), EC_DEVICE_LOST), codes.end());
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), EC_COMPLETE);
    std::int64_t position = 0;
    graph.as<IMediaSeeking>()->GetCurrentPosition(&position);
    EXPECT_GE(position, 29 * kUnitsPerSecond / 10);  // the pictures went on to the end
    EXPECT_EQ(S_OK, graph.as<IMediaControl>()->Stop());
}

INSTANTIATE_TEST_SUITE_P(Ways, LostServer, ::testing::Values(SIGKILL, SIGSTOP),
                         [](const auto& info) { return info.param == SIGKILL ? "Killed" : "Frozen"; });

// A server that takes the connection and never answers leaves a file to play without sound.
TEST(PulseAudio, AServerThatDoesNotAnswerIsGivenUp)
{
    PulseServer server;
    ASSERT_TRUE(server.Start(QStringLiteral("module-null-sink sink_name=silent")));
    server.Signal(SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    ComPtr<IGraphBuilder> graph = RenderedGraph(QStringLiteral("short.mp4"));
    EXPECT_LT(clock.elapsed(), 10000);  // the client library's own timeout is half a minute
    ASSERT_EQ(S_OK, graph.as<IMediaFilter>()->SetSyncSource(nullptr));
    ASSERT_TRUE(Succeeded(graph.as<IMediaControl>()->Run()));
    long code = 0;
    EXPECT_EQ(S_OK, graph.as<IMediaEvent>()->WaitForCompletion(10000, &code));
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(S_OK, graph.as<IMediaControl>()->Stop());
}

// Without a server, every container opens and plays to its end without sound.
TEST(PulseAudio, WithoutAServerEveryFilePlaysSilently)
{
    QTemporaryDir runtime;
    qputenv("PULSE_SERVER", ("unix:" + runtime.filePath(QStringLiteral("no-server"))).toUtf8());
    for (const char* name : {"frames.mp4", "frames.avi", "frames.mpg", "frames.ts", "frames.wmv", "frames.mkv", "frames.ogg",
                             "frames.flv", "mi_pcm.wav", "mi_cbr.mp3", "mi_s16.flac", "pa_tone.aac"}) {
        SCOPED_TRACE(name);
        ComPtr<IGraphBuilder> graph = RenderedGraph(QString::fromLatin1(name));
        ComPtr<IBaseFilter> audio;
        EXPECT_EQ(S_OK, graph->FindFilterByName(u"Audio Renderer", audio.put()));
        ASSERT_EQ(S_OK, graph.as<IMediaFilter>()->SetSyncSource(nullptr));  // as fast as it decodes
        ASSERT_TRUE(Succeeded(graph.as<IMediaControl>()->Run()));
        long code = 0;
        EXPECT_EQ(S_OK, graph.as<IMediaEvent>()->WaitForCompletion(10000, &code));
        EXPECT_EQ(code, EC_COMPLETE);
        EXPECT_EQ(S_OK, graph.as<IMediaControl>()->Stop());
    }
    qunsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace dshowtest
