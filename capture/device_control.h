// The device classes: one object stands for one opened capture device and owns one engine object.
// Nearly every operation is one engine command, sent with Send<command id>(arguments) in the shape
// that the command table gives; the classes add the few operations that do more.
#pragma once

#include "capture/engine_object.h"
#include "capture/teletext.h"

#include <QString>

#include <cstdint>
#include <memory>


class CBaseControl {
public:
    virtual ~CBaseControl();
    CBaseControl(const CBaseControl&) = delete;
    CBaseControl& operator=(const CBaseControl&) = delete;

    // Any device command; the engine answers for an object kind that does not take it.
    template <std::uint32_t Id, typename... Args>
        requires(capture::DeviceTakes(capture::FindCommand(Id).family))
    capture::CommandAnswer<Id> Send(Args... args) const
    {
        return m_engine.send<Id>(args...);
    }

    // Sends the record file's path and keeps a copy of it; returns the engine's result (2 without
    // engine, and then nothing is kept).
    int SetRecordFile(const char16_t* path);
    // Switches recording on or off in the running graph; on success keeps the state and, when
    // switching on with a path, the path.
    int SetRecording(int on, const char16_t* path);
    QString GetRecordFileName() const { return m_recordFile; }
    void SetRecordingState(int state) { m_recordingState = state; }
    int GetRecordingState() const { return m_recordingState; }

    std::uintptr_t Handle() const { return m_engine.handle(); }
    bool HasEngine() const { return m_engine.entry() != nullptr; }

protected:
    explicit CBaseControl(shutterbox::ObjectKind kind);
    std::unique_ptr<CTeletext> MakeTeletext() const;

private:
    capture::EngineObject m_engine;
    QString m_recordFile;
    int m_recordingState = 0;
};

// Analog capture devices (engine object kind 1).
class CAnalogBase : public CBaseControl {
public:
    // Keeps `rate` as the last bit rate and sends the three rates (nothing is kept without engine).
    int SetBitRates(std::uint32_t first, std::uint32_t rate, std::uint32_t third);
    // The last bit rate sent; 1 when `out` is null, else 0.
    int GetBitRate(std::uint32_t* out) const;

protected:
    CAnalogBase();

private:
    std::uint32_t m_lastBitRate = 0;
};

class CWebCam : public CAnalogBase {
public:
    CWebCam() = default;
};

class CAnalogTuner : public CAnalogBase {
public:
    CAnalogTuner() = default;
    // A teletext navigator on this tuner's engine object; it must not outlive the tuner.
    std::unique_ptr<CTeletext> CreateTeletext() const { return MakeTeletext(); }
};

class CDigitalTuner : public CBaseControl {
public:
    CDigitalTuner();
    std::unique_ptr<CTeletext> CreateTeletext() const { return MakeTeletext(); }
};

class CDV : public CBaseControl {
public:
    CDV();
};

// Sends the record bit rates to any device; an analog device keeps the rate as well.
int SendBitRates(CBaseControl& device, std::uint32_t first, std::uint32_t rate, std::uint32_t third);
