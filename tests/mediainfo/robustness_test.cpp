// Damaged media: truncated, bit-flipped and size-mutated versions of every corpus file, and the inputs
// the fuzzers once failed on. Each must be handled (recognised or not) quickly and without a fault;
// the sanitizer build checks the memory side.
#include "mediainfo/media_types.h"
#include "platform/win/utf16.h"
#include "tests/mediainfo/corpus_files.h"
#include "tests/mediainfo/parse_helpers.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <functional>
#include <random>

using namespace mediatest;

namespace {

using Visit = std::function<void(const std::string& what, const std::vector<std::uint8_t>& bytes)>;

constexpr std::size_t kHeaderWindow = 64 * 1024;  // where container headers and indexes live

bool LooksLikeFourcc(const std::uint8_t* p)
{
    bool letter = false;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t c = p[i];
        if (!std::isalnum(c) && c != ' ') return false;
        letter = letter || std::isalpha(c);
    }
    return letter;
}

void PutWord(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * (bigEndian ? 3 - i : i)));
}

std::uint32_t GetWord(const std::vector<std::uint8_t>& b, std::size_t at, bool bigEndian)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(b[at + std::size_t(i)]) << (8 * (bigEndian ? 3 - i : i));
    return v;
}

// Hands truncated, bit-flipped and size-mutated versions of `original` to `visit`, one at a time.
void ForEachMutant(const std::vector<std::uint8_t>& original, const Visit& visit)
{
    std::mt19937 rng(20240611);
    const std::size_t n = original.size();
    for (std::size_t cut : {0, 1, 3, 4, 7, 8, 9, 11, 12, 16, 32, 64, 100, 128, 512, 1024})
        if (cut < n) visit("cut at " + std::to_string(cut), {original.begin(), original.begin() + std::ptrdiff_t(cut)});
    for (std::size_t k = 1; k < 32; ++k)
        visit("cut at " + std::to_string(n * k / 32), {original.begin(), original.begin() + std::ptrdiff_t(n * k / 32)});

    std::vector<std::uint8_t> b = original;  // mutated in place and restored after each visit
    const auto windowed = [&](std::size_t i) { return i < kHeaderWindow || i + kHeaderWindow >= n; };
    for (int i = 0; i < 128; ++i) {
        std::size_t at = std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
        if (i < 96 && !windowed(at)) at = i < 64 ? at % std::min(n, kHeaderWindow) : n - 1 - at % std::min(n, kHeaderWindow);
        const int bit = int(rng() % 8);
        b[at] ^= std::uint8_t(1u << bit);
        visit("bit " + std::to_string(bit) + " of byte " + std::to_string(at), b);
        b[at] = original[at];
    }

    // Size fields: the word before a FOURCC (atoms) and after one (chunks), set to extreme values.
    std::vector<std::size_t> tags;
    for (std::size_t p = 4; p + 8 <= n; ++p)
        if (windowed(p) && LooksLikeFourcc(&original[p])) tags.push_back(p);
    const std::size_t step = std::max<std::size_t>(1, tags.size() / 48);
    for (std::size_t t = 0; t < tags.size(); t += step) {
        for (const bool before : {true, false}) {
            const std::size_t at = before ? tags[t] - 4 : tags[t] + 4;
            const std::uint32_t was = GetWord(original, at, before);
            for (std::uint32_t v : {0u, 1u, 7u, 8u, 9u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, was + 1, was - 1, was * 2}) {
                PutWord(b, at, v, before);
                visit("size " + std::to_string(v) + " at " + std::to_string(at), b);
            }
            PutWord(b, at, was, before);
        }
    }
    // Words anywhere near the start (tag sizes of FLV and ID3 are not next to a FOURCC).
    for (int i = 0; i < 64; ++i) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, std::min(n, std::size_t(4096)) - 4)(rng);
        const std::uint32_t was = GetWord(original, at, true);
        PutWord(b, at, i % 2 ? 0xFFFFFFFFu : 0x7FFFFF00u, true);
        visit("word at " + std::to_string(at), b);
        PutWord(b, at, was, true);
    }
}

// Opens one damaged file, from a stream that knows its size and from one that does not, and reads
// everything it reports; the longer of the two times.
std::chrono::steady_clock::duration Exercise(const std::vector<std::uint8_t>& bytes, int mediaType, int subtype)
{
    std::chrono::steady_clock::duration longest{};
    for (const bool sizeKnown : {true, false}) {
        const auto start = std::chrono::steady_clock::now();
        TestStream stream(bytes);
        if (!sizeKnown) stream.hideSize();
        if (const auto p = Recognise(stream, mediaType, subtype)) {
            tagSTREAM_INFORMATION info;
            p->GetFileInfo(&info);
            for (int id = 0; id <= 210; ++id) {
                int type = 0, size = 0;
                void* data = nullptr;
                if (p->GetProperty(id, &type, &data, &size) == win::S_OK && type == MFI_TYPE_STRING) {
                    EXPECT_EQ(std::char_traits<char16_t>::length(static_cast<const char16_t*>(data)), std::size_t(size));
                }
            }
        }
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    return longest;
}

std::vector<std::uint8_t> ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}

class DamagedCorpus : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(DamagedCorpus, EveryMutantEndsQuickly)
{
    const QString name = GetParam();
    const std::vector<std::uint8_t> original = ReadAll(testsupport::FixturePath(name));
    ASSERT_FALSE(original.empty()) << name.toStdString();
    int subtype = 0;
    const int type = MediaTypeFromExtension(win::ToU16String(QFileInfo(name).suffix()), &subtype);
    int mutants = 0;
    ForEachMutant(original, [&](const std::string& what, const std::vector<std::uint8_t>& bytes) {
        EXPECT_LT(Exercise(bytes, type, subtype), std::chrono::seconds(1)) << what;
        ++mutants;
    });
    EXPECT_GT(mutants, 200);  // files with few chunk headers get fewer size mutants
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedCorpus, ::testing::ValuesIn(kCorpusFiles), [](const auto& info) {
    std::string s = info.param;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
});

// Inputs a fuzzer once failed on, kept beside the fuzzers: each through its parser's own media type
// and through the chain.
TEST(DamagedCorpus, KeptFuzzerInputs)
{
    QDirIterator it(testsupport::SourcePath("fuzz/corpus"), QDir::Files, QDirIterator::Subdirectories);
    const QString prefix = QStringLiteral("fuzz_mediainfo_");
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QFileInfo(path).dir().dirName();
        if (!target.startsWith(prefix)) continue;
        const ParserRow* row = FindParser(target.mid(prefix.size()).toStdString());
        ASSERT_TRUE(row) << target.toStdString();
        const std::vector<std::uint8_t> bytes = ReadAll(path);
        const int own = row->passOneCodes.size() ? *row->passOneCodes.begin() : 0;
        for (const int type : {own, 0}) EXPECT_LT(Exercise(bytes, type, 0), std::chrono::seconds(1)) << path.toStdString();
    }
}
