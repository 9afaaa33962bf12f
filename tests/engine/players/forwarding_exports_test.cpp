// The exports that forward settings, streams and interfaces: each reaches its own operation of the
// player with the values unchanged. On the graph player that is one numbered operation of a
// processing filter; a player without the operation answers with the root's default.
#include "engine/playback.h"
#include "tests/engine/players/player_fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>

namespace playertest {
namespace {

using namespace player;
using win::E_HANDLE;
using win::E_NOTIMPL;

// A player with nothing but the root's operations.
class BarePlayer final : public CWindowPlayer {
public:
    using CWindowPlayer::CWindowPlayer;
    // Every override returns a fixed value and keeps no state, so an export that ends in one of
    // them has no effect. The operations the tests call on this player are deliberately not
    // overridden here. Their answers come from CWindowPlayer, and an override added for one of
    // them would replace the default being tested.
    int UpdateVideoPosition() override { return 1; }
    int PlayStart() override { return 1; }
    int PlayPause() override { return 1; }
    int PlayStop() override { return 1; }
    int PlaySetPosition(int) override { return 1; }
    win::HGLOBAL PlaySnap(std::uint32_t) override { return nullptr; }
    int PlayGetCurrPosition() override { return 0; }
    int SetPlayRange(int, int) override { return 1; }
    int PlayCanFrameStep() override { return 0; }
    int PlaySetFrameStep() override { return 0; }
    HRESULT GetSpeedRange(double*, double*) override { return S_OK; }
    int SetPlaySpeed(double) override { return 1; }
    int PlaySetVolume(int, int) override { return 1; }
    int PlaySetStrechMode(int) override { return 1; }
    int PlayRepaint(QPainter*, const RECT*) override { return 1; }
};

// Works as a marker only while no case expects this value as a real argument, since an equal
// argument would go unchecked.
constexpr Word kAny = INTPTR_MIN;  // an argument the test does not compare (a pointer of the player's)

// Counting(1, 3) gives 1, 2, 3. As all values differ, a swapped, dropped or repeated argument
// shows up as a mismatch at its own index.
std::vector<Word> Counting(Word first, std::size_t count)
{
    std::vector<Word> values(count);
    std::iota(values.begin(), values.end(), first);
    return values;
}

// Sets up two players over one request: a graph player whose graph holds two recording filters,
// and a bare player without filters. A test calls an export and then reads from the filters what
// arrived.
class ForwardingExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The graph has to be handed over before graph() can be used to add filters to it. Adding
        // a filter and naming it as the effect filter are separate steps, and both are done for
        // the audio and the video filter.
        graphPlayer = MakePlayer(request);
        graphPlayer->UseGraph(dshowtest::NewGraph());
        ASSERT_EQ(S_OK, dshowtest::Add(graphPlayer->graph(), Filter(audio), u"Audio post-processing"));
        ASSERT_EQ(S_OK, dshowtest::Add(graphPlayer->graph(), Filter(video), u"Video decoder"));
        graphPlayer->setEffectFilter(Filter(audio));
        graphPlayer->setVideoEffectFilter(Filter(video));
        HRESULT hr = E_FAIL;
        // hr starts as E_FAIL, so the assertion passes only if the constructor itself reports
        // success.
        bare = std::make_unique<BarePlayer>(&request.request, &hr);
        ASSERT_EQ(S_OK, hr);
    }

    // Returns a borrowed pointer: no reference is added and the ComPtr member stays the owner. The
    // conversion to IBaseFilter also gives the address that StreamsAndInterfaces compares with.
    static IBaseFilter* Filter(const ComPtr<RecordingFilter>& filter) { return filter.get(); }

    // The calls both filters received since the last look.
    std::vector<NumberedCall> TakeCalls()
    {
        // Audio calls come first and video calls after them, whatever order they were made in.
        // Both lists are emptied, so the next look starts from zero.
        std::vector<NumberedCall> calls = audio->calls;
        calls.insert(calls.end(), video->calls.begin(), video->calls.end());
        audio->calls.clear();
        video->calls.clear();
        return calls;
    }

    // The order of the members matters. parent exists before request takes its address, and the
    // players, declared last, are destroyed first, while the filters, the request and the parent
    // window are still alive.
    QWidget parent;
    Request request{testsupport::FixturePath(QStringLiteral("short.mp4")), StreamInfo(264, 200, 320, 240, 2000),
                    &parent};
    // Starts at a value other than the 6 the test sends, so a call that never arrives is noticed.
    int duMode = -1;  // what the decoder read through the pointer of SetDuMode
    // The callback runs inside the forwarded call and its S_OK is the filter's answer to it.
    ComPtr<RecordingFilter> audio{new RecordingFilter(clsid::AudioPostDecoder, {iid::AudioEffect, iid::Surround},
                                                      [this](const GUID&, unsigned operation, const Word* args) {
                                                          // For this operation args[0] is an address, not a
                                                          // value. It is read here, during the call, because
                                                          // the recorded call keeps just the address and what
                                                          // it points to need not outlive the call.
                                                          if (operation == 27) duMode = *reinterpret_cast<int*>(args[0]);
                                                          return S_OK;
                                                      })};
    // One filter answers for three interfaces whose operation numbers overlap: 5 occurs in the
    // cases for all three. That is why a case has to name the interface as well as the number.
    ComPtr<RecordingFilter> video{
        new RecordingFilter(clsid::VideoDecoder, {iid::ProcAmp, iid::AutoEnhance, iid::VideoEffect})};
    std::unique_ptr<TestGraphPlayer> graphPlayer;
    std::unique_ptr<BarePlayer> bare;
};

// Runs each case three times: on the graph player, where exactly one filter call must result, then
// on the bare player and on a null player, where only the returned code is checked.
TEST_F(ForwardingExports, EachReachesItsOperationWithTheValuesUnchanged)
{
    // The lambdas in the table capture these by reference, so they have to outlive the loop that
    // runs the cases.
    int value = 1;
    int record[8] = {1};
    win::DWORD mode = 6;
    // The two last fields default to the usual answers, so a case spells them out only when it
    // differs, as GetVideoEffectOriginalDib does with E_FAIL for both.
    struct Case {
        const char* name;
        std::function<HRESULT(MPPlayer)> call;
        GUID iid;
        unsigned operation;
        std::vector<Word> args;  // kAny: not compared
        HRESULT onBare = E_NOTIMPL;
        HRESULT withoutPlayer = E_HANDLE;
    };
    // Some cases expect more than plain forwarding. SetTimeStretchEnable and SetTimeStretchDegree
    // share operation 15, and the degree 1.5 arrives as the whole number 2. SetSRSSurroundTXPara
    // gets eight values and the mask 0x04, and just the value 4 arrives, through operation 15.
    // GetVideoEffectOriginalDib must pass on the caller's own pointer, so its address is compared.
    const std::vector<Case> cases = {
        {"GetDMOEnable", [](MPPlayer p) { return MPGetDMOEnable(p, 1, 2, 3); }, iid::AudioEffect, 16, {1, 2, 3}},
        {"SetDMOEnable", [](MPPlayer p) { return MPSetDMOEnable(p, 4, 5, 0); }, iid::AudioEffect, 17, {4, 5, 0}},
        {"GetDSPParamter", [&](MPPlayer p) { return MPGetDSPParamter(p, &value, 7, 8); }, iid::AudioEffect, 8,
         {kAny, 7, 8}},
        {"SetDSPParamter",
         [](MPPlayer p) {
             // The literals run from 1 without a gap, so the argument at index i is i + 1. They
             // must stay in step with the Counting call that ends this case.
             return MPSetDSPParamter(p, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                     23);
         },
         iid::AudioEffect, 9, Counting(1, 23)},
        {"GetOwnerSurroundPara", [&](MPPlayer p) { return MPGetOwnerSurroundPara(p, &value, 9); }, iid::AudioEffect,
         10, {kAny, 9}},
        {"SetOwnerSurroundPara", [](MPPlayer p) { return MPSetOwnerSurroundPara(p, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); },
         iid::AudioEffect, 11, Counting(1, 10)},
        {"GetOwnerChannelsPara", [&](MPPlayer p) { return MPGetOwnerChannelsPara(p, &value, 7, 8); },
         iid::AudioEffect, 12, {kAny, 7, 8}},
        {"SetOwnerChannelsPara",
         [](MPPlayer p) {
             return MPSetOwnerChannelsPara(p, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                           22, 23, 24, 25);
         },
         iid::AudioEffect, 13, Counting(1, 25)},
        {"GetSRSSurroundTXPara, one bit", [&](MPPlayer p) { return MPGetSRSSurroundTXPara(p, record, 0x10); },
         iid::Surround, 8, {kAny}},
        {"SetSRSSurroundTXPara, one bit",
         [](MPPlayer p) { return MPSetSRSSurroundTXPara(p, 1, 2, 3, 4, 5, 6, 7, 8, 0x04); }, iid::Surround, 15, {4}},
        {"GetAudioOutputMode", [&](MPPlayer p) { return MPGetAudioOutputMode(p, &value); }, iid::AudioEffect, 4,
         {kAny}},
        {"SetAudioOutputMode", [](MPPlayer p) { return MPSetAudioOutputMode(p, 3); }, iid::AudioEffect, 3, {3}},
        {"SetTimeStretchEnable", [](MPPlayer p) { return MPSetTimeStretchEnable(p, 1); }, iid::AudioEffect, 15,
         {kAny, 1}},
        {"SetTimeStretchDegree", [](MPPlayer p) { return MPSetTimeStretchDegree(p, 1.5); }, iid::AudioEffect, 15,
         {kAny, 2}},
        {"SetDuMode", [&](MPPlayer p) { return MPSetDuMode(p, &mode); }, iid::AudioEffect, 27, {kAny}},
        {"GetDuMode", [&](MPPlayer p) { return MPGetDuMode(p, &value); }, iid::AudioEffect, 28, {kAny}},
        {"SetEqualizer", [](MPPlayer p) { return MPSetEqualizer(p, 5); }, iid::AudioEffect, 45, {5}},
        {"GetEqualizer", [](MPPlayer p) { return MPGetEqualizer(p, 5); }, iid::AudioEffect, 46, {5}},
        {"SetEquLevels", [](MPPlayer p) { return MPSetEquLevels(p, 5); }, iid::AudioEffect, 47, {5}},
        {"SetVideoEffect", [](MPPlayer p) { return MPSetVideoEffect(p, 1, 2, 3, 4); }, iid::VideoEffect, 3,
         {1, 2, 3, 4}},
        {"SetAutoEnhanceEnable", [](MPPlayer p) { return MPSetAutoEnhanceEnable(p, 5); }, iid::VideoEffect, 5, {5}},
        {"GetAutoEnhanceEnable", [&](MPPlayer p) { return MPGetAutoEnhanceEnable(p, &value); }, iid::VideoEffect, 6,
         {kAny}},
        {"SetMirrorXEnable", [](MPPlayer p) { return MPSetMirrorXEnable(p, 5); }, iid::VideoEffect, 7, {5}},
        {"GetMirrorXEnable", [&](MPPlayer p) { return MPGetMirrorXEnable(p, &value); }, iid::VideoEffect, 8, {kAny}},
        {"GetVideoEffectOriginalDib", [&](MPPlayer p) { return MPGetVideoEffectOriginalDib(p, &value); },
         iid::VideoEffect, 9, {Word(&value)}, E_FAIL, E_FAIL},
        {"ZVGetProcAmpEnabled", [](MPPlayer p) { return MPZVGetProcAmpEnabled(p); }, iid::ProcAmp, 3, {}},
        {"ZVSetProcAmpEnabled", [](MPPlayer p) { return MPZVSetProcAmpEnabled(p, 5); }, iid::ProcAmp, 4, {5}},
        {"ZVGetProcAmpControlRange", [](MPPlayer p) { return MPZVGetProcAmpControlRange(p, 5); }, iid::ProcAmp, 5,
         {5}},
        {"ZVGetProcAmpControl", [](MPPlayer p) { return MPZVGetProcAmpControl(p, 5); }, iid::ProcAmp, 6, {5}},
        {"ZVSetProcAmpControl", [](MPPlayer p) { return MPZVSetProcAmpControl(p, 5); }, iid::ProcAmp, 7, {5}},
        {"GetAutoEnhanceEnabled", [](MPPlayer p) { return MPGetAutoEnhanceEnabled(p); }, iid::AutoEnhance, 3, {}},
        {"SetAutoEnhanceEnabled", [](MPPlayer p) { return MPSetAutoEnhanceEnabled(p, 5); }, iid::AutoEnhance, 4, {5}},
        {"GetAutoEnhanceMode", [](MPPlayer p) { return MPGetAutoEnhanceMode(p, 5); }, iid::AutoEnhance, 5, {5}},
        {"SetAutoEnhanceMode", [](MPPlayer p) { return MPSetAutoEnhanceMode(p, 5); }, iid::AutoEnhance, 6, {5}},
        {"GetAutoEnhanceControlRange", [](MPPlayer p) { return MPGetAutoEnhanceControlRange(p, 5); },
         iid::AutoEnhance, 7, {5}},
        {"GetAutoEnhanceControl", [](MPPlayer p) { return MPGetAutoEnhanceControl(p, 5); }, iid::AutoEnhance, 8, {5}},
        {"SetAutoEnhanceControl", [](MPPlayer p) { return MPSetAutoEnhanceControl(p, 5); }, iid::AutoEnhance, 9, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S_OK, c.call(graphPlayer.get()));
        // Taken straight after the call, so the list belongs to this case alone. Calls recorded
        // during set-up would turn up in the first case.
        const std::vector<NumberedCall> calls = TakeCalls();
        // An ASSERT, because calls[0] is read next and would be out of bounds on an empty list.
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.iid, calls[0].iid);
        EXPECT_EQ(c.operation, calls[0].operation);
        // The filter may record more arguments than the case lists; the surplus is not compared.
        // With an empty list, as for ZVGetProcAmpEnabled, only the interface and the number count.
        ASSERT_LE(c.args.size(), calls[0].args.size());
        for (std::size_t i = 0; i < c.args.size(); ++i) {
            if (c.args[i] != kAny) {
                EXPECT_EQ(c.args[i], calls[0].args[i]) << "argument " << i;
            }
        }
        // Neither of these calls should reach a filter. If one did, the record would stay behind
        // and spoil the count of the next case.
        EXPECT_EQ(c.onBare, c.call(bare.get()));
        EXPECT_EQ(c.withoutPlayer, c.call(nullptr));
    }
    EXPECT_EQ(6, duMode);  // the value behind SetDuMode's pointer
}

// The streams and interfaces of the graph player through the exports, and what a player without
// them answers.
TEST_F(ForwardingExports, StreamsAndInterfaces)
{
    void* out = nullptr;
    ASSERT_EQ(S_OK, MPGetZvAudioInterface(graphPlayer.get(), &out));
    EXPECT_EQ(Filter(audio), out);
    // Gives back the reference that came with the pointer; the fixture still holds its own. The
    // cast from void* is valid because the pointer was just compared with the filter's IBaseFilter
    // address.
    static_cast<IBaseFilter*>(out)->Release();
    // Starts at 5 so that the -1 checked below must have been written by the call.
    int position = 5;
    EXPECT_EQ(S_OK, MPGetCurPragram(graphPlayer.get(), &position));
    EXPECT_EQ(-1, position);  // none chosen
    EXPECT_EQ(E_FAIL, MPGetSpecialInterface(graphPlayer.get(), 2, &out));  // only the renderer (1) is known
    EXPECT_EQ(E_FAIL, MPGetTmSplitterInterface(graphPlayer.get(), &out));
    // Both start at -1. The program count is set to 0 although the call fails, so a caller finds
    // no stale number there.
    int streams = -1;
    int programs = -1;
    EXPECT_EQ(E_FAIL, MPGetTSStreamsCount(graphPlayer.get(), &streams, &programs, 0, 0));  // no demultiplexer
    EXPECT_EQ(0, programs);
    std::uint8_t record[64] = {};
    TsProgramInfo* descriptions = nullptr;
    // These two are not implemented on the graph player either, so its answer equals that of a
    // bare player.
    EXPECT_EQ(E_NOTIMPL, MPGetOGGStreamsInfo(graphPlayer.get(), record));
    EXPECT_EQ(E_NOTIMPL, MPGetAudioEffectHD(graphPlayer.get(), &out));
    EXPECT_EQ(S_OK, MPIsSupportAudioEffect(graphPlayer.get()));
    EXPECT_EQ(S_OK, MPIsSupportVideoEffect(graphPlayer.get()));  // the video decoder is in the graph

    // SpecialInterface is asked for number 1, the one the graph player knows, so the refusal comes
    // from the missing operation and not from an unknown number.
    const std::vector<std::pair<const char*, std::function<HRESULT(MPPlayer)>>> bareCalls = {
        {"TSStreamsCount", [&](MPPlayer p) { return MPGetTSStreamsCount(p, &streams, &programs, 0, 0); }},
        {"TSStreamsInfo", [&](MPPlayer p) { return MPGetTSStreamsInfo(p, &descriptions, &streams); }},
        {"CurPragram", [&](MPPlayer p) { return MPSetCurPragram(p, 0); }},
        {"CurAudioStream", [](MPPlayer p) { return MPSetCurAudioStream(p, 0); }},
        {"CurVideoStream", [](MPPlayer p) { return MPSetCurVideoStream(p, 0); }},
        {"SubtitleEnable", [](MPPlayer p) { return MPSetSubtitleEnable(p, 1); }},
        {"CurSubtitle", [](MPPlayer p) { return MPSetCurSubtitle(p, 0); }},
        {"MKVStreamsInfo", [&](MPPlayer p) { return MPGetMKVStreamsInfo(p, record); }},
        {"ZVVIDInterface", [&](MPPlayer p) { return MPGetZVVIDInterface(p, &out); }},
        {"ZvSubtitleFilterInterface", [&](MPPlayer p) { return MPGetZvSubtitleFilterInterface(p, &out); }},
        {"InformationInterface", [&](MPPlayer p) { return MPGetInformationInterface(p, &out); }},
        {"SpecialInterface", [&](MPPlayer p) { return MPGetSpecialInterface(p, 1, &out); }},
        {"IsSupportAudioEffect", [](MPPlayer p) { return MPIsSupportAudioEffect(p); }},
        {"IsSupportVideoEffect", [](MPPlayer p) { return MPIsSupportVideoEffect(p); }},
    };
    // EXPECT lets the loop go on after a mismatch, and the name tells which export gave the wrong
    // answer.
    for (const auto& [name, call] : bareCalls) EXPECT_EQ(E_NOTIMPL, call(bare.get())) << name;
}

}  // namespace
}  // namespace playertest
