// One fuzz target per media parser: QZ_MEDIAINFO_PARSER names its row in the parser table. The input
// is a whole file, read with the parser's own media type code; whatever it recognises is read back.
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"
#include "tests/mediainfo/media_bytes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ParserRow* row = FindParser(QZ_MEDIAINFO_PARSER);
    mediatest::TestStream stream(std::vector<std::uint8_t>(data, data + size));
    MfiReader reader(stream);
    const int mediaType = row->passOneCodes.size() ? *row->passOneCodes.begin() : 0;
    if (const auto parser = TryParser(*row, reader, mediaType, 0)) {
        tagSTREAM_INFORMATION info;
        parser->GetFileInfo(&info);
        for (int id = 0; id <= 210; ++id) {
            int type = 0, length = 0;
            void* value = nullptr;
            parser->GetProperty(id, &type, &value, &length);
        }
    }
    return 0;
}
