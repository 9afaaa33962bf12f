// What a video device is, told from its V4L2 capabilities: a webcam, an analogue capture device,
// an analogue, hybrid or digital television tuner. FireWire DV camcorders are no V4L2 devices, so
// none is ever one.
#pragma once

#include "platform/shutterbox/v4l2_nodes.h"

namespace grabworks {

struct DeviceKinds {
    bool digitalTuner = false;
    bool analogTuner = false;
    bool hybridTuner = false;     // a tuner with analogue inputs of its own, served as an analogue tuner
    bool analogCapture = false;   // analogue video inputs and no tuner
    bool crossbarAudio = false;   // analogue sound inputs routed by the device
};

DeviceKinds KindsOf(const shutterbox::V4l2Node& node);

// The kinds of the device with this display name; a name no video node has is a webcam.
DeviceKinds KindsOfDeviceNamed(const QString& displayName);

}  // namespace grabworks
