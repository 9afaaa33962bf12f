// Settings handed to the processing filters that graph building placed: the audio post-processing
// decoder, the video effect filter, the video decoder and the deinterlace filters. Almost all are
// forwarders: the filter's interface must be there (else E_FAIL), and the caller's arguments go
// unchanged to one numbered operation, whose result is the answer.
#include "engine/player/graph_player.h"

#include "platform/dshow/media.h"

namespace player {

using namespace dshow;

namespace {

// The arguments are passed by value exactly as the caller typed them, so a pointer reaches the
// operation as a pointer and a Word as a Word. Callers must therefore already hold the types the
// operation expects; nothing is converted here.
template <class... Args>
HRESULT Forward(bool ready, const ComPtr<INumberedOperations>& target, unsigned operation, Args... args)
{
    // Both conditions are tested because the ready flag and the interface pointer are separate
    // members, and a set flag alone would let a null target reach CallOperation.
    if (!ready || !target) return E_FAIL;
    return CallOperation(target.get(), operation, args...);
}

// A getter whose operation writes through a local: the caller's value changes only on success.
HRESULT ForwardGetter(bool ready, const ComPtr<INumberedOperations>& target, unsigned operation, int* out)
{
    // A null out is allowed: the operation still runs against the local, and its result is
    // returned with the value dropped.
    int local = 0;
    const HRESULT hr = Forward(ready, target, operation, &local);
    if (Succeeded(hr) && out) *out = local;
    return hr;
}

// The index sequence unrolls the array into N separate arguments, so an array of 9 makes a call
// with the count plus 9 words. All N words are passed whatever count says, which keeps the
// argument list the same shape for each call of one operation.
template <std::size_t N, std::size_t... I>
HRESULT ForwardCounted(bool ready, const ComPtr<INumberedOperations>& target, unsigned operation, int count,
                       const Word (&values)[N], std::index_sequence<I...>)
{
    if (count < 1) return E_INVALIDARG;
    return Forward(ready, target, operation, count, values[I]...);
}

// The time-stretch parameter record and which of its values is meant.
struct TimeStretchParameter {
    // Both setters leave this code at 12 and fill one of the two values. The number passed beside
    // the record selects it: 1 goes with integer, 2 with real.
    std::uint32_t code = 12;
    std::int32_t integer = 0;
    float real = 0;
};
// The record is handed over by address, so its layout is part of the contract: three fields of
// four bytes, with real at offset 8. Adding or widening a field stops the build here.
static_assert(sizeof(TimeStretchParameter) == 12);

}  // namespace

// --- audio post-processing decoder ----------------------------------------------------------------

#define QZ_AUDIO_EFFECT_READY (m_audioEffectReady && m_audioEffect)

// The ready macro is evaluated in the member function on each call, so losing either the flag or
// the interface makes these forwarders answer E_FAIL from then on.
HRESULT CGraphPlayer::GetDMOEnable(Word a, Word b, Word c) { return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 16, a, b, c); }

// Besides forwarding, this is where the surround interface used by GetSRSSurroundTXPara and
// SetSRSSurroundTXPara is obtained.
HRESULT CGraphPlayer::SetDMOEnable(Word a, Word b, Word c)
{
    if (!m_graph) return E_FAIL;
    HRESULT hr = Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 17, a, b, c);
    // The query runs only after operation 17 has succeeded with c equal to 1, and only while no
    // surround interface is held, so repeated calls do not query again. Once it runs, its result
    // replaces the operation's: E_FAIL or a query error here can follow a setting that was already
    // accepted.
    if (c == 1 && !m_surround && Succeeded(hr)) {
        ComPtr<IBaseFilter> decoder = FindAudioPostDecoder();
        if (!decoder) return E_FAIL;
        hr = decoder->QueryInterface(iid::Surround, m_surround.putVoid());
    }
    return hr;
}

HRESULT CGraphPlayer::GetDSPParamter(int* count, Word a, Word b)
{
    // The count is read before the call as well as passed on, so the caller must initialise it to
    // at least 1; zero or a negative number is refused before the filter is touched.
    if (!count || *count < 1) return E_INVALIDARG;
    return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 8, count, a, b);
}

HRESULT CGraphPlayer::SetDSPParamter(int count, const Word (&values)[22])
{
    // The count is checked before readiness, so a count of 0 gives E_INVALIDARG even when the
    // filter is absent.
    return ForwardCounted(QZ_AUDIO_EFFECT_READY, m_audioEffect, 9, count, values, std::make_index_sequence<22>());
}

HRESULT CGraphPlayer::GetOwnerSurroundPara(int* count, Word a)
{
    if (!count || *count < 1) return E_INVALIDARG;
    return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 10, count, a);
}

HRESULT CGraphPlayer::SetOwnerSurroundPara(int count, const Word (&values)[9])
{
    return ForwardCounted(QZ_AUDIO_EFFECT_READY, m_audioEffect, 11, count, values, std::make_index_sequence<9>());
}

HRESULT CGraphPlayer::GetOwnerChannelsPara(int* count, Word a, Word b)
{
    if (!count || *count < 1) return E_INVALIDARG;
    return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 12, count, a, b);
}

HRESULT CGraphPlayer::SetOwnerChannelsPara(int count, const Word (&values)[24])
{
    return ForwardCounted(QZ_AUDIO_EFFECT_READY, m_audioEffect, 13, count, values, std::make_index_sequence<24>());
}

HRESULT CGraphPlayer::GetAudioOutputMode(int* out) { return ForwardGetter(QZ_AUDIO_EFFECT_READY, m_audioEffect, 4, out); }
HRESULT CGraphPlayer::SetAudioOutputMode(int mode) { return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 3, mode); }

HRESULT CGraphPlayer::SetTimeStretchEnable(int enable)
{
    // The record lives on this stack frame, so its address is good only for the duration of the
    // call. The value real stays 0 because selector 1 marks integer as the one that matters.
    TimeStretchParameter parameter;
    parameter.integer = enable;
    return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 15, &parameter, 1);
}

HRESULT CGraphPlayer::SetTimeStretchDegree(double degree)
{
    TimeStretchParameter parameter;
    // The record holds single precision, so a degree such as 1.1 is rounded to the nearest float
    // before it is sent.
    parameter.real = float(degree);
    return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 15, &parameter, 2);
}

HRESULT CGraphPlayer::SetEqualizer(Word a) { return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 45, a); }
HRESULT CGraphPlayer::GetEqualizer(Word a) { return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 46, a); }
HRESULT CGraphPlayer::SetEquLevels(Word a) { return Forward(QZ_AUDIO_EFFECT_READY, m_audioEffect, 47, a); }
HRESULT CGraphPlayer::IsSupportAudioEffect() { return QZ_AUDIO_EFFECT_READY ? S_OK : E_FAIL; }
int CGraphPlayer::GetDVDAudioDecState() { return m_audioEffectReady ? 1 : 0; }

#undef QZ_AUDIO_EFFECT_READY

// Unlike the forwarders above, the Du mode pair looks the decoder up in the graph on each call and
// queries it for the interface, so it depends on neither m_audioEffectReady nor m_audioEffect.
// Operation 27 takes the address of the value, not the value itself.
HRESULT CGraphPlayer::SetDuMode(int value)
{
    ComPtr<IBaseFilter> decoder = FindAudioPostDecoder();
    if (!decoder) return E_FAIL;
    return QueryAndCall(decoder.get(), iid::AudioEffect, 27, &value);
}

HRESULT CGraphPlayer::GetDuMode(int* out)
{
    ComPtr<IBaseFilter> decoder = FindAudioPostDecoder();
    if (!decoder) return E_FAIL;
    return QueryAndCall(decoder.get(), iid::AudioEffect, 28, out);
}

// The decoder's reference passes to the caller through detach, so the caller must release it. When
// no decoder is found, the caller's pointer becomes null and the answer is E_FAIL.
HRESULT CGraphPlayer::GetZvAudioInterface(IBaseFilter** out)
{
    if (!out) return E_POINTER;
    ComPtr<IBaseFilter> decoder = FindAudioPostDecoder();
    *out = decoder.detach();
    return *out ? S_OK : E_FAIL;
}

namespace {

struct SurroundCall {
    std::uint32_t mask;
    unsigned getter;
    unsigned setter;
};
// Row order matters: row i belongs to mask bit i, to values[i] in the setter and to word i + 1 in
// the getter's record. The operation numbers do not follow that order, since bit 0x10 uses 8 and 9
// while bit 0x02 uses 12 and 13.
constexpr SurroundCall kSurroundCalls[] = {{0x01, 6, 7},   {0x02, 12, 13}, {0x04, 14, 15}, {0x08, 16, 17},
                                           {0x10, 8, 9},   {0x20, 10, 11}, {0x40, 22, 23}};

}  // namespace

// Word 0 of the record is the caller's count, and the values go to words 1 to 7, so the record
// must have room for eight ints when all mask bits are set. A mask of 0x11 reads operations 6 and
// 8 into words 1 and 5 and leaves the others as they were.
HRESULT CGraphPlayer::GetSRSSurroundTXPara(int* record, std::uint32_t mask)
{
    if (!record || record[0] < 1) return E_INVALIDARG;
    if (!m_surround) return E_FAIL;
    HRESULT result = S_OK;
    for (std::size_t word = 1; word <= std::size(kSurroundCalls); ++word) {
        const SurroundCall& call = kSurroundCalls[word - 1];
        if (!(mask & call.mask)) continue;
        HRESULT hr;
        // The getter for this bit writes a single byte. Reading it into an int would leave the
        // result dependent on byte order and on the other three bytes.
        if (call.mask == 0x40) {
            std::uint8_t value = 0;  // one byte, widened
            hr = CallOperation(m_surround.get(), call.getter, &value);
            if (Succeeded(hr)) record[word] = value;
        } else {
            int value = 0;
            hr = CallOperation(m_surround.get(), call.getter, &value);
            if (Succeeded(hr)) record[word] = value;
        }
        // One failure does not end the loop: the remaining values are still read, the failed word
        // keeps its old content, and the final answer is E_FAIL.
        if (Failed(hr)) result = E_FAIL;
    }
    return result;
}

// The values start at index 0 here, one place earlier than in the getter's record, because the
// count travels as its own argument. Setters that succeed stay in effect even if another one fails
// and the answer becomes E_FAIL.
HRESULT CGraphPlayer::SetSRSSurroundTXPara(int count, const Word (&values)[7], std::uint32_t mask)
{
    if (count < 1) return E_INVALIDARG;
    if (!m_surround) return E_FAIL;
    HRESULT result = S_OK;
    for (std::size_t i = 0; i < std::size(kSurroundCalls); ++i) {
        if (!(mask & kSurroundCalls[i].mask)) continue;
        if (Failed(CallOperation(m_surround.get(), kSurroundCalls[i].setter, values[i]))) result = E_FAIL;
    }
    return result;
}

// --- video effect filter --------------------------------------------------------------------------

HRESULT CGraphPlayer::SetVideoEffect(Word a, Word b, Word c, Word d) { return Forward(m_effectReady, m_effect, 3, a, b, c, d); }
HRESULT CGraphPlayer::GetVideoEffect(Word a, Word b) { return Forward(m_effectReady, m_effect, 4, a, b); }
HRESULT CGraphPlayer::SetAutoEnhanceEnable(Word a) { return Forward(m_effectReady, m_effect, 5, a); }
HRESULT CGraphPlayer::GetAutoEnhanceEnable(int* out) { return ForwardGetter(m_effectReady, m_effect, 6, out); }
HRESULT CGraphPlayer::SetMirrorXEnable(Word a) { return Forward(m_effectReady, m_effect, 7, a); }
HRESULT CGraphPlayer::GetMirrorXEnable(int* out) { return ForwardGetter(m_effectReady, m_effect, 8, out); }
HRESULT CGraphPlayer::GetVideoEffectOriginalDib(Word a) { return Forward(m_effectReady, m_effect, 9, a); }

// --- video decoder --------------------------------------------------------------------------------

HRESULT CGraphPlayer::IsSupportVideoEffect()
{
    if (!m_graph) return E_FAIL;
    // Only the presence of the video decoder in the graph decides the answer; the state of
    // m_effect plays no part.
    return FindFilter(clsid::VideoDecoder) ? S_OK : E_FAIL;
}

namespace {

// The interface is queried afresh for each call and released on return, so nothing has to be reset
// when the graph is rebuilt. A missing decoder and a decoder without the interface both give
// E_FAIL.
template <class... Args>
HRESULT ForwardToDecoder(IBaseFilter* decoder, const GUID& iid, unsigned operation, Args... args)
{
    if (!decoder) return E_FAIL;
    ComPtr<INumberedOperations> target = QueryNumbered(decoder, iid);
    return target ? CallOperation(target.get(), operation, args...) : E_FAIL;
}

}  // namespace

// In these forwarders the raw pointer comes from a temporary ComPtr, which lives until the end of
// the full expression and so keeps the decoder referenced throughout the call.
HRESULT CGraphPlayer::ZVGetProcAmpEnabled() { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::ProcAmp, 3); }
HRESULT CGraphPlayer::ZVSetProcAmpEnabled(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::ProcAmp, 4, a); }
HRESULT CGraphPlayer::ZVGetProcAmpControlRange(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::ProcAmp, 5, a); }
HRESULT CGraphPlayer::ZVGetProcAmpControl(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::ProcAmp, 6, a); }
HRESULT CGraphPlayer::ZVSetProcAmpControl(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::ProcAmp, 7, a); }
HRESULT CGraphPlayer::GetAutoEnhanceEnabled() { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::AutoEnhance, 3); }
HRESULT CGraphPlayer::SetAutoEnhanceEnabled(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::AutoEnhance, 4, a); }
HRESULT CGraphPlayer::GetAutoEnhanceMode(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::AutoEnhance, 5, a); }
HRESULT CGraphPlayer::SetAutoEnhanceMode(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::AutoEnhance, 6, a); }
HRESULT CGraphPlayer::GetAutoEnhanceControlRange(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::AutoEnhance, 7, a); }
HRESULT CGraphPlayer::GetAutoEnhanceControl(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::AutoEnhance, 8, a); }
HRESULT CGraphPlayer::SetAutoEnhanceControl(Word a) { return ForwardToDecoder(FindFilter(clsid::VideoDecoder).get(), iid::AutoEnhance, 9, a); }

HRESULT CGraphPlayer::GetZVVIDInterface(IBaseFilter** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_graph) return E_FAIL;
    ComPtr<IBaseFilter> decoder = FindFilter(clsid::VideoDecoder);
    int audio = 0;
    int video = 0;
    // The decoder is handed out only if it reports a video stream. The audio kind is fetched
    // because the query fills both, and is then ignored.
    if (!decoder || Failed(GetFilterStreamKinds(decoder.get(), &audio, &video)) || !video) return E_FAIL;
    *out = decoder.detach();
    return S_OK;
}

// --- deinterlace and decoder output ---------------------------------------------------------------

HRESULT CGraphPlayer::SetDeinterlaceParam(Word a, Word b)
{
    // Three places may take the setting, and all three are tried whatever the earlier ones
    // answered. One success is enough: with the decoder refusing and no deinterlace filter
    // present, a successful SetDeinterlaceMode still gives S_OK.
    HRESULT answer = Failed(SetDecoderOutputOptions(int(a), int(b))) ? E_FAIL : S_OK;
    if (ComPtr<IBaseFilter> deinterlace = FindFilter(clsid::Deinterlace)) {
        if (Succeeded(ConfigureFilterOption(deinterlace.get(), int(b)))) answer = S_OK;
    }
    return Succeeded(SetDeinterlaceMode(int(a), int(b))) ? S_OK : answer;
}

HRESULT CGraphPlayer::ConfigureFilterOption(IBaseFilter* filter, int value)
{
    // The value 1 is S_FALSE, which counts as success under Succeeded, so a caller that must tell
    // a missing filter apart has to test for it first, as SetDeinterlaceParam does.
    if (!filter) return 1;
    ComPtr<INumberedOperations> option;
    const HRESULT query = filter->QueryInterface(iid::DeinterlaceOption, option.putVoid());
    if (!option) return query;
    // The three operations run in the order 3, 5, 4, and only the last one's result is reported.
    CallOperation(option.get(), 3, value);
    CallOperation(option.get(), 5, 0);
    return CallOperation(option.get(), 4, 0);
}

HRESULT CGraphPlayer::SetDecoderOutputOptions(int a, int b)
{
    // The output filter is optional: its absence or refusal goes unreported, and the answer comes
    // from the video decoder alone, which receives a but not b.
    if (ComPtr<IBaseFilter> output = FindFilter(clsid::DecoderOutput)) {
        if (ComPtr<INumberedOperations> options = QueryNumbered(output.get(), iid::DecoderOutputOptions)) {
            CallOperation(options.get(), 3, a);
            CallOperation(options.get(), 4, b);
        }
    }
    ComPtr<IBaseFilter> decoder = FindFilter(clsid::VideoDecoder);
    if (!decoder) return E_FAIL;
    return QueryAndCall(decoder.get(), iid::DecoderSettings, 6, a);
}

namespace {

// Reads the deinterlace settings record, changes one word and writes it back.
HRESULT ChangeDeinterlaceSetting(IBaseFilter* filter, std::size_t word, std::uint32_t value)
{
    ComPtr<INumberedOperations> settings = QueryNumbered(filter, iid::DeinterlaceSettings);
    if (!settings) return E_FAIL;
    // The record starts zeroed so that words the read does not fill are written back as 0 rather
    // than as stack garbage.
    std::uint32_t record[64] = {};
    HRESULT hr = CallOperation(settings.get(), 4, record);
    // A failed read stops the change, since writing now would replace the filter's other settings
    // with zeros.
    if (Failed(hr)) return hr;
    record[word] = value;
    return CallOperation(settings.get(), 3, record);
}

}  // namespace

HRESULT CGraphPlayer::SetDeinterlaceMode(int a, int)
{
    return ChangeDeinterlaceSetting(FindFilter(clsid::DeinterlaceSettings).get(), 1, std::uint32_t(a));
}

HRESULT CGraphPlayer::ApplyDeinterlaceFlag()
{
    // Bit 12 of the play flags becomes 0 or 1 in word 11: flags of 0x3000 shift to 3 and give 1,
    // while 0x2000 shifts to 2 and gives 0.
    return ChangeDeinterlaceSetting(FindFilter(clsid::DeinterlaceSettings).get(), 11, (m_playFlags >> 12) & 1u);
}

HRESULT CGraphPlayer::SetDecoderOption(IBaseFilter* decoder, int on)
{
    if (!decoder) return E_FAIL;
    ComPtr<INumberedOperations> settings;
    const HRESULT hr = decoder->QueryInterface(iid::DecoderSettings, settings.putVoid());
    // The answer is that of the interface query; the outcome of operation 9 is not passed on.
    if (settings) CallOperation(settings.get(), 9, on ? -1 : -16);
    return hr;
}

}  // namespace player
