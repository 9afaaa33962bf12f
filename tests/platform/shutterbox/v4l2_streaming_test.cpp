// A V4L2 camera's streaming against a scripted device (YUYV, 8 x 6, four buffers): buffers the
// driver refuses to take back are tried again, and a stream that cannot go on is reported lost
// instead of going quiet.
#include "platform/shutterbox/v4l2_camera.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <vector>

#include <linux/videodev2.h>

using namespace shutterbox;

namespace {

// Plays a V4L2 driver from memory, so that V4l2Camera can be run without hardware. Buffers go
// round as indexes: the camera queues them, a dequeue hands out the oldest as a filled frame, and
// the camera queues it again. While streaming, requeueError can refuse that last step, and a
// refused buffer stays out of the queue until it is offered again. Buffers must be requested
// before they are queried, mapped or read, since the request creates their memory.
class ScriptedDevice final : public V4l2DeviceIo {
public:
    static constexpr int kWidth = 8, kHeight = 6, kFrameBytes = kWidth * kHeight * 2;
    // The errno with which the n-th buffer handed back while streaming is refused (0: taken).
    std::function<int(int n)> requeueError = [](int) { return 0; };

    int ioctl(unsigned long request, void* arg) override
    {
        switch (request) {
        case VIDIOC_ENUM_FMT: {
            auto* d = static_cast<v4l2_fmtdesc*>(arg);
            // An enumeration ends when the driver answers EINVAL, so accepting only index 0 offers
            // exactly one entry.
            if (d->index != 0) return fail(EINVAL);
            d->pixelformat = V4L2_PIX_FMT_YUYV;
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* s = static_cast<v4l2_frmsizeenum*>(arg);
            if (s->index != 0) return fail(EINVAL);
            s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            s->discrete = {kWidth, kHeight};
            return 0;
        }
        case VIDIOC_ENUM_FRAMEINTERVALS: {
            auto* i = static_cast<v4l2_frmivalenum*>(arg);
            if (i->index != 0) return fail(EINVAL);
            i->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            // This is the time between frames as a fraction of a second, so 1/30 means 30 frames a
            // second.
            i->discrete = {1, 30};
            return 0;
        }
        case VIDIOC_G_FMT:
        case VIDIOC_S_FMT: {
            // Setting a format overwrites the request with the only one there is, as a driver
            // adjusts what it cannot do.
            auto& pix = static_cast<v4l2_format*>(arg)->fmt.pix;
            pix.width = kWidth;
            pix.height = kHeight;
            pix.pixelformat = V4L2_PIX_FMT_YUYV;
            pix.field = V4L2_FIELD_NONE;
            pix.bytesperline = kWidth * 2;
            pix.sizeimage = kFrameBytes;
            return 0;
        }
        case VIDIOC_S_PARM: return 0;
        case VIDIOC_REQBUFS: {
            auto* r = static_cast<v4l2_requestbuffers*>(arg);
            // A driver may grant fewer buffers than asked for and reports the number back in the
            // same field.
            if (r->count > 4) r->count = 4;
            memory.assign(r->count, std::vector<unsigned char>(kFrameBytes));
            for (auto& m : memory)
                for (int i = 0; i < kFrameBytes; i += 4) m[std::size_t(i)] = 145, m[std::size_t(i) + 1] = 54, m[std::size_t(i) + 2] = 145, m[std::size_t(i) + 3] = 34;
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* b = static_cast<v4l2_buffer*>(arg);
            if (b->index >= memory.size()) return fail(EINVAL);
            b->length = kFrameBytes;
            // The offset is simply the buffer's index, not a byte position; map takes it back as
            // an index into the memory list.
            b->m.offset = b->index;
            return 0;
        }
        case VIDIOC_QBUF: {
            const auto* b = static_cast<const v4l2_buffer*>(arg);
            // Buffers queued before the stream starts are not counted, so n = 1 is the first one
            // handed back after a frame.
            if (streaming) {
                if (const int error = requeueError(++requeues)) return fail(error);
            }
            queued.push_back(b->index);
            return 0;
        }
        case VIDIOC_DQBUF: {
            auto* b = static_cast<v4l2_buffer*>(arg);
            // EAGAIN says that no frame is ready, which is different from a broken device.
            if (queued.empty()) return fail(EAGAIN);
            b->index = queued.front();
            b->bytesused = kFrameBytes;
            b->flags = 0;
            queued.pop_front();
            return 0;
        }
        case VIDIOC_STREAMON: streaming = true; return 0;
        // Stopping a stream takes every buffer out of the driver's queue, so the camera must queue
        // them anew before the next start.
        case VIDIOC_STREAMOFF: streaming = false; queued.clear(); return 0;
        default: return fail(EINVAL);
        }
    }
    void* map(std::size_t, std::int64_t offset) override { return memory.at(std::size_t(offset)).data(); }
    void unmap(void*, std::size_t) override {}
    // With nothing queued this reports a timeout at once instead of waiting, which keeps a test of
    // 100 reads short.
    int waitForFrame(int) override { return queued.empty() ? 0 : 1; }
    int descriptor() const override { return -1; }

private:
    static int fail(int error)
    {
        errno = error;
        return -1;
    }
    // Mapped addresses point into these vectors, so they hold only until buffers are requested
    // again.
    std::vector<std::vector<unsigned char>> memory;
    std::deque<__u32> queued;
    bool streaming = false;
    int requeues = 0;
};

}  // namespace

TEST(V4l2Streaming, BuffersTheDriverRefusesAreTriedAgainAndAStreamThatCannotGoOnIsLost)
{
    const struct {
        const char* name;
        std::function<int(int)> requeueError;
        // If every third hand-back fails, a second try succeeds (3 is refused, 4 is taken), so no
        // read goes without a frame. If all fail, the four buffers give one frame each and then
        // nothing is left. With ENODEV the loss may be reported before any frame.
        int framesAtLeast;   // of 100 reads
        bool lost;
    } cases[] = {
        {"every third hand-back refused once", [](int n) { return n % 3 == 0 ? EBUSY : 0; }, 100, false},
        {"every hand-back refused", [](int) { return EINVAL; }, 4, true},
        {"the device is gone", [](int) { return ENODEV; }, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = std::make_unique<ScriptedDevice>();
        // The script is set before the device moves into the camera, as the test has no access to
        // it afterwards.
        device->requeueError = c.requeueError;
        auto camera = V4l2Camera::Open(std::move(device), QStringLiteral("scripted"));
        ASSERT_TRUE(camera);
        ASSERT_TRUE(camera->configure({8, 6}, 30));
        ASSERT_TRUE(camera->start());
        int frames = 0;
        bool lost = false;
        // A read that brings neither a frame nor a loss still uses up one of the 100, so the first
        // case passes only if every read delivers.
        for (int read = 0; read < 100 && !lost; ++read) {
            Frame frame;
            const ReadStatus status = camera->read(frame, 100);
            if (status == ReadStatus::Frame) {
                ++frames;
                EXPECT_EQ(frame.image.size(), QSize(8, 6));
            }
            lost = status == ReadStatus::Lost;
        }
        EXPECT_GE(frames, c.framesAtLeast);
        EXPECT_EQ(lost, c.lost);
        camera->stop();
    }
}
