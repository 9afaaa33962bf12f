#include "platform/grabworks/device_kinds.h"

#include <QElapsedTimer>

#include <mutex>
#include <vector>

namespace grabworks {
namespace {

// The device list is read again when it is older than this; the device layer asks many questions
// about the same devices in a row.
constexpr qint64 kListLifetimeMs = 1000;

std::mutex g_mutex;
std::vector<shutterbox::V4l2Node> g_nodes;
QElapsedTimer g_listAge;

}  // namespace

DeviceKinds KindsOf(const shutterbox::V4l2Node& node)
{
    DeviceKinds kinds;
    kinds.digitalTuner = node.digitalTuner;
    kinds.analogTuner = node.hasTuner && !node.digitalTuner;
    kinds.hybridTuner = node.hasTuner && node.analogInputs;
    kinds.analogCapture = node.analogInputs && !node.hasTuner;
    kinds.crossbarAudio = node.audioInputs && (node.hasTuner || node.analogInputs);
    return kinds;
}

DeviceKinds KindsOfDeviceNamed(const QString& displayName)
{
    std::lock_guard lock(g_mutex);
    if (!g_listAge.isValid() || g_listAge.elapsed() > kListLifetimeMs) {
        g_nodes = shutterbox::ListVideoCaptureNodes();
        g_listAge.start();
    }
    for (const shutterbox::V4l2Node& node : g_nodes)
        if (node.card == displayName) return KindsOf(node);
    return {};
}

}  // namespace grabworks
