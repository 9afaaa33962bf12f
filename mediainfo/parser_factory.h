// Turns an open reader and a media type code into the parser that recognises the data. The code (from
// the extension) is a first guess: its own parser is tried first (pass 1), then a fixed chain of parsers
// (pass 2), which a cheap probe for data that is plainly not media opens.
#pragma once

#include "mediainfo/media_file_parser.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

class MfiReader;

using ParserMaker = std::unique_ptr<MediaFileParser>(int mediaType, int subtype);

struct ParserRow {
    enum class Role { Parser, RejectProbe };
    std::string_view name;
    std::initializer_list<int> passOneCodes;  // the media type codes whose own parser this is
    bool inPassTwo;                           // takes part in the chain, in the table's order
    Role role;
    ParserMaker* make;
};

// Every parser, in the order of the pass-2 chain (parser_table.cpp).
std::span<const ParserRow> ParserTable();
// Media type codes for which no parser runs at all.
std::span<const int> RefusedMediaTypes();

// A parser whose Parse recognised the data, or null. The reader stays the caller's.
std::unique_ptr<MediaFileParser> CreateParser(MfiReader& reader, int mediaType, int subtype);

// One try: seek to 0, make the parser, parse. Null when it does not recognise the data.
std::unique_ptr<MediaFileParser> TryParser(const ParserRow& row, MfiReader& reader, int mediaType, int subtype);
const ParserRow* FindParser(std::string_view name);
