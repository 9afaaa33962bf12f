// The enumerator: an engine object of kind 0 that reads the engine's device records.
#pragma once

#include "capture/engine_object.h"

class CDeviceInfo {
public:
    CDeviceInfo();
    virtual ~CDeviceInfo();

    template <std::uint32_t Id, typename... Args>
        requires(capture::FindCommand(Id).family == capture::Family::Enumerator)
    capture::CommandAnswer<Id> Send(Args... args) const
    {
        return m_engine.send<Id>(args...);
    }

private:
    capture::EngineObject m_engine;
};
