// The player of Ogg and OGM files: one of two Ogg splitters with the Vorbis decoder, a table of the
// splitter's output streams filled at Open, and stream switching through the splitter's
// stream-select interface.
#pragma once

#include "engine/player/container_streams.h"
#include "engine/player/splitter_player.h"

namespace player {

// Neither Ogg splitter could be added, or a fault inside the source-to-splitter connection.
inline constexpr HRESULT kOggSplitterMissing = static_cast<HRESULT>(0x8F001309u);

namespace clsid {
inline constexpr GUID OggSplitterNew = Guid("45E42861-9729-4345-ACD8-D25497DEDCEF");
inline constexpr GUID OggSplitterOld = Guid("B65E6E88-3BE0-458A-A8C4-439935F979FF");
}  // namespace clsid

class COggPlayer final : public CSplitterPlayer {
public:
    COggPlayer(const PLAY_REQUEST* request, HRESULT* result);
    ~COggPlayer() override;

    HRESULT Open() override;
    HRESULT SetCurAudioStream(int n) override;
    HRESULT SetCurVideoStream(int n) override;
    // `record` is an OggStreamsInfo*.
    HRESULT GetOGGStreamsInfo(Word record, Word unused) override;
    HRESULT FillStreamsInfo(OggStreamsInfo* record);
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;
    HRESULT AddSourceFilter(const char16_t* path, IGraphBuilder* graph, const GUID* classId, IBaseFilter** out) override;

    const OggStreamsInfo& streams() const { return m_streams; }

private:
    HRESULT LookUpSplitter(ComPtr<IBaseFilter>* out) const;
    int FindStream(int n, const GUID& major) const;
    bool SelectStream(int entry);

    OggStreamsInfo m_streams;
};

}  // namespace player
