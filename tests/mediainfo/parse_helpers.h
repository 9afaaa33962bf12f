// Runs the library's factory or one of its parsers over test bytes and reads the properties back.
#pragma once

#include "mediainfo/media_file_parser.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"
#include "platform/win/types.h"
#include "tests/mediainfo/media_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace mediatest {

// The parser the factory picks for `bytes` with the media type code `mediaType`; null when none.
inline std::unique_ptr<MediaFileParser> Recognise(IMfiStream& stream, int mediaType, int subtype = 0)
{
    MfiReader reader(stream);
    return CreateParser(reader, mediaType, subtype);
}
inline std::unique_ptr<MediaFileParser> Recognise(const Bytes& bytes, int mediaType, int subtype = 0)
{
    TestStream stream(bytes.data);
    return Recognise(stream, mediaType, subtype);
}

// One parser's own result, recognised or not.
struct ParseResult {
    std::unique_ptr<MediaFileParser> parser;
    win::HRESULT result = win::E_FAIL;
};
inline ParseResult ParseWith(std::string_view name, IMfiStream& stream, int mediaType = 0, int subtype = 0)
{
    const ParserRow* row = FindParser(name);
    EXPECT_NE(row, nullptr) << name;
    ParseResult r;
    if (!row) return r;
    r.parser = row->make(mediaType, subtype);
    MfiReader reader(stream);
    r.result = r.parser->Parse(reader);
    return r;
}

inline std::int64_t Int(const MediaFileParser& p, int id) { return p.Integer(id).value_or(-12345); }
inline double Real(const MediaFileParser& p, int id) { return p.Double(id).value_or(-1); }
inline std::u16string Text(const MediaFileParser& p, int id)
{
    return p.Find(id) ? std::u16string(p.String(id)) : std::u16string(u"<none>");
}
inline win::WAVEFORMATEX Wave(const MediaFileParser& p)
{
    win::WAVEFORMATEX w;
    w.wFormatTag = 0xFFFF;
    if (const MFI_PROPERTY_VALUE* v = p.Find(MFI_PROP_WAVE_FORMAT); v && v->length == sizeof w) {
        const void* bytes;
        std::memcpy(&bytes, v->data, sizeof bytes);
        std::memcpy(&w, bytes, sizeof w);
    }
    return w;
}

}  // namespace mediatest
