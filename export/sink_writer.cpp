#include "export/sink_writer.h"

#include "export/colour/planar_kernels.h"
#include "export/dib_block.h"
#include "export/output_file.h"
#include "platform/win/utf16.h"

extern "C" {
#include <libavutil/rational.h>
}

namespace encodrix {

mediasink::AudioFormat PcmTrack(const tagSAVE_SETTING_EX& setting, std::string encoder, std::int64_t bitRate)
{
    const win::WAVEFORMATEX& f = setting.body.audioFormat;
    mediasink::AudioFormat audio;
    audio.encoder = std::move(encoder);
    audio.sampleRate = int(f.nSamplesPerSec);
    audio.channels = f.nChannels;
    audio.bitsPerSample = f.wBitsPerSample;
    audio.bitRate = bitRate;
    return audio;
}

mediasink::VideoFormat VideoTrack(const tagSAVE_SETTING_EX& setting, std::string encoder, int rotation)
{
    mediasink::VideoFormat video;
    video.encoder = std::move(encoder);
    const bool quarter = rotation == 90 || rotation == 270;
    video.width = quarter ? setting.body.height : setting.body.width;
    video.height = quarter ? setting.body.width : setting.body.height;
    const AVRational rate = av_d2q(setting.body.frameRate, 1'000'000);
    video.rateNum = rate.num;
    video.rateDen = rate.den;
    video.interlaced = setting.body.fieldMode != 0;
    return video;
}

SinkWriter::SinkWriter(const tagSAVE_SETTING_EX& setting, SinkPlan plan) : CMediaWriter(setting), m_plan(std::move(plan))
{
    m_result = win::Failed(m_plan.failure) ? m_plan.failure : openSink(FileSystemPath(m_setting.body.path));
}

SinkWriter::~SinkWriter()
{
    if (m_staged.empty() || !m_sink) return;
    if (m_plan.padLastAudioChunk) m_staged.resize(m_plan.audioChunk, 0);  // silence, never old sound
    m_sink->WriteAudio(m_staged.data(), m_staged.size());
    ++m_chunks;
}

win::HRESULT OpenPlannedSink(mediasink::MediaSink& sink, const SinkPlan& plan, const std::string& path)
{
    using mediasink::SinkStatus;
    const SinkStatus opened = sink.Open(path, plan.container);
    if (opened == SinkStatus::CannotCreate) return plan.cannotCreate;
    if (opened != SinkStatus::Ok) return win::E_FAIL;
    const auto trackCode = [](SinkStatus status, const TrackCodes& codes) {
        return status == SinkStatus::NoEncoder ? codes.noEncoder : status == SinkStatus::Refused ? codes.refused : win::E_FAIL;
    };
    if (plan.video) {
        const SinkStatus status = sink.AddVideo(*plan.video);
        if (status != SinkStatus::Ok) return trackCode(status, plan.videoCodes);
    }
    if (plan.audio) {
        const SinkStatus status = sink.AddAudio(*plan.audio);
        if (status != SinkStatus::Ok) return trackCode(status, plan.audioCodes);
    }
    return sink.Start() == SinkStatus::Ok ? win::S_OK : win::E_FAIL;
}

win::HRESULT TryPlanInMemory(const SinkPlan& plan)
{
    if (win::Failed(plan.failure)) return plan.failure;
    mediasink::MediaSink sink;
    return OpenPlannedSink(sink, plan, std::string());
}

win::HRESULT SinkWriter::openSink(const std::string& path)
{
    m_sink.reset();
    if (path.empty()) return win::E_FAIL;
    return OpenPlannedSink(m_sink.emplace(), m_plan, path);
}

int SinkWriter::writePicture(const MapDib& frame, int count)
{
    if (!m_sink || !m_sink->HasVideo()) return 0;
    DibBlock picture{DrawOutputPicture(frame, m_plan.rotation)};
    if (!picture.block) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(win::GlobalLock(picture.block));
    if (!bytes) return 0;
    const auto* header = reinterpret_cast<const win::BITMAPINFOHEADER*>(bytes);
    mediasink::InputPicture input{
        header->biBitCount == 12 ? mediasink::PictureLayout::Yv12 : mediasink::PictureLayout::Bgr24BottomUp,
        bytes + sizeof(win::BITMAPINFOHEADER), int(header->biWidth), int(header->biHeight)};
    std::vector<std::uint8_t> packed;
    if (m_plan.packedYuvPictures && input.layout == mediasink::PictureLayout::Yv12) {
        // Luma, then the plane after the first chroma plane (U), then the first (V).
        const int w = input.width, h = input.height;
        const std::uint8_t* v = input.data + std::size_t(w) * h;
        const std::uint8_t* u = v + std::size_t(w / 2) * (h / 2);
        packed.resize(std::size_t(w) * 2 * h);
        PlanarToYuy2(packed.data(), w * 2, PlanarPicture{input.data, u, v, w, w / 2, w / 2}, w, h);
        input = {mediasink::PictureLayout::Yuy2, packed.data(), w, h};
    }
    int written = 0;
    while (written < count && m_sink->WriteVideo(input)) ++written;
    win::GlobalUnlock(picture.block);
    return written;
}

int SinkWriter::WriteVideoImage(OmbrImage* image, int count)
{
    if (!image) return 0;
    MapDib frame = FrameOfImage(image);
    return WriteMapDib(&frame, count);
}

int SinkWriter::WriteMapDib(MapDib* frame, int count)
{
    if (!frame || !frame->object) return 0;
    const int asked = count < 1 ? 1 : count;
    const int written = writePicture(*frame, asked);
    AdvanceVideoFrames(m_plan.clocksCountRequests ? asked : written);
    return written > 0 ? 1 : 0;
}

int SinkWriter::WriteAudio(const void* data, std::uint32_t bytes)
{
    if (m_plan.clocksCountRequests) AdvanceAudioBytes(bytes);
    if (!m_sink || !m_sink->HasAudio() || !data) return 0;
    bool written = true;
    if (m_plan.audioChunk == 0) {
        written = m_sink->WriteAudio(data, bytes);
    } else {
        const auto* in = static_cast<const std::uint8_t*>(data);
        m_staged.insert(m_staged.end(), in, in + bytes);
        std::size_t used = 0;
        for (; m_staged.size() - used >= m_plan.audioChunk; used += m_plan.audioChunk, ++m_chunks)
            written = m_sink->WriteAudio(m_staged.data() + used, m_plan.audioChunk);
        m_staged.erase(m_staged.begin(), m_staged.begin() + std::ptrdiff_t(used));
    }
    if (!written) return 0;
    if (!m_plan.clocksCountRequests) AdvanceAudioBytes(bytes);
    return 1;
}

}  // namespace encodrix
