// Names lie: every corpus file, and files that are not media, under the name of every other kind of
// file. The parser of what the file holds claims it, with what it reports under its own name; nobody
// claims what is not media, nor a file under a name for which nothing is read, nor a file of a format
// that only its own name opens (FLV, FLAC).
#include "mediainfo/media_info_api.h"
#include "mediainfo/media_types.h"
#include "platform/win/utf16.h"
#include "tests/mediainfo/corpus_files.h"
#include "tests/mediainfo/parse_helpers.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace mediatest;

namespace {

// Files that are not media (the subtitles are written by the test).
const char* const kNotMedia[] = {"mi_cover.png", "mi_anim.gif", "subtitles.srt"};

// One name of each kind the extension table knows, and names it does not know.
const char* const kExtensions[] = {"mp4", "3g2", "h264", "aac", "avi", "mpg", "ts",  "wmv", "gif",    "mov",
                                   "dv",  "aiff", "au",  "mp3", "wav", "wma", "ra",  "rm",  "smi",    "vc1",
                                   "swf", "flv",  "ogg", "ogm", "mkv", "flac", "dts", "tm", "ppt",    "wtv",
                                   "dvr-ms", "webm", "xyz"};

constexpr int kRefusedTypes[] = {mediatype::OtherAudio, mediatype::H264Stream, mediatype::Vc1Stream,
                                 mediatype::Tm,         mediatype::Presentation, mediatype::Wtv,
                                 mediatype::FlashMovie, mediatype::Dv,           mediatype::Dts};

using Handle = std::unique_ptr<MediaFileParser, win::HRESULT (*)(void*)>;

Handle OpenAs(const QString& path) { return Handle(probelet::OpenFile(win::ToU16String(path).c_str()), probelet::Close); }

QString Source(const char* content, const testsupport::TempHome& home)
{
    if (QString(content) != "subtitles.srt") return testsupport::FixturePath(content);
    const QString path = home.filePath("subtitles.srt");
    testsupport::WriteFile(path, "1\n00:00:00,000 --> 00:00:01,000\nA line of text\n\n"
                                 "2\n00:00:01,000 --> 00:00:02,000\nAnother line\n");
    return path;
}

// The extension's media type code and subtype, as the library takes them from a name.
std::pair<int, int> Named(const QString& name)
{
    int subtype = 0;
    const int type = MediaTypeFromExtension(win::ToU16String(QFileInfo(name).suffix()), &subtype);
    return {type, subtype};
}

// What a file is read as under a name that says `named`: as under its own name, or not at all when
// nothing is read for that name or the format is one only its own name opens.
void ExpectClaimedAsItsContents(const MediaFileParser* own, const MediaFileParser* renamed, int named)
{
    const int ownType = own ? int(Int(*own, MFI_PROP_MEDIA_TYPE)) : 0;
    const bool onlyByOwnName = ownType == mediatype::FlashVideo || ownType == mediatype::Flac;
    const bool refused = std::find(std::begin(kRefusedTypes), std::end(kRefusedTypes), named) != std::end(kRefusedTypes);
    if (!own || refused || (onlyByOwnName && named != ownType)) {
        EXPECT_FALSE(renamed) << "claimed as type " << Int(*renamed, MFI_PROP_MEDIA_TYPE);
        return;
    }
    ASSERT_TRUE(renamed);
    EXPECT_EQ(Int(*renamed, MFI_PROP_MEDIA_TYPE), ownType);
    EXPECT_EQ(Int(*renamed, MFI_PROP_SUBTYPE), Int(*own, MFI_PROP_SUBTYPE));
    EXPECT_EQ(Text(*renamed, MFI_PROP_VIDEO_CODEC), Text(*own, MFI_PROP_VIDEO_CODEC));
    EXPECT_EQ(Text(*renamed, MFI_PROP_AUDIO_CODEC), Text(*own, MFI_PROP_AUDIO_CODEC));
    EXPECT_EQ(Int(*renamed, MFI_PROP_DURATION), Int(*own, MFI_PROP_DURATION));
}

class Misnamed : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(Misnamed, OnlyTheParserOfTheContentsClaimsAFile)
{
    testsupport::TempHome home;
    const QString source = Source(GetParam(), home);
    const bool media = std::find(std::begin(kNotMedia), std::end(kNotMedia), std::string_view(GetParam())) == std::end(kNotMedia);
    const Handle own = OpenAs(source);
    EXPECT_EQ(bool(own), media);
    if (own) {
        EXPECT_NE(Int(*own, MFI_PROP_MEDIA_TYPE), mediatype::Unknown);
    }
    // The same bytes as a caller's stream, which has no path (MPEG streams get our own analysis).
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const Bytes bytes = Bytes().bytes({content.begin(), content.end()});
    const auto [ownCode, ownSubtype] = Named(source);
    const auto ownStream = Recognise(bytes, ownCode, ownSubtype);

    for (const char* extension : kExtensions) {
        SCOPED_TRACE(extension);
        const QString name = home.filePath(QStringLiteral("renamed.") + extension);
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(source, name));
        const auto [code, subtype] = Named(name);
        ExpectClaimedAsItsContents(own.get(), OpenAs(name).get(), code);
        ExpectClaimedAsItsContents(ownStream.get(), Recognise(bytes, code, subtype).get(), code);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Misnamed,
                         ::testing::ValuesIn([] {
                             std::vector<const char*> all(std::begin(kCorpusFiles), std::end(kCorpusFiles));
                             all.insert(all.end(), std::begin(kNotMedia), std::end(kNotMedia));
                             return all;
                         }()),
                         [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});
