/*
 * Builds, runs and destroys the undo actions for adjustments, layer edits and rotations.
 * BuildUndoPayload checks the edit and saves what undo needs in a heap block whose type depends on
 * the kind; UndoActionProc later locks the payload and dispatches on that kind. A rotation turns
 * by the complementary angle; the other kinds swap the saved value, layer or position with the
 * picture's, so runs alternate between undo and redo. Layers held by a state or payload are
 * counted and given back by destroyState. The picture pointer is not counted here, so the picture
 * has to outlive its actions.
 */
#include "library/import/edit_actions.h"

#include "library/import/picture_edits.h"
#include "platform/win/utf16.h"

#include <algorithm>
#include <utility>

using namespace Canvora;

namespace {

// Saved state of each kind of edit, on the platform heap; each starts with the picture.

struct AdjustmentState {
    QorPicture* picture;
    std::int32_t id;        // PropertyId::Enhanced, Fixed or Adjusted
    std::int32_t saved[3];  // the slot of `id` holds the property's saved value
};

struct LayerAttributeState {
    struct Saved {
        std::int32_t present;
        std::int32_t value;
    };
    QorPicture* picture;
    Saved attributes[4];  // in the order of kAttributes
    std::int32_t namePresent;
    char16_t name[260];
    std::int32_t editState;
};

struct LayerState {
    QorPicture* picture;
    // Filled when the action is built for a removed or replaced layer, and for an added one only
    // once undo has taken it out; a move leaves it null.
    QorLayer* layer;  // kept out of the picture (counted), or null
    std::int32_t index;
    std::int32_t from;
    std::int32_t to;
    std::int32_t editState;
};

struct RotationState {
    QorPicture* picture;
    std::int32_t angle;
};

// The layer attributes by their set-operation numbers, in the order the state keeps them.
struct AttributeSlot {
    int setOperation;
    LayerAttribute attribute;
};
// The position here is the index into LayerAttributeState::attributes, so set operation 18 is kept
// in slot 2. The loop in exchangeLayerAttribute relies on the same order.
constexpr AttributeSlot kAttributes[] = {{8, LayerAttribute::Opacity},
                                         {10, LayerAttribute::Visible},
                                         {18, LayerAttribute::Locked},
                                         {14, LayerAttribute::BlendMode}};
constexpr int kNameOperation = 1;
constexpr std::size_t kNameCharacters = 260;

QorLayer* layerOf(std::intptr_t word)
{
    return reinterpret_cast<QorLayer*>(word);
}

std::size_t keptBytesOf(const QorLayer* layer)
{
    return layer ? std::size_t(layer->Pixels().sizeInBytes()) : 0;
}

// A zeroed state block of type T, locked, with its handle.
template <class T>
std::pair<QorHandle, T*> newState(QorPicture* picture)
{
    // On success the block is still locked, and the caller unlocks it after filling it in. On
    // failure nothing stays allocated and both members are null.
    const QorHandle handle = qorHeapAlloc(sizeof(T));
    auto* state = static_cast<T*>(qorHeapLock(handle));
    if (!state) {
        qorHeapFree(handle);
        return {nullptr, nullptr};
    }
    state->picture = picture;
    return {handle, state};
}

// Runs `fn` on the locked state block; false when it cannot be locked.
template <class T, class Fn>
bool withState(QorHandle handle, Fn fn)
{
    auto* state = static_cast<T*>(qorHeapLock(handle));
    if (!state) return false;
    fn(*state);
    qorHeapUnlock(handle);
    return true;
}

std::int32_t adjustmentValue(QorPicture* picture, std::int32_t id)
{
    std::int32_t value = 0;
    PropertyRequest request{std::uint32_t(id), &value, sizeof value};
    picture->GetProperty(request);
    return value;
}

void setAdjustmentValue(QorPicture* picture, std::int32_t id, std::int32_t value)
{
    picture->SetProperty({std::uint32_t(id), &value, sizeof value});
}

// Reads the picture's edit state into `saved` and marks the picture edited.
void saveEditState(QorPicture* picture, std::int32_t& saved)
{
    saved = picture->EditState();
    picture->SetEditState(1);
}

// Undo and redo of the layer kinds leave the picture edited, or as the step found it.
void exchangeEditState(QorPicture* picture, std::int32_t& saved)
{
    // For a picture that was unedited, building the action saved 0 and set 1. Undo finds 1, puts
    // back 0 and saves 1; redo finds 0, sets 1 and saves 0. If the state was reset to 0 after the
    // edit, undo finds 0 and marks the picture edited, because it now differs again.
    const std::int32_t current = picture->EditState();
    picture->SetEditState(current != 0 ? saved : 1);
    saved = current;
}

bool buildState(QorPicture* picture, const _UndoParam& param, UndoPayload& payload, std::size_t& keptBytes)
{
    switch (param.kind) {
    case kUndoAdjustment: {
        const auto id = static_cast<std::int32_t>(param.subject);
        if (id < std::int32_t(PropertyId::Enhanced) || id > std::int32_t(PropertyId::Adjusted)) return false;
        auto [handle, state] = newState<AdjustmentState>(picture);
        if (!state) return false;
        state->id = id;
        state->saved[id - PropertyId::Enhanced] = adjustmentValue(picture, id);
        qorHeapUnlock(handle);
        payload.state = handle;
        return true;
    }
    case kUndoLayerAttribute: {
        QorLayer* layer = layerOf(param.subject);
        const auto slot = std::find_if(std::begin(kAttributes), std::end(kAttributes),
                                       [&](const AttributeSlot& a) { return a.setOperation == param.detail; });
        if (!layer || (slot == std::end(kAttributes) && param.detail != kNameOperation)) return false;
        auto [handle, state] = newState<LayerAttributeState>(picture);
        if (!state) return false;
        if (slot != std::end(kAttributes)) {
            state->attributes[slot - std::begin(kAttributes)] = {1, layer->Attribute(slot->attribute)};
        } else {
            state->namePresent = 1;
            win::CopyToFieldCut(state->name, kNameCharacters, layer->Name());
        }
        saveEditState(picture, state->editState);
        qorHeapUnlock(handle);
        // Retained only now that no step can fail. The count keeps the layer valid for undo even
        // after it has left the picture.
        layer->Retain();
        payload.layer = layer;
        payload.state = handle;
        return true;
    }
    case kUndoLayerAdded:
    case kUndoLayerRemoved:
    case kUndoLayerReplaced:
    case kUndoLayerMoved: {
        const auto index = static_cast<std::int32_t>(param.subject);
        QorLayer* kept = nullptr;
        if (param.kind == kUndoLayerRemoved) {
            // Read from the picture by index, so the action has to be built before the layer is
            // removed.
            kept = picture->Layer(index);
            if (kept) kept->Retain();
        } else if (param.kind == kUndoLayerReplaced) {
            // The detail may carry the old layer, which then needs a reference for the state.
            // Without it the layer now at the index is copied, so the replacement must not have
            // happened yet; the copy already comes with its own reference.
            kept = param.detail ? layerOf(param.detail) : static_cast<QorLayer*>(Qor0CopyObject(picture->Layer(index)));
            if (kept && param.detail) kept->Retain();
        }
        const bool keepsLayer = param.kind == kUndoLayerRemoved || param.kind == kUndoLayerReplaced;
        if (keepsLayer && !kept) return false;
        auto [handle, state] = newState<LayerState>(picture);
        if (!state) {
            if (kept) kept->Release();
            return false;
        }
        state->layer = kept;
        state->index = index;
        if (param.kind == kUndoLayerMoved) {
            state->from = static_cast<std::int32_t>(param.detail);
            state->to = index;
        }
        saveEditState(picture, state->editState);
        qorHeapUnlock(handle);
        keptBytes = keptBytesOf(kept);
        payload.state = handle;
        return true;
    }
    case kUndoRotation: {
        auto [handle, state] = newState<RotationState>(picture);
        if (!state) return false;
        state->angle = static_cast<std::int32_t>(param.subject);
        qorHeapUnlock(handle);
        payload.state = handle;
        return true;
    }
    default:
        return false;
    }
}

void exchangeAdjustment(AdjustmentState& s)
{
    std::int32_t& saved = s.saved[s.id - PropertyId::Enhanced];
    const std::int32_t current = adjustmentValue(s.picture, s.id);
    setAdjustmentValue(s.picture, s.id, saved);
    saved = current;
}

void exchangeLayerAttribute(LayerAttributeState& s, QorLayer* layer)
{
    if (!layer) return;
    for (std::size_t i = 0; i < std::size(kAttributes); ++i) {
        LayerAttributeState::Saved& saved = s.attributes[i];
        if (!saved.present) continue;
        const LayerAttribute attribute = kAttributes[i].attribute;
        const std::int32_t current = layer->Attribute(attribute);
        layer->SetAttribute(attribute, saved.value);
        if (attribute == LayerAttribute::Visible && layer->MaskLayer())
            layer->MaskLayer()->SetAttribute(attribute, saved.value);
        saved.value = current;
    }
    if (s.namePresent) {
        // The field is both source and target, so the current name is held aside until the saved
        // one has been set.
        const QString current = layer->Name();
        layer->SetName(win::FromUtf16Field(s.name, kNameCharacters));
        win::CopyToFieldCut(s.name, kNameCharacters, current);
    }
    exchangeEditState(s.picture, s.editState);
}

// Runs a layer edit backwards or forwards; the kind of an added or removed layer turns over.
void exchangeLayer(LayerState& s, std::int32_t& kind)
{
    QorPicture* picture = s.picture;
    switch (kind) {
    case kUndoLayerAdded:
        // TakeLayer hands its reference to the state. Turning the kind to removed makes the next
        // run put the layer back, and tells destroyState that there is a layer to release.
        s.layer = picture->TakeLayer(s.index);
        kind = kUndoLayerRemoved;
        break;
    case kUndoLayerRemoved:
        if (s.layer && picture->PutLayer(s.layer, s.index)) std::exchange(s.layer, nullptr)->Release();
        kind = kUndoLayerAdded;
        break;
    case kUndoLayerReplaced:
        if (s.layer && picture->Layer(s.index)) {
            // The replacement may have another size, so the canvas follows the right and bottom
            // edges of the layer that comes back.
            picture->SetCanvasSize(s.layer->Bounds().right, s.layer->Bounds().bottom);
            QorLayer* taken = picture->TakeLayer(s.index);
            picture->PutLayer(s.layer, s.index);
            s.layer->Release();
            s.layer = taken;
        }
        break;
    case kUndoLayerMoved:
        // Back from where the layer went to where it came from; the swap turns the next run round.
        if (QorLayer* moving = picture->TakeLayer(s.to)) {
            // With from 0 and to 2, undo moves the layer from 2 to 0, and redo moves it from 0 to
            // 2. If it cannot go in at from, it returns to its old place so that it is not lost.
            if (!picture->PutLayer(moving, s.from)) picture->PutLayer(moving, s.to);
            moving->Release();
        }
        std::swap(s.from, s.to);
        break;
    }
    exchangeEditState(picture, s.editState);
}

void exchangeRotation(RotationState& s)
{
    // For a rotation by 90, undo stores 270 and turns by 270; redo stores 90 again and turns by
    // 90. An angle of 0 becomes 360, which the remainder brings back to 0.
    s.angle = 360 - s.angle;
    RotateLayers(s.picture, s.angle % 360);
}

void exchange(QorAction* action, UndoPayload& payload)
{
    switch (payload.kind) {
    case kUndoAdjustment: withState<AdjustmentState>(payload.state, exchangeAdjustment); break;
    case kUndoLayerAttribute:
        withState<LayerAttributeState>(payload.state,
                                       [&](LayerAttributeState& s) { exchangeLayerAttribute(s, payload.layer); });
        break;
    case kUndoLayerAdded:
    case kUndoLayerRemoved:
    case kUndoLayerReplaced:
    case kUndoLayerMoved:
        withState<LayerState>(payload.state, [&](LayerState& s) {
            exchangeLayer(s, payload.kind);
            // Undoing an added layer moves its pixels from the picture into the state, and putting
            // a layer back empties the state, so the bytes charged to the action are worked out
            // again after each run.
            action->SetKeptBytes(keptBytesOf(s.layer));
        });
        break;
    case kUndoRotation: withState<RotationState>(payload.state, exchangeRotation); break;
    }
}

void destroyState(UndoPayload& payload)
{
    // Tests the kind as it stands now: an added layer that was undone has turned into a removed
    // one and is released here, while one still in the picture has left nothing in the state. This
    // must happen before the block is freed.
    if (payload.kind == kUndoLayerRemoved || payload.kind == kUndoLayerReplaced)
        withState<LayerState>(payload.state, [](LayerState& s) { Qor0Release(std::exchange(s.layer, nullptr)); });
    Qor0Release(std::exchange(payload.layer, nullptr));
    qorHeapFree(std::exchange(payload.state, nullptr));
}

}  // namespace

bool BuildUndoPayload(QorPicture* picture, const _UndoParam& param, int number, UndoPayload& payload,
                      std::size_t& keptBytes)
{
    // Cleared before anything can fail, so a refused edit leaves null handles and 0 kept bytes.
    payload = {param.kind, param.value, number, nullptr, nullptr};
    keptBytes = 0;
    return picture && buildState(picture, param, payload, keptBytes);
}

int UndoActionProc(QorAction* action, QorHandle payloadHandle, int message, int)
{
    if (!action || !payloadHandle) return 1;
    auto* payload = static_cast<UndoPayload*>(qorHeapLock(payloadHandle));
    if (!payload) return 1;
    if (message == kActionUndo || message == kActionRedo) exchange(action, *payload);
    if (message != kActionDestroy) {
        qorHeapUnlock(payloadHandle);
        return 0;
    }
    // The state goes first, since its handle is in the payload, and the payload is unlocked before
    // it is freed. The action's reference is given up last, because the release may end the
    // action.
    destroyState(*payload);
    qorHeapUnlock(payloadHandle);
    qorHeapFree(payloadHandle);
    action->Release();
    return 0;
}
