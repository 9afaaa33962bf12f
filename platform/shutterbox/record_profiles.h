// What a recording is written as, by record type: the container, its extension and its encoders.
#pragma once

#include <QString>

namespace shutterbox {

struct RecordProfile {
    int recordType;             // the type that names this profile; -1 for every other type
    const char* extension;      // without the dot
    const char* muxer;          // FFmpeg's name of the container
    const char* videoEncoder;   // FFmpeg's names of the encoders
    const char* audioEncoder;
    int audioBitRate;
    bool fragmented;            // written in self-contained pieces, so a cut-off file still plays
};

// The profile of a record type: 21 MP4 (H.264, AAC), 10 MPEG program stream (MPEG-2, MP2),
// 2 AVI (MPEG-4, MP3), every other type ASF (WMV 8, WMA 2).
const RecordProfile& ProfileForType(int recordType);
// The profile whose extension the file name has (any case); the record type's profile otherwise.
// The file's contents always match its name.
const RecordProfile& ProfileForFile(const QString& path, int recordType);

}  // namespace shutterbox
