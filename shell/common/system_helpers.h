// Small helpers that the suite's modules share: windows, device-independent bitmaps (DIBs), disks
// and texts. Failure is an empty result, 0, null or false; nothing is shown.
#pragma once

#include "platform/shutterbox/record_profiles.h"
#include "platform/win/global_memory.h"
#include "platform/win/types.h"

#include <QByteArray>
#include <QRegion>
#include <QString>

#include <cstdint>

class QImage;
class QWidget;

// Windows and screens (GUI thread).
// Restores the window when minimised, to the state it had before (a maximized window stays
// maximized), raises it and gives it the focus.
void BringWindowToFront(QWidget* window);
// Centres the widget on the available part of its screen; a side that does not fit becomes 80 percent
// of the available one.
void FitWindowToDesktop(QWidget* widget);
// Whether a touch screen is present.
bool IsTouchInputReady();
// The region of the non-zero pixels of an 8-bit packed DIB; empty for other DIBs and all-zero masks.
QRegion CreateRegionFromMask(win::HGLOBAL dib);

// Packed DIBs: a BITMAPINFOHEADER (or the 12-byte BITMAPCOREHEADER), the colour table, then the rows,
// bottom row first, each padded to a multiple of 4 bytes.
// The colour-table entries of the header at `header` (either kind).
unsigned DibNumColors(const void* header);
// The colour table's bytes: 4 per entry after an info header, 3 after a core header.
unsigned DibPaletteSize(const void* header);
// A bottom-up, uncompressed header of 1, 4, 8 or 24 bits per pixel (more than 8 bits gives 24).
void InitBitmapInfoHeader(win::BITMAPINFOHEADER* header, int width, int height, int bitsPerPixel);
// A packed DIB of the picture in movable global memory (the caller frees it); null on failure.
win::HGLOBAL DibFromBitmap(const QImage& bitmap);
// The bytes of a ".bmp" file of the picture; empty on failure. `outSize` gets their number.
QByteArray BmpFileFromBitmap(const QImage& bitmap, std::int64_t* outSize = nullptr);

// Files, disks and texts.
// Bytes free for this user on the volume of the path; 0 for an empty path or an unknown volume.
std::uint64_t GetFreeDiskSpace(const QString& path);
// The folder part of the path with its trailing "/"; empty when the path names no folder.
QString GetFileFolder(const QString& path);
// The extension of the path's last component with its leading point; empty when it has none.
QString GetFileExtension(const QString& path);
// The size in kilobytes, rounded up, in the user's number format: "1,234 KB".
QString FormatFileSize(std::uint64_t size);
// The 8-bit text (in the locale's encoding) as UTF-16 with a terminator; the units written, terminator
// included, or 0 for a null text or one that does not fit.
int AnsiToWide(const char* text, char16_t* buffer, int capacity);
// The UTF-16 text in the locale's encoding with a terminator; the bytes written, terminator included,
// or 0 for a null text or one that does not fit.
int WideToAnsi(const char16_t* text, char* buffer, int capacity);
// The last occurrence of the character, null when none.
const char16_t* FindLastChar(const char16_t* text, char16_t character);
std::uint32_t CurrentThreadId();

// Whether the recording formats that "Camera.conf" configures can be recorded. When they can,
// writes the version of the encoder library: major << 16 | minor, and micro << 16.
bool GetWMFormatVersion(std::uint32_t* mostSignificant, std::uint32_t* leastSignificant);
// Whether a recording of the record type can be made with these codecs (with sound or without):
// the recorder's own profile of the type decides.
bool RecordEncodersPresent(unsigned recordType, const shutterbox::CodecLookup& codecs = shutterbox::InstalledCodecs());
