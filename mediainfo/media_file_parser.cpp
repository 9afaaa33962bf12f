/*
 * Keeps numbered properties in a map, each a type code with 16 raw bytes, and reads them back by
 * type. The setters go through Store, which empties the slot, and then copy the value's bytes in;
 * strings and binary blocks store a pointer there and give the slot ownership of the bytes behind
 * it. Integer, Double and String look a slot up with Find and answer empty when its type does not
 * fit. GetFileInfo copies values out through them, while GetProperty hands out pointers into the
 * store, which stay valid until the same id is set again or the parser is destroyed.
 */
#include "mediainfo/media_file_parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

std::int32_t ClampToInt32(std::int64_t value)
{
    // The clamp comes before the narrowing cast, so 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number.
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TruncateToInt32(double value)
{
    // NaN has to leave first: its comparisons are all false, so clamp would pass it on to a cast
    // that is undefined for it.
    if (std::isnan(value)) return 0;
    // Both limits are exact as doubles, so whatever clamp returns can be cast: -2.7 gives -2, and
    // 1e12 or infinity gives 2147483647.
    return std::int32_t(std::clamp(std::trunc(value), double(std::numeric_limits<std::int32_t>::min()),
                                   double(std::numeric_limits<std::int32_t>::max())));
}

MFI_PROPERTY_VALUE& MediaFileParser::Store(int id, int type)
{
    // The slot is created on first use. Map nodes do not move, so the returned reference survives
    // the insertion of other ids.
    Stored& slot = m_properties[id];
    slot.owned.reset();
    // Clearing length and all 16 bytes keeps a short value from sitting beside the remains of a
    // longer one.
    slot.value = MFI_PROPERTY_VALUE{};
    slot.value.type = type;
    return slot.value;
}

void MediaFileParser::SetFlag(int id, bool value)
{
    const std::int32_t v = value ? 1 : 0;
    std::memcpy(Store(id, MFI_TYPE_FLAG).data, &v, sizeof v);
}

void MediaFileParser::SetShort(int id, int value)
{
    // The unsigned step keeps the low 16 bits, so 65535 is stored as -1 and 40000 as -25536.
    const auto v = std::int16_t(std::uint16_t(value));
    std::memcpy(Store(id, MFI_TYPE_SHORT).data, &v, sizeof v);
}

void MediaFileParser::SetLong(int id, std::int32_t value) { std::memcpy(Store(id, MFI_TYPE_LONG).data, &value, sizeof value); }

void MediaFileParser::SetDouble(int id, double value) { std::memcpy(Store(id, MFI_TYPE_DOUBLE).data, &value, sizeof value); }

void MediaFileParser::SetLongLong(int id, std::int64_t value)
{
    std::memcpy(Store(id, MFI_TYPE_LONGLONG).data, &value, sizeof value);
}

void MediaFileParser::SetString(int id, std::u16string_view text)
{
    // make_unique zeroes the array, so the extra unit is the terminator. The copy is finished
    // before Store frees the old value, so the text may be a view of this id's present string.
    auto owned = std::make_unique<std::uint8_t[]>((text.size() + 1) * sizeof(char16_t));
    if (!text.empty()) std::memcpy(owned.get(), text.data(), text.size() * sizeof(char16_t));  // zero-terminated
    MFI_PROPERTY_VALUE& v = Store(id, MFI_TYPE_STRING);
    v.length = std::int32_t(text.size());
    const void* pointer = owned.get();
    std::memcpy(v.data, &pointer, sizeof pointer);
    // Moving the unique_ptr leaves the array where it is, so the address already copied into the
    // slot stays right.
    m_properties[id].owned = std::move(owned);
}

void MediaFileParser::SetBinary(int id, const void* bytes, std::uint32_t length)
{
    // An empty block still gets one byte, so its stored pointer is never null; the source pointer
    // is not read when the length is 0.
    auto owned = std::make_unique<std::uint8_t[]>(length ? length : 1);
    if (length) std::memcpy(owned.get(), bytes, length);
    MFI_PROPERTY_VALUE& v = Store(id, MFI_TYPE_BINARY);
    v.length = std::int32_t(length);
    const void* pointer = owned.get();
    std::memcpy(v.data, &pointer, sizeof pointer);
    m_properties[id].owned = std::move(owned);
}

void MediaFileParser::SetWaveFormat(const win::WAVEFORMATEX& format)
{
    SetBinary(MFI_PROP_WAVE_FORMAT, &format, sizeof format);
}

const MFI_PROPERTY_VALUE* MediaFileParser::Find(int id) const
{
    const auto it = m_properties.find(id);
    return it == m_properties.end() ? nullptr : &it->second.value;
}

// Shorter types are widened with their sign. A double, string or binary property gives nullopt,
// just as a missing id does.
std::optional<std::int64_t> MediaFileParser::Integer(int id) const
{
    const MFI_PROPERTY_VALUE* v = Find(id);
    if (!v) return std::nullopt;
    switch (v->type) {
    case MFI_TYPE_SHORT: {
        std::int16_t s;
        std::memcpy(&s, v->data, sizeof s);
        return s;
    }
    case MFI_TYPE_FLAG:
    case MFI_TYPE_LONG: {
        std::int32_t l;
        std::memcpy(&l, v->data, sizeof l);
        return l;
    }
    case MFI_TYPE_LONGLONG: {
        std::int64_t q;
        std::memcpy(&q, v->data, sizeof q);
        return q;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> MediaFileParser::Double(int id) const
{
    const MFI_PROPERTY_VALUE* v = Find(id);
    // No conversion takes place: a number stored with SetLong is not found here.
    if (!v || v->type != MFI_TYPE_DOUBLE) return std::nullopt;
    double d;
    std::memcpy(&d, v->data, sizeof d);
    return d;
}

std::u16string_view MediaFileParser::String(int id) const
{
    const MFI_PROPERTY_VALUE* v = Find(id);
    if (!v || v->type != MFI_TYPE_STRING) return {};
    const char16_t* text;
    // The slot holds the text's address, not its characters. The length comes from the slot too,
    // so zeros inside the text do not cut it short.
    std::memcpy(&text, v->data, sizeof text);
    return {text, std::size_t(v->length)};
}

win::HRESULT MediaFileParser::GetProperty(int id, int* type, void** data, int* size)
{
    // Byte sizes indexed by type code; strings and binary blocks take theirs from the stored
    // length instead.
    static constexpr int kFixedSizes[] = {0, 4, 2, 4, 8, 8, 16};
    const auto it = m_properties.find(id);
    if (it == m_properties.end()) return win::E_FAIL;
    MFI_PROPERTY_VALUE& v = it->second.value;
    if (v.type < MFI_TYPE_FLAG || v.type > MFI_TYPE_BINARY) return win::S_OK;
    if (type) *type = v.type;
    if (v.type <= MFI_TYPE_BLOCK16) {
        // The caller gets the address of the slot's own bytes and must not free it.
        if (data) *data = v.data;
        if (size) *size = kFixedSizes[v.type];
    } else {
        // Here the stored address itself is handed out, so the caller reaches the text or block
        // directly; the size counts characters for a string and bytes for a block.
        if (data) std::memcpy(data, v.data, sizeof(void*));
        if (size) *size = v.length;
    }
    return win::S_OK;
}

namespace {

// The display aspect X:Y of a width-over-height ratio.
std::pair<std::int32_t, std::int32_t> AspectOf(double ratio)
{
    // The tolerance takes in the exact fractions: 4/3 is about 0.0003 from 1.333, and 16/9 about
    // 0.0008 from 1.777.
    if (std::fabs(ratio - 1.333) < 0.001) return {4, 3};
    if (std::fabs(ratio - 1.777) < 0.001) return {16, 9};
    // Other ratios are given in tenths, cut rather than rounded: 2.35 becomes 23:10.
    return {TruncateToInt32(ratio * 10), 10};
}

}  // namespace

win::HRESULT MediaFileParser::GetFileInfo(tagSTREAM_INFORMATION* info) const
{
    if (!info) return win::S_OK;
    info->cbSize = sizeof(tagSTREAM_INFORMATION);
    // Casts to the field's own type, and leaves the field alone when the id is missing or not an
    // integer.
    const auto integer = [this](int id, auto& field) {
        if (const auto v = Integer(id)) field = static_cast<std::remove_reference_t<decltype(field)>>(*v);
    };
    integer(MFI_PROP_MEDIA_TYPE, info->mediaType);
    integer(MFI_PROP_SUBTYPE, info->subType);
    integer(MFI_PROP_WIDTH, info->width);
    integer(MFI_PROP_HEIGHT, info->height);
    integer(MFI_PROP_BITS_PER_PIXEL, info->bitsPerPixel);
    integer(MFI_PROP_FRAME_COUNT, info->frameCount);
    integer(MFI_PROP_VIDEO_DURATION, info->videoDuration);
    integer(MFI_PROP_AUDIO_DURATION, info->audioDuration);
    if (const auto rate = Double(MFI_PROP_FRAME_RATE)) info->frameRate = *rate;
    if (const MFI_PROPERTY_VALUE* v = Find(MFI_PROP_WAVE_FORMAT); v && v->type == MFI_TYPE_BINARY) {
        const void* bytes;
        std::memcpy(&bytes, v->data, sizeof bytes);
        // The smaller size wins: a short block fills only the front of the record, and a long one
        // cannot run past its end.
        std::memcpy(&info->waveFormat, bytes, std::min<std::size_t>(std::size_t(v->length), sizeof info->waveFormat));
    }
    if (const auto hasVideo = Integer(MFI_PROP_HAS_VIDEO)) info->noVideo = *hasVideo == 0;
    // At most 127 units are copied, which leaves room for the terminator. A missing id keeps the
    // field, whereas a property of another type reads as empty text and clears it.
    const auto codec = [this](int id, char16_t (&field)[128]) {
        if (!Find(id)) return;
        const std::u16string_view text = String(id).substr(0, 127);
        std::copy(text.begin(), text.end(), field);
        field[text.size()] = u'\0';
    };
    codec(MFI_PROP_VIDEO_CODEC, info->videoCodec);
    codec(MFI_PROP_AUDIO_CODEC, info->audioCodec);
    if (const auto ratio = Double(MFI_PROP_ASPECT)) std::tie(info->aspectX, info->aspectY) = AspectOf(*ratio);
    if (const auto seekable = Integer(MFI_PROP_SEEKABLE)) info->notSeekable = *seekable == 0;
    // The shift divides by 1024, so 128000 is reported as 125.
    if (const auto rate = Integer(MFI_PROP_VIDEO_BITRATE)) info->videoBitrate = std::uint32_t(std::int32_t(*rate) >> 10);
    if (const auto rate = Integer(MFI_PROP_AUDIO_BITRATE)) info->audioBitrate = std::uint32_t(std::int32_t(*rate) >> 10);
    return win::S_OK;
}
