// The generated media files (tools/make-fixtures) that the media information tests and the benchmark
// read: one or more per container and codec family the parsers know.
#pragma once

namespace mediatest {

inline constexpr const char* kCorpusFiles[] = {
    "mi_xvid_mp3.avi",  "mi_mjpeg_pcm.avi",  "mi_dv.avi",         "mi_pcm.wav",        "mi_bwf.wav",
    "mi_h263_mp3.flv",  "mi_avc_aac.flv",    "mi_mjpeg_pcm.mov",  "mi_avc_aac.mov",    "mi_lpcm96.mov",
    "mi_mpeg4_aac.3gp", "mi_h263_aac.3g2",   "mi_aac.m4a",        "mi_aac96.m4a",      "mi_alac.m4a",
    "mi_opus.mp4",      "short.mp4",         "mi_hevc_aac.mp4",   "mi_avc3_mp3.mp4",   "mi_av1_ac3.mp4",    "mi_fragmented.mp4",
    "mi_cbr.mp3",       "mi_vbr.mp3",        "mi_cover.mp3",      "mi_layer2.mp3",     "mi_wmv2_wma.wmv",
    "mi_wma.wma",       "mi_mpeg1.mpg",      "mi_mpeg2_lpcm.vob", "mi_mpeg2_ac3.ts",   "mi_mpeg2_mp2.m2ts",
    "mi_h264_aac.ts",   "mi_mpeg1.m1v",      "mi_mpeg2.m2v",      "mi_mpeg4_mp3.mkv",  "mi_vfw_acm.mkv",
    "mi_vp8_opus.webm", "mi_s16.flac",       "mi_s16.aiff",       "mi_alaw.aifc",      "mi_s16.au",
    "mi_mulaw.au",      "mi_rv10_ac3.rm",
};

}  // namespace mediatest
