/*
 * Converts between property requests, whose texts are UTF-16 and whose numbers are plain bytes,
 * and the typed values exiv2 keeps for a picture. Get goes through Impl::Find to the attribute,
 * turns its value into bytes with propertyForm and copies them out. Set goes the other way,
 * through fileForm, and stores the result under an exiv2 key. The tag table gives directory, tag
 * and form for both directions, so the two form switches have to stay in step. The id index holds
 * pointers into the exiv2 data, so code that changes the data must also mark the index stale.
 */
#include "platform/imaging/exif_store_impl.h"

#include <QLoggingCategory>
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

Q_LOGGING_CATEGORY(lcExifStore, "qz.imaging.exif")

namespace Canvora {
namespace {

using ValuePtr = std::unique_ptr<Exiv2::Value>;

ValuePtr newValue(Exiv2::TypeId type)
{
    // release() takes the value out of exiv2's own smart pointer, so the rest of the code deals
    // with std::unique_ptr alone.
    return ValuePtr(Exiv2::Value::create(type).release());
}

QByteArray utf16Bytes(const QString& text)
{
    // Two bytes for each unit plus a two-byte terminator: "AB" gives 6 bytes and an empty text
    // gives 2, so Get does not mistake an empty text for a missing value.
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
    return bytes;
}

// UTF-16 text of at most `size` bytes, up to its terminator.
QString textFrom(const PropertyRequest& request)
{
    const auto* units = static_cast<const char16_t*>(request.value);
    // An odd last byte is dropped, so 7 bytes hold at most 3 units. Without a terminator the text
    // fills the whole capacity.
    const std::size_t capacity = request.size / 2;
    const std::size_t length = std::find(units, units + capacity, u'\0') - units;
    return QString::fromUtf16(units, static_cast<int>(length));
}

QByteArray rawBytes(const Exiv2::Value& value)
{
    QByteArray bytes(static_cast<int>(value.size()), '\0');
    if (!bytes.isEmpty()) value.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::littleEndian);
    return bytes;
}

// A stored text may carry terminators of its own; they go first so that utf16Bytes leaves exactly
// one.
QString withoutTrailingZeros(QString text)
{
    while (text.endsWith(QChar(0))) text.chop(1);
    return text;
}

template <class T>
QByteArray plain(T value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

QByteArray rationals(const Exiv2::Value& value, long count)
{
    QByteArray bytes;
    for (long i = 0; i < count; ++i) {
        // The pair is signed even for an unsigned rational; rationalValue turns the same bits back
        // into unsigned numbers.
        const Exiv2::Rational r = value.toRational(i);
        bytes += plain(_QORDIV{r.first, r.second});
    }
    return bytes;
}

// The attribute's value in its property form; empty when the file's value does not fit the form.
QByteArray propertyForm(const Exiv2::Value& value, ExifForm form)
{
    // The number cases below read element 0, so a value without elements has to leave here.
    if (value.count() < 1) return {};
    switch (form) {
    case ExifForm::Text: return utf16Bytes(withoutTrailingZeros(QString::fromUtf8(value.toString().c_str())));
    case ExifForm::XpText: {
        const QByteArray raw = rawBytes(value);
        return utf16Bytes(withoutTrailingZeros(
            QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2)));
    }
    case ExifForm::UndefinedText: return utf16Bytes(withoutTrailingZeros(QString::fromUtf8(rawBytes(value))));
    // The width follows the form and not the file's type: a PixelXDimension stored as a 16-bit
    // number still gives 4 bytes. Further elements are ignored.
    case ExifForm::Short: return plain(static_cast<std::uint16_t>(value.toLong(0)));
    case ExifForm::Long: return plain(static_cast<std::uint32_t>(value.toLong(0)));
    case ExifForm::Byte:
    case ExifForm::Undefined1: return plain(static_cast<std::uint8_t>(value.toLong(0)));
    case ExifForm::Rational:
    case ExifForm::SRational: return rationals(value, 1);
    // A coordinate with fewer than three parts gives nothing, rather than 16 of its 24 bytes.
    case ExifForm::Rational3: return value.count() < 3 ? QByteArray() : rationals(value, 3);
    case ExifForm::Version: {
        const QByteArray raw = rawBytes(value);
        return raw.size() < 4 ? QByteArray() : raw.left(4);
    }
    case ExifForm::Comment: return rawBytes(value);  // a comment value gives "UNICODE" text little-endian
    }
    return {};
}

// Needs at least sizeof(T) bytes at request.value, which fileForm checks first through
// minimumSize. The memcpy allows for a value that is not aligned for T.
template <class T>
T read(const PropertyRequest& request)
{
    T value{};
    std::memcpy(&value, request.value, sizeof value);
    return value;
}

// The fixed-size reads in fileForm rely on this bound. The text and comment forms give 0 because
// their length comes from request.size itself. A larger request passes and its surplus is ignored:
// a Short takes the first 2 of 8 bytes.
std::size_t minimumSize(ExifForm form)
{
    switch (form) {
    case ExifForm::Short: return 2;
    case ExifForm::Long: return 4;
    case ExifForm::Byte:
    case ExifForm::Undefined1: return 1;
    case ExifForm::Rational:
    case ExifForm::SRational: return 8;
    case ExifForm::Rational3: return 24;
    case ExifForm::Version: return 4;
    default: return 0;
    }
}

ValuePtr bytesValue(Exiv2::TypeId type, const QByteArray& bytes)
{
    auto value = newValue(type);
    // The byte order matters only to a comment, where it tells exiv2 how "UNICODE" text in the
    // bytes is ordered.
    value->read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), static_cast<long>(bytes.size()),
                Exiv2::littleEndian);
    return value;
}

// Builds exiv2's text notation and lets exiv2 parse it: the pairs 48 and 1, 51 and 1, 2996 and 100
// become "48/1 51/1 2996/100". Null when exiv2 rejects the text.
ValuePtr rationalValue(Exiv2::TypeId type, const PropertyRequest& request, int count)
{
    auto value = newValue(type);
    std::string text;
    for (int i = 0; i < count; ++i) {
        _QORDIV r{};
        std::memcpy(&r, static_cast<const char*>(request.value) + i * sizeof r, sizeof r);
        if (i) text += ' ';
        // Without the casts a numerator with all 32 bits set would be written as -1 instead of
        // 4294967295.
        if (type == Exiv2::unsignedRational)
            text += std::to_string(static_cast<std::uint32_t>(r.numerator)) + "/"
                + std::to_string(static_cast<std::uint32_t>(r.denominator));
        else
            text += std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
    }
    return value->read(text) == 0 ? std::move(value) : nullptr;
}

// The exiv2 value of a property, or null when the request does not hold one.
ValuePtr fileForm(const PropertyRequest& request, ExifForm form)
{
    if (!request.value || request.size < minimumSize(form)) return nullptr;
    switch (form) {
    case ExifForm::Text: {
        auto value = newValue(Exiv2::asciiString);
        value->read(textFrom(request).toStdString());
        return value;
    }
    // The XP form is stored with its two-byte terminator, the undefined form below as bare UTF-8
    // without one.
    case ExifForm::XpText: return bytesValue(Exiv2::unsignedByte, utf16Bytes(textFrom(request)));
    case ExifForm::UndefinedText: return bytesValue(Exiv2::undefined, textFrom(request).toUtf8());
    case ExifForm::Short: {
        auto value = newValue(Exiv2::unsignedShort);
        // Passing the number as decimal text leaves its byte order in the file to exiv2.
        value->read(std::to_string(read<std::uint16_t>(request)));
        return value;
    }
    case ExifForm::Long: {
        auto value = newValue(Exiv2::unsignedLong);
        value->read(std::to_string(read<std::uint32_t>(request)));
        return value;
    }
    case ExifForm::Byte: return bytesValue(Exiv2::unsignedByte, QByteArray(static_cast<const char*>(request.value), 1));
    case ExifForm::Undefined1: return bytesValue(Exiv2::undefined, QByteArray(static_cast<const char*>(request.value), 1));
    case ExifForm::Rational: return rationalValue(Exiv2::unsignedRational, request, 1);
    case ExifForm::SRational: return rationalValue(Exiv2::signedRational, request, 1);
    case ExifForm::Rational3: return rationalValue(Exiv2::unsignedRational, request, 3);
    case ExifForm::Version: return bytesValue(Exiv2::undefined, QByteArray(static_cast<const char*>(request.value), 4));
    case ExifForm::Comment:  // written in the file's byte order
        return bytesValue(Exiv2::comment, QByteArray(static_cast<const char*>(request.value), int(request.size)));
    }
    return nullptr;
}

// The forms whose bytes end in a UTF-16 terminator, which Get must restore after a cut. A comment
// is not one of them, as it is handed over as stored.
bool isTextForm(ExifForm form)
{
    return form == ExifForm::Text || form == ExifForm::XpText || form == ExifForm::UndefinedText;
}

}  // namespace

const char* ExifGroupName(ExifIfd ifd)
{
    switch (ifd) {
    case ExifIfd::Image: return "Image";
    case ExifIfd::Photo: return "Photo";
    case ExifIfd::Gps: return "GPSInfo";
    }
    return "Image";
}

void ExifStore::Impl::Assign(Exiv2::ExifData read, Exiv2::ByteOrder order)
{
    data = std::move(read);
    // A store needs a usable order for writing, so an unknown one becomes little-endian.
    byteOrder = order == Exiv2::invalidByteOrder ? Exiv2::littleEndian : order;
    indexed = false;
}

// Rebuilds the index when it is stale, even on a const store. When a file repeats an attribute,
// emplace keeps the first one, which is also the one findKey gives Set, so both work on the same
// attribute.
const Exiv2::Exifdatum* ExifStore::Impl::Find(std::uint32_t id) const
{
    if (!indexed) {
        // exiv2's numbers of the three directories, asked once.
        static const int kImage = Exiv2::ExifKey("Exif.Image.Make").ifdId();
        static const int kPhoto = Exiv2::ExifKey("Exif.Photo.FNumber").ifdId();
        static const int kGps = Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude").ifdId();
        index.clear();
        for (const Exiv2::Exifdatum& datum : data) {
            const int ifdId = datum.ifdId();
            // The thumbnail directory uses the same tag numbers as the main image; without this
            // test its resolution could stand in for the picture's.
            if (ifdId != kImage && ifdId != kPhoto && ifdId != kGps) continue;
            const ExifIfd ifd = ifdId == kImage ? ExifIfd::Image : ifdId == kPhoto ? ExifIfd::Photo : ExifIfd::Gps;
            if (const ExifTagInfo* info = FindExifTag(ifd, datum.tag())) index.emplace(info->id, &datum);
        }
        indexed = true;
    }
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

ExifStore::ExifStore() : m_impl(std::make_unique<Impl>()) {}

ExifStore::ExifStore(const ExifStore& other) : m_impl(std::make_unique<Impl>())
{
    // Only data and order are copied. The other store's index points into its own data, so Assign
    // leaves this one to be built afresh.
    m_impl->Assign(other.m_impl->data, other.m_impl->byteOrder);
}

ExifStore& ExifStore::operator=(const ExifStore& other)
{
    if (this != &other) m_impl->Assign(other.m_impl->data, other.m_impl->byteOrder);
    return *this;
}

// Defined here because destroying m_impl needs the complete Impl.
ExifStore::~ExifStore() = default;

bool ExifStore::Empty() const
{
    return m_impl->data.empty();
}

bool ExifStore::Get(PropertyRequest& request) const
{
    if (!request.value || request.size == 0) return false;
    QByteArray bytes;
    const ExifTagInfo* info = nullptr;
    try {
        const Exiv2::Exifdatum* datum = m_impl->Find(request.id);
        if (!datum) return false;
        // Cannot be null: Find returns only attributes whose id came from the same table.
        info = FindExifTag(request.id);
        bytes = propertyForm(datum->value(), info->form);
    } catch (const std::exception& e) {
        qCDebug(lcExifStore) << "unreadable value of property" << request.id << e.what();
        return false;
    }
    if (bytes.isEmpty()) return false;
    std::size_t count = std::min<std::size_t>(bytes.size(), request.size);
    // A cut text gets a new terminator inside the buffer. "Canon" takes 12 bytes; with room for 7,
    // count becomes 6 and the caller receives "Ca" and a terminator. Other forms are simply cut at
    // request.size.
    if (isTextForm(info->form) && count < static_cast<std::size_t>(bytes.size())) {
        count &= ~std::size_t{1};  // whole characters, the last of them the terminator
        if (count < 2) return false;
        bytes[int(count) - 2] = 0;
        bytes[int(count) - 1] = 0;
    }
    std::memcpy(request.value, bytes.constData(), count);
    return true;
}

bool ExifStore::Set(const PropertyRequest& request)
{
    const ExifTagInfo* info = FindExifTag(request.id);
    if (!info) return false;
    try {
        const ValuePtr value = fileForm(request, info->form);
        if (!value) return false;
        const Exiv2::ExifKey key(info->tag, ExifGroupName(info->ifd));
        const auto it = m_impl->data.findKey(key);
        // exiv2 clones the value in both branches, so `value` still owns its copy. Replacing also
        // changes the stored type to that of the form.
        if (it != m_impl->data.end())
            it->setValue(value.get());
        else
            m_impl->data.add(key, value.get());
    } catch (const std::exception& e) {
        qCDebug(lcExifStore) << "cannot set property" << request.id << e.what();
        return false;
    }
    // An added attribute is not in the index yet, so the next Find has to rebuild it.
    m_impl->indexed = false;
    return true;
}

void ExifStore::Remove(std::uint32_t id)
{
    const ExifTagInfo* info = FindExifTag(id);
    if (!info) return;
    try {
        const auto it = m_impl->data.findKey(Exiv2::ExifKey(info->tag, ExifGroupName(info->ifd)));
        if (it != m_impl->data.end()) m_impl->data.erase(it);
    } catch (const std::exception&) {
    }
    // The index may still point to the erased attribute, so it must not be used again before a
    // rebuild.
    m_impl->indexed = false;
}

void ExifStore::Clear()
{
    // The byte order stays as it was, for attributes set afterwards.
    m_impl->data.clear();
    m_impl->indexed = false;
}

}  // namespace Canvora
