// Records the synthetic camera into an MP4 file until it is killed; prints "recording" once the
// recording runs.
#include "tests/platform/shutterbox/engine_client.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    qputenv("QZ_SYNTHETIC_CAMERA", "1");
    testsupport::EngineClient engine;
    const std::uintptr_t device = engine.openSyntheticCamera(0);
    if (!device) return 1;
    namespace cmd = shutterbox::cmd;
    engine.sendValues(device, cmd::kSetFrameSize, 640, 480);
    engine.sendValues(device, cmd::kSetRecordContainer, shutterbox::kRecordMp4, 0);
    engine.sendValues(device, cmd::kStartRecordGraph, 0);
    std::u16string path = win::ToU16String(QString::fromLocal8Bit(argv[1]));
    std::int32_t on = 1;
    if (engine.send(device, cmd::kSetRecording, testsupport::At(on), testsupport::At(path[0])) != 0) return 1;
    std::printf("recording\n");
    std::fflush(stdout);
    return app.exec();
}
