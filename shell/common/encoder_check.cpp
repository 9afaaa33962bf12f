/*
 * Decides whether recording can work by checking the encoders for both configured record types,
 * then reports the libavcodec version as two packed numbers. Neither output is written when a
 * check fails.
 */
#include "shell/common/system_helpers.h"

#include "capture/camera_conf.h"

#include <QSettings>

extern "C" {
#include <libavcodec/avcodec.h>
}

bool RecordEncodersPresent(unsigned recordType, const shutterbox::CodecLookup& codecs)
{
    return shutterbox::WhatCanBeRecorded(shutterbox::ProfileForType(int(recordType)), codecs) != shutterbox::Recordable::Nothing;
}

bool GetWMFormatVersion(std::uint32_t* mostSignificant, std::uint32_t* leastSignificant)
{
    // Read from a settings object of our own: this may run on any thread.
    const QSettings conf(CameraConfPath(), QSettings::IniFormat);
    if (!RecordEncodersPresent(ReadCameraConf(conf, cameraconf::RecordType)) ||
        !RecordEncodersPresent(ReadCameraConf(conf, cameraconf::RecordWin7Type)))
        return false;
    const unsigned version = avcodec_version();
    // Major goes in the upper half, minor in the lower: 58.134 becomes 0x003A0086, so packed
    // values compare in version order.
    if (mostSignificant) *mostSignificant = (AV_VERSION_MAJOR(version) << 16) | AV_VERSION_MINOR(version);
    if (leastSignificant) *leastSignificant = AV_VERSION_MICRO(version) << 16;
    return true;
}
