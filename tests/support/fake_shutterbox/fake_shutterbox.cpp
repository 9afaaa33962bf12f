/*
 * Commands enter through ShutterboxInterface, which copies what their parameters point at into a
 * Call and logs it before anything is decided. A nonzero scripted result then ends the command;
 * otherwise answer() reads or changes the state in the script, handing preview and recording
 * commands to graphCommand(). The classifier functions look device names up in the same script,
 * and GetGPSInfo fills in a fixed position. Because the exports share one Script, a test sets it
 * up before the call and reads the log and state from it afterwards.
 */
#include "tests/support/fake_shutterbox/fake_shutterbox.h"

#include "library/import/exif_information.h"
#include "platform/geofix/api/geofix_api.h"
#include "platform/shutterbox/api/grabworks_api.h"
#include "platform/win/export.h"

#include <cstdlib>
#include <cstring>
#include <utility>

using namespace shutterbox;

namespace {

fake::Script& script()
{
    // Built on first use and kept in place, so the pointer FakeShutterboxScript() hands out stays
    // valid as long as the library is loaded.
    static fake::Script instance;
    return instance;
}

std::u16string text(const char16_t* s, std::size_t limit = kDeviceNameChars)
{
    // A null pointer gives an empty string. The limit keeps a fixed-size name field that lacks a
    // terminator from being read past its end.
    std::u16string out;
    for (std::size_t i = 0; s && i < limit && s[i]; ++i) out += s[i];
    return out;
}

unsigned traits(const char16_t* name)
{
    // An unlisted name has no traits, so the device counts as none of the special kinds but does
    // take audio.
    const auto found = script().traits.find(text(name));
    return found == script().traits.end() ? 0u : found->second;
}

// How the engine reads each parameter: i a 32-bit input, f a float input, p a pointer-sized input,
// s a path, r a video record, a an audio record or 0, v a plain value, o a 32-bit output slot (F a
// float slot, L a 64-bit slot that gets the scripted value shifted up by 33 bits), - nothing.
const char* shapeOf(std::uint32_t command)
{
    // The letters stand for p1, p2 and p3 in that order: "ioo" reads an integer through p1 and
    // treats p2 and p3 as output slots. A wrong letter makes decode() dereference a plain number
    // or log an address as a value.
    static const std::map<std::uint32_t, const char*> shapes = {
        {0x0, "ii-"},    {0x3, "iv-"},    {0x4, "iv-"},    {0x7D5, "v--"},  {0x7D6, "vii"},  {0x7D7, "i--"},
        {0x7D9, "i--"},  {0x7DD, "ra-"},  {0x7DE, "ii-"},  {0x7DF, "ii-"},  {0x7E4, "iii"},  {0x7E5, "ioo"},
        {0x7E6, "i--"},  {0x7E9, "i--"},  {0x7EC, "s--"},  {0x7ED, "ii-"},  {0x7EF, "i--"},  {0x7F0, "i--"},
        {0x80C, "vvv"},  {0x80E, "i--"},  {0x817, "i--"},  {0x819, "i--"},  {0x825, "i--"},  {0xBC7, "i--"},
        {0xBCD, "oi-"},  {0xBD1, "f--"},  {0xBD3, "ii-"},  {0xBD8, "iii"},  {0xBDD, "iii"},  {0xBDE, "ivv"},
        {0xBEE, "p--"},  {0xBEF, "i--"},  {0xBF6, "ii-"},  {0xBF8, "iv-"},  {0xFB2, "v--"},  {0xFBB, "i--"},  {0xFCD, "ip-"},
        {0xFCE, "is-"},  {0xFD3, "i--"},  {0xFD4, "ii-"},  {0xFD7, "ii-"},  {0x7FE, "o--"},  {0xBC8, "o--"},
        {0x7E7, "o--"},  {0x816, "F--"},  {0x7EE, "L--"},  {0x7FC, "o--"},
    };
    const auto found = shapes.find(command);
    // An unlisted command is logged as three plain numbers, because nothing is known about whether
    // its parameters are addresses.
    return found == shapes.end() ? "vvv" : found->second;
}

fake::Call decode(std::uintptr_t handle, std::uint32_t command, const std::uintptr_t (&p)[3])
{
    // Contents are copied now, while the caller's buffers still exist; the addresses kept in raw
    // may be stale by the time a test looks at the log.
    fake::Call call;
    call.handle = handle;
    call.command = command;
    const char* shape = shapeOf(command);
    for (int i = 0; i < 3; ++i) {
        call.raw[i] = p[i];
        const auto address = reinterpret_cast<const void*>(p[i]);
        switch (shape[i]) {
        // A null integer input is logged as 0, whereas the f, p and r shapes need a valid address.
        case 'i': call.value[i] = p[i] ? *static_cast<const std::int32_t*>(address) : 0; break;
        case 'f': call.real = *static_cast<const float*>(address); break;
        case 'p': call.value[i] = static_cast<std::int64_t>(*static_cast<const std::uintptr_t*>(address)); break;
        case 's': call.text = text(static_cast<const char16_t*>(address), 4096); break;
        case 'r': call.text = text(static_cast<const VideoDeviceInfo*>(address)->displayName); break;
        case 'a': if (p[i]) call.audioName = text(static_cast<const AudioDeviceInfo*>(address)->displayName); break;
        case 'v': call.value[i] = static_cast<std::int64_t>(p[i]); break;
        default: break;
        }
    }
    // The next three commands point at data that one shape letter cannot describe, so they are
    // copied in addition to the loop above.
    if (command == cmd::kSetPanRect) call.pan = *reinterpret_cast<const PanRect*>(p[0]);
    if (command == cmd::kSetTextOverlay) {
        // The parameter is the address of a pointer to the bitmap, hence the double indirection. A
        // null bitmap leaves overlayHeader empty; any other must have at least 40 readable bytes.
        const auto bitmap = *reinterpret_cast<const std::uint8_t* const*>(p[1]);
        if (bitmap) call.overlayHeader.assign(bitmap, bitmap + 40);
    }
    if (command == cmd::kSetVideoWindowRect) {
        const auto* origin = reinterpret_cast<const std::int32_t*>(p[0]);
        call.pan.left = origin[0];
        call.pan.top = origin[1];
    }
    return call;
}

template <typename T>
void put(std::uintptr_t address, T value)
{
    // A null slot is skipped. The type of the value decides how many bytes are written, so it must
    // match the slot the caller passed.
    if (address) *reinterpret_cast<T*>(address) = value;
}

std::int32_t output(std::uint32_t command, std::int32_t otherwise)
{
    // A scripted value wins over the engine's own answer. With one video device and a scripted
    // count of 3, the caller is told 3, yet asking for record 1 or 2 is refused.
    const auto found = script().outputs.find(command);
    return found == script().outputs.end() ? otherwise : found->second;
}

// Output slots of commands without an answer of the engine's own get the scripted value.
void writeScriptedOutputs(std::uint32_t command, const std::uintptr_t (&p)[3])
{
    const auto scripted = script().outputs.find(command);
    if (scripted == script().outputs.end()) return;
    const char* shape = shapeOf(command);
    for (int i = 0; i < 3; ++i) {
        if (shape[i] == 'o') put(p[i], scripted->second);
        if (shape[i] == 'F') put(p[i], static_cast<float>(scripted->second));
        // A scripted 1 becomes 8589934592, whose low 32 bits are 0, so a caller that keeps only 32
        // bits of the slot is noticed.
        if (shape[i] == 'L') put(p[i], static_cast<std::int64_t>(scripted->second) << 33);
    }
}

// Preview and recording, as the real engine runs them.
std::int32_t graphCommand(fake::Graph& graph, std::uint32_t command, const std::uintptr_t (&p)[3])
{
    constexpr std::int32_t kRefused = 1;
    const auto in = [&](int i) { return *reinterpret_cast<const std::int32_t*>(p[i]); };
    switch (command) {
    case cmd::kStartPreviewGraph:
        graph.running = true;
        graph.writing = false;
        return 0;
    case cmd::kStartRecordGraph:
        graph.running = true;
        // The container is tested first, so with other containers the named file stays pending for
        // kSetRecording. Otherwise the exchange uses the name up: a second start without a new
        // kSetRecordFile runs the graph but writes nothing.
        graph.writing = (graph.container == kRecordPerRecordingGraph || graph.container == kRecordContinuous) &&
                        !std::exchange(graph.recordFile, {}).empty();
        return 0;
    case cmd::kStopPreviewGraph:
    case cmd::kStopRecordGraph:
        // The container and a pending file name survive a stop and apply to the next start.
        graph.running = graph.writing = false;
        return 0;
    case cmd::kSetRecordFile: graph.recordFile = text(reinterpret_cast<const char16_t*>(p[0]), 4096); return 0;
    case cmd::kSetRecordContainer: graph.container = in(0); return 0;
    case cmd::kSetRecording: {
        // Switching recording off leaves the graph running.
        if (!in(0)) {
            graph.writing = false;
            return 0;
        }
        if (graph.writing && !p[1]) return 0;  // goes on writing the same file
        // A path given here leaves a pending file name alone. Without one the pending name is
        // taken, and it is used up even when the command is then refused because the graph is not
        // running.
        const std::u16string path = p[1] ? text(reinterpret_cast<const char16_t*>(p[1]), 4096) : std::exchange(graph.recordFile, {});
        if (path.empty() || !graph.running) return kRefused;
        graph.writing = true;
        return 0;
    }
    case cmd::kRecordTimes:
        // Refused outside a recording, with both time slots left untouched.
        if (!graph.writing) return kRefused;
        put(p[0], script().recordStart);
        put(p[1], script().recordNow);
        return 0;
    default: return 0;
    }
}

// The engine's own answers; the result of the command.
std::int32_t answer(std::uintptr_t handle, std::uint32_t command, const std::uintptr_t (&p)[3])
{
    fake::Script& s = script();
    // Read on demand, because for other commands p[0] is a text, a callback or a plain number and
    // not the address of an index.
    const auto index = [&] { return *reinterpret_cast<const std::int32_t*>(p[0]); };
    switch (command) {
    case cmd::kVideoDeviceCount: put(p[0], output(command, static_cast<std::int32_t>(s.video.size()))); return 0;
    case cmd::kAudioDeviceCount: put(p[0], output(command, static_cast<std::int32_t>(s.audio.size()))); return 0;
    case cmd::kVideoDeviceRecord:
        // With one device only index 0 passes; a refused index leaves the caller's slot as it was.
        if (index() < 0 || index() >= static_cast<int>(s.video.size())) return 1;
        // The caller receives a pointer into the script's vector, not a copy, so it holds only
        // until the test changes that vector.
        put(p[1], &s.video[index()]);
        return 0;
    case cmd::kAudioDeviceRecord:
        if (index() < 0 || index() >= static_cast<int>(s.audio.size())) return 1;
        put(p[1], &s.audio[index()]);
        return 0;
    case cmd::kStartPreviewGraph:
    case cmd::kStartRecordGraph:
    case cmd::kStopPreviewGraph:
    case cmd::kStopRecordGraph:
    case cmd::kSetRecordFile:
    case cmd::kSetRecordContainer:
    case cmd::kSetRecording:
    // Each handle has its own graph, created stopped on first use. Releasing the object does not
    // erase it, but handles are not reused, so a new object starts with a fresh one.
    case cmd::kRecordTimes: return graphCommand(s.graphs[handle], command, p);
    case cmd::kGraphRunning: put(p[0], output(command, s.graphs[handle].running ? 1 : 0)); return 0;
    case cmd::kGetOptionFlags: put(p[0], output(command, static_cast<std::int32_t>(s.optionFlags))); return 0;
    case cmd::kSetOptionFlags: s.optionFlags = *reinterpret_cast<const std::uint32_t*>(p[0]); return 0;
    case cmd::kFormatCount: put(p[0], output(command, static_cast<std::int32_t>(s.formats.size()))); return 0;
    case cmd::kFormatSize:
        if (index() < 0 || index() >= static_cast<int>(s.formats.size())) return 1;
        // One address serves both numbers: for the default format 640 goes to p[1] and 480 four
        // bytes after it. The caller must therefore supply two adjacent 32-bit integers.
        put(p[1], s.formats[index()].first);
        put(p[1] + 4, s.formats[index()].second);
        return 0;
    case cmd::kVideoSize: put(p[0], s.videoSize.first); put(p[1], s.videoSize.second); return 0;
    case cmd::kGetFrameRate: put(p[0], s.frameRate); return 0;
    case cmd::kSetPanRect: s.pan = *reinterpret_cast<const PanRect*>(p[0]); return 0;
    case cmd::kGetPanRect: put(p[0], s.pan); return 0;
    case cmd::kAnalogSignal:
    case cmd::kDigitalSignal: put(p[0], output(command, 1)); return 0;
    // The parameter is the function itself, not the address of a variable holding it. It is only
    // stored here, for a test to call through the script.
    case cmd::kSetStillImageCallback: s.stillImageCallback = reinterpret_cast<StillImageCallback>(p[0]); return 0;
    case cmd::kTeletextFollowLink: put(p[1], s.linkPage); put(p[2], s.linkSubPage); return 0;
    case cmd::kGrabFrame: {
        if (s.frame.empty()) return 1;
        // The caller gets a malloc'd copy that it has to free(); the scripted frame stays intact
        // for the next grab.
        void* copy = std::malloc(s.frame.size());
        std::memcpy(copy, s.frame.data(), s.frame.size());
        put(p[0], copy);
        put(p[1], static_cast<std::uint32_t>(s.frame.size()));
        return 0;
    }
    case cmd::kHandleNotification:
        // The callback runs on the calling thread before the command returns, with the event and
        // its first parameter passed through and the rest 0.
        if (p[2]) reinterpret_cast<EngineEventCallback>(p[2])(static_cast<std::int32_t>(p[0]), p[1], 0, 0, 0);
        return 0;
    default:
        // Commands without behaviour of their own succeed, so a test scripts only the ones it
        // cares about.
        writeScriptedOutputs(command, p);
        return 0;
    }
}

}  // namespace

extern "C" {

QZ_EXPORT fake::Script* FakeShutterboxScript()
{
    return &script();
}

QZ_EXPORT std::uintptr_t InitCaptureObject(std::int32_t kind)
{
    // 0 is the failure value and no object is recorded; real handles count up from 0x100.
    if (script().failInit) return 0;
    const std::uintptr_t handle = script().nextHandle++;
    script().objects[handle] = kind;
    return handle;
}

QZ_EXPORT std::int32_t UnInitCaptureObject(std::int32_t kind, std::uintptr_t handle)
{
    // The release is logged before the handle is looked up, so a double release or a wrong kind
    // shows in the list, while erasing an unknown handle does nothing.
    script().released.emplace_back(kind, handle);
    script().objects.erase(handle);
    return 0;
}

QZ_EXPORT std::int32_t ShutterboxInterface(std::uintptr_t handle, std::uint32_t command, std::uintptr_t p1,
                                           std::uintptr_t p2, std::uintptr_t p3)
{
    const std::uintptr_t p[3] = {p1, p2, p3};
    // Logged before the scripted result is consulted, so refused commands appear in the log too.
    script().calls.push_back(decode(handle, command, p));
    const auto scripted = script().results.find(command);
    // A scripted 0 acts like no script at all: the command still runs through answer().
    if (scripted != script().results.end() && scripted->second != 0) {
        // A refused command changes nothing, but its output slots are still filled.
        writeScriptedOutputs(command, p);
        return scripted->second;
    }
    return answer(handle, command, p);
}

// This trait is a negative one, so the test is inverted and unlisted devices answer 1.
QZ_EXPORT std::int32_t GrabworksTakesAudio(const char16_t* name) { return !(traits(name) & fake::kNoAudio); }
QZ_EXPORT std::int32_t GrabworksIsDigitalTuner(const char16_t* name) { return (traits(name) & fake::kDigitalTuner) != 0; }
QZ_EXPORT std::int32_t GrabworksIsAnalogCapture(const char16_t* name) { return (traits(name) & fake::kAnalogCapture) != 0; }
QZ_EXPORT std::int32_t GrabworksIsAnalogTuner(const char16_t* name) { return (traits(name) & fake::kAnalogTuner) != 0; }
QZ_EXPORT std::int32_t GrabworksIsHybridTuner(const char16_t* name) { return (traits(name) & fake::kHybridTuner) != 0; }
QZ_EXPORT std::int32_t GrabworksIsDvCamcorder(const char16_t* name) { return (traits(name) & fake::kDvCamcorder) != 0; }
QZ_EXPORT std::int32_t GrabworksIsHdvCamcorder(const char16_t* name) { return (traits(name) & fake::kHdvCamcorder) != 0; }
QZ_EXPORT std::int32_t GrabworksUsesCrossbarAudio(const char16_t* name) { return (traits(name) & fake::kCrossbarAudio) != 0; }

QZ_EXPORT std::int32_t GrabworksMatchVideoNames(const char16_t* name, const char16_t* displayName, const char16_t*)
{
    // An exact comparison that ignores the third parameter; two null names match, as both read as
    // empty.
    return text(name) == text(displayName);
}

QZ_EXPORT std::int32_t GrabworksMatchAudioNames(const char16_t* name, const char16_t* displayName, const char16_t*)
{
    return text(name) == text(displayName);
}

QZ_EXPORT std::int32_t GrabworksMatchVideoRecord(const char16_t* name, const VideoDeviceInfo* record)
{
    return record && text(name) == text(record->displayName);
}

QZ_EXPORT std::uint32_t GrabworksSetFlag(std::uint32_t flags, std::uint32_t bit, std::int32_t on)
{
    // Returns the new flags and stores nothing: clearing bit 4 in 5 gives 1.
    return on ? flags | bit : flags & ~bit;
}

QZ_EXPORT std::int32_t GetGPSInfo(_EXIF_INFORMATION* exif)
{
    // Failed calls count too.
    ++script().gpsCalls;
    // A negative result, the default, leaves the structure untouched.
    if (script().gpsResult < 0 || !exif) return script().gpsResult;
    exif->GPSLatitudeRef[0] = u'N';
    // Degrees, minutes and seconds as fractions: 52° 30' 15" N is about 52.5042, and 13° 24' 0" E
    // is 13.4.
    exif->GPSLatitude[0] = {52, 1};
    exif->GPSLatitude[1] = {30, 1};
    exif->GPSLatitude[2] = {15, 1};
    exif->GPSLongitudeRef[0] = u'E';
    exif->GPSLongitude[0] = {13, 1};
    exif->GPSLongitude[1] = {24, 1};
    exif->GPSLongitude[2] = {0, 1};
    exif->GPSAltitude = {34, 1};
    return script().gpsResult;
}

}  // extern "C"
