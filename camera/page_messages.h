// The camera page's private messages (posted Qt events of these numbers) and the event that carries a
// still image from the capture engine's thread to the page.
#pragma once

#include <QEvent>

#include <cstdint>
#include <cstring>
#include <memory>

namespace pagemessage {

inline constexpr int kStart = 0x7E8;       // the deferred start: device manager, device, preview
inline constexpr int kDeviceLost = 0x7E9;  // the camera is gone
inline constexpr int kReopen = 0x7EA;      // open the camera again (after a wake-up)
inline constexpr int kStillImage = 1500;   // StillImageEvent

inline QEvent::Type Type(int message)
{
    return static_cast<QEvent::Type>(message);
}

}  // namespace pagemessage

// The shell names the deferred start so.
inline constexpr int kPageStartEvent = pagemessage::kStart;

// A copy of one still image, owned by the event and freed with it.
class StillImageEvent : public QEvent {
public:
    StillImageEvent(const std::uint8_t* image, std::uint32_t size)
        : QEvent(pagemessage::Type(pagemessage::kStillImage))
    {
        if (!image || size == 0) return;
        m_image.reset(new (std::nothrow) std::uint8_t[size]);
        if (!m_image) return;
        std::memcpy(m_image.get(), image, size);
        m_size = size;
    }

    const std::uint8_t* image() const { return m_image.get(); }
    std::uint32_t size() const { return m_size; }

private:
    std::unique_ptr<std::uint8_t[]> m_image;
    std::uint32_t m_size = 0;
};
