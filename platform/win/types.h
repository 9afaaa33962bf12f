// Windows-style value types used across the system, defined from their documented fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win {

using HRESULT = std::int32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;

inline constexpr HRESULT S_OK = 0;
// A success code too: Succeeded() accepts it, while a comparison with S_OK does not.
inline constexpr HRESULT S_FALSE = 1;
// The unsigned literal does not fit a positive 32-bit int; the cast keeps its bits and makes it
// negative, here -2147467263, which is what Failed() tests.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
// Codes beginning 0x8007 carry a Win32 error number in their low 16 bits, here 5.
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    // The right and bottom edges are exclusive: left 10 and right 30 give 20. An inverted
    // rectangle gives a negative size, as nothing is clamped.
    constexpr LONG width() const { return right - left; }
    constexpr LONG height() const { return bottom - top; }
    friend constexpr bool operator==(const RECT&, const RECT&) = default;
};
static_assert(sizeof(RECT) == 16);

struct POINT {
    LONG x = 0;
    LONG y = 0;
    friend constexpr bool operator==(const POINT&, const POINT&) = default;
};
static_assert(sizeof(POINT) == 8);

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    friend constexpr bool operator==(const SIZE&, const SIZE&) = default;
};
static_assert(sizeof(SIZE) == 8);

// 64-bit values that the platform passes as a pair of 32-bit halves.
constexpr std::int64_t MakeInt64(DWORD low, LONG high)
{
    // The low half stays unsigned so its top bit cannot spread into the high half: low 0xFFFFFFFF
    // with high 0 gives 4294967295, and with high -1 gives -1.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(high)) << 32) | low);
}
constexpr DWORD LowPart(std::int64_t v) { return static_cast<DWORD>(static_cast<std::uint64_t>(v)); }
// Together with LowPart this undoes MakeInt64: -1 splits into 0xFFFFFFFF and -1.
constexpr LONG HighPart(std::int64_t v) { return static_cast<LONG>(static_cast<std::uint64_t>(v) >> 32); }

#pragma pack(push, 1)
// The bitmap file header that precedes a packed DIB in a ".bmp" file.
struct BITMAPFILEHEADER {
    WORD bfType = 0x4D42;  // "BM"
    // Packing puts this field at offset 2; natural alignment would move it to 4 and make the
    // header 16 bytes.
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
};

// The audio format record; cbSize counts extra bytes that follow it.
struct WAVEFORMATEX {
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    // Bytes per frame across all channels for PCM: 2 channels of 16 bits give 4, and 44100 frames
    // a second then make nAvgBytesPerSec 176400.
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
// Without the packing, tail padding would make this 20, and the extra bytes counted by cbSize
// would not start right after the record.
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr WORD WAVE_FORMAT_PCM = 1;

struct BITMAPINFOHEADER {
    // The header's own size, which tells it apart from the 12-byte BITMAPCOREHEADER when a packed
    // DIB is read.
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;  // positive: rows bottom-up; negative: top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14);
static_assert(offsetof(BITMAPINFOHEADER, biSizeImage) == 20);
static_assert(offsetof(BITMAPINFOHEADER, biClrImportant) == 36);

// The old 12-byte bitmap header of OS/2 bitmaps, still met in packed DIBs.
struct BITMAPCOREHEADER {
    DWORD bcSize = 12;
    // Unsigned 16-bit dimensions: at most 65535, with no negative height to mark top-down rows.
    WORD bcWidth = 0;
    WORD bcHeight = 0;
    WORD bcPlanes = 1;
    WORD bcBitCount = 0;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;

// Blue comes first in memory, so on a little-endian machine the entry reads as 0x00RRGGBB.
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
static_assert(sizeof(RGBQUAD) == 4);

}  // namespace win
