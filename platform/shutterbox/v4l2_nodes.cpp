/*
 * Lists the /dev/video* nodes in number order and keeps those that can stream captured video. Each
 * node is opened briefly, asked for its capabilities, inputs, tuners and audio, and closed again.
 * A node that cannot be opened or queried is left out of the list.
 */
#include "platform/shutterbox/v4l2_nodes.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace shutterbox {
namespace {

int queryIoctl(int fd, unsigned long request, void* arg)
{
    int r;
    do r = ::ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

QString fieldText(const __u8* field, std::size_t size)
{
    // A fixed-size field may be full without a terminating zero, so the length is bounded by the
    // field's size.
    return QString::fromUtf8(reinterpret_cast<const char*>(field), int(strnlen(reinterpret_cast<const char*>(field), size))).trimmed();
}

void readInputs(int fd, V4l2Node& node)
{
    // The limit of 64 ends the loop even if a driver never reports the end of its list.
    for (__u32 i = 0; i < 64; ++i) {
        v4l2_input input{};
        input.index = i;
        if (queryIoctl(fd, VIDIOC_ENUMINPUT, &input) < 0) break;
        if (input.type == V4L2_INPUT_TYPE_TUNER)
            node.hasTuner = true;
        else if (input.std != 0)
            node.analogInputs = true;
    }
    for (__u32 i = 0; i < 64 && node.hasTuner; ++i) {
        v4l2_tuner tuner{};
        tuner.index = i;
        if (queryIoctl(fd, VIDIOC_G_TUNER, &tuner) < 0) break;
        if (tuner.type == V4L2_TUNER_DIGITAL_TV) node.digitalTuner = true;
    }
    v4l2_audio audio{};
    audio.index = 0;
    node.audioInputs = queryIoctl(fd, VIDIOC_ENUMAUDIO, &audio) == 0;
}

int nodeNumber(const QString& name)
{
    // Text after "video" that is not a number counts as 0, so such a name sorts beside video0.
    return name.mid(int(std::strlen("video"))).toInt();
}

}  // namespace

bool QueryVideoCaptureNode(const QString& path, V4l2Node& node)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    v4l2_capability cap{};
    bool ok = queryIoctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    if (ok) {
        // One physical device can have several nodes. `capabilities` covers them all, while
        // device_caps, where filled in, describes just the node that was opened.
        const __u32 caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        ok = (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
        if (ok) {
            // The result is reset only once the node qualifies, so on false the caller's `node` is
            // unchanged.
            node = {};
            node.path = path;
            node.card = fieldText(cap.card, sizeof cap.card);
            node.busInfo = fieldText(cap.bus_info, sizeof cap.bus_info);
            node.hasTuner = caps & V4L2_CAP_TUNER;
            readInputs(fd, node);
        }
    }
    ::close(fd);
    return ok;
}

std::vector<QString> ListVideoNodePaths()
{
    // QDir::System is needed because device nodes are not regular files.
    QStringList names = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return nodeNumber(a) < nodeNumber(b); });
    std::vector<QString> paths;
    for (const QString& name : names) paths.push_back(QStringLiteral("/dev/") + name);
    return paths;
}

std::vector<V4l2Node> ListVideoCaptureNodes()
{
    std::vector<V4l2Node> nodes;
    for (const QString& path : ListVideoNodePaths()) {
        V4l2Node node;
        if (QueryVideoCaptureNode(path, node)) nodes.push_back(node);
    }
    return nodes;
}

QString SecondName(const V4l2Node& node)
{
    return node.busInfo + QLatin1Char(' ') + node.path;
}

}  // namespace shutterbox
