// The parsers of the media information library. Adding a parser means adding its file (which defines
// its maker) and one row here.
#include "mediainfo/parser_factory.h"

ParserMaker MakeRejectProbe, MakeRiffParser, MakeMp4Parser, MakeMovParser, MakeMp3Parser, MakeFlvParser;
ParserMaker MakeAsfParser, MakeRealMediaParser, MakeAudioFileParser, MakeMpegGroupParser, MakeMatroskaParser,
    MakeFlacParser;

namespace {

using Role = ParserRow::Role;

// Pass-2 order is the order of the rows.
const ParserRow kParsers[] = {
    // name        pass-1 codes   pass 2  role                maker
    {"reject", {}, true, Role::RejectProbe, MakeRejectProbe},
    {"asf", {3, 258, 262}, true, Role::Parser, MakeAsfParser},
    {"riff", {1, 256}, true, Role::Parser, MakeRiffParser},
    {"realmedia", {5, 265}, true, Role::Parser, MakeRealMediaParser},
    {"mp4", {264}, true, Role::Parser, MakeMp4Parser},
    {"mov", {259}, true, Role::Parser, MakeMovParser},
    {"audiofile", {6}, true, Role::Parser, MakeAudioFileParser},
    {"mpeg", {257}, true, Role::Parser, MakeMpegGroupParser},
    {"matroska", {270}, true, Role::Parser, MakeMatroskaParser},
    {"mp3", {2}, true, Role::Parser, MakeMp3Parser},
    {"flv", {1025}, false, Role::Parser, MakeFlvParser},
    {"flac", {271}, false, Role::Parser, MakeFlacParser},
};

// No parser runs for these: other audio, raw H.264 and VC-1 streams, TM, presentations, WTV, Flash
// movies, DV and DTS.
constexpr int kRefused[] = {4, 267, 268, 272, 273, 274, 1024, 1026, 1027};

}  // namespace

std::span<const ParserRow> ParserTable() { return kParsers; }
std::span<const int> RefusedMediaTypes() { return kRefused; }
