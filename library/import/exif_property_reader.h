// Turns the EXIF properties of a picture, or of an EXIF record, into display names and values held
// by property id. Each reader keeps its own texts, so readers on several threads never share one;
// the display names come from "AlbumoryRes.xml" of the UI language.
#pragma once

#include "library/import/exif_information.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

class CStringTable;
namespace Canvora {
class QorPicture;
}

class CExifPropertyReader {
public:
    CExifPropertyReader();
    ~CExifPropertyReader();
    CExifPropertyReader(const CExifPropertyReader&) = delete;
    CExifPropertyReader& operator=(const CExifPropertyReader&) = delete;

    // 1 when the picture carries EXIF and its texts were added, else 0.
    int ImportExifInfo(const char16_t* path);
    // 0 for a null record or one whose presence mask is empty; else adds its texts and gives 1.
    int ImportExifInfo(const _EXIF_INFORMATION* info);
    // The display name or value of the id, or null (the value may be null for an id that has a
    // name). The texts belong to the reader and live as long as it does.
    const char16_t* GetPropNameByID(long id) const;
    const char16_t* GetPropValueByID(long id) const;
    // 1 when the picture holds a sound file, whose path is then copied into the buffer of
    // `capacity` characters; 0 otherwise (also when the path does not fit).
    int GetAudioFile(const char16_t* path, char16_t* buffer, std::size_t capacity = 260);

private:
    struct Texts {
        QString name;
        QString value;
    };
    void DeleteSoundFile();
    void FormatExifValue(const _EXIF_INFORMATION* info, Canvora::QorPicture* picture);

    QString m_soundFile;
    std::map<std::uint32_t, Texts> m_texts;
    std::shared_ptr<const CStringTable> m_strings;
};
