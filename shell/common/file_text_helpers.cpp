/*
 * Small helpers for paths, sizes, text conversion and thread ids that keep no state. They answer
 * unusable input with 0, an empty string or null.
 */
#include "shell/common/system_helpers.h"

#include "platform/win/utf16.h"

#include <QLocale>
#include <QStorageInfo>
#include <QTextCodec>

#include <algorithm>

#include <unistd.h>

namespace {

// Copies `units` and a terminator when they fit in `capacity`; the units written, or 0.
template <typename Char>
int copyTerminated(const Char* units, int count, Char* buffer, int capacity)
{
    // Room for the terminator is required: "abc" needs a capacity of 4 and returns 4. Empty text
    // returns 1, so 0 always means nothing was written.
    if (!buffer || capacity <= count) return 0;
    std::copy_n(units, count, buffer);
    buffer[count] = Char(0);
    return count + 1;
}

}  // namespace

std::uint64_t GetFreeDiskSpace(const QString& path)
{
    if (path.isEmpty()) return 0;
    const QStorageInfo volume(path);
    if (!volume.isValid() || !volume.isReady()) return 0;
    // An unknown amount is reported as a negative number, which would turn huge when made
    // unsigned.
    return std::uint64_t(std::max<qint64>(volume.bytesAvailable(), 0));
}

QString GetFileFolder(const QString& path)
{
    // Without a slash, lastIndexOf gives -1 and the result is empty.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString GetFileExtension(const QString& path)
{
    // The folder is cut off first, so a dot in a folder name is not taken for an extension.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString FormatFileSize(std::uint64_t size)
{
    // Rounds up without adding to the size, which could overflow: 1025 gives 2, 0 stays 0.
    const std::uint64_t kilobytes = size / 1024 + (size % 1024 ? 1 : 0);
    return QLocale::system().toString(qulonglong(kilobytes)) + QStringLiteral(" KB");
}

int AnsiToWide(const char* text, char16_t* buffer, int capacity)
{
    if (!text) return 0;
    const QString wide = QTextCodec::codecForLocale()->toUnicode(text);
    return copyTerminated(reinterpret_cast<const char16_t*>(wide.utf16()), int(wide.size()), buffer, capacity);
}

int WideToAnsi(const char16_t* text, char* buffer, int capacity)
{
    if (!text) return 0;
    const QByteArray narrow = QTextCodec::codecForLocale()->fromUnicode(win::FromUtf16(text));
    return copyTerminated(narrow.constData(), int(narrow.size()), buffer, capacity);
}

const char16_t* FindLastChar(const char16_t* text, char16_t character)
{
    if (!text) return nullptr;
    const char16_t* last = nullptr;
    for (; *text; ++text)
        if (*text == character) last = text;
    return last;
}

std::uint32_t CurrentThreadId()
{
    return std::uint32_t(::gettid());
}
