/*
 * Answers questions about the desktop, the processor, the graphics card and a video file, mostly
 * through plain C exports that return numbers. Three pieces of state outlive a call: the screen
 * saver inhibition, the frame size found by SupportLoftview and the graphics card type. The first
 * two sit behind their own mutexes and the last is atomic. SupportLoftview has to run before
 * RememberedUpscaleSize has a size to give. The lookups in the vidassist namespace take their
 * input as arguments, so they can be tested without the machine's own settings.
 */
#include "videoplugin/system_queries.h"

#include "engine/lorvanta.h"
#include "mediainfo/media_types.h"
#include "mediainfo/stream_information.h"
#include "platform/modules/modules.h"
#include "videoplugin/plugin_trace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <cpuid.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// ---- screen saver

constexpr int kBusTimeoutMs = 2000;

// Held across the bus call too, so two threads cannot both ask for an inhibition and lose one of
// the numbers.
std::mutex g_screenSaverLock;
// The number that Inhibit returned and UnInhibit needs back; empty while no inhibition is held.
std::optional<quint32> g_inhibition;

QDBusMessage screenSaverCall(const char* method)
{
    const QString name = QStringLiteral("org.freedesktop.ScreenSaver");
    return QDBusMessage::createMethodCall(name, QStringLiteral("/org/freedesktop/ScreenSaver"), name,
                                          QLatin1String(method));
}

// ---- upscaling

constexpr win::DWORD kUpscaleObjectFlags = 0x1008;
constexpr int kUpscaleSubtype = 101;
constexpr int kUpscaleMaxWidth = 720;
constexpr int kUpscaleMaxHeight = 576;

// Width and height change together under the lock, so a reader cannot pair the width of one file
// with the height of another.
struct RememberedSize {
    std::mutex lock;
    int width = 0;
    int height = 0;
};

RememberedSize& upscaleSize()
{
    static RememberedSize size;
    return size;
}

bool suitsUpscaling(const tagSTREAM_INFORMATION& record)
{
    const int width = static_cast<std::uint16_t>(record.width);
    const int height = static_cast<std::uint16_t>(record.height);
    // Both sides must be multiples of 16: 352 x 288 passes as 22 and 18 times 16, while 160 x 120
    // fails because 120 leaves 8 over.
    return record.mediaType == mediatype::MpegStream && record.subType == kUpscaleSubtype &&
           width <= kUpscaleMaxWidth && height <= kUpscaleMaxHeight && width % 16 == 0 && height % 16 == 0;
}

// ---- languages

struct LanguageTag {
    const char* language;  // language and territory, as the locale names them
    const char* tag;
};

// Every tag has five characters, which callers of GetOsLanguage rely on for their buffer. Hong
// Kong is the one entry that maps to another territory.
constexpr LanguageTag kLanguageTags[] = {
    {"nl_NL", "nl-NL"}, {"fr_FR", "fr-FR"}, {"de_DE", "de-DE"}, {"it_IT", "it-IT"}, {"hu_HU", "hu-HU"},
    {"cs_CZ", "cs-CZ"}, {"sk_SK", "sk-SK"}, {"en_US", "en-US"}, {"zh_TW", "zh-TW"}, {"tr_TR", "tr-TR"},
    {"ja_JP", "ja-JP"}, {"ru_RU", "ru-RU"}, {"es_ES", "es-ES"}, {"pt_BR", "pt-BR"}, {"zh_CN", "zh-CN"},
    {"ko_KR", "ko-KR"}, {"th_TH", "th-TH"}, {"ar_SA", "ar-SA"}, {"uk_UA", "uk-UA"}, {"zh_HK", "zh-TW"},
};

// The buffer must have room for the tag and a closing zero, six units for a tag such as de-DE.
void copyTag(char16_t* out, const QString& tag)
{
    std::memcpy(out, tag.utf16(), sizeof(char16_t) * std::size_t(tag.size()));
    out[tag.size()] = u'\0';
}

// ---- graphics card

std::atomic<int> g_videoCardType{-1};

QString readLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The line is trimmed because its line break would defeat the comparisons; a file that cannot
    // be opened gives an empty string, which matches none of them.
    return QString::fromLatin1(file.readLine()).trimmed();
}

}  // namespace

namespace vidassist {

QString LanguageTagFor(const QString& uiLanguage)
{
    const QString name = QLocale(uiLanguage).name();  // "de_DE"; a language alone gets its main territory
    for (const LanguageTag& entry : kLanguageTags) {
        if (name == QLatin1String(entry.language)) return QLatin1String(entry.tag);
    }
    return {};
}

bool LaunchUpdateCheckerIn(const QString& folder, const QString& arguments)
{
    for (const char* name : {"uRenova", "Renova"}) {
        const QString path = QDir(folder).filePath(QLatin1String(name));
        if (!QFileInfo(path).isFile()) continue;
        // The first name that exists decides the result: if uRenova is there but does not start,
        // Renova is not tried. The folder also becomes the working directory.
        return QProcess::startDetached(path, QProcess::splitCommand(arguments), folder);
    }
    return false;
}

FrameSize RememberedUpscaleSize()
{
    RememberedSize& size = upscaleSize();
    std::lock_guard lock(size.lock);
    return {size.width, size.height};
}

int VideoCardTypeForVendor(const QString& vendorId)
{
    static const char* const kVendors[] = {"0x1002", "0x10de", "0x8086", "0x5333"};
    for (int i = 0; i < 4; ++i) {
        // The type is the place in the list counted from 1, so 0x10de at index 1 gives 2;
        // reordering the list would change the answers.
        if (vendorId.compare(QLatin1String(kVendors[i]), Qt::CaseInsensitive) == 0) return i + 1;
    }
    return -1;
}

}  // namespace vidassist

extern "C" {

int DisableScrSaver()
{
    std::lock_guard lock(g_screenSaverLock);
    // Calls are not counted: a second one changes nothing, and a single RestoreScrSaver undoes
    // them together.
    if (g_inhibition) return 0;
    QDBusMessage call = screenSaverCall("Inhibit");
    call << QStringLiteral("Vidassist") << QStringLiteral("Playing a video");
    const QDBusReply<quint32> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kBusTimeoutMs);
    if (reply.isValid()) {
        g_inhibition = reply.value();
    } else {
        // The caller gets 0 here as well, so a failure shows up just in the trace. The inhibition
        // stays empty and the next call asks again.
        qCDebug(lcVidassist) << "the screen saver cannot be held off:" << reply.error().message();
    }
    return 0;
}

int RestoreScrSaver()
{
    std::lock_guard lock(g_screenSaverLock);
    if (!g_inhibition) return 0;
    QDBusMessage call = screenSaverCall("UnInhibit");
    call << *g_inhibition;
    // The message already carries its own copy of the number, so the stored one can be cleared
    // before the call.
    g_inhibition.reset();
    QDBusConnection::sessionBus().call(call, QDBus::Block, kBusTimeoutMs);
    return 0;
}

int SupportLoftview(const char16_t* path)
{
    win::HRESULT result = win::E_FAIL;
    CStreamSource* object = MICreateMediaObject(path, 0, 0, kUpscaleObjectFlags, &result);
    if (!object || win::Failed(result)) {
        // Also reached when an object came back together with a failing result, so it has to be
        // released here.
        MIReleaseMediaObject(object);
        return 0;
    }
    tagSTREAM_INFORMATION record;
    const bool read = win::Succeeded(MIGetMediaObjectInfo(object, &record));
    MIReleaseMediaObject(object);
    if (!read) return 0;
    const bool suits = suitsUpscaling(record);
    RememberedSize& size = upscaleSize();
    std::lock_guard lock(size.lock);
    // A file that was read but does not suit resets the size to 0 x 0. One that could not be
    // opened or read returned earlier and leaves the previous size in place.
    size.width = suits ? static_cast<std::uint16_t>(record.width) : 0;
    size.height = suits ? static_cast<std::uint16_t>(record.height) : 0;
    return suits ? 1 : 0;
}

int IsAtomCPU()
{
    unsigned highest = __get_cpuid_max(0x80000000, nullptr);
    // The processor's brand text is spread over leaves 0x80000002 to 0x80000004, so all three must
    // exist.
    if (highest < 0x80000004) return 0;
    unsigned brand[12] = {};
    // A leaf fills four registers of 4 bytes, so three leaves give 48 bytes of text.
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        __get_cpuid(0x80000002 + leaf, &brand[4 * leaf], &brand[4 * leaf + 1], &brand[4 * leaf + 2],
                    &brand[4 * leaf + 3]);
    }
    // The 49th byte stays zero and ends the text for strstr, even if the brand fills all 48.
    char text[49] = {};
    std::memcpy(text, brand, 48);
    return std::strstr(text, "Atom") ? 1 : 0;
}

int GetVideoCardType()
{
    const int cached = g_videoCardType.load();
    // Just a recognised type is kept; after -1 the next call searches again.
    if (cached >= 0) return cached;
    const QDir cards(QStringLiteral("/sys/class/drm"));
    // The patterns match the whole name, so card0 and card10 pass while connector entries such as
    // card0-HDMI-A-1 do not.
    for (const QString& card : cards.entryList({QStringLiteral("card?"), QStringLiteral("card??")}, QDir::Dirs)) {
        const QString device = cards.filePath(card) + QStringLiteral("/device/");
        // Skips cards that the system did not start up with, so a second graphics card does not
        // decide the type.
        if (readLine(device + QStringLiteral("boot_vga")) != QLatin1String("1")) continue;
        const int type = vidassist::VideoCardTypeForVendor(readLine(device + QStringLiteral("vendor")));
        if (type < 0) continue;
        g_videoCardType = type;
        return type;
    }
    return -1;
}

int GetOsLanguage(char16_t* tag)
{
    if (!tag) return 0;
    // Written first, so the caller holds a usable tag even if no language is found below.
    copyTag(tag, QStringLiteral("en-US"));
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty()) return 0;
    qCDebug(lcVidassist) << "__GetCurrentLanguage =" << languages.first();
    const QString found = vidassist::LanguageTagFor(languages.first());
    // A language outside the table, such as sv-SE, leaves en-US in place and still returns 1.
    if (!found.isEmpty()) copyTag(tag, found);
    return 1;
}

int LaunchAutoUpdate(const char16_t* arguments)
{
    // A null pointer becomes an empty text, so the checker starts without arguments.
    const QString text = arguments ? QString::fromUtf16(arguments) : QString();
    return vidassist::LaunchUpdateCheckerIn(modules::ProgramFolder(), text) ? 1 : 0;
}

int BmpHeaderSize()
{
    // The size in bytes of a BITMAPINFOHEADER, which the pixels follow directly in a 24-bit block.
    return 40;
}

}  // extern "C"
