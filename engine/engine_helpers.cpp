/*
 * Small helpers without state of their own. Both file tests go through one opening routine, so a
 * folder or an unreadable file counts as absent for either, and both registry helpers build their
 * key path in the same way from root and subkey.
 */
#include "engine/engine_helpers.h"

#include "platform/registry/registry.h"
#include "platform/win/utf16.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <numeric>

namespace {

constexpr qint64 kMarkerWindow = 1024;

QString keyPath(HKEY root, const char16_t* subkey)
{
    return QString::fromLatin1(root) + QLatin1Char('\\') + win::FromUtf16(subkey);
}

// The file opened for reading; false for a missing file, a folder or one that cannot be read.
bool openForReading(const char16_t* path, QFile& file)
{
    const QString name = win::FromUtf16(path);
    if (name.isEmpty() || !QFileInfo(name).isFile()) return false;
    file.setFileName(name);
    return file.open(QIODevice::ReadOnly);
}

}  // namespace

int ClassIdToString(const win::GUID* classId, char16_t* text)
{
    if (!classId || !text) return 0;
    const std::string braced = classId->toString();
    for (std::size_t i = 0; i < braced.size(); ++i) text[i] = static_cast<char16_t>(braced[i]);
    // The terminator is written but not counted: 38 characters of text take 39 units of the
    // buffer.
    text[braced.size()] = 0;
    return static_cast<int>(braced.size());
}

int ReduceRatio(std::uint32_t* a, std::uint32_t* b)
{
    if (!a || !b || *a == 0 || *b == 0) return 0;
    // Zeros were refused above, so the divisor is at least 1: 1920 and 1080 share 120 and become
    // 16 and 9.
    const std::uint32_t divisor = std::gcd(*a, *b);
    *a /= divisor;
    *b /= divisor;
    return 1;
}

int FileExists(const char16_t* path)
{
    QFile file;
    return openForReading(path, file) ? 1 : 0;
}

int HasMjpgRdcMarkers(const char16_t* path)
{
    QFile file;
    if (!openForReading(path, file)) return 0;
    // A shorter file is searched whole; a marker cut off by the end of the window is not found.
    const QByteArray head = file.read(kMarkerWindow).toUpper();
    return head.contains("MJPG") && head.contains("RDC-") ? 1 : 0;
}

int ReadRegistryFlag(HKEY root, const char16_t* subkey, const char16_t* name)
{
    const QString key = keyPath(root, subkey);
    if (!registry::KeyExists(key)) return 0;
    const std::optional<qint64> value = registry::ReadInt(key, win::FromUtf16(name));
    // The range takes in the signed and the unsigned reading of 32 bits: -1 and 4294967295 both
    // count as set, while 4294967296 does not.
    return value && *value != 0 && *value >= INT32_MIN && *value <= UINT32_MAX ? 1 : 0;
}

win::LONG WriteRegistryDword(HKEY root, const char16_t* subkey, const char16_t* name, win::DWORD value)
{
    return registry::WriteInt(keyPath(root, subkey), win::FromUtf16(name), value) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}
