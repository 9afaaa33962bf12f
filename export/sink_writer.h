// A writer whose output is one media sink: a container with a video and an audio track, each
// encoded by an FFmpeg encoder. What the output is made of comes from a plan that each format
// family draws from the setting; the writer draws frames at the output size, hands them on and
// keeps the clocks.
#pragma once

#include "export/media_writer.h"
#include "platform/mediasink/media_sink.h"

#include <optional>
#include <string>
#include <vector>

namespace encodrix {

// A documented failure code for each way a track can fail to open.
struct TrackCodes {
    win::HRESULT noEncoder = win::E_FAIL;  // the encoder is unknown or absent from FFmpeg
    win::HRESULT refused = win::E_FAIL;    // the encoder or container refused the format
};

struct SinkPlan {
    win::HRESULT failure = win::S_OK;  // negative: the writer cannot be made, with this code
    std::string container;             // FFmpeg muxer name
    std::optional<mediasink::VideoFormat> video;
    std::optional<mediasink::AudioFormat> audio;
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
    // How many sound chunks have gone to the encoder (with a chunked plan).
    int AudioChunksEncoded() const { return m_chunks; }

protected:
    // Opens the plan's output at a path; the creation result.
    win::HRESULT openSink(const std::string& path);
    // Encodes `count` copies of one drawn picture; how many were written.
    int writePicture(const MapDib& frame, int count);

    SinkPlan m_plan;
    std::optional<mediasink::MediaSink> m_sink;

private:
    std::vector<std::uint8_t> m_staged;  // sound waiting for a whole chunk
    int m_chunks = 0;
};

// Opens a sink as a plan says, at a path or (empty path) in memory; the writer's creation result.
win::HRESULT OpenPlannedSink(mediasink::MediaSink& sink, const SinkPlan& plan, const std::string& path);
// Whether a plan's output can be made: its result, tried in memory and dropped.
win::HRESULT TryPlanInMemory(const SinkPlan& plan);

// Track formats shared by the plans.
mediasink::AudioFormat PcmTrack(const tagSAVE_SETTING_EX& setting, std::string encoder, std::int64_t bitRate = 0);
mediasink::VideoFormat VideoTrack(const tagSAVE_SETTING_EX& setting, std::string encoder, int rotation = 0);

}  // namespace encodrix
