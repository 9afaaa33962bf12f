// The V4L2 video nodes of the machine and what their capabilities say about them. Shared by the
// capture engine (which opens cameras) and the device classifier (which sorts devices into kinds).
#pragma once

#include <QString>

#include <vector>

namespace shutterbox {

struct V4l2Node {
    QString path;        // "/dev/video0"
    QString card;        // the device's own name
    QString busInfo;     // "usb-0000:00:14.0-1"
    bool hasTuner = false;
    bool digitalTuner = false;    // a tuner for digital television
    bool analogInputs = false;    // an input other than the tuner with a television standard (composite, S-Video)
    bool audioInputs = false;     // analogue audio inputs routed by the device
};

// The paths of the video nodes, in node order ("/dev/video2" before "/dev/video10").
std::vector<QString> ListVideoNodePaths();
// Every node that captures video frames by streaming, in node order. Metadata-only nodes and
// output devices are left out.
std::vector<V4l2Node> ListVideoCaptureNodes();
// The same query for one node; false when it is no streaming video capture node.
bool QueryVideoCaptureNode(const QString& path, V4l2Node& node);

// The second name of a device: its bus and its node, "usb-0000:00:14.0-1 /dev/video0".
QString SecondName(const V4l2Node& node);

}  // namespace shutterbox
