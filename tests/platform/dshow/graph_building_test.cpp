// Building graphs: what the graph places by merit, what it takes from the graph first, what an
// absent class changes, and the final graph after each road and fallback.
#include "tests/platform/dshow/fake_filters.h"

#include "platform/dshow/media.h"
#include "platform/win/utf16.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace dshowtest {
namespace {

// Two major types stand for two kinds of stream, so a filter made for one kind refuses the other.
constexpr GUID kKindA = Guid("1ECA0333-2BCE-4D04-93E6-130C72E0BEA0");
constexpr GUID kKindB = Guid("54A70A04-2C76-4DDB-91CB-AC8336D48BAE");
constexpr CLSID kDecoder = Guid("56E1D484-1431-4E42-8C6D-55314C2C2534");
constexpr CLSID kSecondDecoder = Guid("73638DFD-8606-4EED-853C-03A29B85402D");
constexpr CLSID kVendorDecoder = Guid("DC3F74FF-7B6B-4A56-BA26-2917FA69DF22");
constexpr CLSID kRenderer = Guid("F06BBFF3-AFB3-410F-9942-7646E80614F3");
constexpr CLSID kOtherRenderer = Guid("D4145BB9-43A5-4F74-AC51-7D0618975F0F");
constexpr CLSID kSource = Guid("92C3C1CD-4F90-47B5-96AE-109EC475427C");

// Packed and Plain share the major type and differ in subtype. The source gives packed data and
// the renderers take plain, so a graph needs a decoder between them.
MediaType Packed(const GUID& kind) { return FakeType(kind, "PACK"); }
MediaType Plain(const GUID& kind) { return FakeType(kind, "PLAI"); }

// Decoders from packed to plain, a renderer of plain pictures of kind A and one of kind B.
class GraphBuildingTest : public ::testing::Test {
protected:
    // The registration names the major type and leaves the subtype null. Telling packed from plain
    // is therefore left to FakeTransform's own type checks when a connection is tried.
    static FilterClass Decoder(const char* name, DWORD merit, const GUID& kind)
    {
        // The factory captures kind by value because it runs later, when the graph or
        // CreateInstance makes the filter.
        return FakeClass(name, merit, {{kind, GUID_NULL}}, false,
                         [kind](const CLSID& id) { return new FakeTransform(id, Packed(kind), Plain(kind)); });
    }
    static FilterClass Renderer(const char* name, DWORD merit, const GUID& kind)
    {
        return FakeClass(name, merit, {{kind, GUID_NULL}}, true, [kind](const CLSID& id) { return new FakeRenderer(id, Plain(kind)); });
    }

    // By default the source has a single packed stream of kind A. The concrete pointer is returned
    // so that tests can reach pin(), which the filter interface does not have.
    ComPtr<FakeSource> AddSource(std::vector<MediaType> outputs = {Packed(kKindA)})
    {
        ComPtr<FakeSource> source(new FakeSource(kSource, outputs));
        // An ASSERT cannot be used here, since it returns without a value and this function has to
        // return one.
        EXPECT_EQ(S_OK, graph->AddFilter(source.get(), u"Source"));
        return source;
    }

    // The registrations are declared before the graph, so they exist when it is built and are
    // still there when it is destroyed. Three decoders do the same job and differ in name and
    // merit, so the name found in the graph tells which one was chosen.
    ScopedFilterClass decoder{kDecoder, Decoder("Decoder", MERIT_NORMAL, kKindA)};
    ScopedFilterClass secondDecoder{kSecondDecoder, Decoder("Second Decoder", MERIT_UNLIKELY, kKindA)};
    ScopedFilterClass vendorDecoder{kVendorDecoder, Decoder("Vendor Decoder", MERIT_DO_NOT_USE, kKindA)};
    ScopedFilterClass renderer{kRenderer, Renderer("Renderer", MERIT_PREFERRED, kKindA)};
    // This one takes kind B, for which no decoder is registered, so nothing in the registry leads
    // from the source's kind A to it.
    ScopedFilterClass otherRenderer{kOtherRenderer, Renderer("Other Renderer", MERIT_NORMAL, kKindB)};
    ComPtr<IGraphBuilder> graph = NewGraph();
};

TEST_F(GraphBuildingTest, RenderPlacesTheHighestMeritAndNeverADoNotUseFilter)
{
    ComPtr<FakeSource> source = AddSource();
    EXPECT_EQ(S_OK, graph->Render(source->pin(0)));
    EXPECT_EQ(Connections(graph.get()), QStringList({"Decoder.Out>Renderer.In", "Source.Out 1>Decoder.In"}));
    // The list is in the order the filters entered the graph, and it also shows that the other two
    // decoders were not left behind.
    EXPECT_EQ(FilterNames(graph.get()), QStringList({"Source", "Decoder", "Renderer"}));
}

// The vendor decoder has the merit that keeps it out of automatic choice, so it can be used here
// only because it is already in the graph. The renderer still comes from the registry.
TEST_F(GraphBuildingTest, FiltersAlreadyInTheGraphAreTriedFirst)
{
    ComPtr<FakeSource> source = AddSource();
    ComPtr<IBaseFilter> vendor = CreateInstance<IBaseFilter>(kVendorDecoder);
    ASSERT_TRUE(vendor);
    graph->AddFilter(vendor.get(), u"Vendor Decoder");
    EXPECT_EQ(S_OK, graph->Render(source->pin(0)));
    EXPECT_EQ(Connections(graph.get()), QStringList({"Source.Out 1>Vendor Decoder.In", "Vendor Decoder.Out>Renderer.In"}));
}

TEST_F(GraphBuildingTest, AnAbsentClassCannotBeMadeAndTheNextOneServes)
{
    // An empty registration hides the one the fixture made under the same id. Being local, it ends
    // before the fixture's own.
    ScopedFilterClass absent(kDecoder, std::nullopt);
    ComPtr<IBaseFilter> none;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateInstance(kDecoder, IBaseFilter::iid, none.putVoid()));
    EXPECT_FALSE(none);
    ComPtr<FakeSource> source = AddSource();
    EXPECT_EQ(S_OK, graph->Render(source->pin(0)));
    // MERIT_UNLIKELY ranks below the missing decoder but still takes part in the choice, unlike
    // MERIT_DO_NOT_USE.
    EXPECT_EQ(Connections(graph.get()), QStringList({"Second Decoder.Out>Renderer.In", "Source.Out 1>Second Decoder.In"}));
}

TEST_F(GraphBuildingTest, RenderingToExistingRenderersAddsNoRenderer)
{
    ComPtr<FakeSource> source = AddSource();
    ComPtr<IFilterGraph2> graph2 = graph.as<IFilterGraph2>();
    // A suitable renderer is registered with a high merit, yet the flag forbids adding it, so with
    // none in the graph the call has to fail.
    EXPECT_EQ(VFW_E_CANNOT_RENDER, graph2->RenderEx(source->pin(0), AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr));
    EXPECT_EQ(FilterNames(graph.get()), QStringList({"Source"}));  // the decoder tried is taken out again

    ComPtr<IBaseFilter> existing = CreateInstance<IBaseFilter>(kRenderer);
    graph->AddFilter(existing.get(), u"Existing Renderer");
    // With a renderer present the same call succeeds. The flag restricts renderers alone: a
    // decoder may still be added from the registry.
    EXPECT_EQ(S_OK, graph2->RenderEx(source->pin(0), AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr));
    EXPECT_EQ(Connections(graph.get()), QStringList({"Decoder.Out>Existing Renderer.In", "Source.Out 1>Decoder.In"}));
}

TEST_F(GraphBuildingTest, ConnectPlacesAFilterBetweenOrLeavesTheGraphAsItWas)
{
    ComPtr<FakeSource> source = AddSource();
    ComPtr<IBaseFilter> target = CreateInstance<IBaseFilter>(kRenderer);
    ComPtr<IBaseFilter> wrong = CreateInstance<IBaseFilter>(kOtherRenderer);
    graph->AddFilter(wrong.get(), u"Wrong Renderer");
    // The source gives kind A and this renderer takes plain data of kind B. No decoder here
    // changes the kind, so there is no path between the two pins.
    EXPECT_EQ(VFW_E_CANNOT_CONNECT, graph->Connect(source->pin(0), PinsOf(wrong.get()).front().get()));
    EXPECT_EQ(FilterNames(graph.get()), QStringList({"Source", "Wrong Renderer"}));

    graph->AddFilter(target.get(), u"Target");
    // Packed and plain do not match directly, so Connect has to put a decoder in between. The
    // earlier failure must not have used up the source pin.
    EXPECT_EQ(S_OK, graph->Connect(source->pin(0), PinsOf(target.get()).front().get()));
    EXPECT_EQ(Connections(graph.get()), QStringList({"Decoder.Out>Target.In", "Source.Out 1>Decoder.In"}));
}

TEST_F(GraphBuildingTest, RenderStreamTakesOneStreamThroughItsIntermediate)
{
    ComPtr<FakeSource> source = AddSource({Packed(kKindA), Packed(kKindB)});
    // Made directly, as no decoder for kind B is registered. The class id is borrowed from the
    // kind A decoder and plays no part in type checks, which use the types passed here.
    ComPtr<IBaseFilter> decoderB(new FakeTransform(kDecoder, Packed(kKindB), Plain(kKindB)));
    ComPtr<IBaseFilter> sinkB = CreateInstance<IBaseFilter>(kOtherRenderer);
    graph->AddFilter(decoderB.get(), u"Decoder B");
    graph->AddFilter(sinkB.get(), u"Renderer B");
    ComPtr<ICaptureGraphBuilder2> builder = CreateInstance<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    ASSERT_TRUE(builder);
    ASSERT_EQ(S_OK, builder->SetFiltergraph(graph.get()));

    // An intermediate that cannot take the stream leaves nothing connected.
    EXPECT_TRUE(Failed(builder->RenderStream(nullptr, &kKindA, source.get(), decoderB.get(), sinkB.get())));
    // The source's kind A stream does not fit decoder B, and the sink must not be left joined to
    // it either.
    EXPECT_TRUE(Connections(graph.get()).isEmpty());

    // The category is null and the major type picks the stream: kind B is the source's second pin,
    // hence "Out 2" in the list.
    EXPECT_EQ(S_OK, builder->RenderStream(nullptr, &kKindB, source.get(), decoderB.get(), sinkB.get()));
    EXPECT_EQ(Connections(graph.get()), QStringList({"Decoder B.Out>Renderer B.In", "Source.Out 2>Decoder B.In"}));

    // A pin as the source, no sink: the rest is rendered.
    EXPECT_EQ(S_OK, builder->RenderStream(nullptr, nullptr, static_cast<IPin*>(source->pin(0)), nullptr, nullptr));
    // Two connections from the kind B stream plus two new ones, source to decoder and decoder to
    // renderer, for kind A.
    EXPECT_EQ(Connections(graph.get()).size(), 4);
    EXPECT_EQ(E_FAIL, builder->RenderStream(nullptr, nullptr, source.get(), nullptr, nullptr));  // no free pin left
}

TEST_F(GraphBuildingTest, NamesStayUniqueAndRemovingAFilterFreesBothNeighbours)
{
    ComPtr<FakeSource> source = AddSource();
    ComPtr<IBaseFilter> first = CreateInstance<IBaseFilter>(kDecoder);
    ComPtr<IBaseFilter> second = CreateInstance<IBaseFilter>(kDecoder);
    EXPECT_EQ(S_OK, graph->AddFilter(first.get(), u"Decoder"));
    // A success code: the filter is added, but under a changed name, which the lookup below finds
    // as "Decoder 0001".
    EXPECT_EQ(VFW_S_DUPLICATE_NAME, graph->AddFilter(second.get(), u"Decoder"));
    ComPtr<IBaseFilter> found;
    EXPECT_EQ(S_OK, graph->FindFilterByName(u"Decoder 0001", found.put()));
    EXPECT_EQ(found, second);

    ASSERT_EQ(S_OK, graph->Render(source->pin(0)));
    // Pins down that the first decoder was used. Had it been the second, the name would read
    // "Decoder 0001" and removing the first would break no connection.
    ASSERT_EQ(Connections(graph.get()), QStringList({"Decoder.Out>Renderer.In", "Source.Out 1>Decoder.In"}));
    EXPECT_EQ(S_OK, graph->RemoveFilter(first.get()));
    EXPECT_TRUE(Connections(graph.get()).isEmpty());
    ComPtr<IPin> peer;
    // Asks the source pin itself, because Connections lists only filters still in the graph and
    // could miss a pin that kept a stale peer.
    EXPECT_EQ(VFW_E_NOT_CONNECTED, source->pin(0)->ConnectedTo(peer.put()));
    FILTER_INFO info;
    first->QueryFilterInfo(&info);
    // QueryFilterInfo hands out a counted graph pointer that the caller must release; with null
    // there is nothing to release.
    EXPECT_EQ(info.pGraph, nullptr);
}

// ---- the layer's own filters on a real file

class FileGraphTest : public ::testing::Test {
protected:
    // Returned by value, so tests keep the string in a local, or pass c_str() within the same
    // expression, for the pointer to stay valid during the call.
    static std::u16string Fixture(const char* name) { return win::ToU16String(testsupport::FixturePath(QString::fromLatin1(name))); }
    static FilterClass NullAudio() { return SilentAudioRenderer(); }
    ComPtr<IGraphBuilder> graph = NewGraph();
};

TEST_F(FileGraphTest, RenderFileBuildsTheWholeChain)
{
    // Has to be in place before RenderFile, which picks its classes while it builds.
    ScopedFilterClass audio(CLSID_DSoundRender, SilentAudioRenderer());
    const std::u16string path = Fixture("short.mp4");
    ASSERT_EQ(S_OK, graph->RenderFile(path.c_str(), nullptr));
    // The source filter goes by the file's path. A path that starts with '/' sorts before 'F', so
    // its line is the first one expected.
    const QString source = win::FromUtf16(path.c_str());
    EXPECT_EQ(Connections(graph.get()),
              QStringList({source + ".Output>FFmpeg Demultiplexer.Input",
                           "FFmpeg Audio Decoder.Out>Audio Renderer.Audio Input pin (rendered)",
                           "FFmpeg Demultiplexer.Audio>FFmpeg Audio Decoder.In", "FFmpeg Demultiplexer.Video>FFmpeg Video Decoder.In",
                           "FFmpeg Video Decoder.Out>Video Renderer.Input"}));
}

TEST_F(FileGraphTest, WithoutASoundRendererOnlyThePictureIsRendered)
{
    ScopedFilterClass noAudio(CLSID_DSoundRender, std::nullopt);
    const std::u16string path = Fixture("short.mp4");
    // Also a success code: the picture can be played although the audio stream found no renderer.
    EXPECT_EQ(VFW_S_PARTIAL_RENDER, graph->RenderFile(path.c_str(), nullptr));
    // The audio decoder may be tried on the way, but without a renderer behind it, it must not
    // stay in the graph.
    EXPECT_FALSE(FilterNames(graph.get()).contains("FFmpeg Audio Decoder"));
    EXPECT_TRUE(FilterNames(graph.get()).contains("Video Renderer"));
}

TEST_F(FileGraphTest, AMissingFileLeavesTheGraphEmpty)
{
    const std::u16string path = Fixture("no such file.mp4");
    EXPECT_EQ(VFW_E_NOT_FOUND, graph->RenderFile(path.c_str(), nullptr));
    EXPECT_TRUE(FilterNames(graph.get()).isEmpty());
}

TEST_F(FileGraphTest, ASplitterTakesOnlyItsOwnContainer)
{
    const std::u16string path = Fixture("short.mp4");
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(S_OK, graph->AddSourceFilter(path.c_str(), u"Source", source.put()));
    ComPtr<IBaseFilter> avi = CreateInstance<IBaseFilter>(CLSID_AviSplitter);
    ComPtr<IBaseFilter> mp4 = CreateInstance<IBaseFilter>(Guid("A14CA03A-EC25-4D32-95B4-F03BA27B3D65"));
    graph->AddFilter(avi.get(), u"Avi Splitter");
    graph->AddFilter(mp4.get(), u"MP4 Splitter");
    IPin* reader = PinsOf(source.get()).front().get();
    // ConnectDirect puts no filter in between, so the result is the splitter's own answer to the
    // file's contents.
    EXPECT_TRUE(Failed(graph->ConnectDirect(reader, PinsOf(avi.get()).front().get(), nullptr)));
    ASSERT_EQ(S_OK, graph->ConnectDirect(reader, PinsOf(mp4.get()).front().get(), nullptr));
    QStringList pins;
    // Listed after connecting, because the splitter can know the file's streams only once it can
    // read the file.
    for (ComPtr<IPin>& pin : PinsOf(mp4.get())) pins << PinName(pin.get());
    EXPECT_EQ(pins, QStringList({"Input", "Video", "Audio"}));
}

TEST_F(FileGraphTest, TheMp4SourceOffersItsStreamsWithTheirFormats)
{
    ComPtr<IBaseFilter> source = CreateInstance<IBaseFilter>(Guid("F4670DEF-0302-4F5E-BA74-843F2EC2B7C7"));
    ComPtr<IFileSourceFilter> loader = source.as<IFileSourceFilter>();
    ASSERT_TRUE(loader);
    // A failed load must leave the filter usable: the next line loads another file into the same
    // object.
    EXPECT_EQ(VFW_E_NOT_FOUND, loader->Load(Fixture("missing.mp4").c_str(), nullptr));
    ASSERT_EQ(S_OK, loader->Load(Fixture("short.mp4").c_str(), nullptr));
    const std::vector<ComPtr<IPin>> pins = PinsOf(source.get());
    // Two output pins and no input, as this filter reads the file itself instead of through a
    // separate source.
    ASSERT_EQ(pins.size(), 2u);
    const MediaType video = TypesOf(pins[0].get()).front();
    EXPECT_EQ(video.subtype, FourCCSubtype(MakeFourCC('H', '2', '6', '4')));
    ASSERT_TRUE(video.videoInfo2());
    EXPECT_EQ(video.videoInfo2()->bmiHeader.biWidth, 320);
    // In units of 100 ns this is 40 ms, or 25 pictures a second. The aspect below is the 4 of 4:3,
    // which 320x240 reduces to.
    EXPECT_EQ(video.videoInfo2()->AvgTimePerFrame, 400000);
    EXPECT_EQ(video.videoInfo2()->dwPictAspectRatioX, 4u);
    const MediaType audio = TypesOf(pins[1].get()).front();
    ASSERT_TRUE(audio.waveFormat());
    EXPECT_EQ(audio.waveFormat()->wFormatTag, 0xFF);  // AAC
    EXPECT_GT(audio.waveFormat()->cbSize, 0);         // with its set-up bytes
    std::int64_t duration = 0;
    EXPECT_EQ(S_OK, source.as<IMediaSeeking>()->GetDuration(&duration));
    // 2e7 units are two seconds; the tolerance of 1e6 is a tenth of a second, as streams need not
    // end exactly together.
    EXPECT_NEAR(double(duration), 2e7, 1e6);
    // Splitters read through a file source: they have no file of their own to load.
    EXPECT_FALSE(CreateInstance<IBaseFilter>(CLSID_AviSplitter).as<IFileSourceFilter>());
}

}  // namespace
}  // namespace dshowtest
