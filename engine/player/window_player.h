// The root of every player: a private copy of the play request (path, stream information, extra
// block), the common playback fields, and the video window, a child of the caller's window in
// which the picture is shown and through which the player receives its own messages. Windows are
// widgets; a device context is a painter on the video window.
#pragma once

#include "engine/play_request.h"
#include "mediainfo/stream_information.h"
#include "platform/dshow/interfaces.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;
struct MapDib;

namespace player {

using win::HRESULT;
using win::RECT;
using Word = std::intptr_t;

struct TsProgramInfo;
class CWindowPlayer;

// The player's video window: hands its events to the player (the window procedure).
class VideoWindow final : public QWidget {
public:
    VideoWindow(CWindowPlayer* player, QWidget* parent);
    // Cleared by the player's destructor: events then take the default road.
    void detachPlayer() { m_player = nullptr; }

protected:
    bool event(QEvent* event) override;

private:
    CWindowPlayer* m_player;
};

// The display modes of the picture rectangle.
inline constexpr std::uint32_t kStretchToWindow = 0;
inline constexpr std::uint32_t kOwnSizeWhenItFits = 1;
inline constexpr std::uint32_t kFitKeepingAspect = 2;

class CWindowPlayer {
public:
    // *result receives S_OK or E_FAIL; the object exists either way and the caller deletes it.
    CWindowPlayer(const PLAY_REQUEST* request, HRESULT* result);
    CWindowPlayer(const CWindowPlayer&) = delete;
    CWindowPlayer& operator=(const CWindowPlayer&) = delete;
    virtual ~CWindowPlayer();

    // Handled window events: 1 and *out set when handled.
    virtual int OnWindowMessage(int message, Word wParam, Word lParam, Word* out);
    // The picture rectangle in the parent's client area: 0 without a parent or `out`.
    virtual int GetVideoRect(RECT* out);
    virtual int UpdateVideoPosition() = 0;
    virtual int SetNotifyWindow(QObject* window);
    virtual int SetDisplayMode(std::uint32_t mode);
    virtual int PlayStart() = 0;
    virtual int PlayPause() = 0;
    virtual int PlayStop() = 0;
    virtual int PlaySetPosition(int ms) = 0;
    virtual win::HGLOBAL PlaySnap(std::uint32_t position) = 0;
    virtual int PlayGetCurrPosition() = 0;
    virtual int SetPlayRange(int startMs, int stopMs) = 0;
    virtual int PlayCanFrameStep() = 0;
    virtual int PlaySetFrameStep() = 0;
    virtual HRESULT GetSpeedRange(double* max, double* min) = 0;
    virtual int SetPlaySpeed(double rate) = 0;
    virtual int PlaySetVolume(int volume, int unused) = 0;
    virtual int PlaySetStrechMode(int mode) = 0;
    virtual int PlayRepaint(QPainter* painter, const RECT* rect) = 0;
    virtual int PlayResetWindow(QWidget* parent);
    virtual HRESULT SetPlayBound(int start, int stop);
    virtual int PlayHandleEvent(int message, Word wParam, Word lParam);
    virtual int PlayGetVolume();
    virtual std::uint32_t PlayGetState();
    virtual std::uint32_t PlayGetDuration();
    virtual double GetPlaySpeed();
    virtual int GetPlayInfo(tagSTREAM_INFORMATION* out);
    virtual int GetPlayExtraInfo(void* buffer, std::uint32_t* size, std::uint32_t* value);
    virtual HRESULT SetDeinterlaceParam(Word a, Word b);
    virtual int GetDVDAudioDecState();
    virtual void OnDisplayChange();
    virtual HRESULT SetURLSourceBufferSize(Word value);
    virtual HRESULT GetVelRenderIVRFVMRInterface(void** out);
    virtual HRESULT GetInformationInterface(void** out);
    virtual HRESULT GetInformationExInterface(void** out);
    virtual HRESULT GetDMOEnable(Word a, Word b, Word c);
    virtual HRESULT SetDMOEnable(Word a, Word b, Word c);
    virtual HRESULT GetDSPParamter(int* count, Word a, Word b);
    virtual HRESULT SetDSPParamter(int count, const Word (&values)[22]);
    virtual HRESULT GetOwnerSurroundPara(int* count, Word a);
    virtual HRESULT SetOwnerSurroundPara(int count, const Word (&values)[9]);
    virtual HRESULT GetSRSSurroundTXPara(int* record, std::uint32_t mask);
    virtual HRESULT SetSRSSurroundTXPara(int count, const Word (&values)[7], std::uint32_t mask);
    virtual HRESULT GetOwnerChannelsPara(int* count, Word a, Word b);
    virtual HRESULT SetOwnerChannelsPara(int count, const Word (&values)[24]);
    virtual HRESULT GetAudioOutputMode(int* out);
    virtual HRESULT SetAudioOutputMode(int mode);
    virtual HRESULT SetTimeStretchEnable(int enable);
    virtual HRESULT SetTimeStretchDegree(double degree);
    virtual HRESULT SetDuMode(int value);
    virtual HRESULT GetDuMode(int* out);
    virtual HRESULT Open();
    virtual HRESULT SetVideoEffect(Word a, Word b, Word c, Word d);
    virtual HRESULT GetVideoEffect(Word a, Word b);
    virtual HRESULT SetAutoEnhanceEnable(Word a);
    virtual HRESULT GetAutoEnhanceEnable(int* out);
    virtual HRESULT GetVideoEffectOriginalDib(Word a);
    virtual HRESULT GetThumbnailData(MapDib** out);
    virtual HRESULT SetMirrorXEnable(Word a);
    virtual HRESULT GetMirrorXEnable(int* out);
    virtual HRESULT GetTSStreamsCount(int* streams, int* programs, int index, Word unused);
    virtual HRESULT GetTSStreamsInfo(TsProgramInfo** out, int* count);
    virtual HRESULT GetCurPragram(int* out);
    virtual HRESULT SetCurPragram(int position);
    virtual HRESULT SetCurAudioStream(int index);
    virtual HRESULT GetOGGStreamsInfo(Word a, Word b);
    virtual HRESULT SetCurVideoStream(int index);
    virtual HRESULT GetMKVStreamsInfo(Word a, Word b);
    virtual HRESULT GetTmSplitterInterface(dshow::IBaseFilter** out);
    virtual HRESULT SetSubtitleEnable(int enable);
    virtual HRESULT SetCurSubtitle(int index);
    virtual HRESULT IsSupportVideoEffect();
    virtual HRESULT ZVGetProcAmpEnabled();
    virtual HRESULT ZVSetProcAmpEnabled(Word a);
    virtual HRESULT ZVGetProcAmpControlRange(Word a);
    virtual HRESULT ZVGetProcAmpControl(Word a);
    virtual HRESULT ZVSetProcAmpControl(Word a);
    virtual HRESULT GetZVVIDInterface(dshow::IBaseFilter** out);
    virtual HRESULT GetAutoEnhanceEnabled();
    virtual HRESULT SetAutoEnhanceEnabled(Word a);
    virtual HRESULT GetAutoEnhanceMode(Word a);
    virtual HRESULT SetAutoEnhanceMode(Word a);
    virtual HRESULT GetAutoEnhanceControlRange(Word a);
    virtual HRESULT GetAutoEnhanceControl(Word a);
    virtual HRESULT SetAutoEnhanceControl(Word a);
    virtual HRESULT GetZvAudioInterface(dshow::IBaseFilter** out);
    virtual HRESULT GetAudioEffectHD(Word a);
    virtual HRESULT IsSupportAudioEffect();
    virtual HRESULT SetEqualizer(Word a);
    virtual HRESULT GetEqualizer(Word a);
    virtual HRESULT SetEquLevels(Word a);
    virtual HRESULT GetZvSubtitleFilterInterface(dshow::IBaseFilter** out);
    virtual HRESULT GetSpecialInterface(int which, dshow::IBaseFilter** out);
    // Sees every event of the video window first.
    virtual HRESULT FilterWindowMessage(QWidget* window, int message, Word wParam, Word lParam);

    QWidget* videoWindow() const { return m_videoWindow; }
    QObject* notifyWindow() const { return m_notifyWindow; }

    // Fills the black bands around the picture rectangle, centred in the video window's client area.
    void PaintBorders(QPainter& painter);

protected:
    friend class VideoWindow;
    // The window procedure; true when the event was consumed (the default procedure not called).
    bool HandleWindowEvent(QEvent* event);

    tagSTREAM_INFORMATION m_info{};
    std::u16string m_path;
    std::vector<std::uint8_t> m_extra;
    bool m_hasExtra = false;
    std::uint32_t m_extraValue = 0;
    std::uint32_t m_duration = 0;
    std::uint32_t m_rangeStart = 0;
    std::uint32_t m_rangeEnd = 0;
    std::uint32_t m_position = 0;
    double m_rate = 1.0;
    int m_volume = 100;
    std::uint32_t m_displayMode = kFitKeepingAspect;
    std::uint32_t m_state = 0;
    std::uint32_t m_playFlags = 0;
    QPointer<QObject> m_notifyWindow;
    QPointer<QWidget> m_parentWindow;
    VideoWindow* m_videoWindow = nullptr;
    MapDib* m_thumbnail = nullptr;
    std::uint32_t m_videoShown = 1;
    std::uint32_t m_optionFlags = 0;
    std::uint32_t m_optionValue = 0;

private:
    bool CreateVideoWindow();
};

// The background of every video window, by the primary display adapter's PCI vendor: one colour
// for "8086", another for every other vendor or none found.
QColor VideoWindowBackground();
// The primary display adapter's vendor as four upper-case hex digits, empty when none is known.
QString PrimaryDisplayVendor();

}  // namespace player
