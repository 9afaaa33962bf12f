// Our SAMI playback library: opens a SAMI caption file, keeps the caption clock (run, pause, stop,
// seek, start and end times) and draws the caption of the current time into the window it is given.
// At the end time the clock stops and the window is told, as a player tells its window.
#include "engine/media_libraries/sami_captions.h"
#include "engine/player/player_messages.h"

#include "platform/win/dib_image.h"
#include "platform/win/global_memory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstring>

#define SAMI_ENTRY extern "C" __attribute__((visibility("default"))) int

namespace {

using Value = std::intptr_t;
constexpr int kOk = 0;
constexpr int kFail = int(0x80004005u);
constexpr int kBadHandle = int(0x80070006u);
constexpr int kNotImplemented = int(0x80004001u);

enum State { Stopped = 0, Paused = 1, Running = 2 };

struct SamiMedia {
    std::vector<sami::Caption> captions;
    QPointer<QWidget> window;
    State state = Stopped;
    unsigned startMs = 0;
    unsigned endMs = 0;      // 0: the last caption's start
    unsigned baseMs = 0;     // the position when the clock last started or was set
    QElapsedTimer clock;     // valid while running
    int volume = 0;
    QTimer repaint;

    unsigned duration() const { return captions.empty() ? 0 : captions.back().startMs; }
    unsigned end() const { return endMs ? endMs : duration(); }
    unsigned position() const
    {
        const unsigned at = baseMs + (state == Running ? unsigned(clock.elapsed()) : 0);
        return std::min(at, end());
    }
    void setPosition(unsigned ms)
    {
        baseMs = std::clamp(ms, startMs, std::max(startMs, end()));
        if (state == Running) clock.restart();
    }
    void stop()
    {
        state = Stopped;
        baseMs = startMs;
        repaint.stop();
        if (window) window->update();
    }
    // While running: the picture follows the clock, and the end time ends the run.
    void tick()
    {
        if (state == Running && position() >= end()) {
            stop();
            player::PostPlayerMessage(window.data(), player::kNotifyMessage, player::kPlaybackFinished, 0);
        } else if (window) {
            window->update();
        }
    }
};

SamiMedia* Media(Value handle) { return reinterpret_cast<SamiMedia*>(handle); }

QString PathOf(Value path)
{
    const auto* text = reinterpret_cast<const char16_t*>(path);
    return text ? QString::fromUtf16(text) : QString();
}

std::optional<std::vector<sami::Caption>> Load(Value path)
{
    QFile file(PathOf(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > sami::kMaxFileBytes) return std::nullopt;
    return sami::ParseCaptions(file.read(sami::kMaxFileBytes + 1));
}

// The caption of the media's current time, centred near the bottom of `area`.
void DrawCaption(const SamiMedia& media, QPainter& painter, const QRect& area)
{
    const QString text = sami::CaptionAt(media.captions, media.position());
    if (text.isEmpty()) return;
    QFont font = painter.font();
    font.setPixelSize(std::max(12, area.height() / 12));
    painter.setFont(font);
    const QRect box = area.adjusted(area.width() / 20, 0, -area.width() / 20, -area.height() / 20);
    const int flags = Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap;
    painter.setPen(Qt::black);
    painter.drawText(box.translated(2, 2), flags, text);
    painter.setPen(Qt::white);
    painter.drawText(box, flags, text);
}

}  // namespace

SAMI_ENTRY SMIDllGetCoreVersion(Value major, Value minor, Value)
{
    if (!major) return kBadHandle;
    *reinterpret_cast<std::uint32_t*>(major) = 1;
    if (minor) *reinterpret_cast<std::uint32_t*>(minor) = 0;
    return kOk;
}

SAMI_ENTRY SMIDllIsSamiFile(Value path, Value) { return Load(path) ? kOk : kFail; }

SAMI_ENTRY SMIDllOpenMediaObject(Value path, Value out)
{
    if (!out) return kBadHandle;
    *reinterpret_cast<Value*>(out) = 0;
    auto captions = Load(path);
    if (!captions) return kFail;
    auto* media = new SamiMedia;
    media->captions = std::move(*captions);
    media->repaint.setInterval(100);
    QObject::connect(&media->repaint, &QTimer::timeout, [media] { media->tick(); });
    *reinterpret_cast<Value*>(out) = reinterpret_cast<Value>(media);
    return kOk;
}

SAMI_ENTRY SMIDllCloseMediaObject(Value handle)
{
    if (!handle) return kBadHandle;
    delete Media(handle);
    return kOk;
}

SAMI_ENTRY SMIDllGetProperties(Value, Value, Value, Value) { return kNotImplemented; }

SAMI_ENTRY SMIDllGetStreamState(Value handle, int* state)
{
    if (!handle || !state) return kBadHandle;
    *state = Media(handle)->state;
    return kOk;
}

SAMI_ENTRY SMIDllGetPosition(Value handle, std::uint32_t* ms)
{
    if (!handle || !ms) return kBadHandle;
    *ms = Media(handle)->position();
    return kOk;
}

SAMI_ENTRY SMIDllSetPosition(Value handle, std::uint32_t ms)
{
    if (!handle) return kBadHandle;
    Media(handle)->setPosition(ms);
    return kOk;
}

// The window the captions are drawn into; the notify window and the mode are kept by the player.
SAMI_ENTRY SMIDllSetWindow(Value handle, Value window, Value, int)
{
    if (!handle) return kBadHandle;
    Media(handle)->window = reinterpret_cast<QWidget*>(window);
    return window ? kOk : kFail;
}

SAMI_ENTRY SMIDllRun(Value handle, Value, Value, Value)
{
    if (!handle) return kBadHandle;
    SamiMedia& media = *Media(handle);
    if (media.state != Running) {
        if (media.state == Stopped) media.setPosition(media.baseMs);  // a seek while stopped counts
        media.state = Running;
        media.clock.start();
        media.repaint.start();
    }
    return kOk;
}

SAMI_ENTRY SMIDllPause(Value handle)
{
    if (!handle) return kBadHandle;
    SamiMedia& media = *Media(handle);
    media.baseMs = media.position();
    media.state = Paused;
    media.repaint.stop();
    return kOk;
}

SAMI_ENTRY SMIDllStop(Value handle)
{
    if (!handle) return kBadHandle;
    Media(handle)->stop();
    return kOk;
}

SAMI_ENTRY SMIDllGetDuration(Value handle, std::uint32_t* ms)
{
    if (!handle || !ms) return kBadHandle;
    *ms = Media(handle)->duration();
    return kOk;
}

// `painter` is the QPainter of the window's paint event.
SAMI_ENTRY SMIDllPaint(Value handle, Value painter)
{
    if (!handle || !painter) return kBadHandle;
    auto* target = reinterpret_cast<QPainter*>(painter);
    const QRect area = target->device() ? QRect(0, 0, target->device()->width(), target->device()->height()) : QRect();
    DrawCaption(*Media(handle), *target, area);
    return kOk;
}

SAMI_ENTRY SMIDllSetVolume(Value handle, int volume)
{
    if (!handle) return kBadHandle;
    Media(handle)->volume = volume;  // captions carry no sound
    return kOk;
}

SAMI_ENTRY SMIDllSetStartTime(Value handle, std::uint32_t ms)
{
    if (!handle) return kBadHandle;
    Media(handle)->startMs = ms;
    return kOk;
}

SAMI_ENTRY SMIDllSetEndTime(Value handle, std::uint32_t ms)
{
    if (!handle) return kBadHandle;
    SamiMedia& media = *Media(handle);
    if (ms && ms < media.startMs) return kFail;
    media.endMs = ms;
    return kOk;
}

// The window's picture with the caption at `ms`, as a 24-bit packed DIB.
SAMI_ENTRY SMIDllGetFrameData(Value handle, win::HGLOBAL* dib, std::uint32_t ms)
{
    if (!handle || !dib) return kBadHandle;
    *dib = nullptr;
    SamiMedia& media = *Media(handle);
    const QSize size = media.window ? media.window->size() : QSize(320, 240);
    QImage image(size.isEmpty() ? QSize(320, 240) : size, QImage::Format_RGB32);
    image.fill(Qt::black);
    const unsigned saved = media.baseMs;
    const State state = media.state;
    media.state = Paused;
    media.baseMs = ms;
    {
        QPainter painter(&image);
        DrawCaption(media, painter, image.rect());
    }
    media.baseMs = saved;
    media.state = state;
    const QByteArray bytes = win::ImageToPackedDib(image);
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, std::size_t(bytes.size()));
    void* data = block ? win::GlobalLock(block) : nullptr;
    if (!data) return kFail;
    std::memcpy(data, bytes.constData(), std::size_t(bytes.size()));
    win::GlobalUnlock(block);
    *dib = block;
    return kOk;
}
