#include "library/import/file_system_names.h"

#include <QCoreApplication>
#include <QTextCodec>

#include <mutex>

namespace {

// Byte b (0x80 to 0xFF) that is no part of valid UTF-8 <-> U+EF00 + b.
constexpr char16_t kEscapeBase = 0xEF00;

bool isEscape(char32_t c)
{
    return c >= 0xEF80 && c <= 0xEFFF;
}

// The length of the UTF-8 sequence that `lead` starts; 0 when it starts none.
int sequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether `byte` may follow at position `k` (from 1) of the sequence that `lead` starts: no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool continues(unsigned char lead, int k, unsigned char byte)
{
    if (k == 1) {
        if (lead == 0xE0) return byte >= 0xA0 && byte <= 0xBF;
        if (lead == 0xED) return byte >= 0x80 && byte <= 0x9F;
        if (lead == 0xF0) return byte >= 0x90 && byte <= 0xBF;
        if (lead == 0xF4) return byte >= 0x80 && byte <= 0x8F;
    }
    return byte >= 0x80 && byte <= 0xBF;
}

// The length of the valid sequence at `in`; minus the bytes present of one that the end of the
// input cuts off; 0 when the bytes form none.
int validSequence(const unsigned char* in, int length)
{
    const int n = sequenceLength(in[0]);
    if (n == 0) return 0;
    for (int k = 1; k < n; ++k) {
        if (k >= length) return -k;
        if (!continues(in[0], k, in[k])) return 0;
    }
    return n;
}

char32_t codePoint(const unsigned char* in, int n)
{
    char32_t c = in[0] & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k) c = (c << 6) | (in[k] & 0x3F);
    return c;
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
    }
    out += char(0x80 | (c & 0x3F));
}

// With `cutOff`, a sequence that the end of the input cuts off is left there, undecoded.
QString decode(const unsigned char* in, int length, QByteArray* cutOff)
{
    QString out;
    out.reserve(length);
    for (int i = 0; i < length;) {
        if (in[i] < 0x80) {
            out += QChar(in[i++]);
            continue;
        }
        const int n = validSequence(in + i, length - i);
        if (n < 0 && cutOff) {
            *cutOff = QByteArray(reinterpret_cast<const char*>(in + i), length - i);
            break;
        }
        // A valid character of the escapes' own range is taken byte by byte, so it round-trips.
        const char32_t c = n > 0 ? codePoint(in + i, n) : 0;
        if (n > 0 && !isEscape(c)) {
            if (c > 0xFFFF) {
                out += QChar(QChar::highSurrogate(c));
                out += QChar(QChar::lowSurrogate(c));
            } else {
                out += QChar(char16_t(c));
            }
            i += n;
            continue;
        }
        out += QChar(char16_t(kEscapeBase + in[i++]));
    }
    return out;
}

// With `cutOff`, a high surrogate at the end of the input is left there for the next piece. A
// surrogate without its partner (no name decodes to one) becomes U+FFFD and counts as invalid.
QByteArray encode(const QChar* in, int length, char16_t* cutOff, int& invalid)
{
    QByteArray out;
    out.reserve(length * 3);
    for (int i = 0; i < length; ++i) {
        const char16_t u = in[i].unicode();
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        if (isEscape(u)) {
            out += char(u - kEscapeBase);
            continue;
        }
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < length && QChar::isLowSurrogate(in[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, in[++i].unicode());
        } else if (QChar::isHighSurrogate(u) && i + 1 == length && cutOff) {
            *cutOff = u;
            break;
        } else if (QChar::isSurrogate(u)) {
            c = QChar::ReplacementCharacter;
            ++invalid;
        }
        appendUtf8(out, c);
    }
    return out;
}

// The locale codec of the encoding. A cut-off piece waits in the converter state: up to three bytes
// of a sequence (packed into state_data[0]), or a high surrogate.
class FileSystemNameCodec final : public QTextCodec {
public:
    QByteArray name() const override { return QByteArrayLiteral("UTF-8 file system names"); }
    // No registered number: Qt's own shortcuts for UTF-8 (106) must not take this codec for it.
    int mibEnum() const override { return -106; }

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override
    {
        QByteArray joined;
        if (state && state->remainingChars > 0) {
            for (int k = 0; k < state->remainingChars; ++k) joined += char((state->state_data[0] >> (8 * k)) & 0xFF);
            joined.append(in, length);
            in = joined.constData();
            length = joined.size();
        }
        QByteArray cutOff;
        const QString out = decode(reinterpret_cast<const unsigned char*>(in), length, state ? &cutOff : nullptr);
        if (state) {
            state->remainingChars = cutOff.size();
            state->state_data[0] = 0;
            for (int k = 0; k < cutOff.size(); ++k) state->state_data[0] |= uint(quint8(cutOff[k])) << (8 * k);
        }
        return out;
    }

    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override
    {
        QString joined;
        if (state && state->remainingChars > 0) {
            joined = QChar(char16_t(state->state_data[0])) + QString(in, length);
            in = joined.constData();
            length = joined.size();
        }
        char16_t cutOff = 0;
        int invalid = 0;
        const QByteArray out = encode(in, length, state ? &cutOff : nullptr, invalid);
        if (state) {
            state->remainingChars = cutOff ? 1 : 0;
            state->state_data[0] = cutOff;
            state->invalidChars += invalid;
        }
        return out;
    }
};

}  // namespace

QString DecodeFileSystemName(const QByteArray& bytes)
{
    return decode(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), nullptr);
}

QByteArray EncodeFileSystemName(const QString& name)
{
    int invalid = 0;
    return encode(name.constData(), name.size(), nullptr, invalid);
}

void UseFileSystemNames()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QTextCodec* locale = QTextCodec::codecForLocale();
        // Qt takes over the codec and deletes it when the application ends.
        if (locale && locale->mibEnum() == 106) QTextCodec::setCodecForLocale(new FileSystemNameCodec);
    });
}

// Once the application has set up its locale, before it reads a file name.
Q_COREAPP_STARTUP_FUNCTION(UseFileSystemNames)
