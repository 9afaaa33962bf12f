/*
 * Fills a map from property id to display name and value text, from a picture file or from a flat
 * EXIF record. Both imports end in one formatting pass, which walks the display table and fetches
 * values through a callback, so that pass treats the two sources alike. The getters only look up
 * the map. The string table is shared across the process, while texts and sound file path belong
 * to one reader.
 */
#include "library/import/exif_property_reader.h"

#include "library/import/exif_display_table.h"
#include "library/import/exif_record_io.h"
#include "library/import/exif_value_text.h"
#include "platform/imaging/sound_file.h"
#include "platform/win/utf16.h"
#include "shell/common/string_table.h"

#include <QFile>

#include <mutex>

using namespace Canvora;

namespace {

// The display names and value words, read once per process and then only read.
std::shared_ptr<const CStringTable> resourceStrings()
{
    // The lock covers the load too, so readers first made on two threads at once still share one
    // table.
    static std::mutex mutex;
    static std::shared_ptr<const CStringTable> strings;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!strings) {
        auto table = std::make_shared<CStringTable>();
        table->Load(QStringLiteral("AlbumoryRes.xml"), reinterpret_cast<ModuleAddress>(&resourceStrings));
        strings = std::move(table);
    }
    return strings;
}

// The pointer leads into the string's own buffer, so pass a stored string, not a temporary. An
// empty text gives null, just as an unknown id does.
const char16_t* textOrNull(const QString& text)
{
    return text.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(text.utf16());
}

}  // namespace

CExifPropertyReader::CExifPropertyReader() : m_strings(resourceStrings()) {}

CExifPropertyReader::~CExifPropertyReader() = default;

void CExifPropertyReader::DeleteSoundFile()
{
    if (IsExtractedSoundFile(m_soundFile)) QFile::remove(m_soundFile);
    m_soundFile.clear();
}

int CExifPropertyReader::ImportExifInfo(const char16_t* path)
{
    // The sound file of the last import is dropped first, even if this picture then cannot be
    // opened.
    DeleteSoundFile();
    QorRef<QorPicture> picture(OpenExifPicture(path, kLoadEverything));
    if (!picture || !PictureCarriesExif(*picture)) return 0;
    FormatExifValue(nullptr, picture.get());
    char16_t sound[1024] = {};
    PropertyRequest request{PropertyId::SoundFile, sound, sizeof sound};
    if (picture->GetProperty(request)) m_soundFile = QString::fromUtf16(sound);
    return 1;
}

int CExifPropertyReader::ImportExifInfo(const _EXIF_INFORMATION* info)
{
    if (!info || info->PresenceMask == 0) return 0;
    DeleteSoundFile();
    FormatExifValue(info, nullptr);
    return 1;
}

void CExifPropertyReader::FormatExifValue(const _EXIF_INFORMATION* info, QorPicture* picture)
{
    // The callers set exactly one of info and picture, and info decides where the values are read.
    const ExifValueSource source = [info, picture](std::uint32_t id, void* buffer, std::uint32_t size) {
        PropertyRequest request{id, buffer, size};
        return info ? GetExifProperty(info, &request) != 0 : picture->GetProperty(request);
    };
    const ExifTextLookup text = [this](int id) { return m_strings->GetString(id); };
    const ExifValueOrigin origin = info ? ExifValueOrigin::Record : ExifValueOrigin::Picture;
    for (const ExifDisplayEntry& entry : ExifDisplayTable()) {
        const std::optional<QString> value = ExifValueText(entry, origin, source, text);
        // A property without a value gets no entry, so its name cannot be looked up either.
        if (!value) continue;
        m_texts.emplace(entry.id, Texts{text(entry.nameText), *value});  // an id already there keeps its texts
    }
}

const char16_t* CExifPropertyReader::GetPropNameByID(long id) const
{
    const auto it = m_texts.find(static_cast<std::uint32_t>(id));
    return it == m_texts.end() ? nullptr : textOrNull(it->second.name);
}

const char16_t* CExifPropertyReader::GetPropValueByID(long id) const
{
    const auto it = m_texts.find(static_cast<std::uint32_t>(id));
    return it == m_texts.end() ? nullptr : textOrNull(it->second.value);
}

// Works apart from the imports: m_soundFile stays as it was, so a later import does not delete the
// file reported here.
int CExifPropertyReader::GetAudioFile(const char16_t* path, char16_t* buffer, std::size_t capacity)
{
    if (!path || !buffer) return 0;
    QorRef<QorPicture> picture(OpenExifPicture(path, kLoadEverything));
    if (!picture) return 0;
    char16_t sound[1024] = {};
    PropertyRequest request{PropertyId::SoundFile, sound, sizeof sound};
    if (!picture->GetProperty(request)) return 0;
    return win::CopyToField(buffer, capacity, QString::fromUtf16(sound)) ? 1 : 0;
}
