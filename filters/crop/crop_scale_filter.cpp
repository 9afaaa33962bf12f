/*
 * Cuts a rectangle out of each video frame and scales it back up to full size, or copies the frame
 * straight across while the rectangle covers it all. SetMediaType records the frame layouts and
 * allocates two work pictures; Transform then checks the samples and goes through CropInto or
 * directly to CopyOut, which lays the rows out for the output type. The input type has to be set
 * before the output type, because it resets the output frame and the rectangle. m_cropLock guards
 * this shared state, so the rectangle can change between frames while streaming runs.
 */
#include "filters/crop/crop_scale_filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace trimview {

using namespace dshow;
using cropcore::ImageDesc;

namespace {

std::int32_t KindOf(const GUID& subtype)
{
    if (subtype == MEDIASUBTYPE_RGB24) return cropcore::kRgb24;
    if (subtype == MEDIASUBTYPE_RGB32) return cropcore::kRgb32;
    if (subtype == MEDIASUBTYPE_YV12) return cropcore::kYv12;
    if (subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_YUYV) return cropcore::kYuy2;
    if (subtype == MEDIASUBTYPE_I420) return cropcore::kI420;
    return 0;
}

bool IsRgb(std::int32_t kind)
{
    return kind == cropcore::kRgb24 || kind == cropcore::kRgb32;
}

// Bytes of a row of `width` pixels of `bits` each, in whole 32-bit words.
LONG Stride(LONG width, int bits)
{
    // The 64-bit product keeps large widths from overflowing. Five pixels of 24 bits are 120 bits,
    // which round up to four words, or 16 bytes.
    return LONG((std::int64_t(bits) * width + 31) / 32 * 4);
}

// Row bytes of a picture: of the luma plane for the planar kinds.
LONG PitchOf(LONG width, int bits, std::int32_t kind)
{
    return Stride(width, cropcore::IsPlanar(kind) ? 8 : bits);
}

}  // namespace

CropScaleFilter::CropScaleFilter(const CLSID& clsid) : Extends(clsid, QStringLiteral("Input"), QStringLiteral("Output")) {}

CropScaleFilter::~CropScaleFilter()
{
    Stop();
    cropcore::ImageBufferFree(&m_inPicture);
    cropcore::ImageBufferFree(&m_outPicture);
}

// ---- the rectangle and the dumps

HRESULT CropScaleFilter::SetCropRect(LONG left, LONG top, LONG right, LONG bottom)
{
    std::lock_guard lock(m_cropLock);
    // The limits come from the current input type. With a 720 x 480 frame, (-10, 100, 800, 400)
    // becomes (0, 100, 720, 400). Before an input type is set the width is 0, so every rectangle
    // is refused.
    right = std::min(right, m_in.width);
    bottom = std::min(bottom, std::abs(m_in.height));
    left = std::max(left, LONG(0));
    top = std::max(top, LONG(0));
    if (top >= bottom || left >= right) return S_FALSE;
    m_rect = {left, top, right, bottom};
    return S_OK;
}

HRESULT CropScaleFilter::GetCropRect(LONG* left, LONG* top, LONG* right, LONG* bottom)
{
    std::lock_guard lock(m_cropLock);
    if (left) *left = m_rect.left;
    if (top) *top = m_rect.top;
    if (right) *right = m_rect.right;
    if (bottom) *bottom = m_rect.bottom;
    return S_OK;
}

HRESULT CropScaleFilter::SetDumpFiles(const char* inputPath, const char* outputPath)
{
    std::lock_guard lock(m_cropLock);
    for (auto [file, path] : {std::pair{&m_inputDump, inputPath}, std::pair{&m_outputDump, outputPath}}) {
        // QFile takes a new name only while closed. Closing first also ends the dump when the path
        // is null or empty.
        file->close();
        if (!path || !*path) continue;
        file->setFileName(QFile::decodeName(path));
        file->open(QIODevice::WriteOnly | QIODevice::Truncate);  // a file that cannot be opened is not written
    }
    return S_OK;
}

// ---- types

HRESULT CropScaleFilter::CheckInputType(const MediaType& input)
{
    if (input.formattype != FORMAT_VideoInfo) return E_INVALIDARG;
    const VIDEOINFOHEADER* info = input.videoInfo();
    if (!info || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0) return E_INVALIDARG;
    return input.majortype == MEDIATYPE_Video && KindOf(input.subtype) ? S_OK : E_FAIL;
}

HRESULT CropScaleFilter::CheckTransform(const MediaType& input, const MediaType& output)
{
    if (CheckInputType(input) != S_OK || input.subtype != output.subtype) return E_INVALIDARG;
    const VIDEOINFOHEADER* in = input.videoInfo();
    const VIDEOINFOHEADER* out = output.videoInfo();
    if (!out) return E_INVALIDARG;
    // Wider output rows are allowed because CopyOut pads them. The row count must match, but its
    // sign may differ, which for RGB turns the rows over in memory.
    const bool fits = std::abs(out->bmiHeader.biWidth) >= std::abs(in->bmiHeader.biWidth) &&
                      std::abs(out->bmiHeader.biHeight) == std::abs(in->bmiHeader.biHeight);
    return fits ? S_OK : E_INVALIDARG;
}

HRESULT CropScaleFilter::SetMediaType(PIN_DIRECTION direction, const MediaType& type)
{
    const VIDEOINFOHEADER* info = type.videoInfo();
    if (!info) return S_OK;
    std::lock_guard lock(m_cropLock);
    const Frame frame{info->bmiHeader.biWidth, info->bmiHeader.biHeight, info->bmiHeader.biBitCount, KindOf(type.subtype)};
    // Each picture gets a new buffer for the new frame; the output's keeps the input's width.
    ImageDesc& picture = direction == PINDIR_INPUT ? m_inPicture : m_outPicture;
    // A new input type starts over: the output frame mirrors it and the crop returns to the whole
    // picture, so an earlier rectangle is lost.
    if (direction == PINDIR_INPUT) {
        m_in = m_out = frame;
        m_rect = {0, 0, frame.width, std::abs(frame.height)};
    } else {
        m_out = frame;
    }
    cropcore::ImageBufferFree(&picture);
    picture = ImageDesc{nullptr, frame.bitCount, PitchOf(m_in.width, frame.bitCount, frame.kind), m_in.width,
                        std::abs(frame.height), frame.kind, 0};
    cropcore::ImageBufferAlloc(&picture, 0);
    return S_OK;
}

HRESULT CropScaleFilter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    if (!m_input.isConnected()) return E_UNEXPECTED;
    if (!allocator || !request) return E_POINTER;
    request->cBuffers = 4;
    // The output type's sample size, or a whole frame when the type leaves it open.
    request->cbBuffer = LONG(std::max<std::int64_t>(m_output.currentType().lSampleSize, OutputBytes()));
    ALLOCATOR_PROPERTIES actual;
    const HRESULT hr = allocator->SetProperties(request, &actual);
    if (Failed(hr)) return hr;
    return actual.cBuffers < request->cBuffers || actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CropScaleFilter::GetMediaType(int position, MediaType* type)
{
    if (!m_input.isConnected()) return E_UNEXPECTED;
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    if (!type) return E_POINTER;
    const VIDEOINFOHEADER* in = m_input.currentType().videoInfo();
    if (!in) return E_FAIL;
    std::lock_guard lock(m_cropLock);
    *type = m_input.currentType();
    VIDEOINFOHEADER info = *in;
    info.bmiHeader.biWidth = m_out.width;
    info.bmiHeader.biHeight = m_out.height;
    // For a 720 x 480 picture of 12 bits a pixel, the row is 1080 bytes and the size 518400, the
    // same figure OutputBytes gets for planar kinds.
    info.bmiHeader.biSizeImage = DWORD(std::abs(m_out.height)) * DWORD(Stride(m_out.width, info.bmiHeader.biBitCount));
    info.rcSource = info.rcTarget = {0, 0, m_out.width, m_out.height};
    BYTE* block = type->resetFormat(FORMAT_VideoInfo, m_input.currentType().cbFormat());
    std::memcpy(block, m_input.currentType().pbFormat(), m_input.currentType().cbFormat());
    // The whole input block goes in first so that what follows the header survives, and the edited
    // header then overwrites its start.
    std::memcpy(block, &info, sizeof info);
    type->lSampleSize = info.bmiHeader.biSizeImage;
    return S_OK;
}

// ---- frames

std::int64_t CropScaleFilter::OutputBytes() const
{
    const std::int64_t rows = std::abs(m_out.height);
    // Planar rows are counted without padding, with the two chroma planes together adding half the
    // luma size. Packed rows are padded to 32 bits.
    return cropcore::IsPlanar(m_out.kind) ? std::int64_t(m_out.width) * rows * 3 / 2 : Stride(m_out.width, m_out.bitCount) * rows;
}

bool CropScaleFilter::WholeFrame() const
{
    return m_rect == win::RECT{0, 0, m_in.width, std::abs(m_in.height)};
}

bool CropScaleFilter::FlipsRows() const
{
    // A positive RGB height means bottom-up rows, so differing signs call for a flip. YUV rows are
    // never turned, whatever the signs.
    return IsRgb(m_out.kind) && (m_in.height > 0) != (m_out.height > 0);
}

void CropScaleFilter::CopyOut(const ImageDesc& picture, BYTE* output) const
{
    // Each plane row by row: the output's rows are as long as its own width gives, the picture's
    // as long as the input's; what the output row has beyond the picture is padding, zeroed.
    struct Plane {
        const BYTE* from;
        std::ptrdiff_t fromPitch;
        BYTE* to;
        std::ptrdiff_t toPitch;
        int rows;
    };
    const int rows = picture.height;
    Plane planes[3];
    int count = 1;
    if (cropcore::IsPlanar(picture.kind)) {
        const std::ptrdiff_t lumaPitch = m_out.width;
        const std::ptrdiff_t chromaPitch = lumaPitch / 2;
        const BYTE* chromaFrom = picture.data + std::ptrdiff_t(picture.pitch) * rows;
        BYTE* chromaTo = output + lumaPitch * rows;
        // The chroma planes lie one after the other behind the luma plane, each with half its
        // pitch and rows. An unpadded 720 x 480 picture has them at offsets 345600 and 432000.
        const std::ptrdiff_t fromChroma = std::ptrdiff_t(picture.pitch / 2) * (rows / 2);
        planes[0] = {picture.data, picture.pitch, output, lumaPitch, rows};
        planes[1] = {chromaFrom, picture.pitch / 2, chromaTo, chromaPitch, rows / 2};
        planes[2] = {chromaFrom + fromChroma, picture.pitch / 2, chromaTo + chromaPitch * (rows / 2), chromaPitch, rows / 2};
        count = 3;
    } else {
        planes[0] = {picture.data, picture.pitch, output, Stride(m_out.width, m_out.bitCount), rows};
    }
    const bool flip = FlipsRows();
    for (int p = 0; p < count; ++p) {
        const Plane& plane = planes[p];
        // With a picture pitch of 720 and an output pitch of 736, 720 bytes are copied and the
        // last 16 zeroed.
        const std::size_t used = std::size_t(std::min(plane.fromPitch, plane.toPitch));
        for (int row = 0; row < plane.rows; ++row) {
            BYTE* to = plane.to + plane.toPitch * (flip ? plane.rows - 1 - row : row);
            std::memcpy(to, plane.from + plane.fromPitch * row, used);
            std::memset(to + used, 0, std::size_t(plane.toPitch) - used);
        }
    }
}

bool CropScaleFilter::CropInto(const BYTE* input, BYTE* output)
{
    // The scaler is given the picture's own buffer, so the sample is copied in first; Transform
    // has already checked that it holds this many bytes.
    std::memcpy(m_inPicture.data, input, std::size_t(cropcore::ImageBytes(m_inPicture)));
    // A working copy, so m_rect keeps what GetCropRect reports. In a bottom-up frame of 480 rows,
    // rows 0 to 120 from the top become 360 to 480.
    win::RECT source = m_rect;
    if (IsRgb(m_in.kind)) {
        // Rows of a bottom-up frame lie from the bottom of the picture upwards in memory.
        if (m_in.height > 0) source = {m_rect.left, m_inPicture.height - m_rect.bottom, m_rect.right, m_inPicture.height - m_rect.top};
    } else {
        // YUV columns go in pixel pairs (and chroma in 2 x 2 blocks): whole groups of four.
        source.left &= ~3;
        // Rounding goes down on both sides: columns 101 to 203 become 100 to 200.
        source.right &= ~3;
    }
    const win::RECT destination{0, 0, m_outPicture.width, m_outPicture.height};
    const cropcore::CropScaleParams params;
    if (cropcore::ImageCropScale(&m_outPicture, &m_inPicture, &params, &destination, &source) != 0) return false;
    CopyOut(m_outPicture, output);
    return true;
}

HRESULT CropScaleFilter::Transform(IMediaSample* input, IMediaSample* output)
{
    if (!input || !output) return E_POINTER;
    // Held for the entire frame so the rectangle and pictures cannot change midway. The mutex is
    // recursive, so a type change below can take it again on this thread.
    std::lock_guard lock(m_cropLock);
    MediaType carried;
    if (output->GetMediaType(&carried) == S_OK) {
        // The renderer asks for another output type with this sample.
        if (m_output.CheckMediaType(carried) != S_OK) return E_FAIL;
        // Taken up before the sizes are worked out, since the output frame decides OutputBytes and
        // the row layout.
        m_output.SetMediaType(carried);
        output->SetMediaType(nullptr);
    }
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    if (Failed(input->GetPointer(&from)) || Failed(output->GetPointer(&to)) || !from || !to) return E_UNEXPECTED;
    if (!m_inPicture.data || !m_outPicture.data) return E_UNEXPECTED;
    // Both samples must hold whole frames.
    const std::int64_t inputBytes = cropcore::ImageBytes(m_inPicture);
    const std::int64_t outputBytes = OutputBytes();
    if (input->GetActualDataLength() < inputBytes || output->GetSize() < outputBytes) return E_UNEXPECTED;
    output->SetActualDataLength(LONG(outputBytes));
    if (WholeFrame()) {
        // Only the description is copied; its data points into the input sample, so the pixels
        // skip the work pictures.
        ImageDesc frame = m_inPicture;
        frame.data = from;
        CopyOut(frame, to);
    } else if (!CropInto(from, to)) {
        return E_UNEXPECTED;
    }
    // The input dump gets the sample's full length, which may exceed one frame; the output dump
    // gets the length set above.
    for (auto [file, sample] : {std::pair{&m_inputDump, input}, std::pair{&m_outputDump, output}})
        if (file->isOpen()) file->write(reinterpret_cast<const char*>(sample == input ? from : to), sample->GetActualDataLength());
    return S_OK;
}

ComPtr<IBaseFilter> MakeCropScaleFilter(const CLSID& clsid)
{
    return ComPtr<IBaseFilter>(new CropScaleFilter(clsid));
}

}  // namespace trimview
