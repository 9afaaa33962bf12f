#include "mediainfo/parser_factory.h"

#include "mediainfo/mfi_reader.h"

#include <algorithm>
#include <exception>

std::unique_ptr<MediaFileParser> TryParser(const ParserRow& row, MfiReader& reader, int mediaType, int subtype)
{
    try {
        reader.SeekTo(0);
        std::unique_ptr<MediaFileParser> parser = row.make(mediaType, subtype);
        if (parser && parser->Parse(reader) == win::S_OK) return parser;
    } catch (const std::exception&) {
        // Out of memory while reading counts as not recognising the data.
    }
    return nullptr;
}

const ParserRow* FindParser(std::string_view name)
{
    const auto rows = ParserTable();
    const auto it = std::find_if(rows.begin(), rows.end(), [name](const ParserRow& r) { return r.name == name; });
    return it == rows.end() ? nullptr : &*it;
}

std::unique_ptr<MediaFileParser> CreateParser(MfiReader& reader, int mediaType, int subtype)
{
    const auto refused = RefusedMediaTypes();
    if (std::find(refused.begin(), refused.end(), mediaType) != refused.end()) return nullptr;

    const ParserRow* tried = nullptr;
    if (mediaType != 0) {
        for (const ParserRow& row : ParserTable()) {
            if (std::find(row.passOneCodes.begin(), row.passOneCodes.end(), mediaType) == row.passOneCodes.end())
                continue;
            if (auto parser = TryParser(row, reader, mediaType, subtype)) return parser;
            tried = &row;
            break;
        }
    }
    // The chain. A parser that already failed above is not tried again: none of them reads the data
    // differently for the chain's code 0 in a way that could turn a failure into a success.
    for (const ParserRow& row : ParserTable()) {
        if (!row.inPassTwo || &row == tried) continue;
        auto parser = TryParser(row, reader, 0, subtype);
        if (row.role == ParserRow::Role::RejectProbe) {
            if (parser) return nullptr;
            continue;
        }
        if (parser) return parser;
    }
    return nullptr;
}
