// The PulseAudio renderer against a real PulseAudio server of the test's own, with a silent sink:
// the sound reaches the server as a stream with the volume asked for, and without a server the
// renderer is absent and a file plays without sound.
#include "tests/platform/dshow/fake_filters.h"

#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dshowtest {
namespace {

class PulseAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        socket = runtime.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("HOME"), runtime.path());
        server.setProcessEnvironment(environment);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("pulseaudio"),
                     {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("--use-pid-file=false"), QStringLiteral("--log-level=error"),
                      QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
                      QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=silent")});
        ASSERT_TRUE(server.waitForStarted(5000));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(socket); }, 10000)) << "the sound server did not start";
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("PULSE_SERVER");
        server.terminate();
        server.waitForFinished(5000);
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
    QProcess server;
};

TEST_F(PulseAudioTest, TheSoundPlaysThroughTheServerAtTheVolumeAsked)
{
    ComPtr<IGraphBuilder> graph = NewGraph();
    const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("short.mp4")));
    ASSERT_EQ(S_OK, graph->RenderFile(path.c_str(), nullptr));
    ComPtr<IBaseFilter> audio;
    ASSERT_EQ(S_OK, graph->FindFilterByName(u"Audio Renderer", audio.put()));
    EXPECT_TRUE(audio.as<IReferenceClock>());  // the graph's clock comes from the audio renderer
    ASSERT_EQ(S_OK, graph.as<IBasicAudio>()->put_Volume(-2000));  // a tenth of the amplitude

    ASSERT_TRUE(Succeeded(graph.as<IMediaControl>()->Run()));
    QString inputs;
    EXPECT_TRUE(WaitFor([&] { return (inputs = SinkInputs()).contains(QStringLiteral("Corked: no")); }, 5000)) << inputs.toStdString();
    EXPECT_TRUE(inputs.contains(QStringLiteral("46%"))) << inputs.toStdString();  // 0.1 on the server's cubic scale
    long code = 0;
    EXPECT_EQ(S_OK, graph.as<IMediaEvent>()->WaitForCompletion(8000, &code));
    EXPECT_EQ(code, EC_COMPLETE);
    ASSERT_EQ(S_OK, graph.as<IMediaControl>()->Pause());
    EXPECT_TRUE(WaitFor([&] { return SinkInputs().contains(QStringLiteral("Corked: yes")); }, 5000));
}

TEST(PulseAudio, WithoutAServerTheRendererIsAbsentAndThePictureStillPlays)
{
    QTemporaryDir runtime;
    qputenv("PULSE_SERVER", ("unix:" + runtime.filePath(QStringLiteral("no-server"))).toUtf8());
    ComPtr<IBaseFilter> renderer;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateInstance(CLSID_DSoundRender, IBaseFilter::iid, renderer.putVoid()));
    ComPtr<IGraphBuilder> graph = NewGraph();
    const std::u16string path = win::ToU16String(testsupport::FixturePath(QStringLiteral("short.mp4")));
    EXPECT_EQ(VFW_S_PARTIAL_RENDER, graph->RenderFile(path.c_str(), nullptr));
    EXPECT_TRUE(FilterNames(graph.get()).contains(QStringLiteral("Video Renderer")));
    qunsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace dshowtest
