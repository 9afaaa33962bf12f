// Our RealMedia playback library. RealMedia files are played by the RealMedia player's filter graph
// (the RM splitter and decoders over FFmpeg); this library answers the core version the engine
// asks before it makes that player, and tells RealMedia files by their ".RMF" header. The media
// object entries are not used by the engine and answer E_NOTIMPL.
#include <QFile>

#include <cstdint>

#define RMA_ENTRY extern "C" __attribute__((visibility("default"))) int

namespace {
using Value = std::intptr_t;
constexpr int kOk = 0;
constexpr int kFalse = 1;
constexpr int kBadHandle = int(0x80070006u);
constexpr int kNotImplemented = int(0x80004001u);
}  // namespace

RMA_ENTRY RmaDllGetCoreVersion(Value major, Value minor, Value)
{
    if (!major) return kBadHandle;
    *reinterpret_cast<std::uint32_t*>(major) = 6;
    if (minor) *reinterpret_cast<std::uint32_t*>(minor) = 0;
    return kOk;
}

RMA_ENTRY RmaDllIsRmaFile(Value path, Value)
{
    const auto* text = reinterpret_cast<const char16_t*>(path);
    if (!text) return kBadHandle;
    QFile file(QString::fromUtf16(text));
    if (!file.open(QIODevice::ReadOnly)) return kFalse;
    return file.read(4) == QByteArrayLiteral(".RMF") ? kOk : kFalse;
}

#define RMA_UNUSED_ENTRY(name) \
    RMA_ENTRY RmaDll##name(Value, Value, Value, Value) { return kNotImplemented; }
RMA_UNUSED_ENTRY(OpenMediaObject)
RMA_UNUSED_ENTRY(CloseMediaObject)
RMA_UNUSED_ENTRY(GetProperties)
RMA_UNUSED_ENTRY(GetStreamState)
RMA_UNUSED_ENTRY(GetPosition)
RMA_UNUSED_ENTRY(SetPosition)
RMA_UNUSED_ENTRY(SetWindow)
RMA_UNUSED_ENTRY(Run)
RMA_UNUSED_ENTRY(Pause)
RMA_UNUSED_ENTRY(Stop)
RMA_UNUSED_ENTRY(GetDuration)
RMA_UNUSED_ENTRY(Paint)
RMA_UNUSED_ENTRY(SetVolume)
RMA_UNUSED_ENTRY(SetStartTime)
RMA_UNUSED_ENTRY(SetEndTime)
RMA_UNUSED_ENTRY(GetFrameData)
RMA_UNUSED_ENTRY(HandleEvent)
