/*
 * Chooses a decoder by comparing the first eight bytes with the known codes, and falls through to
 * UTF-8 when neither the UTF-16 nor the JIS branch returns.
 */
#include "library/import/user_comment.h"

#include <QByteArray>
#include <QTextCodec>

#include <cstring>

namespace {

constexpr std::size_t kCodeBytes = 8;

// The array bound admits only literals of eight characters plus the terminator, so each code must
// be written out with its padding zeros.
bool hasCode(const char* bytes, std::size_t length, const char (&code)[kCodeBytes + 1])
{
    return length >= kCodeBytes && std::memcmp(bytes, code, kCodeBytes) == 0;
}

QString trimmedEnd(QString text)
{
    int end = text.size();
    while (end > 0 && (text.at(end - 1) == QChar(0) || text.at(end - 1) == QLatin1Char(' '))) --end;
    text.truncate(end);
    return text;
}

}  // namespace

QString DecodeUserComment(const void* bytes, std::size_t length)
{
    const auto* data = static_cast<const char*>(bytes);
    if (!data || length == 0) return {};
    if (hasCode(data, length, "UNICODE\0")) {
        QString text;
        // Joins each byte pair low byte first: 0x41 0x00 gives U+0041. An odd last byte is
        // ignored, and a zero unit ends the text.
        for (std::size_t i = kCodeBytes; i + 1 < length; i += 2) {
            const char16_t unit = char16_t(std::uint8_t(data[i]) | std::uint8_t(data[i + 1]) << 8);
            if (unit == 0) break;
            text.append(QChar(unit));
        }
        return trimmedEnd(text);
    }
    const QByteArray raw(data, static_cast<int>(length));
    QByteArray body = length >= kCodeBytes ? raw.mid(kCodeBytes) : raw;
    if (hasCode(data, length, "JIS\0\0\0\0\0")) {
        // Without this codec in Qt, the body is read as UTF-8 below.
        if (QTextCodec* jis = QTextCodec::codecForName("ISO-2022-JP")) return trimmedEnd(jis->toUnicode(body));
    } else if (!hasCode(data, length, "ASCII\0\0\0") && (length < kCodeBytes || raw.left(kCodeBytes) != QByteArray(kCodeBytes, '\0'))) {
        body = raw;  // no character-set code at all
    }
    const int end = body.indexOf('\0');
    return trimmedEnd(QString::fromUtf8(end < 0 ? body : body.left(end)));
}
