// Opens each corpus file and reads every property it has, with Probelet and with MediaInfoLib.
#include "mediainfo/probelet.h"
#include "tests/mediainfo/corpus_files.h"
#include "tests/mediainfo/media_bytes.h"

#include <MediaInfo/MediaInfo.h>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QString>

#include <string>
#include <vector>

namespace {


std::string FixturePath(const char* name)
{
    // The static runs the generator once, on the first call. execute() waits for the program to
    // end, so the files can be opened as soon as this returns.
    static const int generated = QProcess::execute(QZ_MAKE_FIXTURES, {QZ_FIXTURE_DIR});  // quick when they exist
    (void)generated;
    return std::string(QZ_FIXTURE_DIR "/") + name;
}

// One complete visit to a file: open, read the stream information, ask for each property, close.
// The closing is timed too, as it is in Reference.
void Ours(const std::string& path)
{
    const std::u16string wide = QString::fromStdString(path).toStdU16String();
    MFI_HANDLE h = MFI_OpenFile(wide.c_str());
    tagSTREAM_INFORMATION info;
    MFI_GetFileInfo(h, &info);
    for (int id = 1; id <= 202; ++id) {
        // The outputs are cleared for each id, so a property the file lacks cannot show the
        // pointer left by the one before.
        int type = 0, size = 0;
        void* data = nullptr;
        MFI_GetProperty(h, id, &type, &data, &size);
        benchmark::DoNotOptimize(data);
    }
    benchmark::DoNotOptimize(info);
    MFI_Close(h);
}

// MPEG streams opened by path are described by MediaInfoLib itself; a caller's stream without a path
// shows Probelet's own scan against the same reference.
const char* const kMpegStreams[] = {"mi_mpeg1.mpg", "mi_mpeg2_lpcm.vob", "mi_mpeg2_ac3.ts", "mi_mpeg2_mp2.m2ts",
                                    "mi_h264_aac.ts", "mi_mpeg1.m1v", "mi_mpeg2.m2v"};

// The file is read into memory ahead of the loop, so the scan is timed without the disk. Unlike
// Ours, it asks for the stream information and not for the properties.
void OwnScan(benchmark::State& state, const char* name)
{
    QFile f(QString::fromStdString(FixturePath(name)));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    for (auto _ : state) {
        // A new stream in each pass makes each scan start from an unread stream.
        mediatest::TestStream stream(data);
        MFI_HANDLE h = MFI_OpenStream(&stream, 257);
        tagSTREAM_INFORMATION info;
        MFI_GetFileInfo(h, &info);
        benchmark::DoNotOptimize(info);
        MFI_Close(h);
    }
}

void Reference(const std::string& path)
{
    MediaInfoLib::MediaInfo mi;
    mi.Open(QString::fromStdString(path).toStdWString());
    // Inform() builds the text report on the whole file, which is the counterpart to reading the
    // properties one by one.
    benchmark::DoNotOptimize(mi.Inform());
    mi.Close();
}

// The function to time is a template argument, so both sides run through the same loop. The path
// is worked out first, which keeps the fixture generator out of the timing.
template <void (*Open)(const std::string&)>
void OneFile(benchmark::State& state, const char* name)
{
    const std::string path = FixturePath(name);
    for (auto _ : state) Open(path);
}

template <void (*Open)(const std::string&)>
void WholeCorpus(benchmark::State& state)
{
    // All paths are collected before the clock starts. One iteration then means one pass over the
    // whole corpus.
    std::vector<std::string> paths;
    for (const char* name : mediatest::kCorpusFiles) paths.push_back(FixturePath(name));
    for (auto _ : state)
        for (const std::string& p : paths) Open(p);
}

// Initialising this constant runs the lambda before main, so the benchmarks are known by the time
// they are run. The names are put together from the file lists, and a file added to a list gets
// its pair without further changes.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("corpus/ours", WholeCorpus<Ours>);
    benchmark::RegisterBenchmark("corpus/reference", WholeCorpus<Reference>);
    for (const char* name : mediatest::kCorpusFiles) {
        benchmark::RegisterBenchmark((std::string(name) + "/ours").c_str(), OneFile<Ours>, name);
        benchmark::RegisterBenchmark((std::string(name) + "/reference").c_str(), OneFile<Reference>, name);
    }
    for (const char* name : kMpegStreams) {
        benchmark::RegisterBenchmark((std::string(name) + " scan/ours").c_str(), OwnScan, name);
        benchmark::RegisterBenchmark((std::string(name) + " scan/reference").c_str(), OneFile<Reference>, name);
    }
    return true;
}();

}  // namespace
