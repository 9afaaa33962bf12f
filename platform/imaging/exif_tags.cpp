/*
 * Holds the table that ties each property id to its directory, tag number and value form, and
 * answers lookups in it from two sides. Writers come with a property id and need the place in the
 * file; readers come with a directory and tag and need the id. Each side has its own hash index,
 * built from the table on first use and only read afterwards. The results point into the table
 * itself, so they stay valid for the whole run and nobody frees them.
 */
#include "platform/imaging/exif_tags.h"

#include "platform/imaging/exif_ids.h"

#include <array>
#include <unordered_map>

namespace Canvora {
namespace {

using F = ExifForm;
using I = ExifIfd;
namespace E = ExifId;

// Both indexes are built from these rows, so a new property needs only a row here, as long as its
// form exists. A new form also needs its cases in propertyForm, fileForm and minimumSize of the
// store. Ids must be unique, and so must pairs of directory and tag: a later duplicate would be
// dropped from that index without notice. The order of rows is otherwise free, which is why the
// platform's texts can follow the order of PlatformTexts instead of their tag numbers.
constexpr std::array kTags = {
    ExifTagInfo{E::ImageDescription, I::Image, 0x010e, F::Text},
    ExifTagInfo{E::Make, I::Image, 0x010f, F::Text},
    ExifTagInfo{E::Model, I::Image, 0x0110, F::Text},
    ExifTagInfo{E::Orientation, I::Image, 0x0112, F::Short},
    ExifTagInfo{E::XResolution, I::Image, 0x011a, F::Rational},
    ExifTagInfo{E::YResolution, I::Image, 0x011b, F::Rational},
    ExifTagInfo{E::ResolutionUnit, I::Image, 0x0128, F::Short},
    ExifTagInfo{E::Software, I::Image, 0x0131, F::Text},
    ExifTagInfo{E::DateTime, I::Image, 0x0132, F::Text},
    ExifTagInfo{E::Artist, I::Image, 0x013b, F::Text},

    ExifTagInfo{E::ExposureTime, I::Photo, 0x829a, F::Rational},
    ExifTagInfo{E::FNumber, I::Photo, 0x829d, F::Rational},
    ExifTagInfo{E::ExposureProgram, I::Photo, 0x8822, F::Short},
    ExifTagInfo{E::ISOSpeedRatings, I::Photo, 0x8827, F::Short},
    ExifTagInfo{E::ExifVersion, I::Photo, 0x9000, F::Version},
    ExifTagInfo{E::DateTimeOriginal, I::Photo, 0x9003, F::Text},
    ExifTagInfo{E::DateTimeDigitized, I::Photo, 0x9004, F::Text},
    ExifTagInfo{E::CompressedBitsPerPixel, I::Photo, 0x9102, F::Rational},
    ExifTagInfo{E::ShutterSpeedValue, I::Photo, 0x9201, F::SRational},
    ExifTagInfo{E::ApertureValue, I::Photo, 0x9202, F::Rational},
    ExifTagInfo{E::BrightnessValue, I::Photo, 0x9203, F::SRational},
    ExifTagInfo{E::ExposureBiasValue, I::Photo, 0x9204, F::SRational},
    ExifTagInfo{E::MaxApertureValue, I::Photo, 0x9205, F::Rational},
    ExifTagInfo{E::SubjectDistance, I::Photo, 0x9206, F::Rational},
    ExifTagInfo{E::MeteringMode, I::Photo, 0x9207, F::Short},
    ExifTagInfo{E::LightSource, I::Photo, 0x9208, F::Short},
    ExifTagInfo{E::Flash, I::Photo, 0x9209, F::Short},
    ExifTagInfo{E::FocalLength, I::Photo, 0x920a, F::Rational},
    ExifTagInfo{E::UserComment, I::Photo, 0x9286, F::Comment},
    ExifTagInfo{E::ColorSpace, I::Photo, 0xa001, F::Short},
    ExifTagInfo{E::PixelXDimension, I::Photo, 0xa002, F::Long},
    ExifTagInfo{E::PixelYDimension, I::Photo, 0xa003, F::Long},
    ExifTagInfo{E::FocalPlaneXResolution, I::Photo, 0xa20e, F::Rational},
    ExifTagInfo{E::FocalPlaneResolutionUnit, I::Photo, 0xa210, F::Short},
    ExifTagInfo{E::ExposureIndex, I::Photo, 0xa215, F::Rational},
    ExifTagInfo{E::SensingMethod, I::Photo, 0xa217, F::Short},
    ExifTagInfo{E::FileSource, I::Photo, 0xa300, F::Undefined1},
    ExifTagInfo{E::SceneType, I::Photo, 0xa301, F::Undefined1},
    ExifTagInfo{E::CustomRendered, I::Photo, 0xa401, F::Short},
    ExifTagInfo{E::ExposureMode, I::Photo, 0xa402, F::Short},
    ExifTagInfo{E::WhiteBalance, I::Photo, 0xa403, F::Short},
    ExifTagInfo{E::DigitalZoomRatio, I::Photo, 0xa404, F::Rational},
    ExifTagInfo{E::SceneCaptureType, I::Photo, 0xa406, F::Short},
    ExifTagInfo{E::GainControl, I::Photo, 0xa407, F::Short},
    ExifTagInfo{E::Contrast, I::Photo, 0xa408, F::Short},
    ExifTagInfo{E::Saturation, I::Photo, 0xa409, F::Short},
    ExifTagInfo{E::Sharpness, I::Photo, 0xa40a, F::Short},
    ExifTagInfo{E::DeviceSettingDescription, I::Photo, 0xa40b, F::UndefinedText},
    ExifTagInfo{E::SubjectDistanceRange, I::Photo, 0xa40c, F::Short},
    ExifTagInfo{E::ImageUniqueID, I::Photo, 0xa420, F::Text},

    ExifTagInfo{E::GPSLatitudeRef, I::Gps, 0x0001, F::Text},
    ExifTagInfo{E::GPSLatitude, I::Gps, 0x0002, F::Rational3},
    ExifTagInfo{E::GPSLongitudeRef, I::Gps, 0x0003, F::Text},
    ExifTagInfo{E::GPSLongitude, I::Gps, 0x0004, F::Rational3},
    ExifTagInfo{E::GPSAltitudeRef, I::Gps, 0x0005, F::Byte},
    ExifTagInfo{E::GPSAltitude, I::Gps, 0x0006, F::Rational},

    // The platform's text fields.
    ExifTagInfo{E::PlatformTexts[0], I::Image, 0x010d, F::Text},     // DocumentName
    ExifTagInfo{E::PlatformTexts[1], I::Image, 0x8298, F::Text},     // Copyright
    ExifTagInfo{E::PlatformTexts[2], I::Image, 0x9c9b, F::XpText},   // title
    ExifTagInfo{E::PlatformTexts[3], I::Image, 0x9c9f, F::XpText},   // subject
    ExifTagInfo{E::PlatformTexts[4], I::Image, 0x9c9d, F::XpText},   // authors
    ExifTagInfo{E::PlatformTexts[5], I::Image, 0x9c9e, F::XpText},   // keywords
    ExifTagInfo{E::PlatformTexts[6], I::Image, 0x9c9c, F::XpText},   // comments
    ExifTagInfo{E::PlatformTexts[7], I::Image, 0x013c, F::Text},     // HostComputer
    ExifTagInfo{E::PlatformTexts[8], I::Image, 0x9213, F::Text},     // ImageHistory
    ExifTagInfo{E::PlatformTexts[9], I::Photo, 0xa430, F::Text},     // CameraOwnerName
    ExifTagInfo{E::PlatformTexts[10], I::Photo, 0xa431, F::Text},    // BodySerialNumber
    ExifTagInfo{E::PlatformTexts[11], I::Photo, 0xa433, F::Text},    // LensMake
    ExifTagInfo{E::PlatformTexts[12], I::Photo, 0xa434, F::Text},    // LensModel
    ExifTagInfo{E::PlatformTexts[13], I::Photo, 0xa435, F::Text},    // LensSerialNumber
};

using TagIndex = std::unordered_map<std::uint32_t, const ExifTagInfo*>;

// Builds an index under whatever key keyOf derives from a row, so both lookups share one loop.
template <class KeyOf>
TagIndex indexBy(KeyOf keyOf)
{
    TagIndex index;
    // The loop variable has to be a reference: the index stores the row's address, and a copy
    // would be gone after each pass. emplace keeps the first row of a key.
    for (const ExifTagInfo& t : kTags) index.emplace(keyOf(t), &t);
    return index;
}

// An unknown key is an ordinary result and gives null; the store uses that to skip attributes
// without a property id and to refuse foreign ids.
const ExifTagInfo* find(const TagIndex& index, std::uint32_t key)
{
    const auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// Packs both parts into one key, the directory above the 16 bits of the tag. Photo is 1, so
// FNumber with tag 0x829d becomes 0x1829d; GPSLatitude, tag 2 in directory 2, becomes 0x20002. The
// directory has to be part of the key because tag numbers are only unique within one directory.
std::uint32_t directoryTag(ExifIfd ifd, std::uint16_t tag)
{
    return std::uint32_t(ifd) << 16 | tag;
}

}  // namespace

// A view of the static table, in row order and not sorted by id or tag.
std::span<const ExifTagInfo> ExifTags()
{
    return kTags;
}

const ExifTagInfo* FindExifTag(std::uint32_t id)
{
    // A function-local static is initialised once even when several threads arrive together, and
    // later calls only read it.
    static const TagIndex index = indexBy([](const ExifTagInfo& t) { return t.id; });
    return find(index, id);
}

const ExifTagInfo* FindExifTag(ExifIfd ifd, std::uint16_t tag)
{
    // The key must be made by the same directoryTag as in the lookup below, or no row would be
    // found.
    static const TagIndex index = indexBy([](const ExifTagInfo& t) { return directoryTag(t.ifd, t.tag); });
    return find(index, directoryTag(ifd, tag));
}

}  // namespace Canvora
