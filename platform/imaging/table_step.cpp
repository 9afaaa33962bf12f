#include "platform/imaging/table_step.h"

#include "platform/imaging/packed_bytes.h"
#include "platform/imaging/qor_picture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Canvora {
namespace {

constexpr int kRowsPerPiece = 32;

// For every channel and value after the tables, the most frequent value before them that the
// tables turn into it (the value itself when none does).
ChannelTables inverseOf(const ChannelTables& tables, const ChannelHistograms& histograms)
{
    ChannelTables inverse;
    for (int c = 0; c < 3; ++c) {
        std::array<bool, 256> found{};
        std::array<std::uint64_t, 256> count{};
        for (int v = 0; v < 256; ++v) inverse[c][v] = static_cast<std::uint8_t>(v);
        for (int v = 0; v < 256; ++v) {
            const std::uint8_t after = tables[c][v];
            if (found[after] && histograms[c][v] <= count[after]) continue;
            found[after] = true;
            count[after] = histograms[c][v];
            inverse[c][after] = static_cast<std::uint8_t>(v);
        }
    }
    return inverse;
}

template <class Image>
auto rowOf(Image& image, int y)
{
    if constexpr (std::is_const_v<Image>)
        return image.constScanLine(y);
    else
        return image.scanLine(y);
}

// Walks the channels of every pixel (`visit(value, residue, channel)`) piece by piece of rows,
// with one residue byte per channel: `fill(residues, count)` runs before each piece and
// `drain(residues, count)` after it; either stops the walk by returning false.
template <class Image, class Fill, class Visit, class Drain>
bool walkPieces(Image& image, Fill fill, Visit visit, Drain drain)
{
    const int pixelBytes = image.depth() / 8;
    const std::size_t rowResidues = std::size_t(image.width()) * 3;
    std::vector<std::uint8_t> residues(rowResidues * kRowsPerPiece);
    for (int top = 0; top < image.height(); top += kRowsPerPiece) {
        const int rows = std::min(kRowsPerPiece, image.height() - top);
        const std::size_t count = rowResidues * std::size_t(rows);
        if (!fill(residues.data(), count)) return false;
        std::uint8_t* residue = residues.data();
        for (int y = top; y < top + rows; ++y) {
            auto* pixel = rowOf(image, y);
            for (int x = 0; x < image.width(); ++x, pixel += pixelBytes)
                for (int c = 0; c < 3; ++c) visit(pixel[ChannelByte(c)], *residue++, c);
        }
        if (!drain(residues.data(), count)) return false;
    }
    return true;
}

void applyTables(QImage& image, const ChannelTables& tables)
{
    const int pixelBytes = image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        uchar* pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += pixelBytes)
            for (int c = 0; c < 3; ++c) pixel[ChannelByte(c)] = tables[c][pixel[ChannelByte(c)]];
    }
}

constexpr auto kNoDrain = [](const std::uint8_t*, std::size_t) { return true; };

struct TableStep {
    int index;
    QSize size;
    ChannelTables tables;
    ChannelTables inverse;
    QByteArray residues;  // packed

    // Back from the layer's pixels to those before the tables. After an edit in between that did
    // not undo exactly, the pixels have another size and only the tables' inverse is applied.
    void Undo(QorPicture& picture) const
    {
        QorLayer* layer = picture.Layer(index);
        if (!layer || layer->Pixels().isNull()) return;
        QImage& pixels = layer->MutablePixels();
        const bool exact = pixels.size() == size;
        PackedBytesReader reader(residues);
        auto fill = [&](std::uint8_t* r, std::size_t count) {
            if (!exact || !reader.Read(r, count)) std::memset(r, 0, count);
            return true;
        };
        walkPieces(pixels, fill, [this](uchar& v, std::uint8_t r, int c) { v = std::uint8_t(inverse[c][v] + r); },
                   kNoDrain);
    }

    void Redo(QorPicture& picture) const
    {
        QorLayer* layer = picture.Layer(index);
        if (layer && !layer->Pixels().isNull()) applyTables(layer->MutablePixels(), tables);
    }
};

// The packed differences between the pixels and the tables' inverse of their adjusted values.
QByteArray packResidues(const QImage& pixels, const ChannelTables& tables, const ChannelTables& inverse)
{
    PackedBytesWriter writer;
    auto noFill = [](std::uint8_t*, std::size_t) { return true; };
    auto visit = [&](const uchar& v, std::uint8_t& r, int c) { r = std::uint8_t(v - inverse[c][tables[c][v]]); };
    auto drain = [&](const std::uint8_t* r, std::size_t count) { return writer.Append(r, count); };
    if (!walkPieces(pixels, noFill, visit, drain)) return {};
    return writer.Finish();
}

}  // namespace

bool AdjustLayerWithUndo(QorPicture& picture, int index, const ChannelTables& tables,
                         const ChannelHistograms& histograms, int flag)
{
    QorLayer* layer = picture.Layer(index);
    if (!layer || layer->Pixels().isNull() || !IsBlueFirst(layer->Pixels().format())) return false;
    if (!picture.History().Recording()) {
        applyTables(layer->MutablePixels(), tables);
        return true;
    }
    auto step = std::make_shared<TableStep>();
    step->index = index;
    step->size = layer->Pixels().size();
    step->tables = tables;
    step->inverse = inverseOf(tables, histograms);
    step->residues = packResidues(layer->Pixels(), tables, step->inverse);
    if (step->residues.isNull()) return false;
    applyTables(layer->MutablePixels(), tables);

    QorAction* action = QorAction::Create();
    action->Bind(
        &picture,
        [step, &picture](int message) {
            if (message == kActionUndo) step->Undo(picture);
            if (message == kActionRedo) step->Redo(picture);
        },
        flag);
    action->SetKeptBytes(std::size_t(step->residues.size()) + 2 * sizeof(ChannelTables));
    action->Push(&picture);
    return true;
}

}  // namespace Canvora
