/*
 * Plays a file or URL as a movie of the movie toolbox, drawn on the player's video window. The
 * constructor binds the window to a graphics port, opens the movie, starts a timer and attaches a
 * hidden controller; its result becomes S_OK only after the last step. OnWindowMessage then gives
 * the movie its processing time and detects its end. m_state links the methods: 2 is running, 1
 * paused, 0 stopped. Callers speak in milliseconds while the toolbox counts in units of the
 * movie's time scale, so positions and ranges are converted between the two.
 */
#include "engine/player/quicktime_player.h"

#include "engine/media_conversion.h"
#include "engine/player/player_messages.h"
#include "pixelmap/rastrum.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player {

namespace {

constexpr int kTimerPeriodMs = 25;
// The longest path in the movie toolbox's narrow text, terminating zero included.
constexpr int kNarrowPathBytes = 1040;
constexpr double kFastestRate = 5.0;

// Returning false tells the toolbox that the filter did not handle the action, so the controller
// goes on with its own processing.
bool RefuseEveryAction(qt::MovieController, short, void*, long) { return false; }

// Rounds an odd side down to an even one: 353 becomes 352, and 352 stays.
std::int16_t EvenSide(std::int16_t side) { return side % 2 ? std::int16_t(side - 1) : side; }

}  // namespace

CQuickTimePlayer::CQuickTimePlayer(const PLAY_REQUEST* request, HRESULT* result) : CWindowPlayer(request, result)
{
    m_displayMode = kOwnSizeWhenItFits;
    // A failure of the base constructor is passed on untouched. After this test E_FAIL stands
    // until the end, so each early return reports an error.
    if (!result || win::Failed(*result)) return;
    *result = win::E_FAIL;
    if (!IsQuickTimeInit() && win::Failed(QuickTimeInit())) {
        *result = kQuickTimeNotStarted;
        return;
    }
    m_state = 0;
    if (!m_videoWindow) return;
    qt::CreatePortAssociation(m_videoWindow, nullptr, 0);
    m_port = qt::GetNativeWindowPort(m_videoWindow);
    // The toolbox ties a new movie to the current port, so the port must be set before OpenMovie.
    qt::MacSetPort(m_port);
    if (!OpenMovie()) return;

    qt::Rect box;
    qt::GetMovieBox(m_movie, &box);
    m_info.width = EvenSide(std::int16_t(box.right - box.left));
    m_info.height = EvenSide(std::int16_t(box.bottom - box.top));
    m_timer = m_videoWindow->startTimer(kTimerPeriodMs);
    CreateController();
    if (!UpdateVideoPosition()) return;

    // The volume is zero during this short start and stop so that no sound is heard; it goes to
    // 256, full volume, once the length is known.
    qt::SetMovieVolume(m_movie, 0);
    qt::StartMovie(m_movie);
    qt::StopMovie(m_movie);
    if (m_info.audioBitrate == 0) WorkOutAudioBitrate();
    // Converts movie units to milliseconds: 1800 units at a scale of 600 give 1800 * 1000 / 600 =
    // 3000. A negative result becomes 0 before the unsigned cast.
    m_duration = std::uint32_t(std::max<std::int64_t>(
        0, conversion::MulDiv(qt::GetMovieDuration(m_movie), 1000, qt::GetMovieTimeScale(m_movie))));
    m_rangeEnd = m_duration;
    qt::SetMovieVolume(m_movie, 256);
    qt::GoToBeginningOfMovie(m_movie);
    *result = win::S_OK;
}

bool CQuickTimePlayer::OpenMovie()
{
    // The narrow path: the movie toolbox's text is UTF-8 here; a path too long for it is refused.
    const QByteArray narrow = QString::fromStdU16String(m_path).toUtf8();
    // The limit holds for both ways of opening below and counts the terminating zero, so at most
    // 1039 bytes of UTF-8 pass.
    if (narrow.size() + 1 > kNarrowPathBytes) return false;
    if (m_info.mediaType == 768) {
        // A URL (or a path) that the toolbox resolves itself: no local file is required.
        qt::Handle text = qt::NewHandle(narrow.size() + 1);
        if (!text) return false;
        std::memcpy(*text, narrow.constData(), std::size_t(narrow.size()) + 1);
        const qt::OSErr error = qt::NewMovieFromDataRef(&m_movie, qt::newMovieActive, nullptr, text,
                                                        qt::URLDataHandlerSubType);
        // Freed before the error is looked at, so the handle does not leak on either outcome.
        qt::DisposeHandle(text);
        return error == qt::noErr && m_movie;
    }
    long version = 0;
    if (qt::Gestalt(qt::gestaltQuickTime, &version) != qt::noErr || version < 0x06508000) {
        return false;  // the toolbox here always answers a version with data references
    }
    qt::CFStringRef path = qt::CFStringCreateWithCharacters(qt::kCFAllocatorDefault, m_path.data(), long(m_path.size()));
    if (!path) return false;
    qt::Handle dataRef = nullptr;
    qt::OSType dataRefType = 0;
    qt::OSErr error = qt::QTNewDataReferenceFromFullPathCFString(path, qt::kQTNativeDefaultPathStyle, 0, &dataRef,
                                                                 &dataRefType);
    qt::CFRelease(path);
    if (error != qt::noErr) return false;
    short id = 0;
    error = qt::NewMovieFromDataRef(&m_movie, qt::newMovieActive, &id, dataRef, dataRefType);
    qt::DisposeHandle(dataRef);
    return error == qt::noErr && m_movie;
}

void CQuickTimePlayer::CreateController()
{
    qt::Rect box;
    qt::GetMovieBox(m_movie, &box);
    // Moves the box to the origin and keeps its size: left 20, top 10, right 340, bottom 250
    // becomes 0, 0, 320, 240.
    qt::MacOffsetRect(&box, std::int16_t(-box.left), std::int16_t(-box.top));
    m_controller = qt::NewMovieController(m_movie, &box, qt::mcNotVisible);
    qt::Rect bounds;
    qt::MCGetControllerBoundsRect(m_controller, &bounds);
    qt::MCEnableEditing(m_controller, true);
    long flags = 0;
    // The current flags are read first so that the new one is added to them instead of replacing
    // them.
    qt::MCDoAction(m_controller, qt::mcActionGetFlags, &flags);
    qt::MCDoAction(m_controller, qt::mcActionSetFlags, reinterpret_cast<void*>(std::intptr_t(flags | qt::mcFlagsUseWindowPalette)));
    qt::MCDoAction(m_controller, qt::mcActionSetKeysEnabled, reinterpret_cast<void*>(std::intptr_t(1)));
    qt::MCSetActionFilterWithRefCon(m_controller, RefuseEveryAction, long(reinterpret_cast<std::intptr_t>(m_videoWindow)));
    const QRect desktop = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // A toolbox Rect holds 16-bit sides in the order top, left, bottom, right, hence height before
    // width and the cap at 32767. Without a primary screen both are 0.
    qt::Rect growBounds{0, 0, std::int16_t(std::min(desktop.height(), 32767)), std::int16_t(std::min(desktop.width(), 32767))};
    qt::MCDoAction(m_controller, qt::mcActionSetGrowBoxBounds, &growBounds);
    qt::QTSetWindowPortSize(m_port, bounds.right, bounds.bottom);
}

// The first enabled audio track's data rate over its whole length, in kbit/s.
void CQuickTimePlayer::WorkOutAudioBitrate()
{
    const long count = qt::GetMovieTrackCount(m_movie);
    for (long index = 1; index <= count; ++index) {
        qt::Track track = qt::GetMovieIndTrackType(m_movie, index, qt::AudioMediaCharacteristic,
                                                   qt::movieTrackCharacteristic | qt::movieTrackEnabledOnly);
        if (!track) continue;
        const qt::TimeValue length = qt::GetTrackDuration(track);
        // Milliseconds make the division below yield kbit/s: 480000 bytes * 8 / 30000 ms = 128. A
        // length of 0 leaves the bitrate unchanged and avoids a division by zero.
        const std::int64_t ms = conversion::MulDiv(length, 1000, qt::GetMovieTimeScale(m_movie));
        // The span is given in movie time, so that the whole track is measured whatever the time scale.
        if (ms > 0) m_info.audioBitrate = std::uint32_t(std::int64_t(qt::GetTrackDataSize(track, 0, length)) * 8 / ms);
        return;
    }
}

CQuickTimePlayer::~CQuickTimePlayer()
{
    // The controller refers to the movie, so it goes first; the port goes last because the movie
    // draws into it.
    qt::DisposeMovieController(m_controller);
    if (m_movie) {
        if (m_timer && m_videoWindow) m_videoWindow->killTimer(m_timer);
        qt::StopMovie(m_movie);
        qt::DisposeMovie(m_movie);
    }
    if (m_port) qt::DestroyPortAssociation(m_port);
}

int CQuickTimePlayer::OnWindowMessage(int, Word, Word, Word*)
{
    if (!m_movie) return 0;
    // A time limit of 0 lets the toolbox service the movie once and return. This happens for
    // whatever message arrives, as the arguments are not examined.
    qt::MoviesTask(m_movie, 0);
    // Only a running movie can finish: a movie left at its end reports that once.
    if (m_state == 2 && qt::IsMovieDone(m_movie)) {
        qt::StopMovie(m_movie);
        m_state = 0;
        if (m_videoWindow) m_videoWindow->show();
        PostPlayerMessage(m_videoWindow, kNotifyMessage, kPlaybackFinished, reinterpret_cast<std::uintptr_t>(this));
    }
    return 0;
}

int CQuickTimePlayer::UpdateVideoPosition()
{
    if (!m_movie) return 1;
    if (m_parentWindow && m_videoWindow) m_videoWindow->setGeometry(m_parentWindow->rect());
    RECT picture;
    if (!GetVideoRect(&picture)) return 0;
    // A movie without video may have an empty picture; that counts as success and the movie box
    // stays as it is.
    if ((picture.width() <= 0 || picture.height() <= 0) && m_info.noVideo) return 1;
    const qt::Rect box{std::int16_t(picture.top), std::int16_t(picture.left), std::int16_t(picture.bottom),
                       std::int16_t(picture.right)};
    qt::SetMovieBox(m_movie, &box);
    return 1;
}

int CQuickTimePlayer::PlayStart()
{
    qt::MoviesTask(m_movie, 0);
    qt::StartMovie(m_movie);
    // State 2 also arms the end check in OnWindowMessage.
    m_state = 2;
    return 1;
}

int CQuickTimePlayer::PlayPause()
{
    qt::StopMovie(m_movie);
    m_state = 1;
    return 1;
}

int CQuickTimePlayer::PlayStop()
{
    qt::StopMovie(m_movie);
    m_state = 0;
    return 1;
}

int CQuickTimePlayer::PlaySetPosition(int ms)
{
    // The sign is tested before the casts, since a negative value would turn into a huge unsigned
    // one. With a play range of 2000 to 5000, a seek to 1000 is refused.
    if (!m_movie || ms < 0 || std::uint32_t(ms) < m_rangeStart || std::uint32_t(ms) > m_rangeEnd ||
        std::uint32_t(ms) > m_duration) {
        return 0;
    }
    // At a scale of 600, 2500 ms becomes 600 * 2500 * 0.001 = 1500 units.
    const auto time = qt::TimeValue(double(qt::GetMovieTimeScale(m_movie)) * ms * 0.001);
    const bool running = m_state == 2;
    if (running) {
        qt::StopMovie(m_movie);
        qt::SetMovieTimeValue(m_movie, time);
        if (std::uint32_t(ms) < m_rangeEnd) {
            qt::StartMovie(m_movie);
        } else {
            qt::GoToEndOfMovie(m_movie);
        }
        qt::StartMovie(m_movie);
    } else {
        qt::SetMovieTimeValue(m_movie, time);
    }
    return 1;
}

// Takes the picture at the movie's current time; the position argument is ignored.
win::HGLOBAL CQuickTimePlayer::PlaySnap(std::uint32_t)
{
    qt::PicHandle picture = qt::GetMoviePict(m_movie, qt::GetMovieTime(m_movie, nullptr));
    if (!picture) return nullptr;
    win::HGLOBAL dib = qt::PictureToPackedDib(picture);
    qt::KillPicture(picture);
    return dib;
}

int CQuickTimePlayer::PlayGetCurrPosition()
{
    const double ms = double(qt::GetMovieTime(m_movie, nullptr)) * 1000.0 / double(qt::GetMovieTimeScale(m_movie));
    m_position = std::uint32_t(std::max(0.0, ms));
    return int(m_position);
}

int CQuickTimePlayer::SetPlayRange(int startMs, int stopMs)
{
    // 64-bit products keep long positions from overflowing, and multiplying before dividing keeps
    // the precision. For 2000 to 5000 ms at a scale of 600, a is 1200 and b is 3000.
    const std::int64_t scale = qt::GetMovieTimeScale(m_movie);
    const std::int64_t a = std::int64_t(startMs) * scale / 1000;
    const std::int64_t b = std::int64_t(stopMs) * scale / 1000;
    // The toolbox takes a start and a duration, not an end: 1200 and 1800 in the example above.
    qt::SetMovieActiveSegment(m_movie, qt::TimeValue(a), qt::TimeValue(b - a));
    qt::GoToBeginningOfMovie(m_movie);
    m_rangeStart = std::uint32_t(startMs);
    m_rangeEnd = std::uint32_t(stopMs);
    return 1;
}

HRESULT CQuickTimePlayer::GetSpeedRange(double* max, double* min)
{
    if (!max && !min) return win::E_FAIL;
    if (max) *max = 1.0;
    if (min) *min = 0.0;
    return win::S_OK;
}

int CQuickTimePlayer::SetPlaySpeed(double rate)
{
    if (!(rate >= 0.0 && rate <= kFastestRate)) return 0;  // also refuses NaN
    // A rate within 0.01 of the current one counts as already set, and the toolbox is not called.
    if (std::fabs(rate - m_rate) < 0.01) return 1;
    // Rates from 1.0 up are whole numbers.
    const qt::Fixed fixed = rate < 1.0 ? qt::Fixed(rate * 65536.0) : qt::Fixed(std::int32_t(rate) << 16);
    // The toolbox's Fixed is 16.16: 0.5 arrives here as 32768 and 2.0 as 131072.
    qt::SetMovieRate(m_movie, fixed);
    m_rate = rate;
    return 1;
}

int CQuickTimePlayer::PlaySetVolume(int volume, int)
{
    volume = std::clamp(volume, 0, 100);
    m_volume = volume;
    // Maps 0 to 100 onto the toolbox's 0 to 256: 50 gives 128.
    qt::SetMovieVolume(m_movie, short(volume * 256 / 100));
    return 1;
}

int CQuickTimePlayer::PlaySetStrechMode(int mode)
{
    SetDisplayMode(std::uint32_t(mode));
    return 0;
}

int CQuickTimePlayer::PlayRepaint(QPainter*, const RECT*)
{
    qt::UpdateMovie(m_movie);
    return 1;
}

// Input reaches only panoramas, which need the VR manager; the toolbox here has none.
HRESULT CQuickTimePlayer::FilterWindowMessage(QWidget*, int, Word, Word) { return 0; }

}  // namespace player
