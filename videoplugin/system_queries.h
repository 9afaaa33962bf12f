// Small services about the machine and the desktop that a player front end asks the plug-in for.
#pragma once

#include "platform/win/export.h"

#include <QString>

namespace vidassist {

// The interface-language tag for a language name such as "de-DE" or "zh_HK"; empty when the
// plug-in has no tag for it.
QString LanguageTagFor(const QString& uiLanguage);

// Starts the update checker found in `folder` ("uRenova", else "Renova") with the arguments, in
// that folder; false when neither is there or it cannot be started.
bool LaunchUpdateCheckerIn(const QString& folder, const QString& arguments);

// The size SupportLoftview last accepted (0 x 0 when the last file did not suit upscaling).
struct FrameSize {
    int width = 0;
    int height = 0;
};
FrameSize RememberedUpscaleSize();

// The graphics vendor code of a PCI vendor id such as "0x10de"; -1 for other vendors.
int VideoCardTypeForVendor(const QString& vendorId);

}  // namespace vidassist

extern "C" {

// Holds the desktop's screen saver off while a video plays, and lets it go again. Both answer 0.
QZ_EXPORT int DisableScrSaver();
QZ_EXPORT int RestoreScrSaver();

// 1 when the file is an MPEG-2 program stream of at most 720 x 576 whose sides are multiples of 16
// (the decoder can upscale it); its size is remembered. Otherwise 0.
QZ_EXPORT int SupportLoftview(const char16_t* path);

// 1 on an Atom processor.
QZ_EXPORT int IsAtomCPU();
// The primary graphics card's vendor: 1 AMD/ATI, 2 NVIDIA, 3 Intel, 4 S3; -1 when unknown.
QZ_EXPORT int GetVideoCardType();
// The interface-language tag into `tag` (at least 6 units): "en-US" unless the user's language has
// a tag of its own. 0 when the language cannot be read.
QZ_EXPORT int GetOsLanguage(char16_t* tag);
// 1 when the update checker beside the program was started with the arguments.
QZ_EXPORT int LaunchAutoUpdate(const char16_t* arguments);
// The size of a bitmap information header.
QZ_EXPORT int BmpHeaderSize();

}  // extern "C"
