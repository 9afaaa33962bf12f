/*
 * Fills three combo boxes from the filter's encoder settings and writes the user's choices back
 * through IAudiopress. OnConnect must come first: it stores the settings pointer that activation
 * and applying work through, and both fail without it. OnActivate reads the settings and lets user
 * choices count; from then on a choice sets the dirty flag, which OnApplyChanges clears after
 * sending all three values together. The box indexes carry the values, so the order of the entries
 * matters.
 */
#include "filters/aac/audiopress_property_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace audiopress {

using namespace dshow;

namespace {

constexpr LONG kBitRates[] = {32000, 48000, 64000, 96000, 128000, 192000, 256000};

}  // namespace

AudiopressPropertyPage::AudiopressPropertyPage(QWidget* parent)
    : QWidget(parent), m_bitRate(new QComboBox(this)), m_objectType(new QComboBox(this)), m_mpegVersion(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Audiopress"));
    setMinimumWidth(330);  // the page's 187 dialog units
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Bit Rate:"), this), 0, 0);
    layout->addWidget(m_bitRate, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("kbps"), this), 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("AAC Object:"), this), 1, 0);
    layout->addWidget(m_objectType, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("MPEG Version:"), this), 2, 0);
    layout->addWidget(m_mpegVersion, 2, 1);
    auto* about = new QLabel(QStringLiteral("Veltrane Co.\nMpeg AAC Encoder \nMay 16th, 2004. \nThe Mpeg AAC Encoder supports Main "
                                            "profile, LC  profile.But it has not supported SSR and LTP profile yet."),
                             this);
    about->setWordWrap(true);
    layout->addWidget(about, 3, 0, 1, 3);
    // Any choice a user makes marks the page dirty while it is active.
    for (QComboBox* box : {m_bitRate, m_objectType, m_mpegVersion})
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] { MarkDirty(); });
}

AudiopressPropertyPage::~AudiopressPropertyPage() = default;

// Picks the first table rate that is not below the given one, so odd rates round up: 100000 gives
// index 4, shown as 128. Everything above 192000 falls to the last choice, 256.
int AudiopressPropertyPage::BitRateSelection(LONG bitRate)
{
    for (int i = 0; i < 6; ++i)
        if (bitRate <= kBitRates[i]) return i;
    return 6;
}

LONG AudiopressPropertyPage::BitRateOfSelection(int selection)
{
    // The fourth choice, and anything unknown, is the default rate.
    return selection >= 0 && selection < 7 ? kBitRates[selection] : 96000;
}

HRESULT AudiopressPropertyPage::OnConnect(IUnknown* object)
{
    m_settings = QueryAs<IAudiopress>(object);
    m_active = false;
    return m_settings ? S_OK : E_NOINTERFACE;
}

HRESULT AudiopressPropertyPage::OnDisconnect()
{
    if (!m_settings) return E_UNEXPECTED;
    m_settings.reset();
    return S_OK;
}

HRESULT AudiopressPropertyPage::OnActivate()
{
    if (!m_settings) return E_UNEXPECTED;
    LONG version = 0;
    LONG object = 1;
    LONG bitRate = 96000;
    m_settings->GetEncoderParams(&version, &object, &bitRate);
    m_bitRate->clear();
    // The labels follow kBitRates entry for entry, since BitRateSelection and BitRateOfSelection
    // use the same index for both.
    m_bitRate->addItems({"32", "48", "64", "96", "128", "192", "256"});
    m_bitRate->setCurrentIndex(BitRateSelection(bitRate));
    m_objectType->clear();
    m_objectType->addItems({"Main", "LC"});
    // The object type is itself the index, 0 for Main and 1 for LC, and OnApplyChanges sends the
    // index back unchanged.
    m_objectType->setCurrentIndex(int(object));
    m_mpegVersion->clear();
    m_mpegVersion->addItems({"MPEG4", "MPEG2"});
    m_mpegVersion->setCurrentIndex(int(version));
    m_active = true;
    return S_OK;
}

HRESULT AudiopressPropertyPage::OnDeactivate()
{
    m_active = false;
    return S_OK;
}

HRESULT AudiopressPropertyPage::IsPageDirty() const
{
    return m_dirty ? S_OK : S_FALSE;
}

void AudiopressPropertyPage::MarkDirty()
{
    // Choices made while the page is inactive neither set the flag nor reach the page site.
    if (!m_active) return;
    m_dirty = true;
    if (m_notifyDirty) m_notifyDirty();
}

HRESULT AudiopressPropertyPage::OnApplyChanges()
{
    if (!m_settings) return E_UNEXPECTED;
    m_settings->SetEncoderParams(m_mpegVersion->currentIndex(), m_objectType->currentIndex(),
                                 BitRateOfSelection(m_bitRate->currentIndex()));
    m_dirty = false;
    return S_OK;
}

}  // namespace audiopress
