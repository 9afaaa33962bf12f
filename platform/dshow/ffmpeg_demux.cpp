/*
 * Turns a container file into timed compressed packets for the filters downstream. Load() or the
 * input pin's connection ends in OpenContext(), which probes the container, settles its length and
 * creates one output pin per usable stream. Leaving the stopped state starts a thread in Run(),
 * which seeks, announces a segment, then reads packets and hands each to its pin as a sample that
 * owns the packet. Control calls take the filter lock, and the thread works on copies of start,
 * stop and rate, so a seek has to stop and restart it. The thread must be joined before the pins,
 * the FFmpeg context or the reader go away, which is the order Close() keeps.
 */
#include "platform/dshow/ffmpeg_demux.h"

#include "platform/dshow/ffmpeg_media_types.h"
#include "platform/win/utf16.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <QFile>

#include <limits>
#include <pthread.h>
#include <vector>

namespace dshow {
namespace {

constexpr int kVideoPackets = 320;  // beyond what the video decoder queues
constexpr int kAudioPackets = 128;
constexpr int kReadBufferBytes = 64 * 1024;
// Rescaling to this base gives REFERENCE_TIME values: 9000 ticks of a 1/90000 time base are 0.1 s,
// or 1,000,000 units of 100 nanoseconds.
constexpr AVRational kUnitsBase{1, int(kUnitsPerSecond)};
// A packet whose time lies this far beyond the stream's end carries a damaged time stamp.
constexpr REFERENCE_TIME kStampSlack = kUnitsPerSecond;

// Maps the AVERROR of a failed open to what a graph expects. Anything but a missing or forbidden
// file, including a read error from the reader callbacks, counts as an unsupported stream.
HRESULT OpenFailure(int error)
{
    if (error == AVERROR(ENOENT) || error == AVERROR(ENOTDIR)) return VFW_E_NOT_FOUND;
    if (error == AVERROR(EACCES) || error == AVERROR(EPERM)) return E_ACCESSDENIED;
    return VFW_E_UNSUPPORTED_STREAM;
}

// FFmpeg may give one demuxer several names joined by commas, such as "mov,mp4,m4a,3gp,3g2,mj2",
// so one matching name is enough. Names are compared whole and with their case.
bool FormatTaken(const char* demuxerNames, const QStringList& accepted)
{
    if (accepted.isEmpty()) return true;
    for (const QString& name : QString::fromLatin1(demuxerNames).split(QLatin1Char(',')))
        if (accepted.contains(name)) return true;
    return false;
}

// Inputs up to this size are read through once for a length their container does not tell.
constexpr std::int64_t kMaxScannedBytes = std::int64_t(256) << 20;

// The length of a stream whose container tells none (a raw elementary stream): its packets' spans,
// summed stream by stream over one reading of the whole input, which then starts over. Inputs of
// unknown or large size are not read through (0: length unknown); -1 when the input cannot start over.
std::int64_t ScannedDuration(AVFormatContext* context)
{
    // The scan has to rewind afterwards, so an input that cannot seek is left unread.
    if (!context->pb || !(context->pb->seekable & AVIO_SEEKABLE_NORMAL)) return 0;
    const std::int64_t size = avio_size(context->pb);
    if (size <= 0 || size > kMaxScannedBytes) return 0;
    std::vector<std::int64_t> spans(context->nb_streams, 0);
    AVPacket* packet = av_packet_alloc();
    if (!packet) return 0;
    while (av_read_frame(context, packet) >= 0) {
        // Only durations are summed, since such streams bring no usable time stamps. With a time
        // base of 1/1200000, 250 pictures of 48000 ticks make 12,000,000 ticks, which is 10 s or
        // 100,000,000 units.
        if (packet->duration > 0 && unsigned(packet->stream_index) < spans.size()) spans[packet->stream_index] += packet->duration;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    std::int64_t longest = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        longest = std::max(longest, av_rescale_q(spans[i], context->streams[i]->time_base, kUnitsBase));
    // The scan has read to the end, so playback would find nothing without this rewind. If the
    // demuxer refuses a byte seek, its buffered packets are dropped and the input itself is moved
    // back to 0.
    if (av_seek_frame(context, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
        avformat_flush(context);
        if (avio_seek(context->pb, 0, SEEK_SET) < 0) return -1;
    }
    return longest;
}

// How long a packet of `stream` lasts when it does not say: a picture at the stream's frame rate, or a
// frame of sound at its sample rate, in the stream's time base; 0 when unknown.
std::int64_t UsualPacketDuration(const AVStream* stream)
{
    const AVCodecParameters* codec = stream->codecpar;
    // The average rate is preferred; the other rate stands in when the container gives no average.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // At 25 pictures a second and a time base of 1/90000, one picture lasts 3600 ticks.
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO && rate.num > 0 && rate.den > 0)
        return av_rescale_q(1, av_inv_q(rate), stream->time_base);
    // 1024 samples at 48000 Hz last 1920 ticks of a 1/90000 time base.
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->frame_size > 0 && codec->sample_rate > 0)
        return av_rescale_q(codec->frame_size, AVRational{1, codec->sample_rate}, stream->time_base);
    return 0;
}

// Deleter for the shared_ptr that a sample keeps on its packet. It frees both the packet's data
// and the AVPacket struct, so it suits only packets from av_packet_alloc().
void FreePacket(void* packet)
{
    AVPacket* p = static_cast<AVPacket*>(packet);
    av_packet_free(&p);
}

}  // namespace

// ---- pins

DemuxInputPin::DemuxInputPin(FfmpegDemux* demux) : BasePin(demux, PINDIR_INPUT, QStringLiteral("Input")), m_demux(demux) {}

HRESULT DemuxInputPin::CheckMediaType(const MediaType& type)
{
    return type.majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// Opening happens while the pins connect, because the output pins can only be created once the
// container has been probed. A peer without IAsyncReader, or a stream that does not open, makes
// the connection fail.
HRESULT DemuxInputPin::CompleteConnect(IPin* peer)
{
    const ComPtr<IAsyncReader> reader = QueryAs<IAsyncReader>(peer);
    if (!reader) return E_NOINTERFACE;
    return m_demux->OpenFromReader(reader.get());
}

void DemuxInputPin::BreakConnect()
{
    m_demux->Close();
}

DemuxOutputPin::DemuxOutputPin(FfmpegDemux* demux, QString name, int streamIndex, MediaType type, int bufferCount)
    : OutputPin(demux, std::move(name)), m_streamIndex(streamIndex), m_offered(std::move(type)), m_bufferCount(bufferCount)
{
}

// The format block is not compared, so a type that differs from the offer only there is accepted
// too.
HRESULT DemuxOutputPin::CheckMediaType(const MediaType& type)
{
    return type.majortype == m_offered.majortype && type.subtype == m_offered.subtype &&
                   type.formattype == m_offered.formattype
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT DemuxOutputPin::GetMediaType(int position, MediaType* type)
{
    // VFW_S_NO_MORE_ITEMS is a success code: callers must compare against it, as a test for
    // failure would not notice that `type` was left unset.
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    *type = m_offered;
    return S_OK;
}

HRESULT DemuxOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    // Packets are lent as they come from the file: the samples carry no memory of their own.
    request->cBuffers = m_bufferCount;
    // Zero bytes is deliberate: AttachPayload() points each sample at its packet's data. The
    // sample count is what limits the stream, since GetSample() has to wait once all samples are
    // downstream.
    request->cbBuffer = 0;
    request->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual;
    return allocator->SetProperties(request, &actual);
}

// The pin insists on its own allocator and never asks the peer for one, because Run() needs
// MediaSample objects that can carry a packet. TRUE tells the peer that the buffers are read-only:
// the data belongs to FFmpeg's packet and must not be changed in place. If the peer refuses,
// m_packets is cleared again so that no unused allocator stays behind.
HRESULT DemuxOutputPin::DecideAllocator(IMemInputPin* input, ComPtr<IMemAllocator>* out)
{
    m_packets = MakeObject<MemAllocator>();
    ALLOCATOR_PROPERTIES request;
    HRESULT hr = DecideBufferSize(m_packets.get(), &request);
    if (Succeeded(hr)) hr = input->NotifyAllocator(m_packets.get(), TRUE);
    if (Failed(hr)) {
        m_packets.reset();
        return hr;
    }
    *out = ComPtr<IMemAllocator>(m_packets.get());
    return S_OK;
}

// ---- filter

FfmpegDemux::FfmpegDemux(const CLSID& clsid, bool sourceMode, QStringList formats)
    : Extends(clsid), m_sourceMode(sourceMode), m_formats(std::move(formats))
{
    // The presence of m_input is what marks splitter mode for the pin numbering in GetPinCount()
    // and GetPin().
    if (!m_sourceMode) m_input = std::make_unique<DemuxInputPin>(this);
}

// The thread uses members of this object, and destroying a joinable std::thread ends the process,
// so both calls come before the members are destroyed.
FfmpegDemux::~FfmpegDemux()
{
    Stop();
    Close();
}

void* FfmpegDemux::FindInterface(const IID& iid)
{
    // A splitter gets its data through its input pin, so it must not look like a file source to
    // callers that query for one.
    if (!m_sourceMode && iid == IFileSourceFilter::iid) return nullptr;
    return Extends::FindInterface(iid);
}

int FfmpegDemux::GetPinCount()
{
    return int(m_outputs.size()) + (m_input ? 1 : 0);
}

// The input pin, when there is one, comes first and shifts the outputs by one: in splitter mode
// index 1 is m_outputs[0], in source mode index 0 is. An index out of range gives null.
BasePin* FfmpegDemux::GetPin(int index)
{
    if (m_input) {
        if (index == 0) return m_input.get();
        --index;
    }
    return index >= 0 && index < int(m_outputs.size()) ? m_outputs[std::size_t(index)].get() : nullptr;
}

// Loads one file for the life of the context: a second call while one is open returns
// E_UNEXPECTED. The media type passed by the caller is ignored, as FFmpeg probes the content
// itself.
HRESULT FfmpegDemux::Load(const char16_t* fileName, const MediaType*)
{
    if (!fileName) return E_POINTER;
    std::lock_guard lock(m_lock);
    if (!m_sourceMode) return E_NOTIMPL;
    if (m_context) return E_UNEXPECTED;
    const QByteArray path = QFile::encodeName(win::FromUtf16(fileName));
    if (path.isEmpty()) return E_INVALIDARG;
    // Only ever a file: the name is never read as another protocol's address.
    return OpenContext(avformat_alloc_context(), ("file:" + path).constData());
}

// Makes the connected reader FFmpeg's input through ReadPacket() and SeekStream(). Called while
// the input pin connects; Close() undoes it.
HRESULT FfmpegDemux::OpenFromReader(IAsyncReader* reader)
{
    std::lock_guard lock(m_lock);
    if (m_context) return E_UNEXPECTED;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kReadBufferBytes));
    m_io = buffer ? avio_alloc_context(buffer, kReadBufferBytes, 0, this, &FfmpegDemux::ReadPacket, nullptr,
                                       &FfmpegDemux::SeekStream)
                  : nullptr;
    if (!m_io) {
        // Without an I/O context nobody else owns the buffer yet, so it is freed here; av_free()
        // accepts null.
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    // Both must be set before OpenContext(), since probing already calls back into ReadPacket()
    // and SeekStream().
    m_reader = reader;
    m_readPosition = 0;
    AVFormatContext* context = avformat_alloc_context();
    if (context) {
        context->pb = m_io;
        // The flag makes FFmpeg leave `pb` alone when it closes the context, so m_io stays ours to
        // free.
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    const HRESULT hr = OpenContext(context, "");
    // A failed open can leave m_io and m_reader behind. Close() frees what is there, and does no
    // harm when OpenContext() has already called it. It takes m_lock again, so that lock has to be
    // recursive.
    if (Failed(hr)) Close();
    return hr;
}

// Takes ownership of `context` in every outcome. On success it is held by m_context and the output
// pins exist; on failure it has been freed.
HRESULT FfmpegDemux::OpenContext(AVFormatContext* context, const char* url)
{
    if (!context) return E_OUTOFMEMORY;
    AVDictionary* options = nullptr;
    // Keeps a container that refers to other resources from making FFmpeg open them over a network
    // protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&context, url, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return OpenFailure(opened);  // the context is freed on failure
    // The name is tested first, so a format this registration does not take is turned away without
    // the costlier reading of its streams.
    if (!FormatTaken(context->iformat->name, m_formats) || avformat_find_stream_info(context, nullptr) < 0) {
        avformat_close_input(&context);
        return VFW_E_UNSUPPORTED_STREAM;
    }
    // From here on failures go through Close(), which frees the context by way of m_context;
    // before this the local pointer has to be closed directly.
    m_context = context;
    m_duration = context->duration > 0 ? av_rescale_q(context->duration, AV_TIME_BASE_Q, kUnitsBase) : 0;
    for (unsigned i = 0; i < context->nb_streams && m_duration == 0; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->duration > 0) m_duration = std::max(m_duration, av_rescale_q(stream->duration, stream->time_base, kUnitsBase));
    }
    // Last resort, since it may read the whole input. A result of 0 still opens the file with its
    // length unknown; only a negative one, an input that cannot be rewound, is refused.
    if (m_duration == 0) m_duration = ScannedDuration(context);
    if (m_duration < 0) {
        Close();
        return VFW_E_UNSUPPORTED_STREAM;
    }
    CreateOutputPins();
    if (m_outputs.empty()) {
        Close();
        return VFW_E_UNSUPPORTED_STREAM;
    }
    return S_OK;
}

// Streams for which no media type is found get no pin, so pin numbers and stream indexes can
// differ. Each pin therefore keeps its stream index: for a video stream, one without a media type
// and an audio stream, the pins are "Video" with index 0 and "Audio" with index 2. Further pins of
// a kind are numbered from 2, as in "Audio 2".
void FfmpegDemux::CreateOutputPins()
{
    int videos = 0;
    int audios = 0;
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        MediaType type = MediaTypeForStream(m_context->streams[i]);
        if (type.majortype == GUID_NULL) continue;
        const bool video = type.majortype == MEDIATYPE_Video;
        const int number = video ? ++videos : ++audios;
        QString name = video ? QStringLiteral("Video") : QStringLiteral("Audio");
        if (number > 1) name += QStringLiteral(" %1").arg(number);
        m_outputs.push_back(std::make_unique<DemuxOutputPin>(this, name, int(i), std::move(type),
                                                             video ? kVideoPackets : kAudioPackets));
    }
}

// Returns the filter to its unopened state and may be called when nothing is open. The thread goes
// first because it uses the pins, the context and the reader.
void FfmpegDemux::Close()
{
    std::lock_guard lock(m_lock);
    StopThread(false);
    for (auto& output : m_outputs) {
        if (IPin* peer = output->connectedPin()) {
            // Holds the peer while both ends disconnect, since the output pin's own reference may
            // be gone before the calls are over.
            const ComPtr<IPin> keep(peer);
            keep->Disconnect();
            output->Disconnect();
        }
        m_retired.push_back(std::move(output));
    }
    m_outputs.clear();
    // The context is closed before m_io is freed because it still points to it.
    if (m_context) avformat_close_input(&m_context);
    if (m_io) {
        // FFmpeg may have replaced the buffer allocated in OpenFromReader(), so it is freed
        // through the I/O context and not through the first pointer.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    m_reader.reset();
    m_duration = 0;
    m_start = 0;
    m_stop = -1;
}

// FFmpeg's read callback. A request is cut to what is left: with 100,000 bytes in all and the
// position at 65,536, a request for 65,536 bytes reads 34,464. At the end it must return
// AVERROR_EOF, as 0 is not a valid way to report it.
int FfmpegDemux::ReadPacket(void* opaque, std::uint8_t* buffer, int size)
{
    auto* self = static_cast<FfmpegDemux*>(opaque);
    std::int64_t total = 0;
    std::int64_t available = 0;
    if (Failed(self->m_reader->Length(&total, &available))) return AVERROR(EIO);
    const std::int64_t count = std::min<std::int64_t>(size, total - self->m_readPosition);
    if (count <= 0) return AVERROR_EOF;
    if (Failed(self->m_reader->SyncRead(self->m_readPosition, LONG(count), buffer))) return AVERROR(EIO);
    self->m_readPosition += count;
    return int(count);
}

// FFmpeg's seek callback. It only moves m_readPosition; the next ReadPacket() does the reading,
// and reports the end if the position lies at or beyond it.
std::int64_t FfmpegDemux::SeekStream(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<FfmpegDemux*>(opaque);
    std::int64_t total = 0;
    std::int64_t available = 0;
    if (Failed(self->m_reader->Length(&total, &available))) return AVERROR(EIO);
    switch (whence & ~AVSEEK_FORCE) {
    // A question about the size, which must not move the position. avio_size() in
    // ScannedDuration() gets its answer here.
    case AVSEEK_SIZE: return total;
    case SEEK_SET: self->m_readPosition = offset; break;
    case SEEK_CUR: self->m_readPosition += offset; break;
    case SEEK_END: self->m_readPosition = total + offset; break;
    default: return AVERROR(EINVAL);
    }
    return self->m_readPosition;
}

// ---- streaming

void FfmpegDemux::OnStateChanged(FILTER_STATE from, FILTER_STATE to)
{
    // Pausing from stopped already starts the thread, so that data is queued before the clock
    // runs. Going between paused and running leaves it alone. On the way to stopped only the flag
    // is raised; Stop() does the joining.
    if (from == State_Stopped && to != State_Stopped) StartThread();
    if (to == State_Stopped) m_stopRequested = true;
}

HRESULT FfmpegDemux::Stop()
{
    std::lock_guard lock(m_lock);
    BaseFilter::Stop();  // allocators decommitted: a thread waiting for a sample gives up
    StopThread(false);
    return S_OK;
}

// Does nothing when no file is open, a thread exists already, or no enabled pin is connected.
// Callers hold the filter lock.
void FfmpegDemux::StartThread()
{
    if (!m_context || m_thread.joinable()) return;
    bool anyConnected = false;
    // Streams nobody receives are discarded inside the demuxer, which spares reading and queueing
    // their packets. The marks are set anew at each start because connections and `enabled` may
    // have changed.
    for (unsigned i = 0; i < m_context->nb_streams; ++i) m_context->streams[i]->discard = AVDISCARD_ALL;
    for (const auto& output : m_outputs) {
        if (!output->isConnected() || !output->enabled) continue;
        m_context->streams[output->streamIndex()]->discard = AVDISCARD_DEFAULT;
        anyConnected = true;
    }
    if (!anyConnected) return;
    // Cleared before the thread exists; clearing it later could wipe out a stop request.
    m_stopRequested = false;
    // The values are copied here, so later changes to m_start, m_stop or m_rate reach the stream
    // only with the next start.
    m_thread = std::thread([this, start = m_start, stop = m_stop, rate = m_rate] { Run(start, stop, rate); });
}

// Joins the thread, usually with the filter lock held by the caller, so Run() must not take that
// lock or both would wait forever. When seeking, the flush begins before the join to free a thread
// blocked in a delivery or waiting for a sample. It ends after the join, so no packet from the old
// position can follow it.
void FfmpegDemux::StopThread(bool flush)
{
    m_stopRequested = true;
    if (flush)
        for (const auto& output : m_outputs)
            if (output->isConnected()) output->DeliverBeginFlush();
    if (m_thread.joinable()) m_thread.join();
    if (flush)
        for (const auto& output : m_outputs)
            if (output->isConnected()) output->DeliverEndFlush();
}

// Body of the streaming thread: one pass from `start` to the stop position, the end of the file or
// a stop request. A seek ends this pass and begins another.
void FfmpegDemux::Run(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    pthread_setname_np(pthread_self(), "dshow demux");
    // Containers may start at a time other than zero; this offset, in FFmpeg's microseconds, is
    // taken off each stamp so that positions count from 0.
    const std::int64_t origin = m_context->start_time != AV_NOPTS_VALUE ? m_context->start_time : 0;
    std::vector<DemuxOutputPin*> byStream(m_context->nb_streams, nullptr);
    std::vector<DemuxOutputPin*> streaming;
    // Where the next packet of each stream begins when it brings no time stamp of its own.
    std::vector<std::int64_t> nextStamp(m_context->nb_streams, 0);
    bool untimedStream = false;
    for (const auto& output : m_outputs) {
        if (!output->isConnected() || !output->enabled) continue;
        const std::size_t index = std::size_t(output->streamIndex());
        byStream[index] = output.get();
        streaming.push_back(output.get());
        nextStamp[index] = av_rescale_q(origin, AV_TIME_BASE_Q, m_context->streams[index]->time_base);
        // One untimed stream is enough to have the whole file read from its start, as all streams
        // share one read position.
        untimedStream = untimedStream || m_context->streams[index]->start_time == AV_NOPTS_VALUE;
    }
    // A stream without time stamps (a raw elementary stream) is timed by counting from its start, so
    // it is read from there; what lies before the segment is decoded and left out downstream.
    const std::int64_t target = av_rescale_q(start, kUnitsBase, AV_TIME_BASE_Q) + origin;
    // The target is also the upper limit, so the seek lands at or before it, where decoding can
    // begin. If no seek by time works and playback starts at 0, the file is rewound by bytes, and
    // failing that by moving the input itself.
    if (untimedStream || (avformat_seek_file(m_context, -1, INT64_MIN, target, target, 0) < 0 && start == 0)) {
        if (avformat_seek_file(m_context, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0) {
            avformat_flush(m_context);
            avio_seek(m_context->pb, 0, SEEK_SET);
        }
    }
    // Must come before the first packet, whose times are relative to this segment. A negative stop
    // means none was set.
    for (DemuxOutputPin* output : streaming)
        output->DeliverNewSegment(start, stop < 0 ? std::numeric_limits<REFERENCE_TIME>::max() : stop, rate);
    std::vector<bool> ended(m_context->nb_streams, false);
    std::vector<bool> continuing(m_context->nb_streams, false);
    std::size_t endedCount = 0;
    // Ends a stream once, however often it is called. The count lets the loop finish as soon as
    // every streaming pin is done, without reading the rest of the file.
    auto endStream = [&](DemuxOutputPin* pin, bool deliverEnd) {
        if (ended[std::size_t(pin->streamIndex())]) return;
        ended[std::size_t(pin->streamIndex())] = true;
        ++endedCount;
        if (deliverEnd) pin->DeliverEndOfStream();
    };

    AVPacket* packet = av_packet_alloc();
    while (packet && !m_stopRequested && endedCount < streaming.size()) {
        const int read = av_read_frame(m_context, packet);
        if (read == AVERROR(EAGAIN)) continue;
        if (read < 0) break;  // the end of the file, or a file that cannot be read further
        const std::size_t index = std::size_t(packet->stream_index);
        DemuxOutputPin* pin = index < byStream.size() ? byStream[index] : nullptr;
        // Each packet read holds a reference, so the skipped ones must be released too.
        if (!pin || ended[index]) {
            av_packet_unref(packet);
            continue;
        }
        const AVStream* stream = m_context->streams[index];
        const std::int64_t duration = packet->duration > 0 ? packet->duration : UsualPacketDuration(stream);
        std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        // A packet without a time stamp begins where the one before it ended (in decoding order).
        const bool madeUp = stamp == AV_NOPTS_VALUE && duration > 0;
        if (madeUp) stamp = nextStamp[index];
        // The decoding time is preferred because it grows steadily, while showing times jump back
        // and forth with reordered pictures. For a raw stream with 48000 ticks a picture and
        // origin 0, the made-up stamps are 0, 48000, 96000.
        if (stamp != AV_NOPTS_VALUE) nextStamp[index] = (packet->dts != AV_NOPTS_VALUE ? packet->dts : stamp) + duration;
        const bool timed = stamp != AV_NOPTS_VALUE;
        REFERENCE_TIME begin = 0;
        REFERENCE_TIME end = 0;
        if (timed) {
            // Example with a 1/90000 time base and an origin of 1.4 s (126000 ticks): stamp 133200
            // is 7200 ticks in, or 800,000 units. With a start of 500,000, `begin` is 300,000.
            const REFERENCE_TIME media = av_rescale_q(stamp - av_rescale_q(origin, AV_TIME_BASE_Q, stream->time_base),
                                                      stream->time_base, kUnitsBase);
            if (m_duration > 0 && media > m_duration + kStampSlack) {  // damaged: it would hold the stream up
                av_packet_unref(packet);
                continue;
            }
            // Only this stream ends here; the others go on until they reach the stop position
            // themselves.
            if (stop >= 0 && media >= stop) {
                av_packet_unref(packet);
                endStream(pin, true);
                continue;
            }
            // Negative for packets between the point the seek landed on and `start`; they are
            // still sent, since the decoder needs them to build the first picture shown.
            begin = media - start;
            // At least one unit long, so a packet of unknown duration still has its end after its
            // beginning.
            end = begin + std::max<REFERENCE_TIME>(1, av_rescale_q(duration, stream->time_base, kUnitsBase));
        }
        // Made-up times of pictures count in decoding order: the decoder puts them in showing order.
        const bool decodeOrder = madeUp && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        ComPtr<MediaSample> sample;
        // Waits while all of the stream's samples are downstream. It fails once the allocator is
        // decommitted, which is how Stop() gets a blocked thread out of the loop.
        if (Failed(pin->packetAllocator()->GetSample(&sample))) break;
        AVPacket* payload = av_packet_alloc();
        if (!payload) break;
        // Moves the reference without copying data and leaves `packet` blank for the next read.
        // The payload then lives as long as the sample holds it.
        av_packet_move_ref(payload, packet);
        sample->AttachPayload(std::shared_ptr<void>(payload, &FreePacket), payload->data, payload->size);
        if (decodeOrder) {
            sample->SetMediaTime(&begin, &end);
        } else if (timed) {
            sample->SetTime(&begin, &end);
        }
        sample->SetSyncPoint((payload->flags & AV_PKT_FLAG_KEY) != 0);
        // Set on the first packet of each stream in this pass, which does not continue what the
        // decoder saw before.
        sample->SetDiscontinuity(!continuing[index]);
        continuing[index] = true;
        const HRESULT delivered = pin->Deliver(sample.get());
        // Other streams keep playing. No end of stream is sent to a consumer that has already
        // refused data.
        if (Failed(delivered)) endStream(pin, false);  // the stream's consumer gave up
    }
    av_packet_free(&packet);
    // A stop or seek is not the end of the stream, so no end is announced. In the other cases each
    // pin that has not ended yet gets one, or the renderers would wait for more.
    if (m_stopRequested) return;
    for (DemuxOutputPin* pin : streaming) endStream(pin, true);
}

// ---- seeking

HRESULT FfmpegDemux::SetPositions(std::int64_t* current, DWORD currentFlags, std::int64_t* stop, DWORD stopFlags)
{
    // A relative start counts from the last requested start, and a relative stop from the new
    // start: start 30,000,000 with a stop of +50,000,000 stops at 80,000,000. A negative start is
    // refused before anything is stored.
    std::lock_guard lock(m_lock);
    if (!m_context) return VFW_E_NOT_CONNECTED;
    const DWORD currentMode = currentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopMode = stopFlags & AM_SEEKING_PositioningBitsMask;
    REFERENCE_TIME start = m_start;
    if (currentMode == AM_SEEKING_AbsolutePositioning && current) start = *current;
    if (currentMode == AM_SEEKING_RelativePositioning && current) start += *current;
    if (start < 0) return E_INVALIDARG;
    if (stopMode == AM_SEEKING_AbsolutePositioning && stop) m_stop = *stop;
    if (stopMode == AM_SEEKING_RelativePositioning && stop) m_stop = start + *stop;
    // A start beyond a known length is moved back to the end.
    m_start = m_duration > 0 ? std::min(start, m_duration) : start;
    // Only a new start position restarts the thread, with a flush. When stopped, the stored values
    // simply wait for the next StartThread().
    if (currentMode != AM_SEEKING_NoPositioning && state() != State_Stopped) {
        StopThread(true);
        StartThread();
    }
    return S_OK;
}

// Reports the start position last asked for, not how far the thread has read.
HRESULT FfmpegDemux::GetCurrentPosition(std::int64_t* position)
{
    if (!position) return E_POINTER;
    std::lock_guard lock(m_lock);
    *position = m_start;
    return S_OK;
}

// With a file open, 0 means that its length is unknown.
HRESULT FfmpegDemux::GetDuration(std::int64_t* duration)
{
    if (!duration) return E_POINTER;
    std::lock_guard lock(m_lock);
    *duration = m_duration;
    return m_context ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT FfmpegDemux::SetRate(double rate)
{
    // Written this way round so that NaN is refused as well as zero and negative rates.
    if (!(rate > 0)) return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    m_rate = rate;
    return S_OK;
}

HRESULT FfmpegDemux::GetRate(double* rate)
{
    if (!rate) return E_POINTER;
    std::lock_guard lock(m_lock);
    *rate = m_rate;
    return S_OK;
}

// ---- stream selection

HRESULT FfmpegDemux::Count(DWORD* streams)
{
    if (!streams) return E_POINTER;
    std::lock_guard lock(m_lock);
    *streams = DWORD(m_outputs.size());
    return S_OK;
}

// `index` counts output pins, not the file's streams. Switching one pin leaves the others as they
// are, and a running thread keeps its choice of pins until it is started again.
HRESULT FfmpegDemux::Enable(long index, DWORD flags)
{
    std::lock_guard lock(m_lock);
    if (flags & AMSTREAMSELECTENABLE_ENABLEALL) {
        for (const auto& output : m_outputs) output->enabled = true;
        return S_OK;
    }
    if (index < 0 || index >= long(m_outputs.size())) return E_INVALIDARG;
    m_outputs[std::size_t(index)]->enabled = (flags & AMSTREAMSELECTENABLE_ENABLE) != 0;
    return S_OK;
}

// ---- numbered settings

ComPtr<IMediaSeeking> FfmpegDemux::GraphSeeking() const
{
    return QueryAs<IMediaSeeking>(graph());
}

// The type behind `value` depends on `id`: a double for the rate, a 32-bit unsigned number for the
// slow-motion factor.
HRESULT FfmpegDemux::SetParameter(DWORD id, const void* value)
{
    if (!value) return E_POINTER;
    double rate = 0;
    switch (id) {
    case kSplitterRate:
        rate = *static_cast<const double*>(value);
        break;
    case kSplitterSlowMotionData:
        return S_OK;
    case kSplitterSlowMotionFactor: {
        // A factor of 0 becomes 1, since the rate is divided by it below.
        const std::uint32_t factor = std::max<std::uint32_t>(1, *static_cast<const std::uint32_t*>(value));
        // The lock ends with this block, so the graph is called further down without it.
        std::lock_guard lock(m_lock);
        m_slowMotionFactor = factor;
        // A new factor sets the clip's rate back to 1: factor 4 gives an effective rate of 0.25,
        // and asking for rate 2 after that gives 0.5.
        rate = 1.0;
        break;
    }
    default:
        return E_INVALIDARG;
    }
    // The rate asked for is the clip's; a slow-motion clip plays its factor slower still.
    const double effective = rate / double(m_slowMotionFactor);
    // The graph is asked first so that the rate applies to all its filters; only without its
    // seeking interface does the filter set its own.
    if (const ComPtr<IMediaSeeking> seeking = GraphSeeking()) return seeking->SetRate(effective);
    return SetRate(effective);
}

// Reverses the scaling of SetParameter(): with factor 4, an effective rate of 0.5 reads as 2, and
// a position of 10,000,000 as 40,000,000. `value` must point to the type that belongs to `id`.
HRESULT FfmpegDemux::GetParameter(DWORD id, void* value)
{
    if (!value) return E_POINTER;
    const ComPtr<IMediaSeeking> seeking = GraphSeeking();
    switch (id) {
    case kSplitterPosition: {
        std::int64_t position = 0;
        const HRESULT hr = seeking ? seeking->GetCurrentPosition(&position) : GetCurrentPosition(&position);
        if (Failed(hr)) return hr;
        *static_cast<std::int64_t*>(value) = position * m_slowMotionFactor;
        return S_OK;
    }
    case kSplitterRate: {
        double rate = 1.0;
        const HRESULT hr = seeking ? seeking->GetRate(&rate) : GetRate(&rate);
        if (Failed(hr)) return hr;
        *static_cast<double*>(value) = rate * m_slowMotionFactor;
        return S_OK;
    }
    case kSplitterSlowMotionFactor:
        *static_cast<std::uint32_t*>(value) = m_slowMotionFactor;
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

// ---- the file's streams, as the TM splitter lists them

DWORD FfmpegDemux::StreamCount()
{
    std::lock_guard lock(m_lock);
    // Counts all streams of the container, also those without an output pin, unlike Count().
    return m_context ? DWORD(m_context->nb_streams) : 0;
}

// `index` is the stream's place in the container. A stream of another kind still returns TRUE,
// with the descriptor all zero.
BOOL FfmpegDemux::GetStreamDescriptor(DWORD index, TmStreamDescriptor* descriptor)
{
    std::lock_guard lock(m_lock);
    if (!descriptor || !m_context || index >= m_context->nb_streams) return FALSE;
    *descriptor = TmStreamDescriptor{};
    switch (m_context->streams[index]->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO: descriptor->bytes[2] = 1; break;
    case AVMEDIA_TYPE_AUDIO: descriptor->bytes[2] = 2; break;
    case AVMEDIA_TYPE_SUBTITLE: descriptor->bytes[2] = 3; break;
    default: break;
    }
    return TRUE;
}

}  // namespace dshow
