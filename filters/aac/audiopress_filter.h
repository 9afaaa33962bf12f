// The AAC encoder filter: cuts 16-bit PCM into frames of 1024 samples per channel, stamps each
// frame with the running stream time, and hands it to the encoder bridge, whose encoded frames
// go downstream one per sample.
#pragma once

#include "filters/aac/audiopress.h"
#include "filters/aac/encoder_library.h"
#include "platform/dshow/transform_filter.h"

#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

namespace audiopress {

class AudiopressFilter final : public dshow::Extends<dshow::TransformFilter, IAudiopress, dshow::ISpecifyPropertyPages> {
public:
    // `encoderFolders`: where the encoder bridge is looked for, in order.
    AudiopressFilter(const dshow::CLSID& clsid, QStringList encoderFolders);

    // IAudiopress
    dshow::HRESULT SetEncoderParams(dshow::LONG mpegVersion, dshow::LONG objectType, dshow::LONG bitRate) override;
    dshow::HRESULT GetEncoderParams(dshow::LONG* mpegVersion, dshow::LONG* objectType, dshow::LONG* bitRate) override;
    // ISpecifyPropertyPages
    dshow::HRESULT GetPages(dshow::CAUUID* pages) override;

    dshow::HRESULT CheckInputType(const dshow::MediaType& input) override;
    dshow::HRESULT CheckTransform(const dshow::MediaType& input, const dshow::MediaType& output) override;
    dshow::HRESULT GetMediaType(int position, dshow::MediaType* type) override;
    dshow::HRESULT DecideBufferSize(dshow::IMemAllocator* allocator, dshow::ALLOCATOR_PROPERTIES* request) override;
    dshow::HRESULT CompleteConnect(dshow::PIN_DIRECTION direction, dshow::IPin* peer) override;
    dshow::HRESULT StartStreaming() override;
    dshow::HRESULT StopStreaming() override;
    dshow::HRESULT Receive(dshow::IMediaSample* sample) override;
    dshow::HRESULT EndOfStream() override;

    // Frame length in 100-nanosecond units at a sample rate (232,199 at 44,100 Hz).
    static dshow::REFERENCE_TIME FrameInterval(int sampleRate);

private:
    ~AudiopressFilter() override;

    // The output type for a PCM input type, with the decoder configuration; none when the
    // encoder does not take the stream.
    std::optional<dshow::MediaType> OutputTypeFor(const dshow::MediaType& input);
    mftbridge::EncoderParams ParamsFor(const win::WAVEFORMATEX& wave);
    dshow::HRESULT EncodeFrame(const dshow::BYTE* pcm);
    static void DeliverEncoded(void* context, const mftbridge::EncodedFrame* frame);
    void DeleteEncoder();

    const QStringList m_encoderFolders;
    std::mutex m_receiveLock;
    dshow::REFERENCE_TIME m_frameInterval = 0;
    dshow::REFERENCE_TIME m_runningStart = 0;
    bool m_firstSample = true;
    int m_sampleRate = 44100;
    int m_channels = 2;
    dshow::LONG m_mpegVersion = 0;
    dshow::LONG m_objectType = 1;
    dshow::LONG m_bitRate = 96000;
    std::vector<dshow::BYTE> m_pcm;  // a partial frame waiting for the next sample
    std::size_t m_buffered = 0;
    EncoderLibrary m_library;
    mftbridge::EncoderHandle m_encoder = 0;
};

dshow::ComPtr<dshow::IBaseFilter> MakeAudiopressFilter(const dshow::CLSID& clsid);

}  // namespace audiopress
