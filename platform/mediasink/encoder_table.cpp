/*
 * Translates the compressor names that callers use into FFmpeg encoder names through one constant
 * table. The work takes two steps: FindEncoderEntry finds the row for a kind and name, then
 * AvailableEncoder picks the first encoder in that row that the linked libavcodec has. Either step
 * can come up empty, so callers need to handle both a null row and an empty encoder name. Rows
 * have static storage, so pointers and references to them stay valid for the whole run.
 */
#include "platform/mediasink/encoder_table.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cctype>
#include <iterator>

namespace mediasink {
namespace {

using enum MediaKind;

// An empty encoder column marks a name that is recognised but has no encoder to offer. Several
// encoders are separated by commas in order of preference, without spaces, because a space would
// become part of the name looked up. Row order matters as well: EncoderEntryAt counts by it, so a
// row inserted in the middle shifts the index of those after it, and a name repeated within one
// kind would hide the later row.
constexpr EncoderEntry kEntries[] = {
    // Video compressors that AVI, Ogg/OGM and Matroska outputs name.
    {Video, ListNone, "Uncompressed", "rawvideo", ""},
    {Video, ListAvi, "Microsoft Video 1", "msvideo1", "MSVC"},
    {Video, ListAvi, "Microsoft MPEG-4 Video Codec V2", "msmpeg4v2", "MP42"},
    {Video, ListAvi, "Microsoft MPEG-4 Video Codec V3", "msmpeg4", "MP43"},
    {Video, ListAvi, "Microsoft MPEG-4 Video Codec", "", "MPG4"},
    {Video, ListAvi, "Cinepak Codec by Radius", "cinepak", "cvid"},
    {Video, ListAvi, "Motion JPEG", "mjpeg", "MJPG"},
    {Video, ListNone, "DV Video Encoder", "dvvideo", "dvsd"},
    {Video, ListAvi, "DivX MPEG-4 Codec", "mpeg4", "DX50"},
    {Video, ListAvi, "XviD MPEG-4 Codec", "libxvid,mpeg4", "XVID"},
    {Video, ListAvi, "Windows Media Video 7", "wmv1", ""},
    {Video, ListAvi, "Windows Media Video 8", "wmv2", ""},
    {Video, ListAvi, "Windows Media Video 9", "", ""},
    {Video, ListNone, "Theora", "libtheora", ""},
    // The saving engine's own encoders.
    {Video, ListNone, "Veltrane MPEG4 Encoder", "mpeg4", "FMP4"},
    {Video, ListNone, "Veltrane MPEG-4 Codec", "mpeg4", "FMP4"},
    {Video, ListNone, "Veltrane H263 Encoder", "h263,h263p", ""},
    {Video, ListNone, "Veltrane H264 Encoder", "libx264", "H264"},
    {Video, ListNone, "Veltrane MJPG Encoder", "mjpeg", "MJPG"},
    {Video, ListNone, "Veltrane MPEG1 Encoder", "mpeg1video", ""},
    {Video, ListNone, "Veltrane MPEG2 Encoder", "mpeg2video", ""},
    // QuickTime image compressors.
    {Video, ListQuickTime, "JPEG Codec", "mjpeg", "jpeg"},
    {Video, ListQuickTime, "Raw Codec", "rawvideo", "raw "},
    {Video, ListQuickTime, "Graphics Codec", "smc", "smc "},
    {Video, ListQuickTime, "Animation Codec", "qtrle", "rle "},
    {Video, ListQuickTime, "Video Codec", "rpza", "rpza"},
    {Video, ListQuickTime, "MotionJPEGA Codec", "mjpeg", "mjpa"},
    {Video, ListQuickTime, "MotionJPEGB Codec", "", "mjpb"},
    {Video, ListQuickTime, "BMP Codec", "", "WRLE"},
    {Video, ListQuickTime, "Targa Codec", "targa", "tga "},
    {Video, ListQuickTime, "PNG Codec", "png", "png "},
    {Video, ListQuickTime, "TIFF Codec", "tiff", "tiff"},
    {Video, ListQuickTime, "MPEG4 Codec", "mpeg4", "mp4v"},
    {Video, ListQuickTime, "H263 Codec", "h263", "h263"},
    {Video, ListQuickTime, "H264 Codec", "libx264", "avc1"},

    // Audio compressors; the engine's own encoders after them.
    {Audio, ListAvi, "PCM", "pcm_s16le", ""},
    {Audio, ListAvi, "IMA ADPCM", "adpcm_ima_wav", ""},
    {Audio, ListAvi, "Microsoft ADPCM", "adpcm_ms", ""},
    {Audio, ListAvi, "CCITT A-Law", "pcm_alaw", ""},
    {Audio, ListAvi, "CCITT u-Law", "pcm_mulaw", ""},
    {Audio, ListAvi, "G.726", "g726", ""},
    {Audio, ListAvi, "GSM 6.10", "libgsm_ms", ""},
    {Audio, ListAvi, "MPEG Layer-3", "libmp3lame", ""},
    {Audio, ListAvi, "Windows Media Audio V1", "wmav1", ""},
    {Audio, ListAvi, "Windows Media Audio V2", "wmav2", ""},
    {Audio, ListAvi, "Windows Media Audio 9", "wmav2", ""},
    {Audio, ListAvi, "Windows Media Audio 9 Professional", "", ""},
    {Audio, ListAvi, "Windows Media Audio 9 Lossless", "", ""},
    {Audio, ListAvi, "Windows Media Audio 9 Voice", "", ""},
    {Audio, ListAvi, "Vorbis Encoder", "libvorbis", ""},
    {Audio, ListNone, "Veltrane MP3 Encoder", "libmp3lame", ""},
    {Audio, ListNone, "Veltrane MPEG2Audio Encoder", "mp2", ""},
    {Audio, ListNone, "Veltrane MPA Encoder", "mp2", ""},
    {Audio, ListNone, "Veltrane AAC Encoder", "aac", ""},
    {Audio, ListNone, "Veltrane OGG Encoder", "libvorbis", ""},
    {Audio, ListNone, "HE-AAC", "", ""},
    {Audio, ListNone, "AMR", "", ""},
    // QuickTime sound formats.
    {Audio, ListQuickTime, "UnCompressed", "pcm_s16be", "NONE"},
    {Audio, ListQuickTime, "16-bit big endian", "pcm_s16be", "twos"},
    {Audio, ListQuickTime, "16-bit little endian", "pcm_s16le", "sowt"},
    {Audio, ListQuickTime, "32-bit floating point", "pcm_f32be", "fl32"},
    {Audio, ListQuickTime, "64-bit floating point", "pcm_f64be", "fl64"},
    {Audio, ListQuickTime, "24-bit integer", "pcm_s24be", "in24"},
    {Audio, ListQuickTime, "32-bit integer", "pcm_s32be", "in32"},
    {Audio, ListQuickTime, "MACE 3:1", "", "MAC3"},
    {Audio, ListQuickTime, "MACE 6:1", "", "MAC6"},
    {Audio, ListQuickTime, "IMA 4:1", "adpcm_ima_qt", "ima4"},
    {Audio, ListQuickTime, ".Law 2:1", "pcm_mulaw", "ulaw"},
    {Audio, ListQuickTime, "aLaw 2:1", "pcm_alaw", "alaw"},
    {Audio, ListQuickTime, "raw", "pcm_u8", "raw "},
};

bool sameIgnoringCase(const char* a, std::u16string_view b)
{
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        // Units above 0x7F are refused before tolower, which is defined only for unsigned char
        // values and EOF. The cast on the table's side keeps a negative char out of it for the
        // same reason.
        if (b[i] > 0x7F || std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(int(b[i]))) return false;
    }
    // Both texts must end together. "raw" matches "RAW", but against "ra" the loop stops at index
    // 2 with 'w' left over, and against "rawx" the table name ends at 3 while the size is 4.
    return a[i] == 0 && i == b.size();
}

}  // namespace

// The kind has to be compared along with the name: "Uncompressed" (video) and "UnCompressed"
// (audio) differ only in case. The list column plays no part, so ListNone rows are found like the
// others.
const EncoderEntry* FindEncoderEntry(MediaKind kind, std::u16string_view name)
{
    for (const EncoderEntry& entry : kEntries)
        if (entry.kind == kind && sameIgnoringCase(entry.name, name)) return &entry;
    return nullptr;
}

const EncoderEntry* FindEncoderEntry(MediaKind kind, std::string_view name)
{
    // Widens char by char without decoding. That is enough for ASCII names, and a byte above 0x7F
    // becomes a unit above 0x7F, which the comparison refuses. The result points into the table,
    // not into the temporary string.
    return FindEncoderEntry(kind, std::u16string(name.begin(), name.end()));
}

std::string AvailableEncoder(const EncoderEntry& entry)
{
    std::string_view list = entry.encoders;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // The copy supplies the terminating null that the lookup needs, since a piece of the list
        // ends at a comma. For "libxvid,mpeg4" the comma is at 7, so "libxvid" is tried first and
        // "mpeg4" remains. With no comma left, substr takes the whole rest.
        const std::string candidate(list.substr(0, comma));
        // Tells only that the encoder is built into the library. Opening it with particular
        // settings can still fail.
        if (avcodec_find_encoder_by_name(candidate.c_str())) return candidate;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return {};
}

int EncoderEntryCount() { return int(std::size(kEntries)); }
// The index must lie in 0 to EncoderEntryCount() - 1; it is not checked here.
const EncoderEntry& EncoderEntryAt(int index) { return kEntries[index]; }

}  // namespace mediasink
