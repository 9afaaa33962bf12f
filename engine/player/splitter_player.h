// The steps that the players of the splitter-based formats (Windows Media, AVI and DV, recorded TV,
// transport streams, Ogg, Matroska, FLV, FLAC, DTS, TM and network MP4 streams) share while they
// render a source: filters added under their names or found before they are added, the audio
// renderer the settings choose, the asynchronous file reader as source, output pins by stream kind,
// connections guarded against faults inside outside filters.
#pragma once

#include "engine/player/graph_player.h"

#include <functional>
#include <optional>

namespace player {

// Friendly names of the filters these players add under their own names.
inline constexpr const char16_t* kVideoDecoderName = u"Veltrane Video Decoder";
inline constexpr const char16_t* kAudioDecoderName = u"Veltrane Audio Decoder";
inline constexpr const char16_t* kHdAudioDecoderName = u"Veltrane Audio HD Decoder";
inline constexpr const char16_t* kMpegVideoDecoderName = u"Veltrane Mpeg Video Decoder";

// How an AVI file carries DV (as the AVI subtype), and the DV codec's two resolutions.
inline constexpr int kDvInterleaved = 2;
inline constexpr int kDvVideo = 3;
inline constexpr int kDvFullResolution = 1000;
inline constexpr int kDvHalfResolution = 1001;

// Codes that steer the flow after a fault inside a filter while video or audio was connected.
inline constexpr HRESULT kVideoFault = static_cast<HRESULT>(0x8F001401u);
inline constexpr HRESULT kAudioFault = static_cast<HRESULT>(0x8F001402u);

// The kinds of stream an output pin can carry.
enum class StreamKind { Video = 1, Audio = 2, Subtitle = 17 };
const GUID& MajorTypeOf(StreamKind kind);

namespace clsid {
inline constexpr GUID VorbisDecoder = Guid("4F115393-F728-4D35-92EF-7918F6CDB616");
}  // namespace clsid

class CSplitterPlayer : public CGraphPlayer {
public:
    using CGraphPlayer::CGraphPlayer;

protected:
    // The filter added to the graph under `name`, or null when it cannot be created or added.
    ComPtr<IBaseFilter> AddNamed(const GUID& clsid, const char16_t* name);
    // The same renderer, looked for in the graph before it is added.
    HRESULT FindOrAddSettingsAudioRenderer(ComPtr<IBaseFilter>* out);
    // The audio decoder of the HD-audio setting: the HD one when it is on, else the plain one under `name`.
    HRESULT AddPostAudioDecoder(IBaseFilter** out = nullptr, const char16_t* name = kAudioDecoderName);
    // The stream kinds that `upstream` offers, into the has-audio and has-video flags.
    void ReadStreamKinds(IBaseFilter* upstream);
    // RenderStream, where a fault raised inside a filter answers `onFault`.
    static HRESULT GuardedRender(ICaptureGraphBuilder2* builder, const GUID* type, IBaseFilter* from,
                                 IBaseFilter* through, IBaseFilter* to, HRESULT onFault = win::E_FAIL);
    // Runs `step` and answers its result; a fault raised inside records `fault` in lastError and
    // answers nothing.
    template <class Step>
    std::optional<HRESULT> Guarded(HRESULT fault, Step step)
    {
        try {
            return step();
        } catch (...) {
            m_lastError = fault;
            return std::nullopt;
        }
    }
    // `upstream`'s video into the video renderer, through `decoder` when one is given, or along the
    // own renderer's path when that is in use.
    HRESULT RenderVideoThrough(ICaptureGraphBuilder2* builder, IBaseFilter* upstream, IBaseFilter* decoder);
    // Takes the video renderer out of the graph and forgets it.
    void DropVideoRenderer();

    // The filter of class `id` in the graph; none: the look-up's failure (never a success without a filter).
    HRESULT LookUp(const GUID& id, ComPtr<IBaseFilter>* out) const;
    // Looks the class up first and adds it under `name` only when it is not there.
    HRESULT FindOrAdd(const GUID& id, const char16_t* name, ComPtr<IBaseFilter>* out);
    // The asynchronous file reader loading `path`, or the graph's own source for it.
    HRESULT AddFileReader(const char16_t* path, IGraphBuilder* graph, IBaseFilter** out);
    // Calls visit(pin, type) for every media type that each output pin of `filter` offers, until it
    // answers false; E_FAIL when the pins cannot be listed.
    static HRESULT ForEachOutputType(IBaseFilter* filter,
                                     const std::function<bool(IPin* pin, const dshow::MediaType& type)>& visit);
    // The DV the AVI splitter's outputs offer: kDvInterleaved (one interleaved stream), kDvVideo (a
    // video stream) or 0.
    static int DvKindOf(IBaseFilter* aviSplitter);
    // The n-th output pin of `filter` (from 0, in pin order) offering a type of `kind`; none: null.
    static ComPtr<IPin> OutputPinOfKind(IBaseFilter* filter, StreamKind kind, int n);

private:
    // True when the video renderer placed by graph building is the own renderer.
    bool OwnRendererPlaced() const;
};

}  // namespace player
