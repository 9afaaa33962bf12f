// The FFmpeg video decoder: compressed video in, 32-bit RGB pictures out (VIDEOINFOHEADER2 with the
// picture's aspect, or VIDEOINFOHEADER), converted on the decoder's streaming thread.
#pragma once

#include "platform/dshow/ffmpeg_decoder.h"

struct SwsContext;

namespace dshow {

class FfmpegVideoDecoder final : public FfmpegDecoder {
public:
    FfmpegVideoDecoder(const CLSID& clsid, std::vector<AVCodecID> codecs);

    HRESULT CheckTransform(const MediaType& input, const MediaType& output) override;
    HRESULT GetMediaType(int position, MediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

protected:
    bool PassesThrough(const AVCodecParameters& parameters) const override;
    HRESULT DeliverFrame(AVFrame* frame) override;

private:
    ~FfmpegVideoDecoder() override;
    SwsContext* m_scaler = nullptr;
};

}  // namespace dshow
