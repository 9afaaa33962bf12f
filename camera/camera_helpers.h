// Free helpers of the camera window: screen pictures, word wrapping for narrow labels, a one-byte
// registry flag, the volume and file-size questions of the video recorder, and the tests that decide
// which window forms the desktop can show.
#pragma once

#include "platform/win/types.h"

#include <QPixmap>
#include <QRect>
#include <QString>

class QFontMetrics;

// A picture of the screen area (several screens may share it); null for an empty rectangle or when
// the screen cannot be read.
QPixmap GrabScreenRect(const QRect& rect);

// The text with a line break after its k-th space-separated word; unchanged when k is not between 1
// and the number of spaces.
QString BreakAfterWords(const QString& text, int k);
// The text broken into lines, each ending before the word that makes it reach `width` pixels; a
// two-word text always becomes two lines, a text without spaces stays as it is.
QString WrapTextToWidth(const QString& text, const QFontMetrics& metrics, int width);

// A flag of one byte in the per-user registry store ("HKEY_CURRENT_USER\\...").
bool ReadRegistryFlag(const QString& keyPath, const QString& valueName, bool fallback);
// 0 when written, else a registry error code.
win::LONG WriteRegistryFlag(const QString& keyPath, const QString& valueName, bool value);

enum SizeUnit { kSizeBytes = 0, kSizeKilobytes = 1, kSizeMegabytes = 2 };

// Whether the volume holding the path takes files of any size. The file-system family with a 4 GiB
// file limit (FAT, exFAT) answers false, and so does a volume that cannot be asked.
bool IsNtfsVolume(const QString& path);
// The file's size in bytes, kilobytes or (any other unit) megabytes; 0.0 when it cannot be read.
double GetFileSizeInUnit(const QString& path, int unit);

// Whether the system offers what the newer-system paths of the page rely on (power events, masks);
// always true here.
bool IsWindows7OrLater();
// Whether pop-ups may be translucent and shaped: only where a compositor blends windows (a
// compositing manager on X11; every Wayland desktop). Elsewhere the opaque forms are used.
bool SupportsScreenMask();
