// The reference side of the photo-saving benchmarks: libjpeg-turbo encodes a bottom-up 24-bit packed
// DIB at quality 100 with 4:2:0 subsampling, exiv2 puts the EXIF block in, and the file is written and
// synced to the disk, as our photos are.
#pragma once

#include "platform/win/dib.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <exiv2/exiv2.hpp>
#include <turbojpeg.h>

#include <memory>

#include <unistd.h>

// False when the file was not written.
inline bool WriteReferenceJpeg(tjhandle encoder, const QByteArray& dib, const Exiv2::ExifData& exif, const QString& path)
{
    const auto* header = reinterpret_cast<const win::BITMAPINFOHEADER*>(dib.constData());
    const auto* bits = reinterpret_cast<const unsigned char*>(dib.constData()) + sizeof(win::BITMAPINFOHEADER);
    const int stride = int(win::DibRowStride(header->biWidth, 24));
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, bits, header->biWidth, stride, header->biHeight, TJPF_BGR, &jpeg, &size, TJSAMP_420, 100,
                TJFLAG_BOTTOMUP);
    std::unique_ptr<Exiv2::Image> image(Exiv2::ImageFactory::open(jpeg, long(size)).release());
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf bytes = io.read(long(io.size()));
    tjFree(jpeg);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) &&
           out.write(reinterpret_cast<const char*>(bytes.pData_), bytes.size_) == bytes.size_ && out.flush() &&
           fdatasync(out.handle()) == 0;
}
