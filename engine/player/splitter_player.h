// The steps that the players of splitter-based containers (Ogg, Matroska, FLV, FLAC, DTS, TM and
// network MP4 streams) share: finding a filter before adding it, the audio renderer chosen by the
// play flags, the asynchronous file reader as source, output pins by stream kind, and the video
// connection through the own renderer or the graph's video renderer.
#pragma once

#include "engine/player/graph_player.h"

#include <functional>
#include <optional>

namespace player {

// Faults raised inside the audio and video connections.
inline constexpr HRESULT kVideoConnectionFault = static_cast<HRESULT>(0x8F001401u);
inline constexpr HRESULT kAudioConnectionFault = static_cast<HRESULT>(0x8F001402u);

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
    // The filter of class `id` in the graph; none: the look-up's failure (never a success without a filter).
    HRESULT LookUp(const GUID& id, ComPtr<IBaseFilter>* out) const;
    // Looks the class up first and adds it under `name` only when it is not there.
    HRESULT FindOrAdd(const GUID& id, const char16_t* name, ComPtr<IBaseFilter>* out);
    // The own audio renderer under flag 31, else the WaveOut renderer under flag 29, else DirectSound;
    // `find` looks for one in the graph first.
    HRESULT AudioRenderer(bool find, ComPtr<IBaseFilter>* out);
    // The asynchronous file reader loading `path`, or the graph's own source for it.
    HRESULT AddFileReader(const char16_t* path, IGraphBuilder* graph, IBaseFilter** out);
    // Calls visit(pin, type) for every media type that each output pin of `filter` offers, until it
    // answers false; E_FAIL when the pins cannot be listed.
    static HRESULT ForEachOutputType(IBaseFilter* filter,
                                     const std::function<bool(IPin* pin, const dshow::MediaType& type)>& visit);
    // The n-th output pin of `filter` (from 0, in pin order) offering a type of `kind`; none: null.
    static ComPtr<IPin> OutputPinOfKind(IBaseFilter* filter, StreamKind kind, int n);
    // Sets audioFound and videoFound by the types that `splitter`'s output pins offer.
    void FindStreamKinds(IBaseFilter* splitter);
    // The HD audio decoder under flag 23, else the audio decoder under `name`.
    HRESULT AddAudioDecoder(const char16_t* name);
    // True when the video renderer placed by graph building is the own renderer.
    bool OwnRendererPlaced() const;
    // The video of `splitter` into the own renderer's path or the video renderer.
    HRESULT RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* splitter);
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
};

}  // namespace player
