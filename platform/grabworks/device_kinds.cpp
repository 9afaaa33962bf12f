/*
 * Derives the kinds of a video device from the tuner and input flags of its V4L2 node, found by
 * card name.
 */
#include "platform/grabworks/device_kinds.h"

#include "platform/grabworks/node_cache.h"

namespace grabworks {

DeviceKinds KindsOf(const shutterbox::V4l2Node& node)
{
    DeviceKinds kinds;
    kinds.digitalTuner = node.digitalTuner;
    kinds.analogTuner = node.hasTuner && !node.digitalTuner;
    // A device can be hybrid and analogue or digital tuner at once.
    kinds.hybridTuner = node.hasTuner && node.analogInputs;
    kinds.analogCapture = node.analogInputs && !node.hasTuner;
    kinds.crossbarAudio = node.audioInputs && (node.hasTuner || node.analogInputs);
    return kinds;
}

DeviceKinds KindsOfDeviceNamed(const QString& displayName)
{
    static NodeCache cache(SystemNodeSources());
    // When two nodes share a card name, the first in path order answers.
    for (const shutterbox::V4l2Node& node : cache.nodes())
        if (node.card == displayName) return KindsOf(node);
    return {};
}

}  // namespace grabworks
