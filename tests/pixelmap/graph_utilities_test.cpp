// Rastrum's DirectShow helpers, called through the staged library on graphs of small filters:
// counting and clearing, disconnecting, finding filters and pins, and finding a compressor by name.
#include "pixelmap/graph_utilities.h"

#include "platform/dshow/device_enumerator.h"
#include "platform/win/utf16.h"
#include "tests/platform/dshow/fake_filters.h"

#include <gtest/gtest.h>

namespace {

using namespace dshowtest;

constexpr CLSID kSplitter = Guid("92C3C1CD-4F90-47B5-96AE-109EC475427C");
constexpr CLSID kDecoder = Guid("56E1D484-1431-4E42-8C6D-55314C2C2534");
constexpr CLSID kRenderer = Guid("F06BBFF3-AFB3-410F-9942-7646E80614F3");

// A source with an audio pin and a video pin; its video goes through a decoder to a renderer.
class GraphUtilitiesTest : public ::testing::Test {
protected:
    // Builds one chain, from splitter pin 1 through the decoder to the renderer, and leaves pin 0,
    // the audio pin, unconnected. The disconnecting test relies on the decoder taking part in both
    // of the graph's connections, and the pin test on pin 0 having none.
    void SetUp() override
    {
        source = ComPtr<FakeSource>(new FakeSource(kSplitter, {FakeType(MEDIATYPE_Audio, "SOUN"), FakeType(MEDIATYPE_Video, "PICT")}));
        decoder = ComPtr<IBaseFilter>(new FakeTransform(kDecoder, FakeType(MEDIATYPE_Video, "PICT"), FakeType(MEDIATYPE_Video, "RAWP")));
        renderer = ComPtr<IBaseFilter>(new FakeRenderer(kRenderer, FakeType(MEDIATYPE_Video, "RAWP")));
        // The filters go in before ConnectDirect, which joins only pins whose filters the graph
        // already holds.
        graph->AddFilter(source.get(), u"Splitter");
        graph->AddFilter(decoder.get(), u"Decoder");
        graph->AddFilter(renderer.get(), u"Renderer");
        // PinsOf lists the decoder's input at 0 and its output at 1. A fatal failure in SetUp
        // skips the test body, so the tests can count on the chain.
        ASSERT_EQ(S_OK, graph->ConnectDirect(source->pin(1), PinsOf(decoder.get())[0].get(), nullptr));
        ASSERT_EQ(S_OK, graph->ConnectDirect(PinsOf(decoder.get())[1].get(), PinsOf(renderer.get())[0].get(), nullptr));
    }

    ComPtr<IGraphBuilder> graph = NewGraph();
    ComPtr<FakeSource> source;
    ComPtr<IBaseFilter> decoder;
    ComPtr<IBaseFilter> renderer;
};

TEST_F(GraphUtilitiesTest, CountsAndClearsTheFilters)
{
    int count = -1;
    EXPECT_EQ(S_OK, GetFilterNumber(graph.get(), &count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(E_FAIL, GetFilterNumber(nullptr, &count));
    EXPECT_EQ(S_OK, ClearGraph(graph.get()));
    EXPECT_EQ(S_OK, GetFilterNumber(graph.get(), &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(S_OK, ClearGraph(graph.get()));  // an empty graph too
    EXPECT_EQ(E_FAIL, ClearGraph(nullptr));
}

TEST_F(GraphUtilitiesTest, ReadsAFiltersNameAndGraph)
{
    char16_t name[128] = u"x";
    ComPtr<IGraphBuilder> owner;
    ASSERT_EQ(S_OK, GetFilterInfo(decoder.get(), name, owner.put()));
    EXPECT_EQ(win::FromUtf16(name), QStringLiteral("Decoder"));
    EXPECT_EQ(owner, graph);
    // The name still holds Decoder from the call above, so the empty string checked next shows
    // that a failing call clears it instead of leaving old text.
    EXPECT_EQ(E_FAIL, GetFilterInfo(nullptr, name, owner.put()));
    EXPECT_EQ(name[0], u'\0');
    // A filter in no graph: its name, and no graph.
    ComPtr<IBaseFilter> alone(new FakeTransform(kDecoder, FakeType(MEDIATYPE_Video, "PICT"), FakeType(MEDIATYPE_Video, "RAWP")));
    ASSERT_EQ(S_OK, GetFilterInfo(alone.get(), name, owner.put()));
    EXPECT_FALSE(owner);
}

TEST_F(GraphUtilitiesTest, DisconnectsAFilterAndRemovesItWhenAsked)
{
    // With a last argument of 0 the filter is disconnected but stays in the graph. The empty list
    // shows that its input and output sides were both undone.
    EXPECT_EQ(S_OK, DisconnectFilter(graph.get(), decoder.get(), 0));
    EXPECT_TRUE(Connections(graph.get()).isEmpty());
    int count = 0;
    GetFilterNumber(graph.get(), &count);
    EXPECT_EQ(count, 3);
    // The decoder has no connections left now and the call still succeeds; the 1 takes it out of
    // the graph, so the count goes from 3 to 2.
    EXPECT_EQ(S_OK, DisconnectFilter(graph.get(), decoder.get(), 1));
    GetFilterNumber(graph.get(), &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(E_FAIL, DisconnectFilter(graph.get(), nullptr, 1));
}

TEST_F(GraphUtilitiesTest, FindsFiltersByClassId)
{
    ComPtr<IBaseFilter> found;
    ASSERT_EQ(S_OK, GetFilterByCLSID(graph.get(), kRenderer, found.put()));
    EXPECT_EQ(found, renderer);
    ComPtr<IBaseFilter> untouched;
    EXPECT_EQ(E_FAIL, GetFilterByCLSID(graph.get(), CLSID_AviSplitter, untouched.put()));
    EXPECT_FALSE(untouched);
}

TEST_F(GraphUtilitiesTest, CountsAndFindsPins)
{
    int count = -1;
    EXPECT_EQ(S_OK, GetPinNumber(source.get(), &count));
    EXPECT_EQ(count, 2);
    // No filter at all is a success with 0 pins, while a filter without pins, tested below, is a
    // failure with 0 pins. The result tells the two apart, the count does not.
    EXPECT_EQ(S_OK, GetPinNumber(nullptr, &count));
    EXPECT_EQ(count, 0);
    ComPtr<FakeSource> pinless(new FakeSource(kSplitter, {}));
    EXPECT_EQ(E_FAIL, GetPinNumber(pinless.get(), &count));
    EXPECT_EQ(count, 0);

    ComPtr<IPin> pin;
    // The second argument is the direction, 0 for input and 1 for output as GetPinInfo reports it;
    // the third is the media kind as GetPinMediaKind numbers it, 0 for audio and 1 for video, or
    // -1 for either. So 1, 1 passes over the audio pin Out 1 and gives Out 2.
    ASSERT_EQ(S_OK, GetPinFromFilter(source.get(), 1, 1, pin.put(), nullptr));  // the first video output
    EXPECT_EQ(PinName(pin.get()), QStringLiteral("Out 2"));
    ASSERT_EQ(S_OK, GetPinFromFilter(source.get(), 1, -1, pin.put(), nullptr));  // the first output
    EXPECT_EQ(PinName(pin.get()), QStringLiteral("Out 1"));
    // The source has outputs only, so no input is found, and pin, which held Out 1, ends null.
    EXPECT_EQ(E_FAIL, GetPinFromFilter(source.get(), 0, -1, pin.put(), nullptr));
    EXPECT_FALSE(pin);
    ASSERT_EQ(S_OK, GetPinFromFilter(renderer.get(), 5, 5, pin.put(), u"In"));  // by name, whatever else is asked
    EXPECT_EQ(GetPinMediaKind(pin.get()), -1);  // a renderer's input offers no types
    EXPECT_EQ(GetPinMediaKind(source->pin(0)), 0);
    EXPECT_EQ(GetPinMediaKind(source->pin(1)), 1);

    ComPtr<IPin> peer;
    ASSERT_EQ(S_OK, GetConnectPin(source->pin(1), peer.put()));
    char16_t name[128] = {};
    int direction = -1;
    ComPtr<IBaseFilter> owner;
    ASSERT_EQ(S_OK, GetPinInfo(peer.get(), name, &direction, owner.put()));
    EXPECT_EQ(win::FromUtf16(name), QStringLiteral("In"));
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(owner, decoder);
    EXPECT_EQ(E_FAIL, GetConnectPin(source->pin(0), peer.put()));
}

// Compressors listed in the categories, in this order.
class CompressorTest : public ::testing::Test {
protected:
    // MERIT_DO_NOT_USE keeps a filter out of automatic graph building but not out of its category.
    // The lambda hands its class id to the filter, so ClassOf shows which listed class was
    // created.
    static FilterClass Compressor(const char* name, const GUID& category)
    {
        FilterClass compressor = FakeClass(name, MERIT_DO_NOT_USE, {}, false, [](const CLSID& id) {
            return new FakeTransform(id, FakeType(MEDIATYPE_Video, "PICT"), FakeType(MEDIATYPE_Video, "PACK"));
        });
        compressor.categories = {category};
        return compressor;
    }
    static CLSID ClassOf(IBaseFilter* filter) { return ClassIdOf(filter); }

    // Members are constructed in the order they are declared, which sets the listing order. The
    // first two test the DivX search: one has DivX without Codec, the other has both words in a
    // different case, so the third is the one to find.
    ScopedFilterClass codecWithoutCodec{Guid("0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E01"), Compressor("DivX Decoder Filter", CLSID_VideoCompressorCategory)};
    ScopedFilterClass wrongCase{Guid("0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E02"), Compressor("DIVX 6 codec", CLSID_VideoCompressorCategory)};
    ScopedFilterClass divx{Guid("0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E03"), Compressor("DivX Pro 5.1 Codec", CLSID_VideoCompressorCategory)};
    ScopedFilterClass mjpeg{Guid("0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E04"), Compressor("MJPEG Compressor", CLSID_VideoCompressorCategory)};
    ScopedFilterClass aac{Guid("0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E05"), Compressor("AAC Encoder", CLSID_AudioCompressorCategory)};
};

TEST_F(CompressorTest, FindsACompressorByItsNameIgnoringCase)
{
    ComPtr<IBaseFilter> filter;
    // The first argument picks the category, 1 for video and 0 for audio.
    ASSERT_EQ(S_OK, GetCompressorByName(1, u"mjpeg compressor", filter.put()));
    EXPECT_EQ(ClassOf(filter.get()), Guid("0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E04"));
    ASSERT_EQ(S_OK, GetCompressorByName(0, u"AAC Encoder", filter.put()));
    EXPECT_EQ(E_FAIL, GetCompressorByName(0, u"MJPEG Compressor", filter.put()));  // not an audio compressor
    EXPECT_FALSE(filter);
    EXPECT_EQ(E_FAIL, GetCompressorByName(1, u"", filter.put()));
    EXPECT_EQ(E_FAIL, GetCompressorByName(1, u"MJPEG Compressor", nullptr));
}

TEST_F(CompressorTest, ADivXNameTakesTheFirstDivXCodec)
{
    ComPtr<IBaseFilter> filter;
    // No compressor has exactly this name, so the DivX rule decides: the classes ending in 01 and
    // 02 are passed over and 03 is created.
    ASSERT_EQ(S_OK, GetCompressorByName(1, u"divx 4.02", filter.put()));
    EXPECT_EQ(ClassOf(filter.get()), Guid("0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E03"));
    // An exact name earlier in the list still wins.
    ASSERT_EQ(S_OK, GetCompressorByName(1, u"DivX Decoder Filter", filter.put()));
    EXPECT_EQ(ClassOf(filter.get()), Guid("0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E01"));
}

TEST_F(CompressorTest, MonikersNameTheirClasses)
{
    ComPtr<ICreateDevEnum> devices = CreateInstance<ICreateDevEnum>(CLSID_SystemDeviceEnum);
    ComPtr<IEnumMoniker> monikers;
    ASSERT_EQ(S_OK, devices->CreateClassEnumerator(CLSID_AudioCompressorCategory, monikers.put(), 0));
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(S_OK, monikers->Next(1, moniker.put(), nullptr));
    char16_t* name = nullptr;
    ASSERT_EQ(S_OK, GetMonikerName(moniker.get(), &name));
    // The display name is a prefix, the category's id and, after the backslash, the class id that
    // the fixture gave the AAC encoder.
    EXPECT_EQ(win::FromUtf16(name), QStringLiteral("@device:sw:{33D9A761-90C8-11D0-BD43-00A0C911CE86}\\{0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E05}"));
    // GetMonikerName allocates the string and the caller frees it.
    CoTaskMemFree(name);
    EXPECT_EQ(E_FAIL, GetMonikerName(nullptr, &name));
    // A category with nothing in it gives S_FALSE, which SUCCEEDED accepts, so a caller must
    // compare with S_OK before using the enumerator.
    EXPECT_EQ(S_FALSE, devices->CreateClassEnumerator(Guid("0B6A4B49-6E05-4A8D-8AB2-46ED9A2F2E09"), monikers.put(), 0));
}

}  // namespace
