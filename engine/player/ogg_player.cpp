/*
 * Connects a file reader to one of two Ogg splitters, renders its audio and video, and keeps a
 * table of the splitter's output pins for switching streams. Open fills the table after the base
 * class has opened the file, since the graph and splitter must exist by then. The switching
 * methods turn a number within one media kind into a table position and pass it to the splitter's
 * stream-select interface. That interface is held as a raw counted pointer inside the table, so
 * filling and destruction release it by hand.
 */
#include "engine/player/ogg_player.h"

#include "platform/dshow/media.h"

#include <algorithm>

namespace player {

using namespace dshow;

COggPlayer::COggPlayer(const PLAY_REQUEST* request, HRESULT* result) : CSplitterPlayer(request, result) {}

COggPlayer::~COggPlayer()
{
    if (m_streams.select) m_streams.select->Release();
}

// The new splitter wins when both are in the graph, matching the order in which they are added.
HRESULT COggPlayer::LookUpSplitter(ComPtr<IBaseFilter>* out) const
{
    if (Succeeded(LookUp(clsid::OggSplitterNew, out))) return S_OK;
    return LookUp(clsid::OggSplitterOld, out);
}

HRESULT COggPlayer::AddSourceFilter(const char16_t* path, IGraphBuilder* graph, const GUID*, IBaseFilter** out)
{
    if (!path || !graph) return E_FAIL;
    // The old splitter is added only after the new one fails, so a successful call places just
    // one.
    if (Failed(AddFilterByClsid(clsid::OggSplitterNew, u"New OGG/OGM splitter", m_graph.get(), nullptr)) &&
        Failed(AddFilterByClsid(clsid::OggSplitterOld, u"OGG/OGM Splitter", m_graph.get(), nullptr))) {
        return kOggSplitterMissing;
    }
    return AddFileReader(path, graph, out);
}

HRESULT COggPlayer::AddPreferredDecoders()
{
    if (!m_graph) return 0;
    ComPtr<IBaseFilter> splitter;
    // AddSourceFilter may already have placed a splitter; looking first avoids a second instance.
    HRESULT hr = LookUpSplitter(&splitter);
    if (Failed(hr)) {
        hr = AddFilterByClsid(clsid::OggSplitterNew, u"New OGG/OGM splitter", m_graph.get(), nullptr);
        if (Failed(hr)) hr = AddFilterByClsid(clsid::OggSplitterOld, u"OGG/OGM Splitter", m_graph.get(), nullptr);
    }
    AddFilterByClsid(clsid::VideoDecoder, u"Veltrane Video Decoder", m_graph.get(), nullptr);
    // The result reflects the splitter alone; a missing video decoder does not change it.
    return Succeeded(hr) ? 1 : 0;
}

HRESULT COggPlayer::RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder)
{
    // Added before the audio is connected so that automatic connection can find it in the graph.
    AddFilterByClsid(clsid::VorbisDecoder, u"Ogg Vorbis Decoder", m_graph.get(), nullptr);
    if (!source || !builder || !m_graph) return E_FAIL;
    ComPtr<IBaseFilter> audioRenderer;
    HRESULT hr = FindOrAddSettingsAudioRenderer(&audioRenderer);
    if (Failed(hr)) return hr;
    ComPtr<IBaseFilter> splitter;
    hr = LookUpSplitter(&splitter);
    if (Failed(hr)) return hr;

    // The connection's own result does not count; only a fault inside it does.
    if (!Guarded(kOggSplitterMissing,
                 [&] { return builder->RenderStream(nullptr, nullptr, source, nullptr, splitter.get()); })) {
        return kOggSplitterMissing;
    }

    ReadStreamKinds(splitter.get());
    if (m_audioFound) {
        const std::optional<HRESULT> connected = Guarded(kAudioFault, [&] {
            return builder->RenderStream(nullptr, &MEDIATYPE_Audio, splitter.get(), nullptr, audioRenderer.get());
        });
        if (!connected) return E_FAIL;
        hr = *connected;
        if (ComPtr<IBaseFilter> vorbis = FindFilter(clsid::VorbisDecoder)) {
            ReadOutputFormats(vorbis.get());
            // Clearing the whole field first removes an older, longer name and supplies the
            // terminator, because the copy writes just the six letters.
            std::fill(std::begin(m_info.audioCodec), std::end(m_info.audioCodec), u'\0');
            std::copy_n(u"Vorbis", 6, m_info.audioCodec);
        }
    }
    if (m_videoFound) {
        const std::optional<HRESULT> connected =
            Guarded(kVideoFault, [&] { return RenderVideoThrough(builder, splitter.get(), nullptr); });
        if (!connected) return E_FAIL;
        // Video replaces the audio result: failed audio followed by connected video returns
        // success. With neither stream found, the splitter lookup's success is returned.
        hr = *connected;
    }
    return hr;
}

HRESULT COggPlayer::Open()
{
    const HRESULT hr = CSplitterPlayer::Open();
    if (Failed(hr)) return hr;
    return FillStreamsInfo(&m_streams);
}

HRESULT COggPlayer::GetOGGStreamsInfo(Word record, Word)
{
    return FillStreamsInfo(reinterpret_cast<OggStreamsInfo*>(record));
}

// Appends to the record from its current streamCount, so a caller wanting a full listing passes
// zero counts. The select field must be null or hold a reference the record owns, because it is
// released first. On success the record owns the new reference.
HRESULT COggPlayer::FillStreamsInfo(OggStreamsInfo* record)
{
    if (!record) return E_FAIL;
    if (record->select) record->select->Release();
    record->select = nullptr;
    ComPtr<IBaseFilter> splitter;
    if (!m_graph || Failed(LookUpSplitter(&splitter))) return E_FAIL;

    ComPtr<IEnumPins> pins;
    if (Failed(splitter->EnumPins(pins.put()))) return E_FAIL;
    // The table holds kOggMaxStreams entries: further streams are not listed (nor counted).
    record->streamCount = std::clamp(record->streamCount, 0, kOggMaxStreams);
    int nextGroup = 0;
    for (ComPtr<IPin> pin; record->streamCount < kOggMaxStreams && pins->Next(1, pin.put(), nullptr) == S_OK;) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        if (Failed(pin->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) continue;
        // A stream not in use has no connection: its first offered type stands for it.
        MediaType type;
        if (Failed(pin->ConnectionMediaType(&type))) {
            ComPtr<IEnumMediaTypes> offered;
            if (Succeeded(pin->EnumMediaTypes(offered.put()))) offered->Next(1, &type, nullptr);
        }
        const int index = record->streamCount++;
        OggStreamEntry& entry = record->entries[index];
        // The pointer fields are left null because type is destroyed at the end of this pass; the
        // entry keeps the format size but no format data.
        entry.type = OggMediaType{type.majortype, type.subtype, type.bFixedSizeSamples, type.bTemporalCompression,
                                  type.lSampleSize, type.formattype, nullptr, type.cbFormat(), nullptr};
        // Streams with equal major type and subtype share a group. With groups initially -1, one
        // video and two audio streams of the same subtype get 0, 1 and 1.
        const OggStreamEntry* same = std::find_if(record->entries, record->entries + index, [&](const OggStreamEntry& e) {
            return e.type.majortype == type.majortype && e.type.subtype == type.subtype;
        });
        if (same != record->entries + index) {
            entry.group = same->group;
        } else if (entry.group == -1) {
            entry.group = nextGroup++;
        }
        if (type.majortype == MEDIATYPE_Audio) ++record->audioCount;
        if (type.majortype == MEDIATYPE_Video) ++record->videoCount;
        if (type.majortype == MEDIATYPE_Text) ++record->textCount;
    }
    // detach passes the reference to the record without releasing it. A splitter without this
    // interface leaves null and the listing still succeeds, but SelectStream then refuses to
    // switch.
    record->select = QueryAs<IAMStreamSelect>(splitter.get()).detach();
    return S_OK;
}

int COggPlayer::FindStream(int n, const GUID& major) const
{
    if (n < 0 || n >= m_streams.streamCount) return -1;
    for (int i = 0; i < m_streams.streamCount; ++i) {
        // n counts down only on entries of the wanted kind. For video, audio, audio and n = 1,
        // entry 1 lowers n to 0 and entry 2 is returned.
        if (m_streams.entries[i].type.majortype == major && n-- == 0) return i;
    }
    return -1;
}

// Table positions are used directly as stream-select indices, so the table must follow the
// splitter's own stream order. The entry must come from FindStream, as it is not range-checked
// here.
bool COggPlayer::SelectStream(int entry)
{
    IAMStreamSelect* select = m_streams.select;
    if (!select) return false;
    const GUID& major = m_streams.entries[entry].type.majortype;
    // Streams of the same kind are switched off before the chosen one goes on, so two never play
    // together. A failure here returns at once, without the seek.
    for (int i = 0; i < m_streams.streamCount; ++i) {
        if (m_streams.entries[i].type.majortype == major && Failed(select->Enable(i, 0))) return false;
    }
    const bool enabled = Succeeded(select->Enable(entry, AMSTREAMSELECTENABLE_ENABLE));
    // Seeking to the stored position restarts delivery there with the new selection; it happens
    // even if enabling failed.
    PlaySetPosition(int(m_position));
    return enabled;
}

HRESULT COggPlayer::SetCurAudioStream(int n)
{
    const int entry = FindStream(n, MEDIATYPE_Audio);
    return entry >= 0 && SelectStream(entry) ? S_OK : E_FAIL;
}

HRESULT COggPlayer::SetCurVideoStream(int n)
{
    const int entry = FindStream(n, MEDIATYPE_Video);
    if (entry < 0 || !SelectStream(entry)) return E_FAIL;
    // The base class gets n, the number among video streams, not the table position.
    const HRESULT hr = CSplitterPlayer::SetCurVideoStream(n);
    UpdateVideoPosition();
    return hr;
}

}  // namespace player
