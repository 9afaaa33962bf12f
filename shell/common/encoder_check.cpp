#include "shell/common/system_helpers.h"

#include "capture/camera_conf.h"

#include <QSettings>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

struct RecordEncoders {
    AVCodecID video;
    AVCodecID audio;
};

// The encoders that a recording of each record type needs; every type not listed records ".wmv".
RecordEncoders encodersOf(unsigned recordType)
{
    switch (recordType) {
    case 21: return {AV_CODEC_ID_H264, AV_CODEC_ID_AAC};               // ".mp4"
    case 10: return {AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MP2};         // ".mpg"
    case 2: return {AV_CODEC_ID_MJPEG, AV_CODEC_ID_PCM_S16LE};         // ".avi"
    default: return {AV_CODEC_ID_WMV2, AV_CODEC_ID_WMAV2};             // ".wmv"
    }
}

}  // namespace

bool RecordEncodersPresent(unsigned recordType)
{
    const RecordEncoders encoders = encodersOf(recordType);
    return avcodec_find_encoder(encoders.video) && avcodec_find_encoder(encoders.audio);
}

bool GetWMFormatVersion(std::uint32_t* mostSignificant, std::uint32_t* leastSignificant)
{
    // Read from a settings object of our own: this may run on any thread.
    const QSettings conf(CameraConfPath(), QSettings::IniFormat);
    if (!RecordEncodersPresent(ReadCameraConf(conf, cameraconf::RecordType)) ||
        !RecordEncodersPresent(ReadCameraConf(conf, cameraconf::RecordWin7Type)))
        return false;
    const unsigned version = avcodec_version();
    if (mostSignificant) *mostSignificant = (AV_VERSION_MAJOR(version) << 16) | AV_VERSION_MINOR(version);
    if (leastSignificant) *leastSignificant = AV_VERSION_MICRO(version) << 16;
    return true;
}
