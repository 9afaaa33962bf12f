/*
 * Recognises where a recording came from by comparing 16 bytes of its first packet with a table of
 * identifiers, and passes the engine's ISDB key to outside filters. For a tuner, AddTunerDevice
 * picks a device that accepts the key property and SetTunerKey then fills it; an ISDB source gets
 * the key through HandKeyToSource. AttachToDemux joins such a filter to the demultiplexer. No
 * state is kept here: the key is copied afresh through GetIsdbKeyCopy, so it must be in place
 * before SetTunerKey, which refuses an incomplete one.
 */
#include "engine/player/isdb_front_end.h"

#include "engine/isdb_key.h"
#include "platform/dshow/registry.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>

namespace player {

using namespace dshow;

namespace {

// The size of one MPEG transport stream packet. The identifier takes bytes 7 to 22, well inside
// it.
constexpr std::size_t kPacketSize = 188;
constexpr std::size_t kIdentifierOffset = 7;

// An identifier as it stands in a marker packet: each field most significant byte first.
std::array<std::uint8_t, 16> BigEndianBytes(const GUID& id)
{
    std::array<std::uint8_t, 16> bytes{};
    // Data1 0x6D6A84E3 becomes 6D 6A 84 E3. A little-endian machine stores it as E3 84 6A 6D, so
    // comparing the GUID's own memory with the packet would not match.
    for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = std::uint8_t(id.Data1 >> (24 - 8 * i));
    bytes[4] = std::uint8_t(id.Data2 >> 8);
    bytes[5] = std::uint8_t(id.Data2);
    bytes[6] = std::uint8_t(id.Data3 >> 8);
    bytes[7] = std::uint8_t(id.Data3);
    std::memcpy(bytes.data() + 8, id.Data4, 8);
    return bytes;
}

struct MarkerRow {
    IsdbMarker marker;
    GUID id;
};
constexpr MarkerRow kMarkers[] = {
    {IsdbMarker::TunerDevice, Guid("6D6A84E3-3266-4F6F-A95D-B99C56ECACEA")},
    {IsdbMarker::IsdbSource, Guid("CD49ADBE-A2B2-49AF-B71E-DCF7DE3F2DB7")},
    {IsdbMarker::IsdbDecoder, Guid("25E39505-3925-4301-9298-6D88748C54F3")},
    {IsdbMarker::OwnDemux, Guid("E320EB82-138B-4A8B-8938-09F62EE6BE2A")},
    {IsdbMarker::OwnDemuxAlt, Guid("F984E5E5-ADD2-4451-9348-7B19971026DC")},
};

}  // namespace

IsdbMarker ReadIsdbMarker(const std::u16string& path)
{
    QFile file(QString::fromStdU16String(path));
    if (!file.open(QIODevice::ReadOnly)) return IsdbMarker::None;
    const QByteArray packet = file.read(kPacketSize);
    // A shorter read would leave the comparison below running past the data.
    if (std::size_t(packet.size()) < kPacketSize) return IsdbMarker::None;
    const auto* identifier = reinterpret_cast<const std::uint8_t*>(packet.constData()) + kIdentifierOffset;
    for (const MarkerRow& row : kMarkers) {
        const std::array<std::uint8_t, 16> expected = BigEndianBytes(row.id);
        if (std::memcmp(identifier, expected.data(), expected.size()) == 0) return row.marker;
    }
    return IsdbMarker::None;
}

namespace isdb {

HRESULT AttachToDemux(IBaseFilter* demux, IBaseFilter* filter)
{
    ComPtr<INumberedOperations> attach = QueryNumbered(demux, DemuxAttach);
    if (!attach) return win::E_NOINTERFACE;
    // This operation comes before the attachment itself, and its result is dropped; the caller
    // sees only the result of operation 8.
    CallOperation(attach.get(), 5, 0x21, 1);
    return CallOperation(attach.get(), 8, 1, filter);
}

namespace {

bool CanSetKey(IBaseFilter* filter)
{
    const ComPtr<IKsPropertySet> properties = QueryAs<IKsPropertySet>(filter);
    DWORD support = 0;
    // A successful query isn't enough, since the property may be readable only; the SET bit must
    // be present.
    return properties && Succeeded(properties->QuerySupported(TunerPropertySet, kTunerKeyProperty, &support)) &&
           (support & KSPROPERTY_SUPPORT_SET);
}

std::u16string FriendlyName(IMoniker* moniker)
{
    ComPtr<IPropertyBag> bag;
    std::u16string name;
    if (Failed(moniker->BindToStorage(nullptr, nullptr, IPropertyBag::iid, bag.putVoid())) || !bag ||
        Failed(bag->Read(u"FriendlyName", &name)) || name.empty()) {
        return u"ASICEN Tuner Device";
    }
    return name;
}

}  // namespace

ComPtr<IBaseFilter> AddTunerDevice(IGraphBuilder* graph)
{
    const ComPtr<ICreateDevEnum> devices = CreateInstance<ICreateDevEnum>(CLSID_SystemDeviceEnum);
    ComPtr<IEnumMoniker> monikers;
    // For an empty category CreateClassEnumerator returns S_FALSE, a success code, with no
    // enumerator, hence the test against S_OK.
    if (!graph || !devices || devices->CreateClassEnumerator(TunerCategory, monikers.put(), 0) != S_OK || !monikers) {
        return nullptr;
    }
    for (ComPtr<IMoniker> moniker; monikers->Next(1, moniker.put(), nullptr) == S_OK;) {
        ComPtr<IBaseFilter> filter;
        if (Failed(moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, filter.putVoid())) || !filter) continue;
        if (!CanSetKey(filter.get())) continue;
        const std::u16string name = FriendlyName(moniker.get());
        // Devices that can't be bound or keyed are passed over, but a failed AddFilter ends the
        // search without trying the next device.
        if (Failed(graph->AddFilter(filter.get(), name.c_str()))) return nullptr;
        return filter;
    }
    return nullptr;
}

HRESULT SetTunerKey(IBaseFilter* device)
{
    constexpr std::uint32_t kValueLength = 16;
    MI_ISDB_KEY key{};
    GetIsdbKeyCopy(&key);
    // Shorter values would be read past their ends: the key is handed over only when both are whole.
    if (key.secondLength != kValueLength || key.thirdLength != kValueLength || !key.second || !key.third) {
        return win::E_INVALIDARG;
    }
    const ComPtr<IKsPropertySet> properties = QueryAs<IKsPropertySet>(device);
    if (!properties) return win::E_NOINTERFACE;
    std::array<std::uint8_t, 24> instance{};
    std::array<std::uint8_t, 2 * kValueLength> data{};
    // The second value fills bytes 0 to 15 and the third bytes 16 to 31, so the order of the two
    // copies' targets matters.
    std::memcpy(data.data(), key.second, kValueLength);
    std::memcpy(data.data() + kValueLength, key.third, kValueLength);
    return properties->Set(TunerPropertySet, kTunerKeyProperty, instance.data(), DWORD(instance.size()), data.data(),
                           DWORD(data.size()));
}

void HandKeyToSource(IBaseFilter* source)
{
    MI_ISDB_KEY key{};
    if (ComPtr<INumberedOperations> entries = QueryNumbered(source, SourceEntries)) {
        GetIsdbKeyCopy(&key);
        if (key.firstLength == 0) {
            std::array<std::uint8_t, kSourceEntrySize * kSourceEntries> buffer{};
            // Goes in as the room in the buffer, ten entries of 16 bytes, and comes back as the
            // source's count.
            std::uint32_t count = kSourceEntries;
            CallOperation(entries.get(), 3, buffer.data(), &count);
            // The key is read again after the call, so the entries are sent only if the first
            // value is still missing.
            GetIsdbKeyCopy(&key);
            if (count > 0 && key.firstLength == 0) {
                // The limit keeps the count within the buffer: an answer of 12 is passed on as 10.
                CallOperation(entries.get(), 4, buffer.data(), std::min(count, kSourceEntries));
            }
        }
    }
    // A fresh copy picks up a key that changed during the calls above, and is the first read when
    // the source has no SourceEntries interface.
    GetIsdbKeyCopy(&key);
    QueryAndCall(source, SourceKey, 9, key.third, key.thirdLength, key.second, key.secondLength, key.first,
                 key.firstLength);
}

}  // namespace isdb
}  // namespace player
