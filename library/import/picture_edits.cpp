/*
 * Changes a picture by building an altered copy of a layer and putting it in the layer's place,
 * walking the layers from 1 to LayerCount. Free turns and crops go through replaceRecorded, which
 * files the old layer with the undo manager, so one edit of many layers becomes one undo step.
 * RotateLayers records nothing and leaves that to its caller. The canvas size is set after the
 * layers are done. RunAdjustment works differently: it has a platform command change the picture.
 */
#include "library/import/picture_edits.h"

#include "library/import/undo_manager.h"
#include "platform/imaging/qor_command.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

using namespace Canvora;

namespace {

// Rectangles that do not meet give crossed edges here, which isEmpty recognises; the result has to
// be tested before use.
QorRect intersected(const QorRect& a, const QorRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

QorRect united(const QorRect& a, const QorRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

QorRect moved(const QorRect& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool isEmpty(const QorRect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// Puts `copy` in the place of layer `index`, recording the layer it replaces: the first
// replacement of an edit starts its undo step, the others join it.
void replaceRecorded(QorPicture* picture, int index, QorLayer* copy, bool firstOfStep)
{
    // The record is pushed while the old layer is still in the picture, because UndoLayerWord
    // takes it from there.
    _UndoParam replaced;
    replaced.kind = kUndoLayerReplaced;
    replaced.newStep = firstOfStep ? 1 : 0;
    replaced.subject = index;
    replaced.detail = UndoLayerWord(picture->Layer(index));
    CUndoManager::Instance().PushUndo(picture, &replaced, -1);
    // ReplaceLayer hands back the layer it took out, and the reference is dropped here; `copy`
    // remains the caller's to release.
    QorRef<QorLayer> old(picture->ReplaceLayer(index, copy));
}

}  // namespace

int FindPaintBrushLayer(const QorPicture* picture)
{
    if (!picture || picture->LayerCount() <= 1) return -1;
    for (int i = 1; i <= picture->LayerCount(); ++i)
        if (picture->Layer(i)->Name() == kPaintBrushLayerName) return i;
    return -1;
}

bool RotateLayers(QorPicture* picture, int degrees)
{
    if (!picture || picture->LayerCount() == 0) return false;
    for (int i = 1; i <= picture->LayerCount(); ++i) {
        QorRef<QorLayer> turned(picture->Layer(i)->RotatedCopy(degrees));
        if (turned) QorRef<QorLayer>(picture->ReplaceLayer(i, turned.get()));
    }
    // The test for a multiple of 90 comes first because the division truncates: 100 / 90 is 1 and
    // would pass for an odd quarter turn. 270 gives 3 and swaps the sides, 180 gives 2 and does
    // not; -90 gives -1, which also counts as odd.
    const bool oddQuarterTurn = degrees % 90 == 0 && (degrees / 90) % 2 != 0;
    if (oddQuarterTurn) picture->SetCanvasSize(picture->Height(), picture->Width());
    // The index is -1 when the picture has no paint-brush layer.
    picture->SetCurrentLayer(FindPaintBrushLayer(picture));
    return true;
}

bool RotateLayersFreely(QorPicture* picture, int degrees)
{
    if (!picture || picture->LayerCount() == 0) return false;
    // The turn as a transform on the screen (the platform counts counter-clockwise), and the canvas
    // it needs: the size Qt gives the turned copy of a layer that covers the canvas.
    const QTransform turn = QTransform().rotate(-degrees);
    const QRectF whole(0, 0, picture->Width(), picture->Height());
    const QSize canvas =
        QImage::trueMatrix(turn, picture->Width(), picture->Height()).mapRect(whole).toAlignedRect().size();
    const QPointF oldCentre(picture->Width() / 2.0, picture->Height() / 2.0);
    const QPointF newCentre(canvas.width() / 2.0, canvas.height() / 2.0);
    bool turned = false;
    for (int i = 1; i <= picture->LayerCount(); ++i) {
        QorLayer* layer = picture->Layer(i);
        QorRef<QorLayer> copy(layer->RotatedCopy(degrees));
        if (!copy) continue;
        // The layer's centre turns about the canvas centre.
        const QorRect b = layer->Bounds();
        const QPointF centre = newCentre + turn.map(QPointF((b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0) - oldCentre);
        // The copy is larger than the layer, so it is placed by its centre. With the centre at x =
        // 150 and a copy 101 wide, 99.5 rounds to a left edge of 100.
        const int left = int(std::lround(centre.x() - copy->Width() / 2.0));
        const int top = int(std::lround(centre.y() - copy->Height() / 2.0));
        copy->SetBounds({left, top, left + copy->Width(), top + copy->Height()});
        // The undo step is opened by the first layer really replaced, which need not be layer 1: a
        // layer whose copy failed has been skipped.
        replaceRecorded(picture, i, copy.get(), !turned);
        turned = true;
    }
    if (turned) picture->SetCanvasSize(canvas.width(), canvas.height());
    picture->SetCurrentLayer(FindPaintBrushLayer(picture));
    return true;
}

QorRect ClampedToCanvas(const QorPicture* picture, qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    // Each edge is clamped by itself. On a canvas 800 wide, edges 900 and 1000 both become 800,
    // which gives the empty rectangle for areas that lie outside.
    const auto clamp = [](qint64 value, int limit) { return int(std::clamp<qint64>(value, 0, limit)); };
    return {clamp(left, picture->Width()), clamp(top, picture->Height()), clamp(right, picture->Width()),
            clamp(bottom, picture->Height())};
}

bool CropLayers(QorPicture* picture, const QorRect& asked)
{
    if (!picture) return false;
    const QorRect rect = ClampedToCanvas(picture, asked.left, asked.top, asked.right, asked.bottom);
    if (isEmpty(rect)) return false;
    QorRect bounds;  // of the cropped layers
    bool cropped = false;
    for (int i = 1; i <= picture->LayerCount(); ++i) {
        QorLayer* layer = picture->Layer(i);
        const QorRect layerBounds = layer->Bounds();
        // The crop area is in the layer's own coordinates. For a rectangle 100,50 to 300,250 and a
        // layer at 150,100 to 250,400, the shift gives -50,-50 to 150,150, and cutting that to the
        // layer's 100 x 300 leaves 0,0 to 100,150.
        const QorRect area = intersected(moved(rect, -layerBounds.left, -layerBounds.top),
                                         {0, 0, layerBounds.width(), layerBounds.height()});
        if (isEmpty(area)) continue;
        QorRef<QorLayer> copy(layer->CroppedCopy(area));
        if (!copy) continue;
        copy->SetBounds(moved(copy->Bounds(), -rect.left, -rect.top));
        bounds = cropped ? united(bounds, copy->Bounds()) : copy->Bounds();
        replaceRecorded(picture, i, copy.get(), !cropped);
        cropped = true;
    }
    // Right and bottom edges are used, not width and height, so a gap at the left or top is kept:
    // layers spanning 20 to 180 give a canvas 180 wide. When nothing was cropped, there is no
    // record and the canvas stays.
    if (cropped) picture->SetCanvasSize(bounds.right, bounds.bottom);
    return cropped;
}

int RunAdjustment(QorPicture* picture, QorType tool)
{
    if (!picture) return 0;
    QorRef<QorCommandContext> context(QorCommandContext::Create());
    QorRef<QorToolList> tools(QorToolList::Create());
    // One number serves twice: as the type of the object to create and, below, as the command to
    // run.
    QorRef<QorObject> adjustment(Qor0CreateObj(static_cast<std::uint32_t>(tool)));
    if (!context || !tools || !adjustment) return 0;
    context->SetPicture(picture);
    tools->Add(adjustment.get(), -1);
    // The list has the tool now, so this function's own reference is no longer needed.
    adjustment.reset();
    context->SetToolList(tools.get());
    return context->RunCommand(static_cast<int>(tool));
}
