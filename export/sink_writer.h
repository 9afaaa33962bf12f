// A writer whose output is one media sink: a container with a video and an audio track, each
// encoded by an FFmpeg encoder. What the output is made of comes from a plan that each format
// family draws from the setting; the writer draws frames at the output size, hands them on and
// keeps the clocks.
#pragma once

#include "export/audio_filter_chain.h"
#include "export/media_writer.h"
#include "platform/mediasink/media_sink.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace encodrix {

// A documented failure code for each way a track can fail to open.
struct TrackCodes {
    win::HRESULT noEncoder = win::E_FAIL;  // the encoder is unknown or absent from FFmpeg
    win::HRESULT refused = win::E_FAIL;    // the encoder or container refused the format
};

// A sound encoder placed as a filter of the graph layer, by class id: the plan's sound goes through
// it as 16-bit PCM and its encoded frames go into the container.
struct FilterTrack {
    dshow::CLSID clsid{};
    std::function<win::HRESULT(dshow::IBaseFilter*)> configure;  // from the setting
    std::string codec;  // FFmpeg's name of what the filter delivers
    win::HRESULT failure = win::E_FAIL;  // the filter cannot be made, configured or connected
};

struct SinkPlan {
    win::HRESULT failure = win::S_OK;  // negative: the writer cannot be made, with this code
    std::string container;             // FFmpeg muxer name
    std::optional<mediasink::VideoFormat> video;
    std::optional<mediasink::AudioFormat> audio;
    std::optional<FilterTrack> audioFilter;  // with `audio`: the sound is encoded by this filter
    TrackCodes videoCodes;
    TrackCodes audioCodes;
    win::HRESULT cannotCreate = win::E_FAIL;
    int rotation = 0;  // the rotation this writer honours (0, 90, 180 or 270)
    // Nonzero: sound goes to the encoder only in chunks of this many bytes; the last one padded
    // with silence to a whole chunk, or with padLastAudioChunk false handed on as it is.
    std::uint32_t audioChunk = 0;
    bool padLastAudioChunk = true;
    // 4:2:0 pictures go to the encoder copied into packed 4:2:2.
    bool packedYuvPictures = false;
    // The clocks advance by every frame and sound block asked for, written or not (else only by
    // what was written).
    bool clocksCountRequests = false;
};

class SinkWriter : public CMediaWriter {
public:
    SinkWriter(const tagSAVE_SETTING_EX& setting, SinkPlan plan);
    ~SinkWriter() override;

    int WriteVideoImage(OmbrImage* image, int count) override;
    int WriteMapDib(MapDib* frame, int count) override;
    int WriteAudio(const void* data, std::uint32_t bytes) override;
    bool HasVideoTrack() const override { return m_plan.video.has_value(); }
    bool Close() override;
    // How many sound chunks have gone to the encoder (with a chunked plan).
    int AudioChunksEncoded() const { return m_chunks; }

protected:
    // Opens the plan's output at a path; the creation result.
    win::HRESULT openSink(const std::string& path);
    // Encodes `count` copies of one drawn picture; how many were written.
    int writePicture(const MapDib& frame, int count);
    // Completes the open output: the staged sound, the container's end, the file synced and
    // closed; false when any of it failed or nothing was open.
    bool finishSink();

    SinkPlan m_plan;
    std::optional<mediasink::MediaSink> m_sink;

private:
    std::int64_t codedFramesBefore(std::int64_t sourceTime) const;
    // Sound through the plan's encoder filter: brought to 16 bits, pushed, its frames written.
    bool pushToFilter(const void* data, std::uint32_t bytes);
    bool writeFilterFrames();

    std::unique_ptr<AudioFilterChain> m_chain;
    std::vector<std::uint8_t> m_pcmCarry;  // bytes of a sample split between blocks

    std::int64_t m_codedFrames = 0;  // pictures handed to the encoder
    std::string m_path;              // of the open output
    std::vector<std::uint8_t> m_staged;  // sound waiting for a whole chunk
    int m_chunks = 0;
};

// Opens a sink as a plan says, at a path or (empty path) in memory; the writer's creation result.
// A plan whose sound goes through a filter hands the running filter chain to `chain`.
win::HRESULT OpenPlannedSink(mediasink::MediaSink& sink, const SinkPlan& plan, const std::string& path,
                             std::unique_ptr<AudioFilterChain>* chain = nullptr);
// Whether a plan's output can be made: its result, tried in memory and dropped.
win::HRESULT TryPlanInMemory(const SinkPlan& plan);

// Track formats shared by the plans.
mediasink::AudioFormat PcmTrack(const tagSAVE_SETTING_EX& setting, std::string encoder, std::int64_t bitRate = 0);
mediasink::VideoFormat VideoTrack(const tagSAVE_SETTING_EX& setting, std::string encoder, int rotation = 0);

}  // namespace encodrix
