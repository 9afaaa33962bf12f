// The settings page of the AAC encoder filter: it shows the filter's settings, becomes dirty when
// a user chooses, and applies the choices.
#include "filters/aac/audiopress_filter.h"
#include "filters/aac/audiopress_property_page.h"

#include <QComboBox>
#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace dshow;
using audiopress::AudiopressPropertyPage;

// Takes the settings page through its mapping of bit rates to list entries and then through a
// whole visit. That visit runs in the order a property site uses: connect, activate, choose,
// apply, deactivate, disconnect. A real filter sits behind the page, so applied choices are read
// back from the filter and not from the page.
TEST(AudiopressPropertyPageTest, MapsBitRatesToChoicesAndBack)
{
    // A rate shows as the lowest choice that is not below it, so 32001 moves on to entry 1 and
    // 100000 to entry 4. Rates beyond the list stay at its last entry, 6.
    const std::pair<LONG, int> shown[] = {{8000, 0}, {32000, 0}, {32001, 1}, {96000, 3}, {100000, 4}, {192000, 5}, {256000, 6}, {512000, 6}};
    for (const auto& [rate, selection] : shown) EXPECT_EQ(AudiopressPropertyPage::BitRateSelection(rate), selection) << rate;
    // Selections outside 0 to 6 fall back to 96000; -1 is what a combo box reports when nothing is
    // selected.
    const std::pair<int, LONG> applied[] = {{0, 32000}, {3, 96000}, {4, 128000}, {6, 256000}, {-1, 96000}, {7, 96000}};
    for (const auto& [selection, rate] : applied) EXPECT_EQ(AudiopressPropertyPage::BitRateOfSelection(selection), rate) << selection;
}

TEST(AudiopressPropertyPageTest, ShowsAndAppliesTheFilterSettings)
{
    const ComPtr<audiopress::AudiopressFilter> filter =
        MakeObject<audiopress::AudiopressFilter>(audiopress::CLSID_AudiopressFilter, QStringList{});
    // 100000 is not in the list, so the page has to show the next choice up, 128.
    ASSERT_EQ(S_OK, filter->SetEncoderParams(1, 0, 100000));

    AudiopressPropertyPage page;
    // Disconnecting before any connection is an error, and an object without the filter's settings
    // interface is refused. Neither may spoil the proper connection that follows.
    EXPECT_EQ(E_UNEXPECTED, page.OnDisconnect());
    const ComPtr<MemAllocator> notAFilter = MakeObject<MemAllocator>();
    EXPECT_EQ(E_NOINTERFACE, page.OnConnect(notAFilter.get()));
    ASSERT_EQ(S_OK, page.OnConnect(static_cast<IBaseFilter*>(filter.get())));
    int dirtyCalls = 0;
    page.setDirtyNotifier([&] { ++dirtyCalls; });
    ASSERT_EQ(S_OK, page.OnActivate());
    EXPECT_EQ(page.bitRateBox()->currentText(), QStringLiteral("128"));
    EXPECT_EQ(page.objectTypeBox()->currentText(), QStringLiteral("Main"));
    EXPECT_EQ(page.mpegVersionBox()->currentText(), QStringLiteral("MPEG2"));
    // Filling the boxes on activation must not count as a user's choice.
    EXPECT_EQ(S_FALSE, page.IsPageDirty());

    page.adjustSize();
    page.show();
    const QString shots = QStringLiteral(QZ_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    EXPECT_TRUE(page.grab().save(shots + QStringLiteral("/audiopress_page.png")));

    // A user's choice (the combo box's "activated") makes the page dirty and tells the site.
    page.bitRateBox()->setCurrentIndex(1);
    // Setting the index from code does not emit activated, so the test emits it itself.
    emit page.bitRateBox()->activated(1);
    page.objectTypeBox()->setCurrentIndex(1);
    emit page.objectTypeBox()->activated(1);
    EXPECT_EQ(S_OK, page.IsPageDirty());
    EXPECT_EQ(dirtyCalls, 2);
    ASSERT_EQ(S_OK, page.OnApplyChanges());
    EXPECT_EQ(S_FALSE, page.IsPageDirty());
    LONG version = -1, object = -1, bitRate = -1;
    filter->GetEncoderParams(&version, &object, &bitRate);
    // The version keeps its 1, since its box was not touched; entry 1 of the bit rate list is
    // 48000.
    EXPECT_EQ(std::make_tuple(version, object, bitRate), std::make_tuple(1, 1, 48000));

    // Inactive, choices do not count.
    page.OnDeactivate();
    emit page.bitRateBox()->activated(2);
    EXPECT_EQ(S_FALSE, page.IsPageDirty());
    EXPECT_EQ(S_OK, page.OnDisconnect());
}

}  // namespace
