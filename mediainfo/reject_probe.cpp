// A cheap probe for data that is plainly not media (programs, pictures, archives, Ogg files), run before
// the permissive parsers at the end of the chain could claim it. "Recognised" means "refuse the file".
#include "mediainfo/media_file_parser.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"
#include "mediainfo/program_file.h"

#include <cstring>

namespace {

class RejectProbe final : public MediaFileParser {
public:
    win::HRESULT Parse(MfiReader& in) override
    {
        std::uint8_t head[1024] = {};
        const std::uint32_t got = ReadBytes(in, head, sizeof head);
        if (got == 0) return win::E_FAIL;
        const auto startsWith = [&](std::size_t at, const char* text, std::size_t n) {
            return std::memcmp(head + at, text, n) == 0;
        };
        const bool notMedia = IsProgramFile(in, head, got) || startsWith(0, "BM", 2) || startsWith(6, "JFIF", 4) ||
                              startsWith(6, "Exif", 4) || startsWith(0, "PK", 2) || startsWith(0, "MSCF", 4) ||
                              startsWith(0, "Rar", 3) || startsWith(0, "Ogg", 3);
        return notMedia ? win::S_OK : win::E_FAIL;
    }
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeRejectProbe(int, int) { return std::make_unique<RejectProbe>(); }
