// Programs and streams of a transport stream (table indexes bounded by the table, streams mapped
// on the demultiplexer's pins, the descriptions handed out) and the settings forwarded to the
// processing filters by operation number.
#include "tests/engine/players/player_fixtures.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

using namespace player;

// An output pin of the demultiplexer that records what it is told to map.
class MappingPin final : public BasePin, public IMPEG2PIDMap {
public:
    // The log belongs to the fixture and is shared by the filter and its three pins, so the lines
    // of all of them stand in one list in call order.
    MappingPin(BaseFilter* filter, QString name, std::vector<std::string>* log)
        : BasePin(filter, PINDIR_OUTPUT, name), m_name(name.toStdString()), m_log(log)
    {
    }
    // Both bases declare the reference counting methods, so they are overridden here and sent to
    // BasePin. One count then serves whichever interface a caller holds.
    ULONG AddRef() override { return BasePin::AddRef(); }
    ULONG Release() override { return BasePin::Release(); }
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        // This interface is answered before BasePin is asked. The pointer handed out carries a
        // reference of its own, which the caller has to release.
        if (iid == IMPEG2PIDMap::iid) {
            *out = static_cast<IMPEG2PIDMap*>(this);
            AddRef();
            return S_OK;
        }
        return BasePin::QueryInterface(iid, out);
    }
    // The pin offers no media type and refuses the ones proposed to it, since the tests look at
    // the mapping calls and not at data.
    HRESULT GetMediaType(int, MediaType*) override { return VFW_S_NO_MORE_ITEMS; }
    HRESULT CheckMediaType(const MediaType&) override { return E_FAIL; }
    HRESULT MapPID(unsigned long count, const unsigned long* pids, int content) override
    {
        // A line reads name, first PID in decimal, content, count: PID 0x200 on the video pin
        // gives "map Video 512 1 x1". Further PIDs are not written out, but the count would show
        // them.
        m_log->push_back("map " + m_name + " " + std::to_string(pids[0]) + " " + std::to_string(content) + " x" +
                         std::to_string(count));
        return S_OK;
    }
    HRESULT UnmapPID(unsigned long, const unsigned long* pids) override
    {
        m_log->push_back("unmap " + m_name + " " + std::to_string(pids[0]));
        return S_OK;
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// The transport-stream demultiplexer: maps by PID, pins "Video", "Audio", "Subtitle".
class FakeDemultiplexer final : public BaseFilter, public INumberedOperations {
public:
    explicit FakeDemultiplexer(std::vector<std::string>* log) : BaseFilter(clsid::TsDemultiplexer), m_log(log)
    {
        for (const char* name : {"Video", "Audio", "Subtitle"}) {
            m_pins.push_back(std::make_unique<MappingPin>(this, QString::fromLatin1(name), log));
        }
    }
    ULONG AddRef() override { return BaseFilter::AddRef(); }
    ULONG Release() override { return BaseFilter::Release(); }
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        // Both interface ids lead to the same object and the same Invoke, which therefore tells
        // requests apart by operation number alone.
        if (iid == iid::DemuxMode || iid == iid::DemuxStreams) {
            *out = static_cast<INumberedOperations*>(this);
            AddRef();
            return S_OK;
        }
        return BaseFilter::QueryInterface(iid, out);
    }
    int GetPinCount() override { return int(m_pins.size()); }
    // The bound 3 is the number of names in the constructor, and the two have to change together.
    // An index outside 0 to 2 gives null.
    BasePin* GetPin(int index) override { return index >= 0 && index < 3 ? m_pins[std::size_t(index)].get() : nullptr; }
    // Arguments arrive as plain integers, some of them addresses to write through. Operations 13,
    // 15 and 16 have an effect; the others just succeed, so a test does not notice them.
    HRESULT Invoke(unsigned operation, const std::intptr_t* args, std::size_t) override
    {
        if (operation == 15) *reinterpret_cast<std::uint8_t*>(args[0]) = 0x11;  // by PID
        if (operation == 13) m_log->push_back("program " + std::to_string(args[0]));
        if (operation == 16) {
            // The descriptor asked for is echoed back, and data points into this filter's own
            // array. A description is therefore readable no longer than the filter lives.
            auto* description = reinterpret_cast<TsStreamDescription*>(args[2]);
            description->descriptor = std::uint8_t(args[1]);
            description->length = sizeof m_descriptor;
            description->data = m_descriptor;
        }
        return S_OK;
    }

private:
    // The private destructor keeps the filter off the stack and out of a direct delete; its life
    // goes by reference count.
    ~FakeDemultiplexer() override = default;
    std::vector<std::unique_ptr<MappingPin>> m_pins;
    std::vector<std::string>* m_log;
    std::uint8_t m_descriptor[3] = {'e', 'n', 'g'};
};

class ProgramsTest : public ::testing::Test {
protected:
    // Members are built in declaration order: parent before the request that takes its address,
    // request before the player made from it. The value 1u << 14 is the play flag under which
    // subtitles get mapped; a later test leaves it out.
    ProgramsTest()
        : request(testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(257, 0, 320, 240, 2000), &parent,
                  1u << 14),
          made(MakePlayer(request))
    {
        ComPtr<IGraphBuilder> graph = dshowtest::NewGraph();
        graph->AddFilter(demux.get(), u"demux");
        made->UseGraph(graph);
        // Two valid programs around an invalid one; the first has video, two audio and a subtitle.
        auto& table = made->programs();
        // Each pair is a PID and a kind. The tests below expect 0x100 on the video pin, 0x101 and
        // 0x102 as audio and 0x103 as the subtitle, which agrees with the counts 2 and 1.
        table[0] = Program(100, {{0x100, 0x101}, {0x101, 0x201}, {0x102, 0x202}, {0x103, 0x301}}, 2, 1);
        table[1].valid = 0;
        table[2] = Program(200, {{0x200, 0x101}, {0x201, 0x201}}, 1, 0);
        made->programCount() = 3;
    }
    // Fills one table entry from a list of PID and kind pairs. The list must fit the entry's
    // stream array, as its length is not checked here.
    static TsProgramEntry Program(std::uint32_t id, std::vector<std::pair<std::uint32_t, std::uint32_t>> streams,
                                  std::uint32_t audio, std::uint32_t subtitles)
    {
        TsProgramEntry entry;
        entry.programId = id;
        entry.valid = 1;
        entry.streamCount = std::uint32_t(streams.size());
        entry.audioCount = audio;
        entry.subtitleCount = subtitles;
        for (std::size_t i = 0; i < streams.size(); ++i) {
            entry.streams[i].pid = streams[i].first;
            entry.streams[i].kind = streams[i].second;
            entry.streams[i].programId = id;
        }
        // The third stream carries the default mark. In program 100 that is PID 0x102, the second
        // audio stream; in program 200, with two streams, the mark lies beyond the stream count.
        entry.streams[2].isDefault = 1;
        return entry;
    }

    QWidget parent;
    Request request;
    std::unique_ptr<TestGraphPlayer> made;
    std::vector<std::string> log;
    ComPtr<IBaseFilter> demux{new FakeDemultiplexer(&log)};
};

TEST_F(ProgramsTest, ProgramSwitchMapsItsStreamsOnThePins)
{
    // Starting from 5 shows that the call itself writes -1 while no program has been chosen.
    int current = 5;
    EXPECT_EQ(S_OK, made->GetCurPragram(&current));
    EXPECT_EQ(-1, current);
    // Positions count valid programs and not table slots: slot 1 is invalid, so position 1 is slot
    // 2, program 200. Its PIDs 0x200 and 0x201 appear in the log as 512 and 513.
    EXPECT_EQ(S_OK, made->SetCurPragram(1));
    EXPECT_EQ(log, (std::vector<std::string>{"program 200", "map Video 512 1 x1", "map Audio 513 1 x1"}));
    made->GetCurPragram(&current);
    EXPECT_EQ(1, current);
    EXPECT_EQ(0, made->SetCurPragram(1));  // already current
    log.clear();
    // Programs and streams that are not there are refused without touching the pins.
    for (const int position : {2, 12345, -1}) EXPECT_EQ(E_INVALIDARG, made->SetCurPragram(position)) << position;
    EXPECT_EQ(E_INVALIDARG, made->SetCurAudioStream(1));  // the current program has one audio stream
    EXPECT_EQ(E_INVALIDARG, made->SetCurSubtitle(0));     // and no subtitles
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(S_OK, made->SetCurPragram(0));
    // The old program's PIDs are unmapped before the new program is selected and its streams
    // mapped. The first audio stream, 257, is mapped even though 258 has the default mark, and the
    // subtitle goes out with content 3 where video and audio have 1.
    EXPECT_EQ(log, (std::vector<std::string>{"unmap Video 512", "unmap Audio 513", "program 100", "map Video 256 1 x1",
                                             "map Audio 257 1 x1", "map Subtitle 259 3 x1"}));
    log.clear();
    EXPECT_EQ(S_OK, made->SetCurAudioStream(1));
    // Both audio PIDs of the program are unmapped before the chosen one is mapped, including 258,
    // which was not mapped until now.
    EXPECT_EQ(log, (std::vector<std::string>{"unmap Audio 257", "unmap Audio 258", "map Audio 258 1 x1"}));
    log.clear();
    for (const int index : {-5, 2}) EXPECT_EQ(E_INVALIDARG, made->SetCurAudioStream(index)) << index;
    EXPECT_EQ(E_INVALIDARG, made->SetCurSubtitle(1));
    EXPECT_EQ(E_INVALIDARG, made->SetCurSubtitle(-2));
    EXPECT_TRUE(log.empty());
}

TEST_F(ProgramsTest, DescriptionsAreBuiltOnceAndFollowTheSelection)
{
    TsProgramInfo* infos = nullptr;
    int count = 0;
    ASSERT_EQ(S_OK, made->GetTSStreamsInfo(&infos, &count));
    // Three slots give two descriptions, since the invalid one is left out.
    ASSERT_EQ(2, count);
    EXPECT_EQ(0x100u, infos[0].videoPid);
    EXPECT_EQ(2u, infos[0].audioCount);
    // Before a selection the index comes from the default mark: 0x102 is the second audio stream,
    // hence 1.
    EXPECT_EQ(1u, infos[0].defaultAudio);
    EXPECT_EQ(0x102u, infos[0].audio[1].pid);
    EXPECT_EQ(0x02u, infos[0].audio[1].descriptor);
    // These bytes are the fake demultiplexer's "eng", fetched through operation 16.
    EXPECT_EQ('e', infos[0].audio[1].data[0]);
    EXPECT_EQ(0x103u, infos[0].subtitles[0].pid);
    made->SetCurPragram(0);
    made->SetCurAudioStream(0);
    made->SetCurSubtitle(0);
    made->SetCurAudioStream(-5);  // refused: the record keeps its index
    TsProgramInfo* again = nullptr;
    ASSERT_EQ(S_OK, made->GetTSStreamsInfo(&again, &count));
    // The same array is handed out again, so the earlier pointer also sees the new selection: the
    // default audio index has gone from 1 to 0.
    EXPECT_EQ(infos, again);
    EXPECT_EQ(0u, again[0].defaultAudio);
    EXPECT_EQ(0u, again[0].currentSubtitle);
}

TEST_F(ProgramsTest, TableIndexesAreBounded)
{
    // A table that claims more programs and streams than it holds is read only as far as it goes.
    made->programCount() = 5000;
    made->programs()[0].streamCount = 100000;
    int streams = -1;
    int programs = -1;
    EXPECT_EQ(S_OK, made->GetTSStreamsCount(&streams, &programs, 0, 0));
    // The claimed 100000 streams are cut to the size of an entry, and the 5000 claimed programs
    // still yield the two valid ones.
    EXPECT_EQ(kMaxProgramStreams, streams);
    EXPECT_EQ(2, programs);
    for (const int index : {-1, 100, 1000000}) {
        // An index outside the table still succeeds but reports 0 streams. The first round starts
        // from the cap left by the call above, so the 0 must have been written.
        EXPECT_EQ(S_OK, made->GetTSStreamsCount(&streams, &programs, index, 0));
        EXPECT_EQ(0, streams) << index;
    }
    EXPECT_EQ(E_FAIL, made->GetTSStreamsCount(nullptr, nullptr, 0, 0));
    EXPECT_EQ(S_OK, made->SetCurPragram(0));  // walks no further than 20 streams
    TsProgramInfo* infos = nullptr;
    int count = 0;
    EXPECT_EQ(S_OK, made->GetTSStreamsInfo(&infos, &count));
}

TEST_F(ProgramsTest, SubtitlesAreNotMappedWithoutTheirFlag)
{
    Request plain(testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(257, 0, 320, 240, 2000), &parent);
    auto other = MakePlayer(plain);
    ComPtr<IGraphBuilder> graph = dshowtest::NewGraph();
    // The same demultiplexer joins a second graph and writes to the same log. The fixture's own
    // player has switched nothing, so the lines come from this one.
    graph->AddFilter(demux.get(), u"demux");
    other->UseGraph(graph);
    other->programs() = made->programs();
    other->programCount() = 3;
    EXPECT_EQ(S_OK, other->SetCurPragram(0));
    for (const std::string& line : log) EXPECT_EQ(std::string::npos, line.find("Subtitle")) << line;
}

TEST(ProcessingSettings, ForwardedByOperationNumber)
{
    QWidget parent;
    Request request(testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(264, 200, 320, 240, 2000), &parent);
    auto made = MakePlayer(request);
    EXPECT_EQ(E_FAIL, made->SetAudioOutputMode(1));  // nothing placed
    made->UseGraph(dshowtest::NewGraph());
    RecordingFilter* effect = nullptr;
    // The raw pointer is kept to read the recorded calls, while the ComPtr holds the filter alive
    // for as long as the test uses it.
    ComPtr<IBaseFilter> held(effect = new RecordingFilter(clsid::AudioPostDecoder, {iid::AudioEffect, iid::Surround}));
    made->setEffectFilter(held.get());

    int count = 0;
    EXPECT_EQ(E_INVALIDARG, made->GetDSPParamter(&count, 0, 0));
    EXPECT_TRUE(effect->calls.empty());
    const Word values[7] = {11, 12, 13, 14, 15, 16, 17};
    // The mask picks which values are sent: 0x41 has bits 0 and 6 set, so values[0], 11, goes out
    // as operation 7 and values[6], 17, as operation 23. The five between are not sent.
    EXPECT_EQ(S_OK, made->SetSRSSurroundTXPara(1, values, 0x41));
    ASSERT_EQ(2u, effect->calls.size());
    EXPECT_EQ(7u, effect->calls[0].operation);
    EXPECT_EQ(11, effect->calls[0].args[0]);
    EXPECT_EQ(23u, effect->calls[1].operation);
    EXPECT_EQ(17, effect->calls[1].args[0]);
    effect->calls.clear();
    EXPECT_EQ(S_OK, made->SetTimeStretchEnable(1));
    EXPECT_EQ(S_OK, made->SetTimeStretchDegree(1.5));
    ASSERT_EQ(2u, effect->calls.size());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(15u, effect->calls[i].operation);
        // Both time stretch settings share operation 15 and differ in the second argument: 1 for
        // enabling, 2 for the degree.
        EXPECT_EQ(Word(i + 1), effect->calls[i].args[1]);  // the selector
    }
    EXPECT_EQ(S_OK, made->IsSupportAudioEffect());
    EXPECT_EQ(1, made->GetDVDAudioDecState());
    // Without the decoder in the graph, the decoder's own settings fail.
    IBaseFilter* decoder = reinterpret_cast<IBaseFilter*>(1);
    EXPECT_EQ(E_FAIL, made->GetZVVIDInterface(&decoder));
    EXPECT_EQ(nullptr, decoder);
    EXPECT_EQ(E_FAIL, made->ZVSetProcAmpEnabled(1));
}

}  // namespace
}  // namespace playertest
