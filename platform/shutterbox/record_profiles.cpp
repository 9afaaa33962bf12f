/*
 * Maps a record type or a file name to one row of a constant table, and tests a row against the
 * codecs that are present. The lookups return references into that table, which lives as long as
 * the program, so callers may keep them. The codec test goes through callbacks, so it works on any
 * set of muxers and encoders.
 */
#include "platform/shutterbox/record_profiles.h"

#include <QFileInfo>

#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace shutterbox {
namespace {

// The catch-all row with type -1 must stay last, because ProfileForType falls back on the table's
// last entry.
constexpr std::array<RecordProfile, 4> kProfiles{{
    {21, "mp4", "mp4", "libx264", "aac", 128000, true},
    {10, "mpg", "mpeg", "mpeg2video", "mp2", 192000, false},
    {2, "avi", "avi", "mpeg4", "libmp3lame", 128000, false},
    {-1, "wmv", "asf", "wmv2", "wmav2", 128000, false},
}};

}  // namespace

std::span<const RecordProfile> RecordProfiles()
{
    return kProfiles;
}

const RecordProfile& ProfileForType(int recordType)
{
    for (const RecordProfile& p : kProfiles)
        if (p.recordType == recordType) return p;
    return kProfiles.back();
}

const RecordProfile& ProfileForFile(const QString& path, int recordType)
{
    const QString suffix = QFileInfo(path).suffix();
    // The extension outranks the type: "clip.AVI" with type 21 gets the avi row, while "clip" or
    // "clip.mkv" matches none and gets the mp4 row.
    for (const RecordProfile& p : kProfiles)
        if (suffix.compare(QLatin1String(p.extension), Qt::CaseInsensitive) == 0) return p;
    return ProfileForType(recordType);
}

const CodecLookup& InstalledCodecs()
{
    static const CodecLookup installed{
        [](const char* muxer) { return av_guess_format(muxer, nullptr, nullptr) != nullptr; },
        [](const char* encoder) { return avcodec_find_encoder_by_name(encoder) != nullptr; },
    };
    return installed;
}

Recordable WhatCanBeRecorded(const RecordProfile& profile, const CodecLookup& codecs)
{
    if (!codecs.hasMuxer(profile.muxer) || !codecs.hasEncoder(profile.videoEncoder)) return Recordable::Nothing;
    return codecs.hasEncoder(profile.audioEncoder) ? Recordable::PictureAndSound : Recordable::PictureOnly;
}

}  // namespace shutterbox
