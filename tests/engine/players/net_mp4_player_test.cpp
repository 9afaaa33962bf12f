// The network MP4 stream player on a stream served on loopback, at a port the kernel chose.
#include "engine/player/net_mp4_player.h"
#include "engine/player/player_factory.h"
#include "pixelmap/graph_utilities.h"
#include "tests/engine/players/player_fixtures.h"
#include "tests/videoplugin/file_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>

namespace playertest {
namespace {

QByteArray FixtureBytes(const char* name)
{
    QFile file(testsupport::FixturePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class NetMp4Player : public ::testing::Test {
protected:
    ScopedFilterClass silentAudio{CLSID_DSoundRender, dshowtest::SilentAudioRenderer()};
    QWidget window;
    MessageSink sink;
};

// The factory makes the player for a network MP4 stream; it splits, plays to the end and stops.
TEST_F(NetMp4Player, PlaysAStreamFromTheNetwork)
{
    testsupport::FileServer server(FixtureBytes("short.mp4"));
    Request request(server.url(QStringLiteral("short.mp4")), StreamInfo(769, 0, 320, 240, 2000), &window);
    request.request.notifyWindow = &sink;
    HRESULT hr = E_FAIL;
    std::unique_ptr<player::CWindowPlayer> made(player::CreatePlayer(&request.request, &hr));
    ASSERT_NE(made, nullptr) << std::hex << hr;
    auto* net = dynamic_cast<player::CNetMp4Player*>(made.get());
    ASSERT_NE(net, nullptr);
    ComPtr<IBaseFilter> splitter;
    EXPECT_EQ(GetFilterByCLSID(net->graph(), player::clsid::Mp4Splitter, splitter.put()), S_OK);

    EXPECT_EQ(made->PlaySetPosition(1500), 1);
    EXPECT_EQ(made->PlayStart(), 1);
    EXPECT_TRUE(dshowtest::WaitFor([&] { return sink.has(player::kNotifyMessage, player::kPlaybackFinished); }, 10000));
    EXPECT_EQ(made->PlayStop(), 1);
}

// A stream that cannot be reached, or a URL of another scheme, is refused by the source.
TEST_F(NetMp4Player, RefusesWhatItCannotReach)
{
    int port = 0;
    {
        testsupport::FileServer gone(QByteArray("x"));
        port = QUrl(gone.url(QString())).port();
    }
    for (const QString& url : {QStringLiteral("http://127.0.0.1:%1/short.mp4").arg(port),
                               QStringLiteral("file://") + testsupport::FixturePath(QStringLiteral("short.mp4"))}) {
        SCOPED_TRACE(url.toStdString());
        Request request(url, StreamInfo(769, 0, 320, 240, 2000), &window);
        HRESULT hr = E_FAIL;
        player::CNetMp4Player made(&request.request, &hr);
        EXPECT_EQ(made.Open(), player::kNetSourceRefused1);
    }
}

}  // namespace
}  // namespace playertest
