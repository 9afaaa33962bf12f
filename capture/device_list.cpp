/*
 * Keeps copies of device records and, beside each video record, the object that serves it while
 * open. Records must be set first: opening looks for an entry without an object, builds the device
 * class that the name calls for, sends it the options stored by the setters and moves it into the
 * entry. The entry owns the object from then on, so pointers handed out end with CloseObject or
 * when the video records are replaced. An option set later reaches only devices opened afterwards.
 */
#include "capture/device_list.h"

#include "capture/capture_log.h"
#include "capture/classifier.h"

#include <algorithm>

using namespace shutterbox;
using capture::classifier::Ask;
using capture::classifier::Question;
namespace classifier = capture::classifier;

CDeviceList::CDeviceList() = default;

CDeviceList::~CDeviceList()
{
    ClearVideoEntries();
}

// Refused input leaves the old entries in place. Otherwise they are cleared, with their open
// devices, before the copying starts, so records must not point into this list's own entries.
int CDeviceList::SetVideoRecords(const VideoDeviceInfo* records, int count)
{
    if (!records || count < 1) return 0;
    ClearVideoEntries();
    m_video.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_video[i].record = records[i];
        m_video[i].record.listMark = 0;
    }
    return 1;
}

// Replacing the records invalidates pointers that GetAudioRecord gave out before.
int CDeviceList::SetAudioRecords(const AudioDeviceInfo* records, int count)
{
    if (!records || count < 1) return 0;
    m_audio.assign(records, records + count);
    return 1;
}

void CDeviceList::ClearVideoEntries()
{
    m_video.clear();
}

// The pointer leads to the live entry, not a copy. SelectAudioDevice relies on that when it sets
// the audio mode that the open then passes to the engine.
int CDeviceList::GetVideoRecord(int index, VideoDeviceInfo** out)
{
    if (!out) return 2;
    *out = nullptr;
    if (index < 0 || index >= GetVideoCount()) return 1;
    *out = &m_video[index].record;
    return 0;
}

int CDeviceList::GetAudioRecord(int index, AudioDeviceInfo** out)
{
    if (!out) return 2;
    *out = nullptr;
    if (index < 0 || index >= GetAudioCount()) return 2;
    *out = &m_audio[index];
    return 0;
}

CBaseControl* CDeviceList::GetObject(int index) const
{
    if (index < 0 || index >= GetVideoCount()) return nullptr;
    return m_video[index].object.get();
}

int CDeviceList::IndexOfObject(const CBaseControl* object) const
{
    // Closed entries hold a null object, so without the null test a null argument would match the
    // first of them.
    for (int i = 0; object && i < GetVideoCount(); ++i)
        if (m_video[i].object.get() == object) return i;
    return -1;
}

// The first entry with a matching name decides, so null means either no match or a matching device
// that is not open.
CBaseControl* CDeviceList::FindObjectByName(const char16_t* name) const
{
    for (const DeviceListEntry& entry : m_video)
        if (classifier::MatchVideoNames(name, entry.record.displayName, entry.record.secondName))
            return entry.object.get();
    return nullptr;
}

VideoDeviceInfo* CDeviceList::FindRecordByObject(const CBaseControl* object)
{
    for (auto entry = m_video.rbegin(); object && entry != m_video.rend(); ++entry)
        if (entry->object.get() == object) return &entry->record;
    return nullptr;
}

int CDeviceList::FindVideoIndex(const char16_t* name) const
{
    if (!name) return -1;
    for (int i = 0; i < GetVideoCount(); ++i)
        if (classifier::MatchVideoRecord(name, &m_video[i].record)) return i;
    return -1;
}

int CDeviceList::FindAudioIndex(const char16_t* name) const
{
    if (!name) return -1;
    for (int i = 0; i < GetAudioCount(); ++i)
        if (classifier::MatchAudioNames(name, m_audio[i].displayName, m_audio[i].secondName)) return i;
    return -1;
}

// One closed entry with the same display name, or failing that the same second name, is enough. Of
// two identical cameras with one open, the answer is still true.
bool CDeviceList::IsDeviceFree(const VideoDeviceInfo& record) const
{
    const auto freeEntryWith = [this](auto sameName) {
        return std::any_of(m_video.begin(), m_video.end(),
                           [&](const DeviceListEntry& entry) { return !entry.object && sameName(entry.record); });
    };
    return freeEntryWith([&](const VideoDeviceInfo& r) { return FieldText(r.displayName) == FieldText(record.displayName); })
        || freeEntryWith([&](const VideoDeviceInfo& r) { return FieldText(r.secondName) == FieldText(record.secondName); });
}

int CDeviceList::SetDvOption(std::uint32_t option)
{
    m_dvOption = option;
    return 0;
}

int CDeviceList::SetOpenOption(std::uint32_t option)
{
    m_openOption = option;
    return 0;
}

int CDeviceList::SetCrossbarAudioFlags(std::uint32_t first, std::uint32_t second)
{
    m_crossbarAudio[0] = first;
    m_crossbarAudio[1] = second;
    return 0;
}

int CDeviceList::SetDigitalOption(std::uint32_t option)
{
    m_digitalOption = option;
    return 0;
}

int CDeviceList::SetBufferPair(const BufferPair* pair)
{
    if (!pair) return 2;
    if (pair->bufferA && pair->lengthA > 0) m_bufferA.assign(pair->bufferA, pair->bufferA + pair->lengthA);
    if (pair->bufferB && pair->lengthB > 0) m_bufferB.assign(pair->bufferB, pair->bufferB + pair->lengthB);
    // The pair points into the list's own copies, so the caller may release its buffers. It is
    // rebuilt after each assign because the vectors may have moved their storage.
    m_bufferPair = {m_bufferA.empty() ? nullptr : m_bufferA.data(), m_bufferA.size(),
                    m_bufferB.empty() ? nullptr : m_bufferB.data(), m_bufferB.size()};
    return 0;
}

DeviceListEntry* CDeviceList::FreeEntryFor(const char16_t* name)
{
    // The entry whose own record the name is comes first, so that of two devices with the same
    // names the one that was asked for opens.
    for (DeviceListEntry& entry : m_video)
        if (name == entry.record.displayName) return entry.object ? nullptr : &entry;
    // Any other name is matched by text among closed entries, so with two equal names and the
    // first open, the second is returned.
    for (DeviceListEntry& entry : m_video)
        if (!entry.object && classifier::MatchVideoNames(name, entry.record.displayName, entry.record.secondName))
            return &entry;
    return nullptr;
}

// The first question answered yes decides the class, so the order matters for a name that fits
// several; a name that fits none gives a webcam.
std::unique_ptr<CBaseControl> CDeviceList::MakeDevice(const char16_t* name) const
{
    if (Ask(Question::DigitalTuner, name)) return std::make_unique<CDigitalTuner>();
    if (Ask(Question::AnalogTuner, name) || Ask(Question::HybridTuner, name))
        return std::make_unique<CAnalogTuner>();
    if (Ask(Question::DvCamcorder, name)) {
        auto dv = std::make_unique<CDV>();
        if (dv->Handle() && !Ask(Question::HdvCamcorder, name)) dv->Send<cmd::kSetDvOption>(m_dvOption);
        return dv;
    }
    return std::make_unique<CWebCam>();
}

// Initialisation and stored options go to the engine before the open command. The steps up to the
// handle check leave the list unchanged.
int CDeviceList::OpenByName(const char16_t* name, const AudioDeviceInfo* audio, std::uint32_t notifyMessage,
                            WindowHandle /*window*/, CBaseControl** out)
{
    if (!name) return 2;
    DeviceListEntry* entry = FreeEntryFor(name);
    if (!entry) return 1;

    std::unique_ptr<CBaseControl> device = MakeDevice(name);
    if (!device->Handle()) {
        qCDebug(lcCapture) << "the engine could not make a device object";
        return 3;
    }
    const VideoDeviceInfo& record = entry->record;
    device->Send<cmd::kInitDevice>();
    device->Send<cmd::kSetOpenOption>(m_openOption);
    device->Send<cmd::kSetNotifyMessage>(notifyMessage);
    if (Ask(Question::DigitalTuner, name)) device->Send<cmd::kSetDigitalOption>(m_digitalOption);
    if (Ask(Question::CrossbarAudio, name)) {
        device->Send<cmd::kSetBufferPair>(&m_bufferPair);
        std::uint32_t flags = static_cast<std::uint32_t>(device->Send<cmd::kGetOptionFlags>());
        flags = classifier::SetFlag(flags, kOptionCrossbarAudioA, m_crossbarAudio[0] != 0);
        flags = classifier::SetFlag(flags, kOptionCrossbarAudioB, m_crossbarAudio[1] != 0);
        device->Send<cmd::kSetOptionFlags>(flags);
    }
    // The engine receives the entry's own record, including the audio mode set on it beforehand.
    const int result = device->Send<cmd::kOpenDevice>(&record, audio);
    if (record.audioInput == 0 && audio) device->Send<cmd::kSetAudioInput>(audio->audioInput);

    // The entry takes the object even if the open failed, so a caller that gets a nonzero result
    // must close what out received before the entry can be opened again.
    entry->object = std::move(device);
    if (out) *out = entry->object.get();
    return result;
}

// Null and pointers the list does not hold change nothing, so callers may pass the result of an
// open that made no object.
int CDeviceList::CloseObject(CBaseControl* object)
{
    const int index = IndexOfObject(object);
    if (index < 0) return 0;
    m_video[index].object.reset();
    return 1;
}

// Each open object is sent the message together with its own address; the engine's answers are not
// collected.
int CDeviceList::ForwardMessage(std::uintptr_t value, EngineEventCallback callback)
{
    for (const DeviceListEntry& entry : m_video)
        if (entry.object) entry.object->Send<cmd::kHandleNotification>(value, entry.object.get(), callback);
    return 0;
}
