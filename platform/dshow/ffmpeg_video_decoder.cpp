/*
 * Supplies the video side of an FFmpeg decoder filter: it offers RGB32 output types, sizes the
 * picture buffers and converts decoded frames into them. The size comes from the input type, and
 * the output type agreed at connection decides the row order. DecideBufferSize and DeliverFrame
 * both take their layout from that output type through ShapeOf, so the buffers and the writing
 * agree.
 */
#include "platform/dshow/ffmpeg_video_decoder.h"

#include "platform/win/dib.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdlib>

namespace dshow {
namespace {

constexpr int kPictureBuffers = 4;
// Packets waiting to be decoded: a few seconds of pictures, so that the sound (which is written
// ahead by the sound device's latency) can be read that far ahead of them; bounded in bytes too.
constexpr std::size_t kQueuedPackets = 240;
// 64 MiB, which limits the queue before 240 packets are reached when they average more than about
// 280 KB.
constexpr std::size_t kQueuedBytes = std::size_t(64) << 20;

// The layout of a 32-bit output picture. At 640 x 480 a row takes 2560 bytes and the picture
// 1228800, whichever way the rows run.
struct PictureShape {
    int width = 0;
    int height = 0;  // negative: rows top-down
    std::size_t stride() const { return win::DibRowStride(width, 32); }
    std::size_t bytes() const { return stride() * std::size_t(std::abs(height)); }
};

// A type without a bitmap header gives a 0 x 0 shape, and so a size of 0 bytes.
PictureShape ShapeOf(const MediaType& type)
{
    const win::BITMAPINFOHEADER* bmi = type.bitmapHeader();
    return bmi ? PictureShape{bmi->biWidth, bmi->biHeight} : PictureShape{};
}

}  // namespace

FfmpegVideoDecoder::FfmpegVideoDecoder(const CLSID& clsid, std::vector<AVCodecID> codecs)
    : FfmpegDecoder(clsid, AVMEDIA_TYPE_VIDEO, std::move(codecs), kQueuedPackets, kQueuedBytes)
{
}

FfmpegVideoDecoder::~FfmpegVideoDecoder()
{
    // Decoding must end before the scaler used by DeliverFrame is freed, and while the overrides
    // of this class can still be called.
    Stop();
    sws_freeContext(m_scaler);
}

// True for raw pictures already in one of the RGB layouts that have a media subtype of their own;
// other raw formats still need conversion.
bool FfmpegVideoDecoder::PassesThrough(const AVCodecParameters& parameters) const
{
    return parameters.codec_id == AV_CODEC_ID_RAWVIDEO &&
           (parameters.format == AV_PIX_FMT_BGRA || parameters.format == AV_PIX_FMT_BGR0 || parameters.format == AV_PIX_FMT_BGR24);
}

// Offers the same top-down picture twice: first with VIDEOINFOHEADER2, which can carry the
// picture's aspect ratio, then with the plain VIDEOINFOHEADER for receivers that take only that.
HRESULT FfmpegVideoDecoder::GetMediaType(int position, MediaType* type)
{
    if (position < 0) return E_INVALIDARG;
    if (position > 1) return VFW_S_NO_MORE_ITEMS;
    const MediaType& input = m_input.currentType();
    const win::BITMAPINFOHEADER* in = input.bitmapHeader();
    if (!in) return E_UNEXPECTED;
    const PictureShape shape{in->biWidth, -std::abs(in->biHeight)};

    win::BITMAPINFOHEADER bmi;
    bmi.biWidth = shape.width;
    bmi.biHeight = shape.height;
    bmi.biBitCount = 32;
    bmi.biCompression = win::BI_RGB;
    bmi.biSizeImage = DWORD(shape.bytes());
    const win::RECT frame{0, 0, shape.width, std::abs(shape.height)};

    *type = MediaType();
    type->majortype = MEDIATYPE_Video;
    type->subtype = MEDIASUBTYPE_RGB32;
    type->bFixedSizeSamples = true;
    type->lSampleSize = bmi.biSizeImage;
    if (position == 0) {
        VIDEOINFOHEADER2 vih{};
        vih.rcSource = vih.rcTarget = frame;
        vih.AvgTimePerFrame = input.averageTimePerFrame();
        // Only an input with the newer header has an aspect ratio to pass on; otherwise both
        // fields stay 0.
        if (const VIDEOINFOHEADER2* given = input.videoInfo2()) {
            vih.dwPictAspectRatioX = given->dwPictAspectRatioX;
            vih.dwPictAspectRatioY = given->dwPictAspectRatioY;
        }
        vih.bmiHeader = bmi;
        type->setFormat(FORMAT_VideoInfo2, vih);
    } else {
        VIDEOINFOHEADER vih{};
        vih.rcSource = vih.rcTarget = frame;
        vih.AvgTimePerFrame = input.averageTimePerFrame();
        vih.bmiHeader = bmi;
        type->setFormat(FORMAT_VideoInfo, vih);
    }
    return S_OK;
}

HRESULT FfmpegVideoDecoder::CheckTransform(const MediaType& input, const MediaType& output)
{
    const win::BITMAPINFOHEADER* in = input.bitmapHeader();
    const win::BITMAPINFOHEADER* out = output.bitmapHeader();
    if (!in || !out || output.majortype != MEDIATYPE_Video || output.subtype != MEDIASUBTYPE_RGB32) return VFW_E_TYPE_NOT_ACCEPTED;
    // Heights are compared without their sign, so a receiver may ask for bottom-up rows although
    // top-down ones are offered. DeliverFrame writes either.
    if (out->biBitCount != 32 || out->biWidth != in->biWidth || std::abs(out->biHeight) != std::abs(in->biHeight))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT FfmpegVideoDecoder::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    if (!allocator || !request) return E_POINTER;
    const PictureShape shape = ShapeOf(m_output.currentType());
    request->cBuffers = std::max<LONG>(request->cBuffers, kPictureBuffers);
    request->cbBuffer = std::max<LONG>(request->cbBuffer, LONG(shape.bytes()));
    request->cbAlign = std::max<LONG>(request->cbAlign, 16);
    ALLOCATOR_PROPERTIES actual;
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (Failed(hr)) return hr;
    // Checked because the allocator may grant less than was asked for.
    return actual.cBuffers >= request->cBuffers && actual.cbBuffer >= request->cbBuffer ? S_OK : E_FAIL;
}

// Uses frame timestamps directly as reference times relative to the segment's start. S_FALSE from
// here means only that the output's buffers are not committed.
HRESULT FfmpegVideoDecoder::DeliverFrame(AVFrame* frame)
{
    const MediaType& outputType = m_output.currentType();
    const PictureShape shape = ShapeOf(outputType);
    const REFERENCE_TIME perFrame = std::max<REFERENCE_TIME>(1, outputType.averageTimePerFrame());
    const bool timed = frame->best_effort_timestamp != AV_NOPTS_VALUE;
    const REFERENCE_TIME start = timed ? frame->best_effort_timestamp : 0;
    const REFERENCE_TIME end = start + (frame->pkt_duration > 0 ? frame->pkt_duration : perFrame);
    // At 400000 units a picture, one starting at -400000 ends at 0 and is dropped, while one
    // starting at -200000 is still partly visible and goes out.
    if (timed && end <= 0) return S_OK;  // decoded only to reach the segment's start

    ComPtr<IMediaSample> out;
    HRESULT hr = m_output.GetDeliveryBuffer(&out);
    if (Failed(hr)) return hr == VFW_E_NOT_COMMITTED ? S_FALSE : hr;
    BYTE* pixels = nullptr;
    out->GetPointer(&pixels);
    if (!pixels || out->GetSize() < LONG(shape.bytes())) return E_UNEXPECTED;

    // The frame's own size and format are used as the source, so a change in mid-stream makes a
    // new scaler and the picture still fits the connected size.
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, AVPixelFormat(frame->format), shape.width,
                                    std::abs(shape.height), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler) return E_OUTOFMEMORY;
    // Bottom-up pictures are written from their last row upwards.
    const int stride = int(shape.stride());
    // With 480 rows of 2560 bytes, a bottom-up picture starts at byte 1226240 and steps back one
    // row at a time.
    std::uint8_t* target[4] = {shape.height < 0 ? pixels : pixels + std::size_t(stride) * std::size_t(shape.height - 1)};
    int targetStride[4] = {shape.height < 0 ? stride : -stride};
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, target, targetStride);

    out->SetActualDataLength(LONG(shape.bytes()));
    if (timed) out->SetTime(&start, &end);
    // An uncompressed picture depends on no other, so each one is a sync point.
    out->SetSyncPoint(TRUE);
    hr = m_output.Deliver(out.get());
    // S_FALSE from downstream is turned into S_OK so that it is not mistaken for decommitted
    // buffers.
    return hr == S_FALSE ? S_OK : hr;
}

}  // namespace dshow
