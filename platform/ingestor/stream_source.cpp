// What every media object answers for the operations that need a player, a disc or a broadcast:
// nothing of that kind plays through a media object here.
#include "platform/ingestor/stream_source.h"

using win::E_NOTIMPL;
using HRESULT = CStreamSource::HRESULT;
using Param = CStreamSource::Param;

// Defaulted here and not in the class, so that the destructor's code is generated in this source
// file.
CStreamSource::~CStreamSource() = default;

// The operations that return int answer 0 whatever they are given, and the values passed in are
// not kept.
int CStreamSource::IsDvd() { return 0; }
int CStreamSource::SetDvdInfo(void*) { return 0; }
int CStreamSource::SetVideoRate(double) { return 0; }
int CStreamSource::SetVolume(int) { return 0; }
int CStreamSource::IsAudioRendered() { return 0; }
int CStreamSource::IsVideoRendered() { return 0; }
// The HRESULT operations answer with a failure code, so a caller testing for success sees a
// refusal and not an empty result. Their parameters are unnamed because none of them is read.
HRESULT CStreamSource::SetVideoWindow(ingestor::HWND, Param, Param, Param) { return E_NOTIMPL; }
HRESULT CStreamSource::GetVideoWindow(Param, Param) { return E_NOTIMPL; }
HRESULT CStreamSource::SetVideoRect(win::RECT*) { return E_NOTIMPL; }
HRESULT CStreamSource::EnableVideoVisible(win::BOOL) { return E_NOTIMPL; }
// Returns a plain int, so this 0 is not to be read as S_OK.
int CStreamSource::HandleMediaEvent(Param, Param, Param) { return 0; }
HRESULT CStreamSource::RepaintRenderedVideo() { return E_NOTIMPL; }
HRESULT CStreamSource::PrepairAudioWaveData(int, int) { return E_NOTIMPL; }
HRESULT CStreamSource::GetAudioWaveData(Param, Param, Param, Param, Param) { return E_NOTIMPL; }
HRESULT CStreamSource::GetStreamTime(Param) { return E_NOTIMPL; }
// The two DWORD values are not even set to zero; a caller has to check the result before using
// them.
HRESULT CStreamSource::GetExtraInfo(void*, DWORD*, DWORD*) { return E_NOTIMPL; }
// Fails instead of reporting a count of zero streams.
HRESULT CStreamSource::GetTSStreamsCount(Param, Param, Param, Param) { return E_NOTIMPL; }
HRESULT CStreamSource::GetTSStreamsInfo(void*, int) { return E_NOTIMPL; }
HRESULT CStreamSource::GetCurPragram(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::SetCurPragram(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::SetCurAudioStream(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::SetCurVideoStream(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::SetSubtitleEnable(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::SetCurSubtitle(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::CalSelItemDuration(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::GetOGGStreamsInfo(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::GetMKVStreamsInfo(Param) { return E_NOTIMPL; }
// This and the other interface getters hand nothing out, so a caller gets nothing to release.
HRESULT CStreamSource::GetZvAudioInterface(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::GetZVVIDInterface(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::GetTmSplitterInterface(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::GetMP4SplitterMPEG2VideoInfo(Param) { return E_NOTIMPL; }
HRESULT CStreamSource::GetIOPFieldInfo(Param) { return E_NOTIMPL; }
