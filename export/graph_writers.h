// The writers of the container family: AVI (DV included), MPEG program streams, MP4/3GP and their
// relatives, Ogg audio, Ogg video and Matroska. Each is a media-sink writer whose plan (container,
// encoders, rates) is drawn from the setting here.
#pragma once

#include "export/sink_writer.h"

namespace encodrix {

SinkPlan AviPlan(const tagSAVE_SETTING_EX& setting);
SinkPlan MpegPlan(const tagSAVE_SETTING_EX& setting);
SinkPlan Mp4Plan(const tagSAVE_SETTING_EX& setting);
SinkPlan OggAudioPlan(const tagSAVE_SETTING_EX& setting);
SinkPlan OggVideoPlan(const tagSAVE_SETTING_EX& setting);
SinkPlan MatroskaPlan(const tagSAVE_SETTING_EX& setting);

// The MPEG writer can move its output to a new file while it runs, when it saves both video and
// audio: the file written so far is completed and the rest goes to the new path.
class MpegGraphWriter final : public SinkWriter {
public:
    explicit MpegGraphWriter(const tagSAVE_SETTING_EX& setting);
    win::HRESULT SwitchFile(const char16_t* newPath) override;
    // Hands every block of the program stream, as it is written, to `proc` in a fresh zeroed global
    // memory block that is freed when proc returns; only when both video and audio are saved.
    int SetEncodedDataProc(EncodedDataProc proc, void* user) override;

private:
    void watchOutput();

    EncodedDataProc m_dataProc = nullptr;
    void* m_dataUser = nullptr;
};

}  // namespace encodrix
