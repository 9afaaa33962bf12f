/*
 * Guesses a media type from a file's name alone, without reading its content. ExtensionOf cuts the
 * extension out of the path, and MediaTypeFromExtension searches a constant table for it.
 */
#include "mediainfo/media_types.h"

#include "mediainfo/ascii_case.h"

#include <array>
#include <initializer_list>

namespace {

// One row joins the spellings that share a type and subtype. Their letter case does not matter,
// because the search ignores it.
struct ExtensionRow {
    std::initializer_list<std::u16string_view> extensions;
    int type;
    int subtype;  // 0: the row gives none
};

using namespace mediatype;

// Compared in this order; the first match decides.
const std::array<ExtensionRow, 32> kRows{{
    {{u"mp4", u"3gp", u"m4v", u"m4a"}, Mp4Family, Mp4Subtype},
    {{u"3g2"}, Mp4Family, ThreeGpSubtype},
    {{u"264", u"jsv", u"26L", u"h264", u"avc", u"jvt"}, H264Stream, AvcSubtype},
    {{u"aac"}, OtherAudio, AacSubtype},
    {{u"amr"}, OtherAudio, AmrSubtype},
    {{u"qcp"}, OtherAudio, QcpSubtype},
    {{u"AVI", u"AV", u"DIVX", u"XVID", u"X264"}, Avi, 0},
    {{u"MPG", u"MPEG", u"DAT", u"VOB", u"M1V", u"M2V", u"M2P", u"MP2", u"MPA", u"MPE", u"MPV", u"trp", u"ts",
      u"m2ts", u"tp", u"EVO", u"m2t"},
     MpegStream, 0},
    {{u"WMV", u"ASF", u"ASX"}, WindowsMediaVideo, 0},
    {{u"GIF"}, Gif, 0},
    {{u"MOV", u"QT"}, QuickTime, 0},
    {{u"DV"}, Dv, 0},
    {{u"AIF", u"AIFF", u"AIFC"}, AiffAu, AiffSubtype},
    {{u"AU"}, AiffAu, AuSubtype},
    {{u"MP3", u"MP1"}, MpegAudio, 0},
    {{u"WAV"}, Wave, 0},
    {{u"WMA"}, WindowsMediaAudio, 0},
    {{u"dvr-ms"}, DvrMs, 0},
    {{u"RA", u"RMA"}, RealAudio, 0},
    {{u"RM", u"RAM", u"RMF", u"RMVB"}, RealMedia, 0},
    {{u"SAMI", u"SMI"}, Sami, 0},
    {{u"VC1", u"RCV"}, Vc1Stream, 0},
    {{u"SWF"}, FlashMovie, 0},
    {{u"FLV"}, FlashVideo, 0},
    {{u"OGG", u"OGS"}, Ogg, 0},
    {{u"OGM"}, Ogm, 0},
    {{u"MKV", u"MKS"}, Matroska, 0},
    {{u"FLAC"}, Flac, 0},
    {{u"DTS", u"DTSHD", u"CPT"}, Dts, 0},
    {{u"TM"}, Tm, 0},
    {{u"PPT", u"PPTM", u"PPTX", u"PPS", u"PPSM", u"PPSX"}, Presentation, 0},
    {{u"WTV"}, Wtv, 0},
}};

}  // namespace

int MediaTypeFromExtension(std::u16string_view extension, int* subtype)
{
    // "AMR" passes the rows before it and gives type 4 with subtype 301. An extension repeated in
    // a later row would never be reached.
    for (const ExtensionRow& row : kRows) {
        for (std::u16string_view candidate : row.extensions) {
            if (!EqualsIgnoringCase(extension, candidate)) continue;
            // Rows without a subtype leave the caller's variable as it was, so it needs a starting
            // value.
            if (subtype && row.subtype) *subtype = row.subtype;
            return row.type;
        }
    }
    return Unknown;
}

std::u16string_view ExtensionOf(std::u16string_view path)
{
    // The directory part goes first, so that a dot in it is not taken for the extension's:
    // "/a.b/clip" has none.
    const std::size_t slash = path.rfind(u'/');
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    // "film.old.mkv" gives "mkv", and a name ending in a dot gives an empty text. The result is a
    // view into the path and must not outlive it.
    return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1);
}
