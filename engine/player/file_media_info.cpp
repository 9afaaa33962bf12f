#include "engine/file_media_info.h"

#include "platform/mediainfolib/mediainfolib.h"
#include "platform/win/utf16.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

using mediainfolib::StreamKind;

namespace {

// Reads a number at the front of `text` as scanf does (leading blanks and a plus sign allowed) and
// moves past it; false when none is there. The text is read without any locale.
template <typename Number>
bool ScanNumber(std::string_view& text, Number& out)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc()) return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}

template <typename Number>
void ScanNumber(const QString& text, Number& out)
{
    const QByteArray bytes = text.toLatin1();
    std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    ScanNumber(view, out);
}

// "X:Y" into the two aspect words; a part that is not there leaves its word alone.
void ScanAspect(const QString& text, MP_FILE_MEDIA_INFO& record)
{
    const QByteArray bytes = text.toLatin1();
    std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    if (!ScanNumber(view, record.aspectX) || view.empty() || view.front() != ':') return;
    view.remove_prefix(1);
    ScanNumber(view, record.aspectY);
}

void ReadOpenFile(const mediainfolib::File& file, MP_FILE_MEDIA_INFO& record)
{
    auto general = [&](const char* field) { return file.text(StreamKind::General, QString::fromLatin1(field)); };
    auto video = [&](const char* field) { return file.text(StreamKind::Video, QString::fromLatin1(field)); };
    if (general("Format") == QLatin1String("AVI")) record.mediaType = kMediaTypeAvi;
    win::CopyToFieldCut(record.encodedLibrary, std::size(record.encodedLibrary), general("Encoded_Library"));
    int width = 0;
    int height = 0;
    ScanNumber(video("Width"), width);
    ScanNumber(video("Height"), height);
    record.width = std::uint16_t(width);
    record.height = std::uint16_t(height);
    ScanNumber(video("FrameRate"), record.frameRate);
    ScanAspect(video("DisplayAspectRatio/String"), record);
    if (video("ScanType") == QLatin1String("Progressive")) record.scan = 0;
    else record.scan = video("ScanOrder") == QLatin1String("TFF") ? 1 : 2;
}

}  // namespace

win::HRESULT ReadFileMediaInfo(const mediainfolib::Entries& library, const char16_t* path, MP_FILE_MEDIA_INFO* info)
{
    if (!path || !*path || !info || !library.complete()) return win::E_FAIL;
    const mediainfolib::File file(library, QString::fromUtf16(path));
    if (!file.isOpen()) return win::E_FAIL;
    MP_FILE_MEDIA_INFO record{};
    record.cbSize = sizeof record;
    ReadOpenFile(file, record);
    // The record says how much of it was written, so that a reused record never grows.
    record.cbSize = std::min<std::uint32_t>(info->cbSize, sizeof record);
    std::memcpy(info, &record, record.cbSize);
    return win::S_OK;
}

extern "C" {

win::HRESULT MPGetFileMediaInfo(const char16_t* path, MP_FILE_MEDIA_INFO* info)
{
    if (!path || !*path || !info) return win::E_FAIL;
    return ReadFileMediaInfo(mediainfolib::OwnLibrary(), path, info);
}

}  // extern "C"
