// The FFmpeg demultiplexer. As a source it loads a file itself (IFileSourceFilter); as a splitter
// it reads through the IAsyncReader of the file source connected to its input. Either way it
// offers one output pin per video or audio stream and pushes the stream's packets from a thread of
// its own; its allocators' sample counts bound what each stream holds in flight. It seeks with a
// flush and a new segment, stops each stream at the stop position, and ends every stream with an
// end of stream. Packets without time stamps (raw elementary streams) are timed by their durations
// or the frame rate, pictures in decoding order (as media times, which the decoder puts in showing
// order); a packet stamped beyond the stream's end is damage and left out.
#pragma once

#include "platform/dshow/filter_base.h"

#include <QStringList>

struct AVFormatContext;
struct AVIOContext;

namespace dshow {

class FfmpegDemux;

class DemuxInputPin final : public BasePin {
public:
    explicit DemuxInputPin(FfmpegDemux* demux);
    HRESULT CheckMediaType(const MediaType& type) override;
    HRESULT CompleteConnect(IPin* peer) override;
    void BreakConnect() override;

private:
    FfmpegDemux* const m_demux;
};

class DemuxOutputPin final : public OutputPin {
public:
    DemuxOutputPin(FfmpegDemux* demux, QString name, int streamIndex, MediaType type, int bufferCount);
    HRESULT CheckMediaType(const MediaType& type) override;
    HRESULT GetMediaType(int position, MediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT DecideAllocator(IMemInputPin* input, ComPtr<IMemAllocator>* out) override;

    int streamIndex() const { return m_streamIndex; }
    MemAllocator* packetAllocator() const { return m_packets.get(); }
    std::atomic<bool> enabled{true};

private:
    const int m_streamIndex;
    const MediaType m_offered;
    const int m_bufferCount;
    ComPtr<MemAllocator> m_packets;
};

class FfmpegDemux final : public Extends<BaseFilter, IFileSourceFilter, IMediaSeeking, IAMStreamSelect, IMatroskaSplitterParameters,
                                         ITmStreams> {
public:
    // `sourceMode`: loads files itself (no input pin). `formats`: the FFmpeg demuxer names this
    // registration takes ("avi", "mov", ...); empty takes every one.
    FfmpegDemux(const CLSID& clsid, bool sourceMode, QStringList formats);

    int GetPinCount() override;
    BasePin* GetPin(int index) override;
    HRESULT Stop() override;

    HRESULT Load(const char16_t* fileName, const MediaType* type) override;

    HRESULT SetPositions(std::int64_t* current, DWORD currentFlags, std::int64_t* stop, DWORD stopFlags) override;
    HRESULT GetCurrentPosition(std::int64_t* position) override;
    HRESULT GetDuration(std::int64_t* duration) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;

    HRESULT Count(DWORD* streams) override;
    HRESULT Enable(long index, DWORD flags) override;

    HRESULT SetParameter(DWORD id, const void* value) override;
    HRESULT GetParameter(DWORD id, void* value) override;

    DWORD StreamCount() override;
    BOOL GetStreamDescriptor(DWORD index, TmStreamDescriptor* descriptor) override;

    // From the input pin: opens the stream the file source offers, or closes it.
    HRESULT OpenFromReader(IAsyncReader* reader);
    void Close();

protected:
    void* FindInterface(const IID& iid) override;
    void OnStateChanged(FILTER_STATE from, FILTER_STATE to) override;

private:
    ~FfmpegDemux() override;

    HRESULT OpenContext(AVFormatContext* context, const char* url);
    void CreateOutputPins();
    void StartThread();
    void StopThread(bool flush);
    void Run(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    ComPtr<IMediaSeeking> GraphSeeking() const;
    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence);

    const bool m_sourceMode;
    const QStringList m_formats;
    std::unique_ptr<DemuxInputPin> m_input;
    std::vector<std::unique_ptr<DemuxOutputPin>> m_outputs;
    // Pins of an earlier connection: kept until the filter goes, since callers may still hold them.
    std::vector<std::unique_ptr<DemuxOutputPin>> m_retired;

    AVFormatContext* m_context = nullptr;
    AVIOContext* m_io = nullptr;
    ComPtr<IAsyncReader> m_reader;
    std::int64_t m_readPosition = 0;
    REFERENCE_TIME m_duration = 0;

    // Seeking, guarded by the filter lock; the streaming thread reads them when it starts.
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_stop = -1;
    double m_rate = 1.0;
    std::atomic<std::uint32_t> m_slowMotionFactor{1};

    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
};

}  // namespace dshow
