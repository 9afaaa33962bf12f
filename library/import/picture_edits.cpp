#include "library/import/picture_edits.h"

#include "library/import/undo_manager.h"
#include "platform/imaging/qor_command.h"

#include <algorithm>

using namespace Canvora;

namespace {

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
    const bool oddQuarterTurn = degrees % 90 == 0 && (degrees / 90) % 2 != 0;
    if (oddQuarterTurn) picture->SetCanvasSize(picture->Height(), picture->Width());
    picture->SetCurrentLayer(FindPaintBrushLayer(picture));
    return true;
}

bool CropLayers(QorPicture* picture, const QorRect& rect)
{
    if (!picture) return false;
    QorRect bounds;  // of the cropped layers
    bool cropped = false;
    for (int i = 1; i <= picture->LayerCount(); ++i) {
        QorLayer* layer = picture->Layer(i);
        const QorRect layerBounds = layer->Bounds();
        const QorRect area = intersected(moved(rect, -layerBounds.left, -layerBounds.top),
                                         {0, 0, layerBounds.width(), layerBounds.height()});
        if (isEmpty(area)) continue;
        QorRef<QorLayer> copy(layer->CroppedCopy(area));
        if (!copy) continue;
        copy->SetBounds(moved(copy->Bounds(), -rect.left, -rect.top));
        // The first cropped layer starts the step, the others join it.
        _UndoParam replaced;
        replaced.kind = kUndoLayerReplaced;
        replaced.newStep = cropped ? 0 : 1;
        replaced.subject = i;
        replaced.detail = UndoLayerWord(layer);
        CUndoManager::Instance().PushUndo(picture, &replaced, -1);
        bounds = cropped ? united(bounds, copy->Bounds()) : copy->Bounds();
        cropped = true;
        QorRef<QorLayer> old(picture->ReplaceLayer(i, copy.get()));
    }
    if (cropped) picture->SetCanvasSize(bounds.right, bounds.bottom);
    return cropped;
}

int RunAdjustment(QorPicture* picture, QorType tool)
{
    if (!picture) return 0;
    QorRef<QorCommandContext> context(QorCommandContext::Create());
    QorRef<QorToolList> tools(QorToolList::Create());
    QorRef<QorObject> adjustment(Qor0CreateObj(static_cast<std::uint32_t>(tool)));
    if (!context || !tools || !adjustment) return 0;
    context->SetPicture(picture);
    tools->Add(adjustment.get(), -1);
    adjustment.reset();
    context->SetToolList(tools.get());
    return context->RunCommand(static_cast<int>(tool));
}
