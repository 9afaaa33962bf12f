// The page that shows a user the AAC encoder filter's three settings (bit rate, AAC object type,
// MPEG version) and applies them through IAudiopress. A property frame connects the page to the
// filter, activates it, asks whether it is dirty and applies its changes.
#pragma once

#include "filters/aac/audiopress.h"

#include <QWidget>

#include <functional>

class QComboBox;

namespace audiopress {

class AudiopressPropertyPage final : public QWidget {
public:
    explicit AudiopressPropertyPage(QWidget* parent = nullptr);
    ~AudiopressPropertyPage() override;

    // E_NOINTERFACE when the object has no IAudiopress.
    dshow::HRESULT OnConnect(dshow::IUnknown* object);
    // E_UNEXPECTED when not connected.
    dshow::HRESULT OnDisconnect();
    // Shows the filter's current settings.
    dshow::HRESULT OnActivate();
    dshow::HRESULT OnDeactivate();
    // S_OK when a choice changed since the page was shown or applied, else S_FALSE.
    dshow::HRESULT IsPageDirty() const;
    dshow::HRESULT OnApplyChanges();
    // The page site, told when the page becomes dirty.
    void setDirtyNotifier(std::function<void()> notify) { m_notifyDirty = std::move(notify); }

    QComboBox* bitRateBox() const { return m_bitRate; }
    QComboBox* objectTypeBox() const { return m_objectType; }
    QComboBox* mpegVersionBox() const { return m_mpegVersion; }

    // The bit-rate choice that shows a rate, and the rate a choice applies.
    static int BitRateSelection(dshow::LONG bitRate);
    static dshow::LONG BitRateOfSelection(int selection);

private:
    void MarkDirty();

    QComboBox* m_bitRate;
    QComboBox* m_objectType;
    QComboBox* m_mpegVersion;
    dshow::ComPtr<IAudiopress> m_settings;
    bool m_active = false;
    bool m_dirty = false;
    std::function<void()> m_notifyDirty;
};

}  // namespace audiopress
