// The versions of the platform pieces that media objects stand on. The graph layer and the
// software surfaces stand in for DirectX 9; FFmpeg's QuickTime and Windows Media support stand in
// for QuickTime 7 and the Windows Media runtime 9 where FFmpeg has them.
#include "platform/ingestor/ingestor.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QRegularExpression>

namespace {

constexpr ingestor::DWORD versionWord(ingestor::DWORD major, ingestor::DWORD minor)
{
    return (major << 16) | minor;
}

bool readsWindowsMedia()
{
    return av_find_input_format("asf") && avcodec_find_decoder(AV_CODEC_ID_WMV2) &&
           avcodec_find_decoder(AV_CODEC_ID_WMAV2);
}

// The first number a text file holds after `label`, or 0.
double numberAfter(const QString& fileName, const QString& label)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s*:?\\s*([0-9.]+)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(file.read(1 << 16)));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

}  // namespace

extern "C" {

ingestor::HRESULT GetDXVersion(ingestor::DWORD* version, win::WORD* letter, int)
{
    if (!version) return win::E_POINTER;
    *version = versionWord(9, 0);
    if (letter) *letter = 0;
    return win::S_OK;
}

ingestor::HRESULT GetQuickTimeVersion(ingestor::DWORD* version)
{
    if (!version) return win::E_POINTER;
    if (!av_find_input_format("mov")) return win::E_FAIL;
    *version = versionWord(7, 0);
    return win::S_OK;
}

ingestor::HRESULT GetWMVCoreVersion(ingestor::DWORD* version, ingestor::DWORD* build)
{
    if (!readsWindowsMedia()) return win::E_FAIL;
    if (version) *version = versionWord(9, 0);
    if (build) *build = 0;
    return win::S_OK;
}

ingestor::HRESULT CheckWMVCoreVersion()
{
    return readsWindowsMedia() ? win::S_OK : win::E_FAIL;
}

ingestor::DWORD GetCPUSpeedM()
{
    const double kHz = numberAfter(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"), QString());
    if (kHz > 0) return static_cast<ingestor::DWORD>(kHz / 1000);
    return static_cast<ingestor::DWORD>(numberAfter(QStringLiteral("/proc/cpuinfo"), QStringLiteral("cpu MHz")));
}

}  // extern "C"
