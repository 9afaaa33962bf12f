// Conversion through the older interface: one source with a window, or a list of file segments
// joined into one output.
#include "engine/older_entry_points.h"

#include "engine/conversion_target.h"
#include "engine/lorvanta.h"
#include "engine/media_conversion.h"
#include "platform/win/utf16.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using win::HRESULT;

namespace {

using ObjectPtr = std::unique_ptr<CStreamSource, HRESULT (*)(CStreamSource*)>;

// Answers an empty pointer when the source cannot be opened. Creation can hand back an object
// together with a failing result, and that object is released here, so callers need to test only
// the pointer. The deleter is not run for null.
ObjectPtr openSource(const std::u16string& path)
{
    HRESULT result = win::E_FAIL;
    CStreamSource* object = MICreateMediaObject(path.c_str(), 0, 0, 8, &result);
    if (object && win::Failed(result)) {
        MIReleaseMediaObject(object);
        object = nullptr;
    }
    return ObjectPtr(object, MIReleaseMediaObject);
}

// One segment of the list, in ms, clipped to its source.
struct Segment {
    std::u16string path;
    std::int64_t start = 0;
    std::int64_t stop = 0;
    // Length of the source's sound, which can end before stop. ReadAudio reads nothing beyond it.
    int audioMs = 0;
    std::int64_t Length() const { return stop - start; }
};

// Reads the list: a segment that is malformed or whose source cannot be read keeps a length of 0.
std::vector<Segment> readSegments(const VLIB_SEGMENT* node, bool audioTarget)
{
    std::vector<Segment> segments;
    for (; node; node = node->next) {
        Segment segment;
        segment.path = win::FromUtf16Field(node->path, 260).toStdU16String();
        // Negative or reversed bounds skip the opening, so the segment stays at 0 to 0. A node
        // with both bounds 0 passes and takes the whole source.
        if (node->start >= 0 && node->stop >= 0 && node->start <= node->stop) {
            int videoMs = 0, audioMs = 0;
            const ObjectPtr object = openSource(segment.path);
            if (object && win::Succeeded(MIGetDurations(object.get(), &videoMs, &audioMs))) {
                // In a target with pictures the start must lie within the pictures, but the stop
                // may reach the end of the longer stream. With 8000 ms of video and 10000 ms of
                // audio, a start of 9000 ms is pulled back to 8000, and a stop of 0 becomes 10000.
                const std::int64_t limit = audioTarget ? audioMs : videoMs;
                const std::int64_t whole = audioTarget ? audioMs : std::max(videoMs, audioMs);
                // The list counts 10,000 units to the millisecond, so 25,000,000 becomes 2500 ms.
                segment.start = std::min<std::int64_t>(node->start / 10'000, limit);
                segment.stop = node->stop == 0 ? whole : std::min<std::int64_t>(node->stop / 10'000, whole);
                segment.stop = std::max(segment.stop, segment.start);
                segment.audioMs = audioMs;
            }
        }
        // Segments of length 0 are kept too. The readers step over them, and their paths still
        // take part in the check against the target's path.
        segments.push_back(std::move(segment));
    }
    return segments;
}

// The segments one after another on the output's time line. Pictures and sound keep a source each,
// opened when their walk reaches its segment.
class SegmentSource final : public conversion::ConversionSource {
public:
    // The format and the video duration are copied here, so the setting must have its durations
    // filled in before the source is built.
    SegmentSource(std::vector<Segment> segments, const tagSAVE_SETTING_EX& setting)
        : m_segments(std::move(segments)), m_format(setting.body.audioFormat),
          m_videoLength(setting.body.videoDurationMs)
    {
    }

    HRESULT ReadFrame(std::int64_t outputMs, MapDib* frame) override
    {
        // The walk only moves forward, so output times must not decrease from call to call. With
        // segments of 2000 and 3000 ms, output time 2500 leaves the first one, sets the base to
        // 2000 and lands 500 ms into the second. Segments of length 0 are passed at once.
        while (m_video.index < m_segments.size() && outputMs - m_video.base >= m_segments[m_video.index].Length())
            m_video.next(m_segments);
        if (m_video.index >= m_segments.size()) return win::E_FAIL;
        const Segment& segment = m_segments[m_video.index];
        if (!m_video.object) {
            m_video.object = openSource(segment.path);
            if (!m_video.object) return win::E_FAIL;
            // State and seek are set once, when the segment is opened. Later frames of the same
            // segment go straight to the read.
            MISetVideoState(m_video.object.get(), 1, win::DWORD(segment.start));
            MIVideoSeekTo(m_video.object.get(), int(segment.start));
        }
        const std::int64_t position =
            std::min<std::int64_t>(segment.start + outputMs - m_video.base, std::max<std::int64_t>(0, m_videoLength - 1));
        return MIGetVideoFrameData(m_video.object.get(), frame, win::DWORD(position));
    }

    // Fills the buffer piece by piece, splitting the request wherever a segment ends. With
    // segments of 1000 and 2000 ms, a request for 900 to 1200 becomes 100 ms from the first and
    // 200 ms from the second. Where a segment has no sound, the bytes stay as the caller handed
    // them over.
    HRESULT ReadAudio(std::int64_t fromMs, std::int64_t toMs, std::uint8_t* buffer, std::uint32_t bytes) override
    {
        // At least 1, because the byte counts below are divided by it.
        const std::uint32_t align = std::max<std::uint32_t>(1, m_format.nBlockAlign);
        std::int64_t filled = fromMs;
        while (filled < toMs && m_audio.index < m_segments.size()) {
            const Segment& segment = m_segments[m_audio.index];
            const std::int64_t offset = filled - m_audio.base;
            if (offset >= segment.Length()) {
                m_audio.next(m_segments);
                continue;
            }
            const std::int64_t piece = std::min(toMs - filled, segment.Length() - offset);
            // Offset and size are rounded down to whole blocks, so a piece never begins in the
            // middle of a sample. At 176400 bytes a second and blocks of 4, 15 ms is 2646 bytes
            // and becomes 2644. The offset is worked out from fromMs each time, so the rounding
            // does not add up over the pieces.
            const auto at = std::uint32_t(conversion::MulDiv(filled - fromMs, m_format.nAvgBytesPerSec, 1000)) / align * align;
            const auto size = std::uint32_t(conversion::MulDiv(piece, m_format.nAvgBytesPerSec, 1000)) / align * align;
            const std::int64_t start = segment.start + offset;
            // The first test also keeps the unsigned bytes - at below from wrapping round.
            if (at < bytes && start < segment.audioMs) {
                if (!m_audio.object) {
                    m_audio.object = openSource(segment.path);
                    if (m_audio.object) {
                        MISetAudioState(m_audio.object.get(), 1, win::DWORD(start));
                        MIAudioSeekTo(m_audio.object.get(), int(start));
                    }
                }
                // A source that cannot be opened for sound leaves its stretch unfilled and does
                // not fail the call, whereas ReadFrame fails in that case. The next piece tries to
                // open it again.
                if (m_audio.object) {
                    const int end = int(std::min<std::int64_t>(start + piece, segment.audioMs));
                    const HRESULT read = conversion::ReadAudioInto(m_audio.object.get(), int(start), end, m_format,
                                                                   buffer + at, std::min(size, bytes - at));
                    if (win::Failed(read)) return read;
                }
            }
            // Time advances even when nothing was read, which keeps the output's time line intact
            // and lets the loop end.
            filled += piece;
        }
        return 0;
    }

private:
    // Position of one stream in the list. Pictures and sound have one each, so that reading ahead
    // in one does not move the other's source.
    struct Walk {
        std::size_t index = 0;
        std::int64_t base = 0;  // output time where the current segment begins
        ObjectPtr object{nullptr, MIReleaseMediaObject};
        void next(const std::vector<Segment>& segments)
        {
            // The length is added before the index moves on, since it belongs to the segment being
            // left. Dropping the object makes the next read open the new segment's source.
            base += segments[index].Length();
            ++index;
            object.reset();
        }
    };

    std::vector<Segment> m_segments;
    win::WAVEFORMATEX m_format;
    std::int64_t m_videoLength;
    Walk m_video;
    Walk m_audio;
};

// Shared by the media and the audio export, which differ in nothing here: the kind of output
// follows from the format record. A missing source or format answers 0 before anything is read.
int convertOne(const VLIB_SOURCE* source, const VLIB_SAVE_FORMAT* format, ConvertProgressProc progress, void* user,
               void* extra)
{
    if (!source || !format) return 0;
    tagSAVE_SETTING_EX setting = vlib::SettingFromFormat(*format, extra);
    const std::u16string path = win::FromUtf16Field(source->path, 264).toStdU16String();
    return win::Succeeded(conversion::RunConversion(path.c_str(), source->startMs, source->stopMs, progress, user,
                                                    setting))
               ? 1
               : 0;
}

}  // namespace

extern "C" {

int VLibConvertMedia(const VLIB_SOURCE* source, const VLIB_SAVE_FORMAT* format, ConvertProgressProc progress,
                     void* user, void* extra, void*)
{
    return convertOne(source, format, progress, user, extra);
}

int VLibConvertAudio(const VLIB_SOURCE* source, const VLIB_SAVE_FORMAT* format, ConvertProgressProc progress,
                     void* user, void* extra, void*)
{
    return convertOne(source, format, progress, user, extra);
}

int VLibConvertMediaEX(VLIB_SEGMENT* segments, const VLIB_SAVE_FORMAT* format, ConvertProgressProc progress,
                       void* user, void* extra, void*)
{
    if (!format) return 0;
    tagSAVE_SETTING_EX setting = vlib::SettingFromFormat(*format, extra);
    tagSAVE_SETTING& body = setting.body;
    const bool audioTarget = body.targetType < 256;
    std::vector<Segment> list = readSegments(segments, audioTarget);
    const QString target = win::FromUtf16Field(body.path, 260);
    // This runs over every segment, the malformed ones included, and before the conversion starts.
    for (const Segment& segment : list)
        if (conversion::IsSameFile(QString::fromStdU16String(segment.path), target)) return 0;  // would destroy it
    std::int64_t total = 0;
    for (const Segment& segment : list) total += segment.Length();
    // The total is filled in only when the format gives neither duration. Segments of 2000 and
    // 3000 ms give 5000 for sound, and for pictures too unless the target is sound only.
    if (body.videoDurationMs == 0 && body.audioDurationMs == 0) {
        body.audioDurationMs = std::uint32_t(total);
        if (!audioTarget) body.videoDurationMs = std::uint32_t(total);
    }
    // The list is moved away here, so the path check and the total have to come first.
    SegmentSource source(std::move(list), setting);
    return win::Succeeded(conversion::PushFromSource(setting, source, progress, user)) ? 1 : 0;
}

}  // extern "C"
