// Which parser claims which data: random bytes are nobody's, and every container's own parser, and the
// chain when the extension says nothing, recognise the corpus files.
#include "mediainfo/media_info_api.h"
#include "mediainfo/media_info_engine.h"
#include "mediainfo/media_types.h"
#include "platform/win/utf16.h"
#include "tests/mediainfo/corpus_files.h"
#include "tests/mediainfo/parse_helpers.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QFileInfo>

#include <random>

using namespace mediatest;

namespace {

std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> b(n);
    for (std::uint8_t& x : b) x = std::uint8_t(rng());
    return b;
}

std::vector<std::uint8_t> ReadFixture(const char* name)
{
    QFile f(testsupport::FixturePath(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}


}  // namespace

TEST(Probe, RandomBytesAreNobodysMedia)
{
    for (const std::size_t length : {0, 1, 3, 4, 12, 16, 100, 188, 384, 1000, 4096, 65'536, 400'000}) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            const std::vector<std::uint8_t> bytes = RandomBytes(length, seed * 7919 + std::uint32_t(length));
            for (const ParserRow& row : ParserTable()) {
                if (row.role != ParserRow::Role::Parser) continue;
                TestStream stream(bytes);
                MfiReader reader(stream);
                const int own = row.passOneCodes.size() ? *row.passOneCodes.begin() : 0;
                EXPECT_FALSE(TryParser(row, reader, own, 0)) << row.name << " claims " << length << " random bytes";
            }
        }
    }
}

TEST(Probe, RandomFilesWithAPathAreRefusedToo)
{
    // With a path the MPEG group may hand the file to MediaInfoLib, which opens anything readable.
    testsupport::TempHome home;
    const QString path = home.filePath("noise.mpg");
    const std::vector<std::uint8_t> bytes = RandomBytes(50'000, 42);
    ASSERT_TRUE(testsupport::WriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()))));
    EXPECT_FALSE(probelet::OpenFile(win::ToU16String(path).c_str()));
}

TEST(Probe, EachContainerIsRecognisedByItsOwnParserAndByTheChain)
{
    for (const char* name : kCorpusFiles) {
        SCOPED_TRACE(name);
        const Bytes bytes = Bytes().bytes(ReadFixture(name));
        ASSERT_NE(bytes.size(), 0u);
        int subtype = 0;
        const int type = MediaTypeFromExtension(win::ToU16String(QFileInfo(name).suffix()), &subtype);
        const auto own = Recognise(bytes, type, subtype);
        ASSERT_TRUE(own);
        if (type == mediatype::Flac || type == mediatype::FlashVideo) continue;  // never in the chain
        const auto chained = Recognise(bytes, mediatype::Unknown);
        ASSERT_TRUE(chained);
        EXPECT_EQ(Int(*chained, MFI_PROP_MEDIA_TYPE), Int(*own, MFI_PROP_MEDIA_TYPE));
    }
}

TEST(Probe, MediaInfoLibDescribesOnlyMpegStreamsTheGroupIsGivenByPath)
{
    ASSERT_TRUE(MediaInfoEngine::Get()) << "libmediainfo is one of the system's dependencies";
    testsupport::TempHome home;
    const auto open = [&](const char* fixture, const QString& name) {
        const QString path = home.filePath(name);
        EXPECT_TRUE(QFile::copy(testsupport::FixturePath(fixture), path));
        return std::unique_ptr<MediaFileParser, win::HRESULT (*)(void*)>(
            probelet::OpenFile(win::ToU16String(path).c_str()), probelet::Close);
    };
    // Named as an MPEG stream, or with an extension nobody knows (the group comes before Matroska in
    // the chain): the library names another format, so the file's own parser reads it.
    for (const QString name : {"movie.mpg", "movie.xyz"}) {
        const auto p = open("mi_mpeg4_mp3.mkv", name);
        ASSERT_TRUE(p) << name.toStdString();
        EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::Matroska);
    }
    const auto ps = open("mi_mpeg1.mpg", "old.mpeg");
    ASSERT_TRUE(ps);
    EXPECT_EQ(Int(*ps, MFI_PROP_MEDIA_TYPE), mediatype::MpegStream);
    EXPECT_EQ(Int(*ps, MFI_PROP_SUBTYPE), 100);
    EXPECT_EQ(Int(*ps, MFI_PROP_FRAME_COUNT), 25);
}
