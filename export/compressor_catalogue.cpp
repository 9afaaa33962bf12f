/*
 * Answers which compressors can be named for a target type and whether chosen settings work,
 * mostly by planning a small output in memory and looking at the result. AVI lists are built
 * lazily from the encoder table by such trials and then kept behind one mutex. QuickTime lists are
 * read straight from the table at each call, without trials or a lock. The validity checks run
 * their own trial for every question that gets that far, and the trials share one counter.
 */
#include "export/compressor_catalogue.h"

#include "export/compressor_classes.h"

#include "export/graph_writers.h"
#include "pixelmap/rastrum.h"
#include "platform/mediasink/encoder_table.h"
#include "platform/win/utf16.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace encodrix {
namespace {

using mediasink::EncoderEntry;
using mediasink::MediaKind;

constexpr int kListLimit = 64;
// This includes the terminator, so a copied name has at most 127 units.
constexpr std::size_t kNameUnits = 128;
// Atomic because the validity checks count their trials without holding the list mutex.
std::atomic<int> g_trials{0};

// Names never offered, ignoring case; audio names starting with these two are left out too
// (this prefix test respects case).
constexpr const char* kHiddenVideo[] = {"Intel IYUV Codec", "Logitech Video (UYVY)", "Logitech Video (YUY2)",
                                        "Logitech Video (YVU9)"};
constexpr const char* kHiddenAudio[] = {"Windows Media Audio V1", "Windows Media Audio V2", "DSP Group TrueSpeech(TM)",
                                        "IAC2", "ACELP.net", "MPEG Layer-3", "WMAudio Encoder DMO", "Microsoft G.723.1",
                                        "WM Speech Encoder DMO", "GSM 6.10", "SHARP G.726", "Vorbis Encoder"};
constexpr const char* kHiddenAudioPrefixes[] = {"Lernout & Hauspie", "Voxware"};

template <std::size_t N>
bool listed(const QString& name, const char* const (&names)[N])
{
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool hidden(MediaKind kind, const QString& name)
{
    if (kind == MediaKind::Video) return listed(name, kHiddenVideo);
    if (listed(name, kHiddenAudio)) return true;
    // Only the first four characters are compared, so any audio name beginning with "Lern" or
    // "Voxw" is hidden.
    for (const char* prefix : kHiddenAudioPrefixes)
        if (name.left(4) == QString::fromLatin1(prefix).left(4)) return true;
    return false;
}

// The fields not set here stay zero, among them compressorIndex; each trial then fills in just the
// part it tests.
tagSAVE_SETTING_EX trialSetting()
{
    tagSAVE_SETTING_EX s{};
    s.cbSize = kSaveSettingSize;
    s.body.targetType = 256;
    s.body.width = 320;
    s.body.height = 240;
    return s;
}

// A 320 x 240 picture at 15 frames per second, quality 75, through this compressor.
bool videoPasses(const EncoderEntry& entry)
{
    tagSAVE_SETTING_EX s = trialSetting();
    s.body.frameRate = 15;
    s.body.videoDurationMs = 1000;
    s.body.quality = 75;
    win::CopyToField(s.body.videoCompressor, kNameUnits, QString::fromLatin1(entry.name));
    ++g_trials;
    return !win::Failed(TryPlanInMemory(AviPlan(s)));
}

// The AVI writer's trial: 25 frames per second, 1000 ms of picture and of 44,100 Hz stereo sound.
bool audioPasses(const EncoderEntry& entry)
{
    tagSAVE_SETTING_EX s = trialSetting();
    s.body.frameRate = 25;
    s.body.videoDurationMs = 1000;
    s.body.audioDurationMs = 1000;
    auto& f = s.body.audioFormat;
    // The values must agree with each other: 2 channels of 16 bits make a 4-byte block, and 44100
    // * 4 gives 176400 bytes per second.
    f = {win::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    win::CopyToField(s.body.audioCompressor, kNameUnits, QString::fromLatin1(entry.name));
    ++g_trials;
    return !win::Failed(TryPlanInMemory(AviPlan(s)));
}

// `get` does no locking itself. Callers hold `lock` across the call and for as long as they use
// the returned reference, since a first call may still be filling the list.
struct AviLists {
    std::mutex lock;
    std::vector<std::u16string> video, audio;

    const std::vector<std::u16string>& get(MediaKind kind)
    {
        RegisterCompressorClasses();  // what the lists offer can be found by name
        std::vector<std::u16string>& list = kind == MediaKind::Video ? video : audio;
        // Emptiness doubles as the "not built" mark, so a list in which nothing passed is tried
        // again at the next question.
        if (!list.empty()) return list;
        // Runs parallel to `list`, so a position found by tag is also the position of the name.
        std::vector<std::string> tags;
        for (int i = 0; i < mediasink::EncoderEntryCount() && int(list.size()) < kListLimit; ++i) {
            const EncoderEntry& entry = mediasink::EncoderEntryAt(i);
            if (entry.kind != kind || !(entry.lists & mediasink::ListAvi)) continue;
            if (hidden(kind, QString::fromLatin1(entry.name))) continue;
            // The trial comes last because it is the costly test; entries of the wrong kind,
            // outside the AVI lists or hidden never reach it.
            if (!(kind == MediaKind::Video ? videoPasses(entry) : audioPasses(entry))) continue;
            // Bytes are widened one by one into UTF-16 units, which suits ASCII names.
            const std::string name = entry.name;
            list.emplace_back(name.begin(), name.end());
            tags.emplace_back(entry.tag);
        }
        if (kind == MediaKind::Video) {
            // Microsoft MPEG-4 first when it passed, else Microsoft Video 1.
            for (const char* first : {"MPG4", "MSVC"}) {
                const auto at = std::find(tags.begin(), tags.end(), first);
                if (at == tags.end()) continue;
                // This is a swap, not a shift: A, B, MPG4 becomes MPG4, B, A. `tags` is left in
                // the old order, which is harmless because the loop ends here.
                std::swap(list.front(), list[std::size_t(at - tags.begin())]);
                break;
            }
        }
        return list;
    }
};

AviLists& aviLists()
{
    static AviLists lists;
    return lists;
}

// `index` counts only the entries of this kind in the QuickTime lists, not table positions. Past
// the last one the answer is null, which quickTimeCount relies on to stop.
const EncoderEntry* quickTimeEntry(MediaKind kind, int index)
{
    for (int i = 0, seen = 0; i < mediasink::EncoderEntryCount(); ++i) {
        const EncoderEntry& entry = mediasink::EncoderEntryAt(i);
        if (entry.kind != kind || !(entry.lists & mediasink::ListQuickTime)) continue;
        if (seen++ == index) return &entry;
    }
    return nullptr;
}

int quickTimeCount(MediaKind kind)
{
    int count = 0;
    while (quickTimeEntry(kind, count)) ++count;
    return count;
}

int copyName(const std::u16string& name, char16_t* out)
{
    if (!out) return 0;
    // A longer name is cut, not refused: of 200 units, 127 are copied and the terminator goes to
    // out[127].
    const std::size_t n = std::min(name.size(), kNameUnits - 1);
    std::copy_n(name.begin(), n, out);
    out[n] = 0;
    return 1;
}

int aviCount(MediaKind kind)
{
    AviLists& lists = aviLists();
    // The first question for a kind runs its trials under this lock, so other threads asking for
    // an AVI list wait until it is built.
    std::lock_guard guard(lists.lock);
    return int(lists.get(kind).size());
}

int nameAt(MediaKind kind, std::uint16_t type, int index, char16_t* out, bool quickTime, bool avi)
{
    if (index < 0) return 0;
    // `avi` is tested before `quickTime`; with neither set, no name is given for any index.
    if (avi) {
        AviLists& lists = aviLists();
        std::lock_guard guard(lists.lock);
        const auto& list = lists.get(kind);
        return index < int(list.size()) ? copyName(list[std::size_t(index)], out) : 0;
    }
    if (quickTime) {
        const EncoderEntry* entry = quickTimeEntry(kind, index);
        if (!entry) return 0;
        const std::string name = entry->name;
        return copyName(std::u16string(name.begin(), name.end()), out);
    }
    (void)type;
    return 0;  // Windows Media profiles: no profile library on this system
}

}  // namespace

int VideoCompressorCount(std::uint16_t type)
{
    if (type == 256) return aviCount(MediaKind::Video);
    if (type == 259) return quickTimeCount(MediaKind::Video);
    return 0;  // 258: no Windows Media profile library
}

int VideoCompressorName(std::uint16_t type, int index, char16_t* out)
{
    return nameAt(MediaKind::Video, type, index, out, type == 259, type == 256);
}

int AudioCompressorCount(std::uint16_t type)
{
    if (type == 256) return aviCount(MediaKind::Audio);
    // Type 0 reports no compressors, yet the call still builds the AVI audio list, with its
    // trials, if that is empty.
    if (type == 0) {
        aviCount(MediaKind::Audio);
        return 0;
    }
    if (type == 3 || type == 259) return quickTimeCount(MediaKind::Audio);
    return 0;  // 2 and 258: no Windows Media profile library
}

int AudioCompressorName(std::uint16_t type, int index, char16_t* out)
{
    return nameAt(MediaKind::Audio, type, index, out, type == 3 || type == 259, type == 256);
}

int IsAviSaveSettingValid(const tagSAVE_SETTING_EX& setting)
{
    tagSAVE_SETTING_EX trial = CopySaveSetting(setting);
    // The trial works on a copy with both durations set to one second, so the caller's lengths do
    // not affect the answer.
    trial.body.videoDurationMs = 1000;
    trial.body.audioDurationMs = 1000;
    if (trial.body.targetType != 256) return -3;
    ++g_trials;
    const win::HRESULT result = TryPlanInMemory(AviPlan(trial));
    // Codes -1 and -2 pass through unchanged, and any other failure becomes -3.
    if (win::Failed(result)) return result == -1 || result == -2 ? int(result) : -3;
    // A plan that succeeds can still be refused: with compressorIndex 1, a rate of 22050 gives -1
    // while 44100 gives 0.
    return trial.body.compressorIndex == 1 && trial.body.audioFormat.nSamplesPerSec < 32000 ? -1 : 0;
}

int VideoCompressorQualityExists(const tagSAVE_SETTING_EX& setting)
{
    const tagSAVE_SETTING& s = setting.body;
    const QString name = win::FromUtf16Field(s.videoCompressor, kNameUnits);
    switch (s.targetType) {
    case 256: {
        // The compressor name counts only at index 0; other AVI choices report no quality.
        if (s.compressorIndex != 0) return 0;
        const EncoderEntry* entry = mediasink::FindEncoderEntry(MediaKind::Video, win::ToU16String(name));
        if (!entry || !(entry->lists & mediasink::ListAvi)) return 0;
        const std::string encoder = mediasink::AvailableEncoder(*entry);
        // The table entry alone is not enough: an encoder for it must be available here and must
        // accept a quality.
        return !encoder.empty() && mediasink::EncoderTakesQuality(encoder) ? 1 : 0;
    }
    case 257: return s.compressorIndex <= 1 ? 1 : 0;
    case 259: {
        constexpr const char* kNoQuality[] = {"Raw Codec", "BMP Codec", "Targa Codec", "PNG Codec", "TIFF Codec"};
        // This works by exclusion, so a name not found in the table also answers 1.
        return listed(name, kNoQuality) ? 0 : 1;
    }
    default: return 0;
    }
}

int IsMovAudioFormatValid(const char16_t* name, const win::WAVEFORMATEX* source)
{
    if (!IsQuickTimeInit() || !name || !source) return 0;
    const EncoderEntry* entry = nullptr;
    // Stops at the first match. With fewer than twelve entries the later lookups return null and
    // are skipped.
    for (int i = 0; i < 12 && !entry; ++i) {
        const EncoderEntry* candidate = quickTimeEntry(MediaKind::Audio, i);
        if (candidate && QString::fromUtf16(name).compare(QLatin1String(candidate->name), Qt::CaseInsensitive) == 0)
            entry = candidate;
    }
    if (!entry) return 0;
    const std::string encoder = mediasink::AvailableEncoder(*entry);
    if (encoder.empty()) return 0;
    // The plan holds sound only, with rate, channels and sample size taken from the source, so it
    // tests this exact combination and not the format in general.
    SinkPlan plan;
    plan.container = "mov";
    plan.audio = mediasink::AudioFormat{encoder, entry->tag, int(source->nSamplesPerSec), source->nChannels,
                                        source->wBitsPerSample, 0};
    ++g_trials;
    return win::Failed(TryPlanInMemory(plan)) ? 0 : 1;
}

// Failed trials are included, since the counter is raised before each attempt.
int CatalogueTrialCount() { return g_trials.load(); }

}  // namespace encodrix
