// The animated GIF writer (target 260): every video frame becomes one full-size image in the fixed
// 216-colour palette; audio is accepted and dropped.
#pragma once

#include "export/media_writer.h"
#include "export/output_file.h"
#include "platform/win/global_memory.h"


namespace encodrix {

class GifWriter final : public CMediaWriter {
public:
    explicit GifWriter(const tagSAVE_SETTING_EX& setting);
    ~GifWriter() override;

    int WriteVideoImage(OmbrImage* image, int flag) override;
    int WriteMapDib(MapDib* frame, int flag) override;
    int WriteAudio(const void* data, std::uint32_t bytes) override;
    bool HasVideoTrack() const override { return true; }
    bool Close() override;

private:
    // One image shown for `count` frame durations.
    int writeFrame(const MapDib& frame, int count);
    // Draws the frame into a new bottom-up 24-bit DIB of the output size; null when it cannot.
    win::HGLOBAL drawFrame(const MapDib& frame);

    OutputFile m_file;
    std::uint32_t m_cpuFeatures = 0;
    bool m_writeFailed = false;
    bool m_closed = false;
    bool m_closedOk = false;
};

}  // namespace encodrix
