/*
 * Gives the camera window small answers drawn from Qt, the registry store and the file system, and
 * keeps no state between calls. The two text functions split at single spaces and rebuild their
 * lines through JoinWords, while the volume question goes through ExistingAncestor. Failures come
 * back as plain values such as a null picture, false or the caller's fallback.
 */
#include "camera/camera_helpers.h"

#include "platform/registry/registry.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QX11Info>

#include <sys/vfs.h>

namespace {

constexpr win::LONG kRegistryCannotWrite = 1013;  // ERROR_CANTWRITE

// statfs file-system types without room for files of 4 GiB and more.
constexpr long kMsdosMagic = 0x4d44;
constexpr long kExfatMagic = 0x2011BAB0;

// Both indexes are inclusive: 1 and 2 of "a b c" give "b c".
QString JoinWords(const QStringList& words, int first, int last)
{
    return words.mid(first, last - first + 1).join(QLatin1Char(' '));
}

// The path itself or its nearest existing folder: a file that is about to be written lives there.
QString ExistingAncestor(const QString& path)
{
    QFileInfo info(path);
    // For /video/new/clip.mp4 with only /video present, this climbs two steps. The root is its own
    // parent, which ends the climb.
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath()) return {};
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

}  // namespace

QPixmap GrabScreenRect(const QRect& rect)
{
    if (rect.isEmpty()) return {};
    // The centre of a rectangle across several screens can lie on none of them; the primary screen
    // then takes the picture.
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // Screen grabs take coordinates relative to the virtual desktop on X11.
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height());
}

QString BreakAfterWords(const QString& text, int k)
{
    const QStringList words = text.split(QLatin1Char(' '));
    const int spaces = words.size() - 1;
    if (k <= 0 || k > spaces) return text;
    return JoinWords(words, 0, k - 1) + QLatin1Char('\n') + JoinWords(words, k, spaces);
}

QString WrapTextToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    const QStringList words = text.split(QLatin1Char(' '));
    const int spaces = words.size() - 1;
    if (spaces == 0) return text;
    if (spaces == 1) return BreakAfterWords(text, 1);
    QString result;
    int start = 0;
    // Word i - 1 is the one being tried. If "one two" stays below the width and "one two three"
    // reaches it, i is 3: words 0 to 1 are written, then the break, and start becomes 2.
    for (int i = 1; i <= spaces + 1; ++i) {
        if (metrics.horizontalAdvance(JoinWords(words, start, i - 1)) < width) continue;
        if (i - 1 > start) result += JoinWords(words, start, i - 2);
        result += QLatin1Char('\n');
        start = i - 1;
    }
    return result + JoinWords(words, start, spaces);
}

bool ReadRegistryFlag(const QString& keyPath, const QString& valueName, bool fallback)
{
    const std::optional<qint64> value = registry::ReadInt(keyPath, valueName);
    // A value beyond one byte counts as unreadable: 256 gives the fallback, 2 gives true.
    if (!value || *value < 0 || *value > 0xFF) return fallback;
    return *value != 0;
}

win::LONG WriteRegistryFlag(const QString& keyPath, const QString& valueName, bool value)
{
    return registry::WriteInt(keyPath, valueName, value ? 1 : 0) ? 0 : kRegistryCannotWrite;
}

bool IsNtfsVolume(const QString& path)
{
    // statfs fails on a path that does not exist yet, such as a recording about to start.
    const QString existing = ExistingAncestor(path);
    if (existing.isEmpty()) return false;
    struct statfs volume {};
    if (statfs(QFile::encodeName(existing).constData(), &volume) != 0) return false;
    return volume.f_type != kMsdosMagic && volume.f_type != kExfatMagic;
}

double GetFileSizeInUnit(const QString& path, int unit)
{
    const QFileInfo info(path);
    if (!info.isFile()) return 0.0;
    const double size = double(info.size());
    if (unit == kSizeBytes) return size;
    if (unit == kSizeKilobytes) return size / 1024.0;
    return size / 1048576.0;
}

bool IsWindows7OrLater()
{
    return true;
}

bool SupportsScreenMask()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) return QX11Info::isCompositingManagerRunning();
    return platform.startsWith(QLatin1String("wayland"));
}
