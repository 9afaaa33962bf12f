// The contract between the camera program's device layer and the capture engine library
// "libShutterbox.so": its three entry points, the command ids, the device records, the callbacks
// and the notification message. Declarations and constants only.
//
// One engine object stands for one enumerator or one opened device. Every command goes through
// ShutterboxInterface(handle, command, p1, p2, p3) and answers 0 for success. Each parameter is
// pointer-sized and is, per command, a plain value, the address of an input value that the engine
// reads during the call, the address of an output slot that the engine fills, or 0. Input and output
// values are 32-bit unless a command says otherwise. Commands are sent from the GUI thread only.
#pragma once

#include "platform/win/export.h"

#include <cstddef>
#include <cstdint>

namespace shutterbox {

// The engine library's file name in our library folder.
inline constexpr char kEngineLibraryFile[] = "libShutterbox.so";
inline constexpr char kInitCaptureObjectSymbol[] = "InitCaptureObject";
inline constexpr char kUnInitCaptureObjectSymbol[] = "UnInitCaptureObject";
inline constexpr char kShutterboxInterfaceSymbol[] = "ShutterboxInterface";

// Kinds of engine object (the argument of InitCaptureObject and UnInitCaptureObject).
enum ObjectKind : std::int32_t {
    kEnumeratorObject = 0,
    kAnalogDeviceObject = 1,  // webcam, analog tuner, DV camcorder
    kDigitalTunerObject = 2,
};

// ---- Device records -------------------------------------------------------------------------
// Both records hold no pointer and keep their sizes and offsets. Names are UTF-16, 0-terminated.
// Bytes that are not named belong to the engine; the program copies them unchanged.

inline constexpr std::size_t kDeviceNameChars = 256;

// Audio modes (VideoDeviceInfo::audioMode), written by the program before a device is opened.
enum AudioMode : std::uint32_t {
    kAudioSeparateDevice = 0,
    kAudioOwnSource = 1,           // the video device's own audio source
    kAudioSeparateForCapture = 2,  // a separate audio device for an analog capture device
};

struct VideoDeviceInfo {
    char16_t displayName[kDeviceNameChars];  // shown to the user; the record's address names the device
    char16_t secondName[kDeviceNameChars];   // used by the classifier's name matches
    std::uint32_t audioInput;                // 0: the open sends the audio record's audioInput
    std::uint8_t engineData1[40];
    std::uint32_t hasOwnAudio;               // nonzero: the device has an audio source of its own
    std::uint8_t engineData2[16];
    std::uint32_t audioMode;                 // AudioMode
    std::uint8_t engineData3[264];
    std::uint32_t listMark;                  // 0 in every copy that the device list keeps
};
static_assert(sizeof(VideoDeviceInfo) == 1360);
static_assert(offsetof(VideoDeviceInfo, displayName) == 0);
static_assert(offsetof(VideoDeviceInfo, secondName) == 512);
static_assert(offsetof(VideoDeviceInfo, audioInput) == 1024);
static_assert(offsetof(VideoDeviceInfo, hasOwnAudio) == 1068);
static_assert(offsetof(VideoDeviceInfo, audioMode) == 1088);
static_assert(offsetof(VideoDeviceInfo, listMark) == 1356);

inline constexpr std::size_t kAudioInputChars = 128;
inline constexpr std::size_t kAudioInputEntries = 30;

struct AudioInputEntry {
    std::uint32_t id;
    char16_t name[kAudioInputChars];
    std::uint32_t value;
};
static_assert(sizeof(AudioInputEntry) == 264);

struct AudioDeviceInfo {
    char16_t displayName[kDeviceNameChars];  // matched, ignoring case, against the chosen microphone
    char16_t secondName[kDeviceNameChars];
    std::uint32_t audioInput;                // sent with kSetAudioInput at open
    std::int32_t inputCount;                 // above 1: the device is always used as a separate device
    std::uint32_t engineFields[4];
    AudioInputEntry inputs[kAudioInputEntries];
};
static_assert(sizeof(AudioDeviceInfo) == 8968);
static_assert(offsetof(AudioDeviceInfo, secondName) == 512);
static_assert(offsetof(AudioDeviceInfo, audioInput) == 1024);
static_assert(offsetof(AudioDeviceInfo, inputCount) == 1028);
static_assert(offsetof(AudioDeviceInfo, engineFields) == 1032);
static_assert(offsetof(AudioDeviceInfo, inputs) == 1048);

// The buffer pair of digital tuners (kSetBufferPair); it holds pointers, so its fields are
// pointer-sized. The engine copies what it keeps during the call.
struct BufferPair {
    std::uint8_t* bufferA;
    std::uintptr_t lengthA;
    std::uint8_t* bufferB;
    std::uintptr_t lengthB;
};

// A rectangle in frame pixels (kSetPanRect, kGetPanRect): inclusive right and bottom.
struct PanRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};
static_assert(sizeof(PanRect) == 16);

// ---- Callbacks, window handles, the notification message --------------------------------------

// Called on an engine thread with a still image requested by kRequestStillImage: a packed DIB
// (BITMAPINFOHEADER, masks or colour table, rows) of `length` bytes, valid during the call only.
// Returns 0.
using StillImageCallback = std::int32_t (*)(const std::uint8_t* image, std::uint32_t length);

// Called by the engine while it handles kHandleNotification, with an event code and four values
// of its own (pointer-sized, since they may carry addresses). Returns 0.
using EngineEventCallback = std::int32_t (*)(std::int32_t event, std::uintptr_t a, std::uintptr_t b,
                                             std::uintptr_t c, std::uintptr_t d);
inline constexpr std::int32_t kEventDeviceLost = 1;

// A window handle is the address of the QWidget that shows the video.
using WindowHandle = std::uintptr_t;

// The notification message that the program names at open (kSetNotifyMessage; 0 names none). The
// engine posts it as a Qt event of that type (ShutterboxMessageEvent, shutterbox_message_event.h)
// to the video window, or to the application object while no window is set; the program hands its
// lParam back with kHandleNotification.
inline constexpr std::uint32_t kNotifyMessage = 0x465;  // WM_USER + 101

// ---- Values carried by commands -----------------------------------------------------------------

inline constexpr std::uint32_t kOpenOption = 0x30000;  // kSetOpenOption, always
inline constexpr std::int32_t kVolumeMuted = -10000;   // kSetRecordVolume; 0 restores
inline constexpr std::int32_t kVolumeNormal = 0;

// Record containers (kSetRecordContainer, p1).
enum RecordType : std::int32_t {
    kRecordAvi = 2,
    kRecordMpeg = 10,
    kRecordPerRecordingGraph = 11,  // ".wmv"; one graph per recording
    kRecordMp4 = 21,
    kRecordContinuous = 24,         // ".wmv"; the preview graph always writes a file
    // every other value: ".wmv"
};

// Device option flags (kGetOptionFlags, kSetOptionFlags). Bits not named keep the engine's value.
enum OptionFlag : std::uint32_t {
    kOptionBit1 = 0x1,
    kOptionBit2 = 0x2,
    kOptionBit4 = 0x4,
    kOptionBit10 = 0x10,
    kOptionCrossbarAudioA = 0x200,
    kOptionCrossbarAudioB = 0x400,
    kOptionNotWebcam = 0x800,
    kOptionBit1000 = 0x1000,
    kOptionBit2000 = 0x2000,
    kOptionFlip = 0x4000,
    kOptionPanZoom = 0x8000,
};

// ---- Command ids ----------------------------------------------------------------------------
// Shapes: v value, &v address of an input value, o address of an output slot, - 0.
// Commands without a role in the program are named by their family and number.
namespace cmd {

// Enumerator (kEnumeratorObject).
inline constexpr std::uint32_t kRefreshDevices = 0x0;        // &v 1, &v 1
inline constexpr std::uint32_t kVideoDeviceCount = 0x1;      // o
inline constexpr std::uint32_t kAudioDeviceCount = 0x2;      // o
inline constexpr std::uint32_t kVideoDeviceRecord = 0x3;     // &v index, v address of a pointer slot
                                                             // that receives the record's address
inline constexpr std::uint32_t kAudioDeviceRecord = 0x4;     // the same for audio records
inline constexpr std::uint32_t kEnum0x5 = 0x5;               // v, o (starts at -1)
inline constexpr std::uint32_t kEnum0x6 = 0x6;               // v, o (starts at -1)

// Every device.
inline constexpr std::uint32_t kInitDevice = 0x7D0;          // first command after creation
inline constexpr std::uint32_t kDevice0x7D1 = 0x7D1;
inline constexpr std::uint32_t kDevice0x7D2 = 0x7D2;
inline constexpr std::uint32_t kDevice0x7D3 = 0x7D3;
inline constexpr std::uint32_t kDevice0x7D4 = 0x7D4;
inline constexpr std::uint32_t kSetVideoWindow = 0x7D5;      // v WindowHandle
inline constexpr std::uint32_t kSetVideoWindowRect = 0x7D6;  // v address of {left, top}, &v width, &v height
inline constexpr std::uint32_t kDevice0x7D7 = 0x7D7;
inline constexpr std::uint32_t kSetRecordVolume = 0x7D9;     // &v kVolumeMuted or kVolumeNormal
inline constexpr std::uint32_t kDevice0x7DA = 0x7DA;
inline constexpr std::uint32_t kDevice0x7DB = 0x7DB;
inline constexpr std::uint32_t kDevice0x7DC = 0x7DC;
inline constexpr std::uint32_t kOpenDevice = 0x7DD;          // v VideoDeviceInfo*, v AudioDeviceInfo* or 0
inline constexpr std::uint32_t kStartPreviewGraph = 0x7DE;   // &v 0, &v 1
inline constexpr std::uint32_t kStopPreviewGraph = 0x7DF;    // &v, &v: (0, 1) before a graph is built
                                                             // again, (1, 1) stops the preview
inline constexpr std::uint32_t kGrabFrame = 0x7E0;           // v address of a pointer slot that receives
                                                             // a packed DIB allocated with malloc (the
                                                             // receiver frees it with free), v address
                                                             // of a 32-bit slot for its length in bytes
inline constexpr std::uint32_t kSetRecordFile = 0x7EC;       // v const char16_t* path
inline constexpr std::uint32_t kSetRecordContainer = 0x7ED;  // &v RecordType, &v 0
inline constexpr std::uint32_t kDevice0x7EE = 0x7EE;         // o: a 64-bit slot
inline constexpr std::uint32_t kStartRecordGraph = 0x7EF;    // &v 0
inline constexpr std::uint32_t kStopRecordGraph = 0x7F0;     // &v 1
inline constexpr std::uint32_t kDevice0x7F1 = 0x7F1;
inline constexpr std::uint32_t kDevice0x7F2 = 0x7F2;
inline constexpr std::uint32_t kDevice0x7F3 = 0x7F3;
inline constexpr std::uint32_t kDevice0x7F4 = 0x7F4;
inline constexpr std::uint32_t kDevice0x7F5 = 0x7F5;
inline constexpr std::uint32_t kRecordTimes = 0x7F7;         // v, v: addresses of the start time and the
                                                             // current time slots, in ms
inline constexpr std::uint32_t kGraphReusable = 0x7FC;       // o: nonzero, the graph need not be rebuilt
inline constexpr std::uint32_t kGraphRunning = 0x7FD;        // o: nonzero while preview or recording runs
inline constexpr std::uint32_t kDevice0x7FE = 0x7FE;
inline constexpr std::uint32_t kDevice0x7FF = 0x7FF;
inline constexpr std::uint32_t kDevice0x800 = 0x800;
inline constexpr std::uint32_t kDevice0x801 = 0x801;
inline constexpr std::uint32_t kDevice0x802 = 0x802;
inline constexpr std::uint32_t kDevice0x803 = 0x803;
inline constexpr std::uint32_t kDevice0x804 = 0x804;
inline constexpr std::uint32_t kDevice0x805 = 0x805;
inline constexpr std::uint32_t kDevice0x806 = 0x806;
inline constexpr std::uint32_t kDevice0x807 = 0x807;
inline constexpr std::uint32_t kDevice0x808 = 0x808;
inline constexpr std::uint32_t kDevice0x809 = 0x809;
inline constexpr std::uint32_t kHandleNotification = 0x80C;  // v the message's lParam, v the device
                                                             // object's address, v EngineEventCallback
inline constexpr std::uint32_t kDevice0x80D = 0x80D;
inline constexpr std::uint32_t kSetNotifyMessage = 0x80E;    // &v kNotifyMessage, or 0
inline constexpr std::uint32_t kDevice0x80F = 0x80F;
inline constexpr std::uint32_t kDevice0x810 = 0x810;
inline constexpr std::uint32_t kDevice0x813 = 0x813;
inline constexpr std::uint32_t kDevice0x814 = 0x814;
inline constexpr std::uint32_t kDevice0x815 = 0x815;
inline constexpr std::uint32_t kDevice0x816 = 0x816;         // o: a 32-bit float slot
inline constexpr std::uint32_t kSetOptionFlags = 0x817;      // &v OptionFlag bits
inline constexpr std::uint32_t kGetOptionFlags = 0x818;      // o
inline constexpr std::uint32_t kSetOpenOption = 0x819;       // &v kOpenOption
inline constexpr std::uint32_t kDevice0x81A = 0x81A;
inline constexpr std::uint32_t kDevice0x81B = 0x81B;
inline constexpr std::uint32_t kDevice0x81C = 0x81C;
inline constexpr std::uint32_t kDevice0x81D = 0x81D;
inline constexpr std::uint32_t kDevice0x81E = 0x81E;
inline constexpr std::uint32_t kDevice0x81F = 0x81F;
inline constexpr std::uint32_t kDevice0x820 = 0x820;
inline constexpr std::uint32_t kDevice0x821 = 0x821;
inline constexpr std::uint32_t kVideoSize = 0x82B;           // v, v: addresses of a width and a height slot
inline constexpr std::uint32_t kDevice0x82C = 0x82C;
inline constexpr std::uint32_t kDevice0x82D = 0x82D;
inline constexpr std::uint32_t kDevice0x82E = 0x82E;
inline constexpr std::uint32_t kDevice0x82F = 0x82F;
inline constexpr std::uint32_t kDevice0xBC3 = 0xBC3;
inline constexpr std::uint32_t kDevice0xFBE = 0xFBE;
inline constexpr std::uint32_t kDevice0xFBF = 0xFBF;
inline constexpr std::uint32_t kDevice0xFC0 = 0xFC0;
inline constexpr std::uint32_t kDevice0xFC1 = 0xFC1;
inline constexpr std::uint32_t kDevice0xFC5 = 0xFC5;
inline constexpr std::uint32_t kDevice0xFC6 = 0xFC6;
inline constexpr std::uint32_t kDevice0xFC7 = 0xFC7;
inline constexpr std::uint32_t kDevice0xFC9 = 0xFC9;
inline constexpr std::uint32_t kDevice0xFCC = 0xFCC;
inline constexpr std::uint32_t kSetTextOverlay = 0xFCD;      // &v on, &v bitmap: a pointer-sized slot
                                                             // holding the address of a packed 32-bit
                                                             // DIB or 0; the engine copies it during
                                                             // the call
inline constexpr std::uint32_t kSetRecording = 0xFCE;        // &v 1 start / 0 stop, v const char16_t*
                                                             // path or 0
inline constexpr std::uint32_t kSetPreviewQuality = 0xFD3;   // &v the flip setting, 0 or 1
inline constexpr std::uint32_t kSetRenderer = 0xFD4;         // &v renderer, &v windowless
inline constexpr std::uint32_t kSetPanRect = 0xFD5;          // v PanRect*
inline constexpr std::uint32_t kGetPanRect = 0xFD6;          // v PanRect*
inline constexpr std::uint32_t kSetDenoise = 0xFD7;          // &v on, &v strength

// Analog capture: webcam, analog tuner, DV camcorder.
inline constexpr std::uint32_t kSetAudioInput = 0xBC7;       // &v the audio record's audioInput
inline constexpr std::uint32_t kAnalog0xBC8 = 0xBC8;
inline constexpr std::uint32_t kSetFrameRate = 0xBD1;        // &v float
inline constexpr std::uint32_t kGetFrameRate = 0xBD2;        // v address of a float slot
inline constexpr std::uint32_t kSetFrameSize = 0xBD3;        // &v width, &v height
inline constexpr std::uint32_t kSetBitRates = 0xBD8;         // &v 0, &v bits/s, &v bits/s
inline constexpr std::uint32_t kAnalog0xBD9 = 0xBD9;
inline constexpr std::uint32_t kAnalog0xBDD = 0xBDD;
inline constexpr std::uint32_t kAnalog0xBDE = 0xBDE;
inline constexpr std::uint32_t kAnalog0xBDF = 0xBDF;
inline constexpr std::uint32_t kAnalog0xBE3 = 0xBE3;
inline constexpr std::uint32_t kAnalog0xBEC = 0xBEC;
inline constexpr std::uint32_t kAnalog0xBED = 0xBED;
inline constexpr std::uint32_t kShowPropertyPage = 0xBEE;    // &v parent WindowHandle (pointer-sized)
inline constexpr std::uint32_t kFormatCount = 0xBF2;         // o
inline constexpr std::uint32_t kAnalog0xBF3 = 0xBF3;
inline constexpr std::uint32_t kAnalog0xBF4 = 0xBF4;
inline constexpr std::uint32_t kFormatSize = 0xBF8;          // &v k, v address of {width, height}
inline constexpr std::uint32_t kAnalog0xBF9 = 0xBF9;
inline constexpr std::uint32_t kAnalog0xFBD = 0xFBD;
inline constexpr std::uint32_t kAnalog0xFC8 = 0xFC8;

// Analog tuner.
inline constexpr std::uint32_t kAnalogTuner0x7F8 = 0x7F8;
inline constexpr std::uint32_t kAnalogTuner0x7FA = 0x7FA;
inline constexpr std::uint32_t kAnalogTuner0x7FB = 0x7FB;    // o (starts at -1)
inline constexpr std::uint32_t kAnalogTuner0xBB8 = 0xBB8;
inline constexpr std::uint32_t kAnalogTuner0xBB9 = 0xBB9;
inline constexpr std::uint32_t kAnalogTuner0xBBA = 0xBBA;
inline constexpr std::uint32_t kAnalogTuner0xBBB = 0xBBB;
inline constexpr std::uint32_t kAnalogTuner0xBBC = 0xBBC;
inline constexpr std::uint32_t kAnalogTuner0xBBE = 0xBBE;
inline constexpr std::uint32_t kAnalogTuner0xBBF = 0xBBF;
inline constexpr std::uint32_t kAnalogTuner0xBC2 = 0xBC2;
inline constexpr std::uint32_t kAnalogTuner0xBC5 = 0xBC5;
inline constexpr std::uint32_t kAnalogTuner0xBC6 = 0xBC6;
inline constexpr std::uint32_t kAnalogTuner0xBC9 = 0xBC9;
inline constexpr std::uint32_t kAnalogSignal = 0xBCD;        // o signal present, &v 0
inline constexpr std::uint32_t kAnalogTuner0xBCE = 0xBCE;
inline constexpr std::uint32_t kAnalogTuner0xBCF = 0xBCF;
inline constexpr std::uint32_t kAnalogTuner0xBD0 = 0xBD0;
inline constexpr std::uint32_t kAnalogTuner0xBD4 = 0xBD4;
inline constexpr std::uint32_t kAnalogTuner0xBDA = 0xBDA;
inline constexpr std::uint32_t kAnalogTuner0xBDB = 0xBDB;
inline constexpr std::uint32_t kAnalogTuner0xBDC = 0xBDC;
inline constexpr std::uint32_t kAnalogTuner0xBE0 = 0xBE0;
inline constexpr std::uint32_t kAnalogTuner0xBE1 = 0xBE1;
inline constexpr std::uint32_t kAnalogTuner0xBE2 = 0xBE2;
inline constexpr std::uint32_t kAnalogTuner0xFC2 = 0xFC2;

// Analog and digital tuners.
inline constexpr std::uint32_t kTuner0x7E6 = 0x7E6;
inline constexpr std::uint32_t kTuner0x7E7 = 0x7E7;
inline constexpr std::uint32_t kTuner0x7E8 = 0x7E8;
inline constexpr std::uint32_t kTunerStart = 0x7E9;          // &v 0, sent right after a digital tuner opens
inline constexpr std::uint32_t kTuner0x7EA = 0x7EA;
inline constexpr std::uint32_t kTuner0x80A = 0x80A;
inline constexpr std::uint32_t kTuner0x80B = 0x80B;
inline constexpr std::uint32_t kTuner0x822 = 0x822;
inline constexpr std::uint32_t kTuner0x823 = 0x823;

// Digital tuner (kDigitalTunerObject).
inline constexpr std::uint32_t kDigitalTuner0x7EB = 0x7EB;
inline constexpr std::uint32_t kDigitalTuner0x824 = 0x824;
inline constexpr std::uint32_t kDigitalTuner0x825 = 0x825;
inline constexpr std::uint32_t kDigitalTuner0x826 = 0x826;
inline constexpr std::uint32_t kDigitalTuner0x827 = 0x827;
inline constexpr std::uint32_t kDigitalTuner0x828 = 0x828;
inline constexpr std::uint32_t kDigitalTuner0x829 = 0x829;
inline constexpr std::uint32_t kDigitalTuner0x82A = 0x82A;
inline constexpr std::uint32_t kDigitalSignal = 0xFA0;       // o signal present
inline constexpr std::uint32_t kDigitalTuner0xFA1 = 0xFA1;
inline constexpr std::uint32_t kDigitalTuner0xFA2 = 0xFA2;
inline constexpr std::uint32_t kDigitalTuner0xFA3 = 0xFA3;
inline constexpr std::uint32_t kDigitalTuner0xFA4 = 0xFA4;
inline constexpr std::uint32_t kDigitalTuner0xFA5 = 0xFA5;
inline constexpr std::uint32_t kDigitalTuner0xFA6 = 0xFA6;
inline constexpr std::uint32_t kDigitalTuner0xFA7 = 0xFA7;
inline constexpr std::uint32_t kDigitalTuner0xFA8 = 0xFA8;
inline constexpr std::uint32_t kDigitalTuner0xFA9 = 0xFA9;
inline constexpr std::uint32_t kSetBufferPair = 0xFB2;       // v BufferPair*
inline constexpr std::uint32_t kSetDigitalOption = 0xFBB;    // &v 0

// DV camcorder.
inline constexpr std::uint32_t kDv0xBE4 = 0xBE4;
inline constexpr std::uint32_t kDv0xBE5 = 0xBE5;
inline constexpr std::uint32_t kDv0xBE6 = 0xBE6;
inline constexpr std::uint32_t kDv0xBE7 = 0xBE7;
inline constexpr std::uint32_t kDv0xBE8 = 0xBE8;
inline constexpr std::uint32_t kDv0xBE9 = 0xBE9;
inline constexpr std::uint32_t kSetDvOption = 0xBEF;         // &v 1
inline constexpr std::uint32_t kDv0xBF1 = 0xBF1;

// Webcam.
inline constexpr std::uint32_t kSetStillImageCallback = 0xBF5;  // v StillImageCallback
inline constexpr std::uint32_t kRequestStillImage = 0xBF6;      // &v width, &v height (0 x 0: largest)
inline constexpr std::uint32_t kWebCam0xBF7 = 0xBF7;
inline constexpr std::uint32_t kWebCam0xFCA = 0xFCA;
inline constexpr std::uint32_t kWebCam0xFCB = 0xFCB;

// Teletext of a tuner (sent on the tuner's engine object).
inline constexpr std::uint32_t kTeletext0x7E1 = 0x7E1;
inline constexpr std::uint32_t kTeletext0x7E2 = 0x7E2;
inline constexpr std::uint32_t kTeletext0x7E3 = 0x7E3;
inline constexpr std::uint32_t kTeletextShowPage = 0x7E4;    // &v page, &v sub-page, &v 1 (BCD values)
inline constexpr std::uint32_t kTeletextFollowLink = 0x7E5;  // &v key, o page, o sub-page (each -1 when
                                                             // the engine has no answer)

}  // namespace cmd
}  // namespace shutterbox

// ---- Entry points ---------------------------------------------------------------------------
extern "C" {
// A new engine object of the kind; 0 when it cannot be made.
QZ_EXPORT std::uintptr_t InitCaptureObject(std::int32_t kind);
// Releases the object made by InitCaptureObject with the same kind; returns 0.
QZ_EXPORT std::int32_t UnInitCaptureObject(std::int32_t kind, std::uintptr_t handle);
// Runs one command on the object; 0 for success.
QZ_EXPORT std::int32_t ShutterboxInterface(std::uintptr_t handle, std::uint32_t command, std::uintptr_t p1,
                                           std::uintptr_t p2, std::uintptr_t p3);
}

namespace shutterbox {
using InitCaptureObjectFn = decltype(&::InitCaptureObject);
using UnInitCaptureObjectFn = decltype(&::UnInitCaptureObject);
using ShutterboxInterfaceFn = decltype(&::ShutterboxInterface);
}  // namespace shutterbox
