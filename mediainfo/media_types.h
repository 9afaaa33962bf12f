// Media type codes (a file's container, or for plain audio files its audio format) and the table that
// gives a first guess from the file name's extension.
#pragma once

#include <string_view>

namespace mediatype {

inline constexpr int Unknown = 0;
inline constexpr int Wave = 1;
inline constexpr int MpegAudio = 2;
inline constexpr int WindowsMediaAudio = 3;
inline constexpr int OtherAudio = 4;
inline constexpr int RealAudio = 5;
inline constexpr int AiffAu = 6;
inline constexpr int Ogg = 8;
inline constexpr int Avi = 256;
inline constexpr int MpegStream = 257;
inline constexpr int WindowsMediaVideo = 258;
inline constexpr int QuickTime = 259;
inline constexpr int Gif = 260;
inline constexpr int DvrMs = 262;
inline constexpr int Mp4Family = 264;
inline constexpr int RealMedia = 265;
inline constexpr int Sami = 266;
inline constexpr int H264Stream = 267;
inline constexpr int Vc1Stream = 268;
inline constexpr int Ogm = 269;
inline constexpr int Matroska = 270;
inline constexpr int Flac = 271;
inline constexpr int Tm = 272;
inline constexpr int Presentation = 273;
inline constexpr int Wtv = 274;
inline constexpr int FlashMovie = 1024;
inline constexpr int FlashVideo = 1025;
inline constexpr int Dv = 1026;
inline constexpr int Dts = 1027;

// Subtypes.
inline constexpr int Mp4Subtype = 200;
inline constexpr int ThreeGpSubtype = 201;
inline constexpr int ThreeG2Subtype = 202;
inline constexpr int AvcSubtype = 203;
inline constexpr int AacSubtype = 300;
inline constexpr int AmrSubtype = 301;
inline constexpr int QcpSubtype = 302;
inline constexpr int MpegLayer1Subtype = 400;
inline constexpr int MpegLayer2Subtype = 401;
inline constexpr int MpegLayer3Subtype = 402;
inline constexpr int AiffSubtype = 600;
inline constexpr int AuSubtype = 601;

}  // namespace mediatype

// The media type for an extension (without the dot), compared ignoring case; 0 when unknown.
// `subtype` (may be null) is written only for the rows that give one.
int MediaTypeFromExtension(std::u16string_view extension, int* subtype);

// The text after the last dot of a path's file name; empty when the name has none.
std::u16string_view ExtensionOf(std::u16string_view path);
