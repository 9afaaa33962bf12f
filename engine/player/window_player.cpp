/*
 * Holds what the players share: it copies the play request, owns the child window for the picture
 * and works out where the picture lies in it. Qt events reach VideoWindow and go on to
 * HandleWindowEvent, which paints, calls the player's repaint, stop and graph-event methods, or
 * posts to the notify window. GetVideoRect is the common base of border painting and picture
 * placement and reads m_info, m_displayMode and m_videoShown, so these must be up to date before a
 * new layout. Default bodies at the end do nothing or report that an operation is not implemented.
 */
#include "engine/player/window_player.h"
#include "engine/player/play_flags.h"

#include "engine/engine_helpers.h"
#include "engine/player/player_messages.h"
#include "pixelmap/rastrum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <cstring>

namespace player {

namespace {

// Windows message numbers, which OnWindowMessage is given in place of Qt event types.
constexpr int kWmEraseBackground = 0x14;
constexpr int kWmTimer = 0x113;

bool IsMouseEvent(QEvent::Type type)
{
    // Wheel events are not in this set, so HandleWindowEvent does not send them to the parent
    // window.
    return type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

}  // namespace

// Returns the PCI vendor id of the boot display adapter as four upper-case hex digits, or an empty
// string if it cannot be read or is not in the list below.
QString PrimaryDisplayVendor()
{
    const QDir drm(QStringLiteral("/sys/class/drm"));
    for (const QString& card : drm.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString device = drm.filePath(card + QStringLiteral("/device/"));
        QFile bootVga(device + QStringLiteral("boot_vga"));
        // An entry without a readable boot_vga file, or with another value than 1 in it, is passed
        // over.
        if (!bootVga.open(QIODevice::ReadOnly) || bootVga.readAll().trimmed() != "1") continue;
        QFile vendor(device + QStringLiteral("vendor"));
        if (!vendor.open(QIODevice::ReadOnly)) continue;
        // The file holds text such as 0x10de with a line end; trimming, upper case and removing 0X
        // turn it into 10DE.
        const QString id = QString::fromLatin1(vendor.readAll().trimmed()).toUpper().remove(QStringLiteral("0X"));
        for (const char* known : {"1002", "10DE", "8086", "5333"}) {
            if (id == QLatin1String(known)) return id;
        }
    }
    return {};
}

QColor VideoWindowBackground()
{
    // Worked out on the first call and then kept, so the system files are read once. An unknown
    // adapter gets the second colour.
    static const QColor colour =
        PrimaryDisplayVendor() == QLatin1String("8086") ? QColor(0, 16, 16) : QColor(16, 0, 16);
    return colour;
}

// --- video window ---------------------------------------------------------------------------------

VideoWindow::VideoWindow(CWindowPlayer* player, QWidget* parent) : QWidget(parent), m_player(player)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VideoWindowBackground());
    setPalette(palette);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The window is the context object, so Qt drops the connection when the window is destroyed.
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] {
        if (m_player) m_player->OnDisplayChange();
    });
}

bool VideoWindow::event(QEvent* event)
{
    // An event the player does not finish, such as a timer, still gets the normal widget handling.
    if (m_player && m_player->HandleWindowEvent(event)) return true;
    return QWidget::event(event);
}

// --- construction ---------------------------------------------------------------------------------

CWindowPlayer::CWindowPlayer(const PLAY_REQUEST* request, HRESULT* result)
{
    // Zeroed first, because a caller's shorter structure fills only the front part of m_info.
    std::memset(static_cast<void*>(&m_info), 0, sizeof m_info);
    // Failure is set at the start, so each early return reports it; only the last line changes it
    // to S_OK.
    if (result) *result = win::E_FAIL;
    if (!request) return;
    const tagSTREAM_INFORMATION* info = request->streamInfo;
    // mediaType is read only if the caller's structure is long enough to hold it. Otherwise 0 is
    // used, which makes an existing local file necessary.
    const int mediaType = info && info->cbSize >= 8 ? info->mediaType : 0;
    if (!request->path || !FileExists(request->path)) {
        if (mediaType != 768 && mediaType != 769) return;  // only network streams need no local file
    }
    if (request->path) m_path = request->path;
    if (info) {
        // Copies no more than both sides hold. The stored cbSize records how much is valid, and
        // GetPlayInfo later hands out no more than that.
        const std::size_t bytes = std::min<std::size_t>(info->cbSize, sizeof m_info);
        std::memcpy(&m_info, info, bytes);
        m_info.cbSize = std::uint32_t(bytes);
    }
    if (request->extraData && request->extraSize) {
        const auto* data = static_cast<const std::uint8_t*>(request->extraData);
        // The data is copied, so the caller's buffer need not outlive the constructor.
        m_extra.assign(data, data + request->extraSize);
        m_hasExtra = true;
        m_extraValue = request->extraValue;
    }
    m_playFlags = request->playFlags;
    m_optionFlags = request->optionFlags;
    m_optionValue = request->optionValue;
    m_parentWindow = static_cast<QWidget*>(request->window);
    if (!CreateVideoWindow()) return;
    // Without a notify window the messages go to the video window and are handled by
    // HandleWindowEvent itself.
    m_notifyWindow = request->notifyWindow ? static_cast<QObject*>(request->notifyWindow) : m_videoWindow;
    // The longer stream decides: 60000 and 61500 give 61500. Negative durations count as 0.
    m_duration = std::uint32_t(std::max(std::max(m_info.videoDuration, m_info.audioDuration), 0));
    m_rangeEnd = m_duration;
    // Taken over last: from here on the destructor frees it, while after an earlier return the
    // player does not hold it.
    m_thumbnail = request->thumbnail;
    if (result) *result = win::S_OK;
}

bool CWindowPlayer::CreateVideoWindow()
{
    // A child window needs a parent: without one there is no video window, which only a stream
    // without video can do without.
    if (!m_parentWindow) return m_info.noVideo != 0;
    QRect start = m_parentWindow->rect();
    // This kind of stream without frames starts with an empty rectangle, unless the flag asks for
    // the window. The window is still created, since events pass through it.
    if (m_info.mediaType == 2 && !(m_playFlags & kFlagKeepWindowWithoutFrames) && m_info.frameCount <= 0) {
        start = QRect();
    }
    m_videoWindow = new VideoWindow(this, m_parentWindow);
    m_videoWindow->setGeometry(start);
    m_videoWindow->show();
    return true;
}

CWindowPlayer::~CWindowPlayer()
{
    if (m_videoWindow) {
        // Detached before deletion, so that events sent while the window goes away do not call
        // into a player that is being destroyed.
        m_videoWindow->detachPlayer();
        delete m_videoWindow;
        m_videoWindow = nullptr;
    }
    if (m_thumbnail) FreeMapDib(m_thumbnail, 1);
}

// --- picture rectangle and borders ----------------------------------------------------------------

int CWindowPlayer::GetVideoRect(RECT* out)
{
    // 0 is returned only without a parent window or output. With no picture size or no shown video
    // the result is 1 and an empty rectangle.
    if (!m_parentWindow || !out) return 0;
    *out = RECT{};
    long vw = m_info.width;
    long vh = m_info.height;
    if (vw <= 0 || vh <= 0 || !m_videoShown) return 1;
    const long ax = m_info.aspectX;
    const long ay = m_info.aspectY;
    if (ax > 0 && ay > 0) {
        // Only one side is ever reduced. 720 x 576 at 16:9 compares 6480 with 9216 and becomes 720
        // x 405; 1920 x 1080 at 4:3 compares 5760 with 4320 and becomes 1440 x 1080.
        if (ay * vw > ax * vh) {
            vw = ax * vh / ay;
        } else {
            vh = ay * vw / ax;
        }
    }
    if (vw <= 0 || vh <= 0) return 1;
    const long cw = m_parentWindow->width();
    const long ch = m_parentWindow->height();
    long w = 0;
    long h = 0;
    std::uint32_t mode = m_displayMode;
    if (mode == kOwnSizeWhenItFits) {
        if (cw >= vw && ch >= vh) {
            w = vw;
            h = vh;
        } else {
            // Only the local mode changes, so a window that grows later can show the picture at
            // its own size again.
            mode = kFitKeepingAspect;
        }
    }
    if (mode == kStretchToWindow) {
        w = cw;
        h = ch;
    } else if (mode == kFitKeepingAspect) {
        // The side with the smaller scale sets the size. For 720 x 405 in a 1000 x 500 window the
        // scales are about 1.23 in height and 1.39 in width, so the height is 500 and the width
        // 888.
        if (double(ch) / double(vh) < double(cw) / double(vw)) {
            h = ch;
            w = ch * vw / vh;
        } else {
            w = cw;
            h = cw * vh / vw;
        }
    }
    // Centres the picture: 888 in 1000 gives 56 on the left and 944 on the right. A mode other
    // than the three above leaves an empty rectangle in the centre.
    out->left = win::LONG((cw - w) / 2);
    out->top = win::LONG((ch - h) / 2);
    out->right = out->left + win::LONG(w);
    out->bottom = out->top + win::LONG(h);
    return 1;
}

void CWindowPlayer::PaintBorders(QPainter& painter)
{
    if (!m_videoWindow) return;
    RECT picture;
    if (!GetVideoRect(&picture)) return;
    const int cw = m_videoWindow->width();
    const int ch = m_videoWindow->height();
    const int w = picture.width();
    const int h = picture.height();
    const int left = (cw - w) / 2;
    const int top = (ch - h) / 2;
    const int right = left + w;
    const int bottom = top + h;
    const auto fill = [&painter](int l, int t, int r, int b) {
        // Right and bottom are exclusive here but inclusive in this QRect constructor, hence the
        // minus one: 0 to 56 paints columns 0 to 55.
        if (r > l && b > t) painter.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), Qt::black);
    };
    // The side strips take the full height, and the top and bottom strips only the width between
    // them, so nothing is painted twice. With an empty picture the two side strips meet in the
    // middle and blacken the whole window.
    if (left > 0) fill(0, 0, left, ch);
    if (cw > right) fill(right, 0, cw, ch);
    if (top > 0) fill(left, 0, right, top);
    if (ch > bottom) fill(left, bottom, right, ch);
}

// --- window procedure -----------------------------------------------------------------------------

bool CWindowPlayer::HandleWindowEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    const int message = int(type);
    Word wParam = 0;
    Word lParam = 0;
    // Only the player's own messages carry parameters; for other events both stay 0.
    if (const auto* posted = dynamic_cast<const PlayerMessageEvent*>(event)) {
        wParam = Word(posted->wParam);
        lParam = Word(posted->lParam);
    }
    // The filter sees the event before it is handled here, but its result does not stop the
    // handling.
    FilterWindowMessage(m_videoWindow, message, wParam, lParam);
    Word local = 0;
    const auto forward = [&](int number) {
        // Posting to the video window would bring the message straight back to this handler, which
        // would post it again without end. The receiver gets this player's pointer as lParam, not
        // the original value.
        if (m_notifyWindow && m_notifyWindow != m_videoWindow) {
            PostPlayerMessage(m_notifyWindow, number, std::uintptr_t(wParam), reinterpret_cast<std::uintptr_t>(this));
        }
    };
    switch (message) {
    case QEvent::Paint: {
        OnWindowMessage(kWmEraseBackground, 0, 0, &local);  // the background is filled by now
        QPainter painter(m_videoWindow);
        PaintBorders(painter);
        const RECT area{0, 0, m_videoWindow->width(), m_videoWindow->height()};
        PlayRepaint(&painter, &area);
        return true;
    }
    case QEvent::Timer:
        OnWindowMessage(kWmTimer, static_cast<QTimerEvent*>(event)->timerId(), 0, &local);
        // False lets QWidget handle the timer as well.
        return false;
    case QEvent::KeyPress:
        event->accept();  // swallowed: it goes no further up
        return true;
    case kGraphEventMessage:
        PlayHandleEvent(kGraphEventMessage, wParam, lParam);
        return true;
    case kNotifyMessage:
        if (std::uintptr_t(wParam) == kPlaybackFinished) {
            // Playback stops before the message is forwarded, so the receiver hears of the end
            // after the stop.
            PlayStop();
        } else if (std::uintptr_t(wParam) == kVideoSizeChanged) {
            // Null keeps the present parent and only places the picture again for its new size.
            PlayResetWindow(nullptr);
            if (m_videoWindow) m_videoWindow->update();
        }
        forward(kNotifyMessage);
        return true;
    case kAspectMessage:
    case kFilterValueMessage:
        forward(message);
        return true;
    default:
        break;
    }
    if (IsMouseEvent(type) && m_parentWindow) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // A copy is posted because Qt owns the original only for this delivery, and the event
        // queue deletes the copy. The positions are passed on unchanged, as the video window
        // starts at the parent's top left corner.
        QCoreApplication::postEvent(m_parentWindow, new QMouseEvent(type, mouse->localPos(), mouse->windowPos(),
                                                                    mouse->screenPos(), mouse->button(),
                                                                    mouse->buttons(), mouse->modifiers()));
        return true;
    }
    return false;
}

// --- default bodies -------------------------------------------------------------------------------

int CWindowPlayer::OnWindowMessage(int, Word, Word, Word*) { return 0; }
int CWindowPlayer::SetNotifyWindow(QObject*) { return 1; }

int CWindowPlayer::SetDisplayMode(std::uint32_t mode)
{
    if (mode == m_displayMode) return 1;
    // Stored before the placement, because GetVideoRect reads it there.
    m_displayMode = mode;
    UpdateVideoPosition();
    if (m_videoWindow) m_videoWindow->update();
    return 1;
}

int CWindowPlayer::PlayResetWindow(QWidget* parent)
{
    if (!m_videoWindow) return 0;
    if (parent && parent != m_parentWindow) {
        m_parentWindow = parent;
        m_videoWindow->setParent(parent);
        // Qt hides a widget when its parent changes, so it has to be shown again.
        m_videoWindow->show();
    }
    return UpdateVideoPosition();
}

HRESULT CWindowPlayer::SetPlayBound(int start, int stop)
{
    // Accepts 0 <= start < stop <= m_duration. With a duration of 61500, 0 to 61500 is accepted
    // and 5 to 5 is refused. The sign tests come first, so the casts to unsigned cannot turn a
    // negative value into a large one.
    if (start < 0 || stop < 0 || std::uint32_t(start) > m_duration || std::uint32_t(stop) > m_duration ||
        start >= stop) {
        return win::E_INVALIDARG;
    }
    return SetPlayRange(start, stop) > 0 ? win::S_OK : win::E_FAIL;
}

int CWindowPlayer::PlayHandleEvent(int, Word, Word) { return 1; }
int CWindowPlayer::PlayGetVolume()
{
    // The stored value is corrected too, not just the one returned.
    m_volume = std::clamp(m_volume, 0, 100);
    return m_volume;
}
std::uint32_t CWindowPlayer::PlayGetState() { return m_state; }
std::uint32_t CWindowPlayer::PlayGetDuration() { return m_duration; }
double CWindowPlayer::GetPlaySpeed() { return m_rate; }

int CWindowPlayer::GetPlayInfo(tagSTREAM_INFORMATION* out)
{
    // The caller sets cbSize to the room it offers, which must be more than the size field itself.
    if (!out || out->cbSize <= 4) return 0;
    const std::uint32_t bytes = std::min(m_info.cbSize, out->cbSize);
    std::memcpy(out, &m_info, bytes);
    // The copy has overwritten the caller's cbSize with the player's, so the number of bytes
    // really written is put back.
    out->cbSize = bytes;
    return 1;
}

int CWindowPlayer::GetPlayExtraInfo(void* buffer, std::uint32_t* size, std::uint32_t* value)
{
    // size works both ways: it brings in the room in buffer and returns the bytes copied. A null
    // buffer asks for the full size. Without extra data size becomes 0, value is not written and
    // the call still succeeds.
    if (!size) return 0;
    if (!m_hasExtra) {
        *size = 0;
        return 1;
    }
    if (value) *value = m_extraValue;
    if (!buffer) {
        *size = std::uint32_t(m_extra.size());
        return 1;
    }
    const std::uint32_t bytes = std::min(std::uint32_t(m_extra.size()), *size);
    std::memcpy(buffer, m_extra.data(), bytes);
    *size = bytes;
    return 1;
}

HRESULT CWindowPlayer::GetThumbnailData(MapDib** out)
{
    // The caller gets a clone; the player keeps the original and frees it in its destructor.
    if (!out || !(m_playFlags & kPlayGrabFirstFrame) || !m_thumbnail) return win::E_INVALIDARG;
    *out = CloneMapDib(m_thumbnail);
    return win::S_OK;
}

int CWindowPlayer::GetDVDAudioDecState() { return 0; }
void CWindowPlayer::OnDisplayChange() {}
HRESULT CWindowPlayer::Open() { return 0; }
HRESULT CWindowPlayer::FilterWindowMessage(QWidget*, int, Word, Word) { return win::E_NOTIMPL; }
HRESULT CWindowPlayer::GetVideoEffectOriginalDib(Word) { return win::E_FAIL; }

// The operations this class leaves unimplemented, whatever their arguments.
#define QZ_NOT_IMPLEMENTED(signature) \
    HRESULT CWindowPlayer::signature { return win::E_NOTIMPL; }
// These bodies do not write to their output pointers, so a caller must check the result before
// using them.
QZ_NOT_IMPLEMENTED(SetDeinterlaceParam(Word, Word))
QZ_NOT_IMPLEMENTED(SetURLSourceBufferSize(Word))
QZ_NOT_IMPLEMENTED(GetVelRenderIVRFVMRInterface(void**))
QZ_NOT_IMPLEMENTED(GetInformationInterface(void**))
QZ_NOT_IMPLEMENTED(GetInformationExInterface(void**))
QZ_NOT_IMPLEMENTED(GetDMOEnable(Word, Word, Word))
QZ_NOT_IMPLEMENTED(SetDMOEnable(Word, Word, Word))
QZ_NOT_IMPLEMENTED(GetDSPParamter(int*, Word, Word))
QZ_NOT_IMPLEMENTED(SetDSPParamter(int, const Word (&)[22]))
QZ_NOT_IMPLEMENTED(GetOwnerSurroundPara(int*, Word))
QZ_NOT_IMPLEMENTED(SetOwnerSurroundPara(int, const Word (&)[9]))
QZ_NOT_IMPLEMENTED(GetSRSSurroundTXPara(int*, std::uint32_t))
QZ_NOT_IMPLEMENTED(SetSRSSurroundTXPara(int, const Word (&)[7], std::uint32_t))
QZ_NOT_IMPLEMENTED(GetOwnerChannelsPara(int*, Word, Word))
QZ_NOT_IMPLEMENTED(SetOwnerChannelsPara(int, const Word (&)[24]))
QZ_NOT_IMPLEMENTED(GetAudioOutputMode(int*))
QZ_NOT_IMPLEMENTED(SetAudioOutputMode(int))
QZ_NOT_IMPLEMENTED(SetTimeStretchEnable(int))
QZ_NOT_IMPLEMENTED(SetTimeStretchDegree(double))
QZ_NOT_IMPLEMENTED(SetDuMode(int))
QZ_NOT_IMPLEMENTED(GetDuMode(int*))
QZ_NOT_IMPLEMENTED(SetVideoEffect(Word, Word, Word, Word))
QZ_NOT_IMPLEMENTED(GetVideoEffect(Word, Word))
QZ_NOT_IMPLEMENTED(SetAutoEnhanceEnable(Word))
QZ_NOT_IMPLEMENTED(GetAutoEnhanceEnable(int*))
QZ_NOT_IMPLEMENTED(SetMirrorXEnable(Word))
QZ_NOT_IMPLEMENTED(GetMirrorXEnable(int*))
QZ_NOT_IMPLEMENTED(GetTSStreamsCount(int*, int*, int, Word))
QZ_NOT_IMPLEMENTED(GetTSStreamsInfo(TsProgramInfo**, int*))
QZ_NOT_IMPLEMENTED(GetCurPragram(int*))
QZ_NOT_IMPLEMENTED(SetCurPragram(int))
QZ_NOT_IMPLEMENTED(SetCurAudioStream(int))
QZ_NOT_IMPLEMENTED(GetOGGStreamsInfo(Word, Word))
QZ_NOT_IMPLEMENTED(SetCurVideoStream(int))
QZ_NOT_IMPLEMENTED(GetMKVStreamsInfo(Word, Word))
QZ_NOT_IMPLEMENTED(GetTmSplitterInterface(dshow::IBaseFilter**))
QZ_NOT_IMPLEMENTED(SetSubtitleEnable(int))
QZ_NOT_IMPLEMENTED(SetCurSubtitle(int))
QZ_NOT_IMPLEMENTED(IsSupportVideoEffect())
QZ_NOT_IMPLEMENTED(ZVGetProcAmpEnabled())
QZ_NOT_IMPLEMENTED(ZVSetProcAmpEnabled(Word))
QZ_NOT_IMPLEMENTED(ZVGetProcAmpControlRange(Word))
QZ_NOT_IMPLEMENTED(ZVGetProcAmpControl(Word))
QZ_NOT_IMPLEMENTED(ZVSetProcAmpControl(Word))
QZ_NOT_IMPLEMENTED(GetZVVIDInterface(dshow::IBaseFilter**))
QZ_NOT_IMPLEMENTED(GetAutoEnhanceEnabled())
QZ_NOT_IMPLEMENTED(SetAutoEnhanceEnabled(Word))
QZ_NOT_IMPLEMENTED(GetAutoEnhanceMode(Word))
QZ_NOT_IMPLEMENTED(SetAutoEnhanceMode(Word))
QZ_NOT_IMPLEMENTED(GetAutoEnhanceControlRange(Word))
QZ_NOT_IMPLEMENTED(GetAutoEnhanceControl(Word))
QZ_NOT_IMPLEMENTED(SetAutoEnhanceControl(Word))
QZ_NOT_IMPLEMENTED(GetZvAudioInterface(dshow::IBaseFilter**))
QZ_NOT_IMPLEMENTED(GetAudioEffectHD(Word))
QZ_NOT_IMPLEMENTED(IsSupportAudioEffect())
QZ_NOT_IMPLEMENTED(SetEqualizer(Word))
QZ_NOT_IMPLEMENTED(GetEqualizer(Word))
QZ_NOT_IMPLEMENTED(SetEquLevels(Word))
QZ_NOT_IMPLEMENTED(GetZvSubtitleFilterInterface(dshow::IBaseFilter**))
QZ_NOT_IMPLEMENTED(GetSpecialInterface(int, dshow::IBaseFilter**))
#undef QZ_NOT_IMPLEMENTED

}  // namespace player
