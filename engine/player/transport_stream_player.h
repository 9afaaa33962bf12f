// The player of MPEG program and transport streams, recorded-TV files of the stream-buffer kind and
// MPEG audio files other than layer III: the engine's MPEG demultiplexer (or, without it, its MPEG
// splitter) with the MPEG decoders. A recording of Japanese digital television is recognised by the
// marker packet at its start and gets the matching outside source, decoder or tuner device in front
// of the demultiplexer, with the ISDB key the host set. The demultiplexer's programs and their
// streams are read into the program table.
#pragma once

#include "engine/player/splitter_player.h"

namespace player {

class CTransportStreamPlayer : public CSplitterPlayer {
public:
    using CSplitterPlayer::CSplitterPlayer;
    HRESULT AddPreferredDecoders() override;
    HRESULT RenderSource(IBaseFilter* source, ICaptureGraphBuilder2* builder) override;

    bool markedRecording() const { return m_markedRecording; }

    // Reads the demultiplexer's programs and their streams into the program table; 0 unless the
    // program count call fails, whose result is returned.
    HRESULT ReadProgramTable(IBaseFilter* demux);

private:
    void AddMpegSplitter();
    void AttachIsdbFrontEnd(IBaseFilter* demux);
    HRESULT RenderVideo(ICaptureGraphBuilder2* builder, IBaseFilter* upstream, IBaseFilter* captions);
    HRESULT RenderAudio(ICaptureGraphBuilder2* builder, IBaseFilter* upstream);

    bool m_markedRecording = false;
};

}  // namespace player
