// The entry points of the audio playback library that the audio library player binds by name:
// a media object per file, transport control, position, state, volume and a view window.
#pragma once

#include "platform/win/types.h"

#include <cstdint>

class QWidget;

namespace tunewell {

inline constexpr char kLibraryFile[] = "libTunewell.so";

using CreateMediaObject = win::HRESULT (*)(void* module, QWidget* window, QWidget* owner, void** mediaObject);
using OpenMediaFile = win::HRESULT (*)(void* mediaObject, const char16_t* path);
using CloseMediaObject = win::HRESULT (*)(void* mediaObject);
using Run = win::HRESULT (*)(void* mediaObject, int from);
using MediaCall = win::HRESULT (*)(void* mediaObject);  // pause, resume, stop
using GetMs = win::HRESULT (*)(void* mediaObject, std::uint32_t* ms);
using SetPosition = win::HRESULT (*)(void* mediaObject, std::uint32_t ms);
using GetState = win::HRESULT (*)(void* mediaObject, int* state);  // 0 stopped, 1 paused, 2 running
using GetViewWindow = QWidget* (*)(void* mediaObject);
using GetVolumes = win::HRESULT (*)(void* mediaObject, int* volume);
using SetVolumes = win::HRESULT (*)(void* mediaObject, int volume);  // 0..100
using SetViewEnable = win::HRESULT (*)(void* mediaObject, int show);

}  // namespace tunewell
