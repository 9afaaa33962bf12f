/*
 * Denoises YUY2 pictures by running them through a libavfilter graph of a buffer source, hqdn3d
 * and a buffer sink. QMX_ImageDenoise checks its arguments and passes the picture to one
 * process-wide Denoiser, which splits it into planes, pushes it through the graph and packs the
 * result into the destination. The graph remembers earlier pictures, so they must arrive in stream
 * order, and beginning or ending a batch drops that memory. A mutex guards the shared Denoiser.
 */
#include "platform/denoise/video_denoise.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

// hqdn3d's own defaults (4, 3, 6, 4.5) on the engine's 0..256 scale, where 256 is 16.
constexpr std::array<std::int32_t, 4> kDefaultStrengths = {64, 48, 96, 72};
constexpr double kStrengthScale = 16.0 / 256.0;
// hqdn3d reads a strength of 0 as "its default"; a strength this small leaves pictures as they are.
constexpr double kNoStrength = 1e-4;

// Freeing the graph also frees the filters in it, so m_source and m_sink are valid just while
// m_graph is set.
struct GraphDeleter {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

// The order must match the option names in configure and the indexes of kDefaultStrengths.
std::array<std::int32_t, 4> StrengthsOf(const QMXDenoiseParam& param)
{
    return {param.lumaSpatial, param.chromaSpatial, param.lumaTemporal, param.chromaTemporal};
}

// The pixels of a YUY2 picture into a 4:2:2 planar frame, and back.
void Deinterleave(const QMXImage& image, AVFrame* frame)
{
    for (int y = 0; y < image.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(image.data) + std::ptrdiff_t(y) * image.pitch;
        std::uint8_t* luma = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        std::uint8_t* u = frame->data[1] + std::ptrdiff_t(y) * frame->linesize[1];
        std::uint8_t* v = frame->data[2] + std::ptrdiff_t(y) * frame->linesize[2];
        // Four bytes Y U Y V hold two pixels, so a row of 6 pixels is 3 groups: 6 luma samples and
        // 3 each of U and V. Rows are addressed separately because linesize may exceed the samples
        // in a row.
        for (int pair = 0; pair < image.width / 2; ++pair) {
            luma[2 * pair] = row[4 * pair];
            u[pair] = row[4 * pair + 1];
            luma[2 * pair + 1] = row[4 * pair + 2];
            v[pair] = row[4 * pair + 3];
        }
    }
}

void Interleave(const AVFrame* frame, QMXImage& image)
{
    for (int y = 0; y < image.height; ++y) {
        auto* row = static_cast<std::uint8_t*>(image.data) + std::ptrdiff_t(y) * image.pitch;
        const std::uint8_t* luma = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        const std::uint8_t* u = frame->data[1] + std::ptrdiff_t(y) * frame->linesize[1];
        const std::uint8_t* v = frame->data[2] + std::ptrdiff_t(y) * frame->linesize[2];
        for (int pair = 0; pair < image.width / 2; ++pair) {
            row[4 * pair] = luma[2 * pair];
            row[4 * pair + 1] = u[pair];
            row[4 * pair + 2] = luma[2 * pair + 1];
            row[4 * pair + 3] = v[pair];
        }
    }
}

// The width must be even because pixels are handled in pairs. The pitch test also rejects negative
// pitches, so rows run downwards in memory.
bool ValidYuy2(const QMXImage* image)
{
    return image && image->data && image->width > 0 && image->height > 0 && image->width % 2 == 0 &&
           image->pitch >= image->width * 2;
}

// The filter chain of the current batch: pictures in, denoised pictures out, one for one.
class Denoiser {
public:
    void reset()
    {
        m_graph.reset();
        m_pts = 0;
    }

    int denoise(const QMXImage& source, const std::array<std::int32_t, 4>& strengths, QMXImage& destination)
    {
        // The graph is built for one size and one set of strengths. A change of either rebuilds
        // it, which loses the temporal history, so the next picture is treated as the first of a
        // stream.
        if (!m_graph || source.width != m_width || source.height != m_height || strengths != m_strengths) {
            reset();
            if (!configure(source.width, source.height, strengths)) return QMX_E_ENGINE;
        }
        Frame frame(av_frame_alloc());
        if (!frame) return QMX_E_ENGINE;
        frame->format = AV_PIX_FMT_YUV422P;
        frame->width = source.width;
        frame->height = source.height;
        // Sizes the planes from format, width and height, so those must be set first.
        if (av_frame_get_buffer(frame.get(), 0) < 0) return QMX_E_ENGINE;
        Deinterleave(source, frame.get());
        // Timestamps rise by one per picture and restart with the graph.
        frame->pts = m_pts++;
        // The graph takes over the frame's buffer reference; the unique_ptr then frees the emptied
        // frame.
        if (av_buffersrc_add_frame(m_source, frame.get()) < 0) return QMX_E_ENGINE;
        Frame out(av_frame_alloc());
        if (!out || av_buffersink_get_frame(m_sink, out.get()) < 0) return QMX_E_ENGINE;
        // The source was copied into the frame before this write, so source and destination may be
        // the same picture.
        Interleave(out.get(), destination);
        return QMX_OK;
    }

private:
    bool configure(int width, int height, const std::array<std::int32_t, 4>& strengths)
    {
        m_graph.reset(avfilter_graph_alloc());
        if (!m_graph) return false;
        const std::string input = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                                  ":pix_fmt=" + std::to_string(int(AV_PIX_FMT_YUV422P)) + ":time_base=1/25:pixel_aspect=1/1";
        std::string options;
        const char* names[] = {"luma_spatial", "chroma_spatial", "luma_tmp", "chroma_tmp"};
        for (std::size_t i = 0; i < strengths.size(); ++i) {
            // A strength of 64 becomes 64 * 0.0625 = 4, and 72 becomes 4.5. Zero and negative
            // strengths become kNoStrength, since a 0 would bring back the filter's default.
            const double value = strengths[i] > 0 ? strengths[i] * kStrengthScale : kNoStrength;
            options += (i ? ":" : "") + std::string(names[i]) + "=" + std::to_string(value);
        }
        AVFilterContext* denoise = nullptr;
        AVFilterGraph* graph = m_graph.get();
        // The order matters: filters must exist before they are linked, and links before the graph
        // is configured. The first failure skips the rest.
        if (avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", input.c_str(), nullptr, graph) < 0 ||
            avfilter_graph_create_filter(&denoise, avfilter_get_by_name("hqdn3d"), "denoise", options.c_str(), nullptr, graph) < 0 ||
            avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) < 0 ||
            avfilter_link(m_source, 0, denoise, 0) < 0 || avfilter_link(denoise, 0, m_sink, 0) < 0 ||
            avfilter_graph_config(graph, nullptr) < 0) {
            // Drops the half-built graph, so the next picture finds none and tries again.
            m_graph.reset();
            return false;
        }
        m_width = width;
        m_height = height;
        m_strengths = strengths;
        return true;
    }

    std::unique_ptr<AVFilterGraph, GraphDeleter> m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::array<std::int32_t, 4> m_strengths{};
    std::int64_t m_pts = 0;
};

std::mutex g_mutex;
Denoiser g_denoiser;

// Copies by rows since the pitches may differ, and leaves row padding untouched. memmove permits
// source and destination to be the same picture.
void CopyPicture(const QMXImage& source, QMXImage& destination)
{
    for (int y = 0; y < source.height; ++y)
        std::memmove(static_cast<std::uint8_t*>(destination.data) + std::ptrdiff_t(y) * destination.pitch,
                     static_cast<const std::uint8_t*>(source.data) + std::ptrdiff_t(y) * source.pitch,
                     std::size_t(source.width) * 2);
}

}  // namespace

// Builds nothing yet: the graph is made at the first picture, when size and strengths are known.
int QMX_BeginBatch(int batch)
{
    if (batch != 0) return QMX_E_ARGUMENT;
    std::lock_guard lock(g_mutex);
    g_denoiser.reset();
    return QMX_OK;
}

int QMX_EndBatch(int batch)
{
    return QMX_BeginBatch(batch);
}

int QMX_DefDenoiseParam(QMXDenoiseParam* param)
{
    if (!param) return QMX_E_ARGUMENT;
    *param = QMXDenoiseParam{};
    param->lumaSpatial = kDefaultStrengths[0];
    param->chromaSpatial = kDefaultStrengths[1];
    param->lumaTemporal = kDefaultStrengths[2];
    param->chromaTemporal = kDefaultStrengths[3];
    return QMX_OK;
}

int QMX_ImageDenoise(int batch, const QMXImage* source, const void*, int operation, const QMXDenoiseParam* param,
                     QMXImage* destination, const void*, const void*)
{
    if (batch != 0 || operation != QMX_OPERATION_DENOISE || !param || !source || !destination) return QMX_E_ARGUMENT;
    if (source->format != QMX_FORMAT_YUY2 || destination->format != QMX_FORMAT_YUY2) return QMX_E_FORMAT;
    if (!ValidYuy2(source) || !ValidYuy2(destination) || destination->width != source->width ||
        destination->height != source->height)
        return QMX_E_ARGUMENT;
    const std::array<std::int32_t, 4> strengths = StrengthsOf(*param);
    // With all strengths at zero the picture bypasses the filter, so the graph neither sees it nor
    // loses its history.
    if (strengths == std::array<std::int32_t, 4>{}) {
        CopyPicture(*source, *destination);
        return QMX_OK;
    }
    // Held for the whole filtering, so calls from several threads run one after another and share
    // one history.
    std::lock_guard lock(g_mutex);
    return g_denoiser.denoise(*source, strengths, *destination);
}
