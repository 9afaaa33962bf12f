/*
 * Maps a target type to a creation function through a table, runs it and passes on only a writer
 * whose own result is no failure. The creation functions share one signature, so writers with
 * their own class and writers driven by a plan fit the same table. CreateWriter also notes whether
 * the output path existed beforehand, which decides the cleanup after a failure.
 */
#include "export/writer_factory.h"

#include "export/gif_writer.h"
#include "export/graph_writers.h"
#include "export/mp3_writers.h"
#include "export/file_library_writers.h"
#include "export/quicktime_writer.h"
#include "export/riff_audio_writers.h"
#include "export/windows_media_writers.h"
#include "export/output_file.h"
#include "platform/win/utf16.h"

#include <sys/stat.h>

#include <new>

namespace encodrix {
namespace {

template <class Writer>
CMediaWriter* make(const tagSAVE_SETTING_EX& setting)
{
    return new (std::nothrow) Writer(setting);
}

// The plan function is a template argument, so each instance is a plain function that fits the
// table's pointer type. A plan that failed still yields a writer object; CreateWriter learns of
// the failure from Result().
template <SinkPlan (*Plan)(const tagSAVE_SETTING_EX&)>
CMediaWriter* makeSinkWriter(const tagSAVE_SETTING_EX& setting)
{
    return new (std::nothrow) SinkWriter(setting, Plan(setting));
}

// Targets 5 and 6 are MPEG outputs of compressor index 2 and 3.
CMediaWriter* makeMpegForm(const tagSAVE_SETTING_EX& setting)
{
    tagSAVE_SETTING_EX copy = CopySaveSetting(setting);
    copy.body.compressorIndex = setting.body.targetType == 5 ? 2 : 3;
    copy.body.targetType = 257;
    return make<MpegGraphWriter>(copy);
}

CMediaWriter* makeMpeg(const tagSAVE_SETTING_EX& setting)
{
    if (setting.body.compressorIndex >= 16) return new (std::nothrow) SinkWriter(setting, MpegLibraryPlan(setting));
    return make<MpegGraphWriter>(setting);
}

// MP3: the encoder-library writer, else (unless that library is asked for by name) the codec writer.
CMediaWriter* makeMp3(const tagSAVE_SETTING_EX& setting)
{
    // Constructing the library writer is the test of whether it can serve: its Result() decides. A
    // null pointer or a failure of the library asked for by name is returned as it is, so the
    // caller sees that outcome and no silent substitute.
    CMediaWriter* first = make<Mp3LibraryWriter>(setting);
    const bool libraryNamed = win::FromUtf16Field(setting.body.audioCompressor, 128)
                                  .compare(QLatin1String("Veltrane MP3 Encoder"), Qt::CaseInsensitive) == 0;
    if (!first || !win::Failed(first->Result()) || libraryNamed) return first;
    delete first;
    return make<Mp3CodecWriter>(setting);
}

// One row per target type (or range of types) and the writer that serves it.
struct WriterRow {
    std::uint16_t first;
    std::uint16_t last;
    CMediaWriter* (*create)(const tagSAVE_SETTING_EX&);
};

// The ranges are ascending and do not overlap, so at most one row matches a type. Types in the
// gaps, such as 9 to 255, match none and end in E_FAIL.
constexpr WriterRow kWriters[] = {
    {0, 0, make<WaveWriter>},
    {1, 1, makeMp3},
    {2, 2, makeSinkWriter<WmaPlan>},
    {3, 3, makeSinkWriter<QuickTimePlan>},
    {4, 4, make<LpcmWriter>},
    {5, 6, makeMpegForm},
    {7, 7, makeSinkWriter<Mp4Plan>},
    {8, 8, makeSinkWriter<OggAudioPlan>},
    {256, 256, makeSinkWriter<AviPlan>},
    {257, 257, makeMpeg},
    {258, 258, makeSinkWriter<WmvPlan>},
    {259, 259, makeSinkWriter<QuickTimePlan>},
    {260, 260, make<GifWriter>},
    {261, 261, makeSinkWriter<MediaFilePlan>},
    {262, 264, makeSinkWriter<Mp4Plan>},
    {265, 265, makeSinkWriter<OggVideoPlan>},
    {266, 266, makeSinkWriter<MatroskaPlan>},
    {267, 271, makeSinkWriter<Mp4Plan>},
    {272, 272, makeSinkWriter<QuickTimePlan>},
    {273, 273, makeSinkWriter<Mp4Plan>},
};

}  // namespace

CMediaWriter* CreateWriter(const tagSAVE_SETTING_EX* setting, win::HRESULT* hr)
{
    if (!setting) return nullptr;
    const std::uint16_t type = setting->body.targetType;
    // A writer that fails after creating its file leaves no file behind.
    const std::string path = FileSystemPath(setting->body.path);
    // This must be looked up before a writer is created, since afterwards a new file looks like an
    // old one. lstat does not follow links, so even a dangling link counts as existing.
    struct stat before {};
    const bool existed = ::lstat(path.c_str(), &before) == 0;
    // This value stands when no row matches or the allocation returns null.
    win::HRESULT result = win::E_FAIL;
    CMediaWriter* writer = nullptr;
    for (const WriterRow& row : kWriters) {
        if (type < row.first || type > row.last) continue;
        writer = row.create(*setting);
        if (writer) result = writer->Result();
        break;
    }
    if (writer && win::Failed(result)) {
        // The writer is destroyed before its path is removed, so its destructor has finished with
        // the output by then. A path that existed beforehand is not removed.
        delete writer;
        writer = nullptr;
        if (!existed) RemoveFile(path);
    }
    if (hr) *hr = result;
    return writer;
}

}  // namespace encodrix
