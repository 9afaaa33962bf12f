// Property ids and value types of the media information library; the numbers are the interface.
#pragma once

enum MFI_PROPERTY_TYPE : int {
    MFI_TYPE_FLAG = 1,       // i32, 0 or 1
    MFI_TYPE_SHORT = 2,      // i16
    MFI_TYPE_LONG = 3,       // i32
    MFI_TYPE_DOUBLE = 4,     // double
    MFI_TYPE_LONGLONG = 5,   // i64
    MFI_TYPE_BLOCK16 = 6,    // 16 bytes
    MFI_TYPE_STRING = 7,     // zero-terminated UTF-16; size = characters without the terminator
    MFI_TYPE_BINARY = 8,     // block; size = bytes
};

enum MFI_PROPERTY_ID : int {
    MFI_PROP_MEDIA_TYPE = 1,
    MFI_PROP_SUBTYPE = 2,
    MFI_PROP_WIDTH = 3,
    MFI_PROP_HEIGHT = 4,
    MFI_PROP_BITS_PER_PIXEL = 5,
    MFI_PROP_FRAME_COUNT = 6,
    MFI_PROP_VIDEO_DURATION = 7,   // milliseconds
    MFI_PROP_AUDIO_DURATION = 8,   // milliseconds
    MFI_PROP_FRAME_RATE = 9,
    MFI_PROP_WAVE_FORMAT = 10,     // the main audio stream's 18-byte WAVEFORMATEX
    MFI_PROP_HAS_AUDIO = 11,
    MFI_PROP_VIDEO_CODEC = 12,
    MFI_PROP_AUDIO_CODEC = 13,
    MFI_PROP_ASPECT = 14,          // display aspect, width over height
    MFI_PROP_SEEKABLE = 16,
    MFI_PROP_VIDEO_BITRATE = 17,   // bits per second
    MFI_PROP_AUDIO_BITRATE = 18,
    MFI_PROP_HAS_VIDEO = 20,
    MFI_PROP_VIDEO_HANDLER = 21,
    MFI_PROP_AUDIO_HANDLER = 22,
    MFI_PROP_QVMI_ATOM = 23,
    MFI_PROP_RM_UNPARSED = 24,
    MFI_PROP_MPEG_INFO1 = 25,
    MFI_PROP_MPEG_INFO2 = 26,
    MFI_PROP_AMBA_ATOM = 27,
    MFI_PROP_DURATION = 100,       // milliseconds
    MFI_PROP_TITLE = 101,
    MFI_PROP_AUTHOR = 102,
    MFI_PROP_GENRE = 103,
    MFI_PROP_ALBUM = 104,
    MFI_PROP_MPEG4_PROFILE = 200,
    MFI_PROP_ASF_PROFILE = 201,
    MFI_PROP_ASF_FLAG = 202,
};
