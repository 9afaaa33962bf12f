// The crop-and-zoom filter on the transform-filter base. The picture always keeps the input's
// width; an output type with wider rows only adds row padding.
#pragma once

#include "filters/crop/trimview.h"
#include "platform/cropcore/cropcore.h"
#include "platform/dshow/transform_filter.h"

#include <QFile>

#include <memory>
#include <mutex>

namespace trimview {

class CropScaleFilter final : public dshow::Extends<dshow::TransformFilter, ICropScale, ICropScaleDump> {
public:
    explicit CropScaleFilter(const dshow::CLSID& clsid);

    // ICropScale, ICropScaleDump
    dshow::HRESULT SetCropRect(dshow::LONG left, dshow::LONG top, dshow::LONG right, dshow::LONG bottom) override;
    dshow::HRESULT GetCropRect(dshow::LONG* left, dshow::LONG* top, dshow::LONG* right, dshow::LONG* bottom) override;
    dshow::HRESULT SetDumpFiles(const char* inputPath, const char* outputPath) override;

    dshow::HRESULT CheckInputType(const dshow::MediaType& input) override;
    dshow::HRESULT CheckTransform(const dshow::MediaType& input, const dshow::MediaType& output) override;
    dshow::HRESULT SetMediaType(dshow::PIN_DIRECTION direction, const dshow::MediaType& type) override;
    dshow::HRESULT DecideBufferSize(dshow::IMemAllocator* allocator, dshow::ALLOCATOR_PROPERTIES* request) override;
    dshow::HRESULT GetMediaType(int position, dshow::MediaType* type) override;
    dshow::HRESULT Transform(dshow::IMediaSample* input, dshow::IMediaSample* output) override;

private:
    ~CropScaleFilter() override;

    // The frame as the connected types give it.
    struct Frame {
        dshow::LONG width = 0;
        dshow::LONG height = 0;  // signed: positive for bottom-up RGB rows
        dshow::WORD bitCount = 0;
        std::int32_t kind = 0;
    };
    // The bytes of an output frame.
    std::int64_t OutputBytes() const;
    bool WholeFrame() const;
    // RGB rows run the other way in the output than in the input.
    bool FlipsRows() const;
    bool CropInto(const dshow::BYTE* input, dshow::BYTE* output);
    void CopyOut(const cropcore::ImageDesc& picture, dshow::BYTE* output) const;

    std::recursive_mutex m_cropLock;  // the rectangle, the frames and the pictures
    win::RECT m_rect;
    Frame m_in;
    Frame m_out;
    cropcore::ImageDesc m_inPicture;
    cropcore::ImageDesc m_outPicture;
    QFile m_inputDump;
    QFile m_outputDump;
};

dshow::ComPtr<dshow::IBaseFilter> MakeCropScaleFilter(const dshow::CLSID& clsid);

}  // namespace trimview
