// Capture formats, record settings, zoom and the device option flags of the device manager.
#include "capture/device_manager.h"

#include "capture/camera_conf.h"
#include "capture/classifier.h"
#include "capture/record_settings.h"

#include <algorithm>
#include <vector>

using namespace shutterbox;
using capture::classifier::Ask;
using capture::classifier::Question;
using capture::ClassifyDevice;

namespace {
QSize MaxPreviewSize()
{
    return {static_cast<int>(CameraConfValue(cameraconf::PreviewMaxWidth)),
            static_cast<int>(CameraConfValue(cameraconf::PreviewMaxHeight))};
}
}  // namespace

// The answer is passed on unchecked. Callers only compare it or loop up to it, so a zero or
// negative count behaves as having no formats.
int CDeviceManager::FormatCountOf(const CBaseControl& device) const
{
    return device.Send<cmd::kFormatCount>();
}

// The pair starts at zero, so a query that writes nothing yields 0x0. A caller that passes no
// answered pointer cannot tell a failed query from such a size.
QSize CDeviceManager::FormatSizeOf(const CBaseControl& device, int format, bool* answered) const
{
    std::int32_t size[2] = {0, 0};
    const int result = device.Send<cmd::kFormatSize>(format, size);
    if (answered) *answered = result == 0;
    return {size[0], size[1]};
}

int CDeviceManager::GetFormatCount(int index)
{
    const CBaseControl* device = Object(index);
    if (!device || Kind(index) == capture::kKindDigitalTuner) return 0;
    return FormatCountOf(*device);
}

// size is left alone when the index or format is refused, but it is overwritten once the engine
// has been asked, even if the engine then reports failure. Formats count from 0, so with three
// formats only 0 to 2 pass.
bool CDeviceManager::GetFormatSize(int index, int format, QSize& size)
{
    const CBaseControl* device = Object(index);
    if (!device || Kind(index) == capture::kKindDigitalTuner || format < 0 || format >= FormatCountOf(*device))
        return false;
    bool answered = false;
    size = FormatSizeOf(*device, format, &answered);
    return answered;
}

// Returns 1 once the device could be opened, even if it has no formats, and 0 when there is no
// record or the open fails. Entries are added to whatever the caller's list already holds.
int CDeviceManager::GetFormatList(int index, QList<CaptureFormat>& formats)
{
    const VideoDeviceInfo* record = Record(index);
    if (!record) return 0;
    // A second engine object of the device, so that the device's own object is not disturbed.
    CDeviceList probe;
    probe.SetVideoRecords(record, 1);
    VideoDeviceInfo* copy = nullptr;
    probe.GetVideoRecord(0, &copy);
    CBaseControl* device = nullptr;
    // The name passed is the copied record's own field, so FreeEntryFor finds the entry by
    // address. A failed open can still have left an object in the entry, which is why it is closed
    // before returning; when none was made, device is null and CloseObject does nothing.
    if (probe.OpenByName(copy->displayName, nullptr, 0, 0, &device) != 0) {
        probe.CloseObject(device);
        return 0;
    }
    const int count = FormatCountOf(*device);
    for (int k = 0; k < count; ++k) {
        const QSize size = FormatSizeOf(*device, k);
        const CaptureFormat format{size.width(), size.height(), k};
        // Inserting before the first larger format keeps the list ascending by width, then height,
        // while each entry retains its engine index. Sizes 640x480, 1280x720 and 640x360 end up as
        // 640x360 (index 2), 640x480 (index 0) and 1280x720 (index 1).
        const auto larger = std::find_if(formats.begin(), formats.end(), [&](const CaptureFormat& f) {
            return f.width > format.width || (f.width == format.width && f.height > format.height);
        });
        formats.insert(larger, format);
    }
    probe.CloseObject(device);
    return 1;
}

// Prefers the stored choice while the device still has that format, else picks the widest and
// stores it. The result 0 also stands for a missing device or one without formats, so callers must
// check the count before using it.
int CDeviceManager::GetCurrentFormatIndex(int index)
{
    const CBaseControl* device = Object(index);
    if (!device) return 0;
    const int count = FormatCountOf(*device);
    std::int32_t stored = -1;
    m_config.GetPreviewQuality(index, &stored);
    if (stored >= 0 && stored < count) return stored;

    int widest = 0;
    int widestWidth = 0;
    for (int k = 0; k < count; ++k) {
        const int width = FormatSizeOf(*device, k).width();
        // The first format is taken whatever its width, and the strict comparison keeps the
        // earliest of equal widths: 640, 1280, 1280 gives index 1. Height plays no part.
        if (k == 0 || width > widestWidth) {
            widest = k;
            widestWidth = width;
        }
    }
    // Without formats nothing is stored, so the saved choice survives until the device lists its
    // formats again.
    if (count > 0) m_config.SetPreviewQuality(index, widest);
    return widest;
}

// With current set, the engine is asked for the size in use now; otherwise the size comes from the
// chosen format in the format list.
bool CDeviceManager::GetCaptureSize(int index, QSize& size, bool current)
{
    const CBaseControl* device = Object(index);
    if (!device) return false;
    if (current) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        const int result = device->Send<cmd::kVideoSize>(&width, &height);
        size = QSize(width, height);
        return result == 0;
    }
    // The chosen photo size, whatever size the preview or a recording streams at.
    const int format = GetCurrentFormatIndex(index);
    // GetFormatCount answers 0 for a digital tuner, so such a device skips the query and size
    // stays as the caller passed it.
    if (format < GetFormatCount(index)) {
        bool answered = false;
        size = FormatSizeOf(*device, format, &answered);
        return answered;
    }
    return true;
}

// Gathers every format size and lets ChooseRecordSize pick by the stored quality and the two
// configured widths. Quality stays 0 if the configuration writes none.
QSize CDeviceManager::GetRecordSize(const CBaseControl& device) const
{
    std::vector<QSize> formats;
    const int count = FormatCountOf(device);
    for (int k = 0; k < count; ++k) formats.push_back(FormatSizeOf(device, k));
    std::uint32_t quality = 0;
    m_config.GetRecordQuality(&quality);
    return capture::ChooseRecordSize(std::move(formats), quality, CameraConfValue(cameraconf::RecordMidWidth),
                                     CameraConfValue(cameraconf::RecordHighWidth));
}

int CDeviceManager::GetRecordType()
{
    // The record type of current systems; 0 is read again at every call.
    if (m_recordType == 0) m_recordType = static_cast<int>(CameraConfValue(cameraconf::RecordWin7Type));
    return m_recordType;
}

// A negative frame rate asks for the rate that belongs to the size and record type. Zero is not
// negative, so 0.0f is sent as it is, while -1.0f is replaced by rates.frameRate.
void CDeviceManager::SendRecordSize(CBaseControl& device, QSize size, float frameRate)
{
    const capture::RecordRates rates = capture::GetRecordRates(size.width(), size.height(), GetRecordType());
    device.Send<cmd::kSetFrameSize>(size.width(), size.height());
    device.Send<cmd::kSetFrameRate>(frameRate < 0 ? rates.frameRate : frameRate);
    SendBitRates(device, 0, rates.bitRate, rates.bitRate);
}

// Sends the chosen preview format as the frame size, whereas ApplyRecordSettings sends the size
// picked by record quality. A device without formats is sent 0x0.
int CDeviceManager::SetRecordFormat(int index)
{
    CBaseControl* device = Object(index);
    if (!device || Kind(index) == capture::kKindDigitalTuner) return 0;
    const int current = GetCurrentFormatIndex(index);
    const int count = FormatCountOf(*device);
    QSize size(0, 0);
    if (count > 0) {
        // The count is asked for a second time here, so the index is held below this newer answer.
        size = FormatSizeOf(*device, std::min(current, count - 1));
        const QSize limit = MaxPreviewSize();
        // Exceeding either limit replaces both dimensions, with no scaling. Under a limit of
        // 1280x720, a 1024x768 format becomes 1280x720 because of its height alone.
        if (size.width() > limit.width() || size.height() > limit.height()) size = limit;
    }
    // The frame rate is left to the device.
    SendRecordSize(*device, size, 0.0f);
    return 1;
}

int CDeviceManager::ApplyRecordSettings(int index)
{
    CBaseControl* device = Object(index);
    if (!device || Kind(index) == capture::kKindDigitalTuner) return 0;
    SendRecordSize(*device, GetRecordSize(*device), -1.0f);
    return 1;
}

// Despite the name, the result is what RecordSeconds makes of the byte count at the bit rate for
// the current record size; no bit rate is returned.
std::int64_t CDeviceManager::GetRecordBitRate(int index, std::int64_t bytes)
{
    const CBaseControl* device = Object(index);
    if (bytes <= 0 || !device || Kind(index) == capture::kKindDigitalTuner) return 0;
    const QSize size = GetRecordSize(*device);
    return capture::RecordSeconds(bytes, capture::GetRecordRates(size.width(), size.height(), GetRecordType()).bitRate);
}

// Works from the size streaming now and the pan rectangle in force, and sends the new rectangle
// through SetPanRect. Levels run from 0 to kZoomLevels - 1.
bool CDeviceManager::SetZoomLevel(int index, int level)
{
    if (level < 0 || level >= capture::kZoomLevels || !Object(index)) return false;
    QSize frame;
    GetCaptureSize(index, frame, true);
    if (frame.isEmpty()) return false;  // no frame to zoom into
    QRect current;
    GetPanRect(index, current);
    if (current.left() > current.right() || current.top() > current.bottom()) return false;
    const PanRect pan = capture::ZoomPanRect(
        frame, {current.left(), current.top(), current.right(), current.bottom()}, level);
    return SetPanRect(index, QRect(QPoint(pan.left, pan.top), QPoint(pan.right, pan.bottom)));
}

// QRect's right and bottom are inclusive, so QRect(0, 0, 640, 480) is sent as 0, 0, 639, 479.
// GetPanRect rebuilds the rectangle from corner points, so what it reads can be sent back
// unchanged.
bool CDeviceManager::SetPanRect(int index, const QRect& rect)
{
    const CBaseControl* device = Object(index);
    PanRect pan{rect.left(), rect.top(), rect.right(), rect.bottom()};
    return device && device->Send<cmd::kSetPanRect>(&pan) == 0;
}

bool CDeviceManager::GetPanRect(int index, QRect& rect)
{
    const CBaseControl* device = Object(index);
    if (!device) return false;
    PanRect pan{};
    const int result = device->Send<cmd::kGetPanRect>(&pan);
    rect = QRect(QPoint(pan.left, pan.top), QPoint(pan.right, pan.bottom));
    return result == 0;
}

bool CDeviceManager::ConfigureDevice(int index)
{
    // The device that was opened at this index, even when another one has the same names.
    CBaseControl* device = Object(index);
    const VideoDeviceInfo* record = Record(index);
    if (!device || !record) return false;

    // Starting from the engine's present flags preserves the bits that are not named below.
    std::uint32_t flags = static_cast<std::uint32_t>(device->Send<cmd::kGetOptionFlags>());
    const auto setBit = [&flags](std::uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; };
    setBit(kOptionBit2, true);
    setBit(kOptionBit1, false);
    setBit(kOptionBit4, false);
    setBit(kOptionBit10, true);
    setBit(kOptionBit1000, true);
    setBit(kOptionBit2000, true);
    // Flip stays on when the configuration writes no value.
    bool flip = true;
    m_config.GetFlip(&flip);
    setBit(kOptionFlip, flip);
    setBit(kOptionPanZoom, CameraConfValue(cameraconf::PanZoomSupport) != 0);
    // Both crossbar bits follow the device name alone, replacing what OpenByName set from the
    // list's two crossbar flags.
    const bool crossbar = Ask(Question::CrossbarAudio, record->displayName);
    setBit(kOptionCrossbarAudioA, crossbar);
    setBit(kOptionCrossbarAudioB, crossbar);
    setBit(kOptionNotWebcam, Kind(index) != capture::kKindWebcam);

    SetRecordFormat(index);
    if (CameraConfValue(cameraconf::SupportVideoRender) != 0)
        device->Send<cmd::kSetRenderer>(CameraConfValue(cameraconf::VideoRender), CameraConfValue(cameraconf::WindowLess));
    return device->Send<cmd::kSetOptionFlags>(flags) == 0;
}
