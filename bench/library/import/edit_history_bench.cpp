// Peak memory and time of a photo editing session with 20 undo steps on a 12-megapixel photo:
// five rounds of enhance, a quarter turn, fix and a crop of a twenty-fifth off every side, then
// every step undone and redone. Ours is the photo editor, whose undo history keeps only what it
// cannot recompute (the turned angle, the tables of an adjustment and the few values they cannot
// give back, the layer a crop replaced). The reference is libvips running the same kinds of edit
// (histogram equalisation, a quarter turn, equalisation with a grey-world balance, a crop) with a
// snapshot of the whole picture kept for every step, as a plain editor would. Both run on one
// thread. "peak_MiB" is the growth of the process's peak resident memory during the session. Ours
// stays within "bound_MiB": the picture, one copy of it while an edit makes the next, the shown
// pixmap, and the history's memory limit.
// glib's headers (under vips) come before Qt's, whose "signals" keyword they use as a name.
#include <vips/vips.h>

#include "bench/library/import/bench_photo.h"
#include "library/import/photo_edit_tools.h"
#include "library/import/qorlib_helper.h"
#include "platform/win/dib_image.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 5;  // of four edits each

struct Inputs {
    QTemporaryDir dir;
    QString photo = dir.filePath("twelve.jpg");
    Inputs()
    {
        const QByteArray dib = win::ImageToPackedDib(BenchPhoto(4000, 3000), 24);
        QorlibHelper().SaveBitmaptoFile(reinterpret_cast<const unsigned char*>(dib.constData()), std::size_t(dib.size()),
                                        reinterpret_cast<const char16_t*>(photo.utf16()), nullptr, 0, 0, 0);
        VIPS_INIT("bench_edit_history");
        vips_concurrency_set(1);
        vips_cache_set_max(0);
    }
};

Inputs& inputs()
{
    static Inputs in;
    return in;
}

// The growth of the peak resident memory from the moment of construction.
class PeakMemory {
public:
    PeakMemory()
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from the current size
        m_start = statusKiB("VmRSS:");
    }
    double MiB() const { return double(statusKiB("VmHWM:") - m_start) / 1024.0; }

private:
    static long statusKiB(const std::string& field)
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
        return 0;
    }
    long m_start = 0;
};

void report(benchmark::State& state, double peakMiB, int undone)
{
    state.counters["peak_MiB"] = peakMiB;
    state.counters["steps_undone"] = undone;
}

// 4000 x 3000 pixels of 32 bits.
constexpr double kPictureMiB = 4000.0 * 3000 * 4 / (1 << 20);
constexpr double kBoundMiB = 3 * kPictureMiB + double(Canvora::kDefaultUndoMemoryLimit >> 20);

QRect insetByATwentyFifth(const QSize& size)
{
    const int dx = size.width() / 25, dy = size.height() / 25;
    return QRect(dx, dy, size.width() - 2 * dx, size.height() - 2 * dy);
}

void EditSession_ours(benchmark::State& state)
{
    const QString file = inputs().photo;
    double peak = 0;
    int undone = 0;
    for (auto _ : state) {
        PeakMemory memory;
        {
            CPhotoEditTools editor;
            QPixmap pixmap;
            if (!editor.Init(file, 0) || !editor.GetPhotoPixmap(file, pixmap)) state.SkipWithError("not read");
            // An adjustment that finds nothing to change records no step; a half turn takes its place.
            auto adjust = [&](bool changed) {
                if (!changed) editor.DoRotatePicture(file, 180, pixmap);
            };
            for (int round = 0; round < kRounds; ++round) {
                adjust(editor.DoAutoEnhance(pixmap));
                editor.DoRotatePicture(file, 90, pixmap);
                adjust(editor.DoAutoFix(pixmap));
                editor.DoCrop(insetByATwentyFifth(pixmap.size()), pixmap);
            }
            for (undone = 0; editor.DoUndo(pixmap);) ++undone;
            while (editor.DoRedo(pixmap)) {
            }
        }
        peak = std::max(peak, memory.MiB());
    }
    report(state, peak, undone);
    state.counters["bound_MiB"] = kBoundMiB;
    if (peak > kBoundMiB) state.SkipWithError("the peak memory is over the bound");
}

// A plain editor on libvips: every step keeps the whole picture it replaced.
class SnapshotEditor {
public:
    explicit SnapshotEditor(const char* path) { m_current = materialised(vips_image_new_from_file(path, nullptr)); }
    ~SnapshotEditor()
    {
        for (VipsImage* image : m_undo) g_object_unref(image);
        for (VipsImage* image : m_redo) g_object_unref(image);
        if (m_current) g_object_unref(m_current);
    }
    SnapshotEditor(const SnapshotEditor&) = delete;
    SnapshotEditor& operator=(const SnapshotEditor&) = delete;

    VipsImage* Current() const { return m_current; }
    // Takes the lazy result of an operation on Current() and makes it the picture.
    bool Apply(VipsImage* result)
    {
        VipsImage* next = materialised(result);
        if (!next) return false;
        for (VipsImage* image : m_redo) g_object_unref(image);
        m_redo.clear();
        m_undo.push_back(m_current);
        m_current = next;
        return true;
    }
    bool Undo() { return Move(m_undo, m_redo); }
    bool Redo() { return Move(m_redo, m_undo); }

private:
    static VipsImage* materialised(VipsImage* lazy)
    {
        if (!lazy) return nullptr;
        VipsImage* image = vips_image_copy_memory(lazy);
        g_object_unref(lazy);
        return image;
    }
    bool Move(std::vector<VipsImage*>& from, std::vector<VipsImage*>& to)
    {
        if (from.empty()) return false;
        to.push_back(m_current);
        m_current = from.back();
        from.pop_back();
        return true;
    }

    VipsImage* m_current = nullptr;
    std::vector<VipsImage*> m_undo;
    std::vector<VipsImage*> m_redo;
};

VipsImage* equalised(VipsImage* in)
{
    VipsImage* out = nullptr;
    return vips_hist_equal(in, &out, nullptr) == 0 ? out : nullptr;
}

VipsImage* turned(VipsImage* in)
{
    VipsImage* out = nullptr;
    return vips_rot(in, &out, VIPS_ANGLE_D90, nullptr) == 0 ? out : nullptr;
}

// Equalised, then every band scaled to the mean of the bands.
VipsImage* balanced(VipsImage* in)
{
    VipsImage* equal = equalised(in);
    if (!equal) return nullptr;
    double means[3] = {0, 0, 0};
    for (int band = 0; band < 3; ++band) {
        VipsImage* one = nullptr;
        if (vips_extract_band(equal, &one, band, nullptr) == 0) {
            vips_avg(one, &means[band], nullptr);
            g_object_unref(one);
        }
    }
    const double grey = (means[0] + means[1] + means[2]) / 3;
    double gains[3], offsets[3] = {0, 0, 0};
    for (int band = 0; band < 3; ++band) gains[band] = means[band] > 0 ? grey / means[band] : 1;
    VipsImage* out = nullptr;
    const int result = vips_linear(equal, &out, gains, offsets, 3, "uchar", TRUE, nullptr);
    g_object_unref(equal);
    return result == 0 ? out : nullptr;
}

VipsImage* cropped(VipsImage* in)
{
    const QRect r = insetByATwentyFifth(QSize(in->Xsize, in->Ysize));
    VipsImage* out = nullptr;
    return vips_extract_area(in, &out, r.x(), r.y(), r.width(), r.height(), nullptr) == 0 ? out : nullptr;
}

void EditSession_reference(benchmark::State& state)
{
    const std::string file = QFile::encodeName(inputs().photo).toStdString();
    double peak = 0;
    int undone = 0;
    for (auto _ : state) {
        PeakMemory memory;
        {
            SnapshotEditor editor(file.c_str());
            if (!editor.Current()) state.SkipWithError("not read");
            for (int round = 0; round < kRounds && editor.Current(); ++round) {
                editor.Apply(equalised(editor.Current()));
                editor.Apply(turned(editor.Current()));
                editor.Apply(balanced(editor.Current()));
                editor.Apply(cropped(editor.Current()));
            }
            for (undone = 0; editor.Undo();) ++undone;
            while (editor.Redo()) {
            }
        }
        peak = std::max(peak, memory.MiB());
    }
    report(state, peak, undone);
}

}  // namespace

// One session takes seconds: the default minimum time runs each once.
BENCHMARK(EditSession_ours)->Name("edit_20_steps_12MP/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(EditSession_reference)->Name("edit_20_steps_12MP/reference")->Unit(benchmark::kMillisecond);
