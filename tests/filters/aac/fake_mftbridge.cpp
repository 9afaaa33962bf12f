// An encoder bridge for the tests: it records every call and "encodes" each PCM frame into an
// 8-byte frame made of its first bytes, delivered at once with the frame's times.
#include "platform/mftbridge/mftbridge.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

using namespace mftbridge;

namespace {

struct Recorded {
    std::int32_t bytes;
    std::int64_t start;
    std::int64_t end;
    std::uint8_t first[8];
};

std::mutex g_mutex;  // the filter encodes on its streaming thread, the test reads on its own
std::vector<Recorded> g_frames;
EncoderParams g_params;
OutputCallback g_callback;
int g_liveEncoders = 0;

}  // namespace

EncoderHandle msmft_encoder_create(int kind)
{
    if (kind != kAacEncoder) return 0;
    ++g_liveEncoders;
    return reinterpret_cast<EncoderHandle>(new int(kind));
}

void msmft_encoder_delete(EncoderHandle encoder)
{
    if (encoder) --g_liveEncoders;
    delete reinterpret_cast<int*>(encoder);
}

int msmft_encoder_set_parameters(EncoderHandle, const EncoderParams* params, const OutputCallback* callback)
{
    g_params = *params;
    if (callback->deliver) g_callback = *callback;
    return kOk;
}

int msmft_encoder_encode(EncoderHandle, const PcmFrame* frame)
{
    Recorded r{frame->bytes, frame->start, frame->end, {}};
    std::memcpy(r.first, frame->data, std::min<std::size_t>(8, std::size_t(frame->bytes)));
    {
        std::lock_guard lock(g_mutex);
        g_frames.push_back(r);
    }
    const EncodedFrame out{frame->start, frame->end, r.first, 8};
    if (g_callback.deliver) g_callback.deliver(g_callback.context, &out);
    return kOk;
}

int msmft_encoder_end(EncoderHandle)
{
    return kOk;
}

int msmft_encoder_get_config(EncoderHandle, std::uint8_t* buffer, int capacity)
{
    if (capacity < 2) return kBadArgument;
    buffer[0] = 0x12;
    buffer[1] = 0x10;
    return 2;
}

// What the tests read back: the frames encoded so far (as many as fit), and their count.
extern "C" QZ_EXPORT int fake_bridge_frames(Recorded* frames, int capacity)
{
    std::lock_guard lock(g_mutex);
    std::copy_n(g_frames.begin(), std::min<std::size_t>(g_frames.size(), std::size_t(capacity)), frames);
    return int(g_frames.size());
}

extern "C" QZ_EXPORT void fake_bridge_params(EncoderParams* params)
{
    *params = g_params;
}

extern "C" QZ_EXPORT int fake_bridge_live_encoders()
{
    return g_liveEncoders;
}
