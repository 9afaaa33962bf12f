// What a recording is written as, by record type: the container, its extension and its encoders;
// and what this machine's FFmpeg can record of each. The recorder and the program's start-up check
// read the same table, so the check passes exactly when a recording can be made.
#pragma once

#include <QString>

#include <functional>
#include <span>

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

// Every profile: 21 MP4 (H.264, AAC), 10 MPEG program stream (MPEG-2, MP2), 2 AVI (MPEG-4, MP3),
// every other type ASF (WMV 8, WMA 2).
std::span<const RecordProfile> RecordProfiles();
// The profile of a record type.
const RecordProfile& ProfileForType(int recordType);
// The profile whose extension the file name has (any case); the record type's profile otherwise.
// The file's contents always match its name.
const RecordProfile& ProfileForFile(const QString& path, int recordType);

// Which containers and encoders exist, by FFmpeg's names.
struct CodecLookup {
    std::function<bool(const char* muxer)> hasMuxer;
    std::function<bool(const char* encoder)> hasEncoder;
};
// The ones of the FFmpeg libraries this program runs with.
const CodecLookup& InstalledCodecs();

// A recording needs its container and its picture encoder; without the sound encoder it is made
// without sound.
enum class Recordable { Nothing, PictureOnly, PictureAndSound };
Recordable WhatCanBeRecorded(const RecordProfile& profile, const CodecLookup& codecs = InstalledCodecs());

}  // namespace shutterbox
