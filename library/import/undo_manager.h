// The library's layer over the undo history that a picture of the imaging platform keeps: it
// switches undo on, answers whether a step can be undone or redone, runs the steps, and builds the
// undo actions of the photo editor's edits and of the other edit kinds that callers describe.
#pragma once

#include "platform/imaging/qor_picture.h"

#include <cstdint>

// Kinds of edit that PushUndo records.
enum UndoKind : std::int32_t {
    kUndoAdjustment = 1,      // an automatic adjustment's property (500, 501 or 502)
    kUndoLayerAttribute = 2,  // one attribute or the name of a layer
    kUndoLayerAdded = 3,
    kUndoLayerRemoved = 4,
    kUndoLayerReplaced = 5,
    kUndoLayerMoved = 6,
    kUndoRotation = 15,
};

// One edit as a caller describes it. Words 3 and 4 carry a layer object for some kinds and are
// therefore pointer-sized.
struct _UndoParam {
    std::int32_t kind = 0;      // UndoKind
    std::int32_t newStep = 0;   // 1: the action starts a new undo step; else it joins the picture's last step
    std::int32_t value = 0;     // kept in the action unchanged
    std::intptr_t subject = 0;  // adjustment: the property id; attribute: the layer object; layer added,
                                // removed or replaced: the layer index (from 1); moved: the index it moves
                                // to; rotation: the angle in degrees
    std::intptr_t detail = 0;   // attribute: the layer set-operation (1 name, 8, 10, 14 or 18); replaced:
                                // the replaced layer object, or 0 to keep a copy of the layer now at the
                                // index; moved: the index it moves from
    std::int32_t unused[3] = {0, 0, 0};
};

// A layer object as a parameter word.
inline std::intptr_t UndoLayerWord(Canvora::QorLayer* layer)
{
    return reinterpret_cast<std::intptr_t>(layer);
}

class CUndoManager {
public:
    // The process-wide manager.
    static CUndoManager& Instance();

    CUndoManager() = default;
    virtual ~CUndoManager() = default;
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    // Sets the undo depth in steps and switches undo on or off. 0 for a null picture, else 1.
    int Init(Canvora::QorPicture* picture, int depth, int enable);
    void EnableUndo(Canvora::QorPicture* picture, int enable);
    bool IsUndoEnable(Canvora::QorPicture* picture);
    bool CanUndo(Canvora::QorPicture* picture);
    bool CanRedo(Canvora::QorPicture* picture);
    // True when a step was undone or redone.
    bool OnUndo(Canvora::QorPicture* picture);
    bool OnRedo(Canvora::QorPicture* picture);
    void Clear(Canvora::QorPicture* picture);
    // The flag of the step next in line on the undo side (side nonzero) or the redo side (side 0),
    // written to `flag` when it is given.
    void GetLastUndoFlag(Canvora::QorPicture* picture, int* flag, int side);

    // Records the edit: as a new step, or joined to the picture's last step (discarded when the
    // picture has none). `number` is kept in the action; every caller passes -1.
    void PushUndo(Canvora::QorPicture* picture, const _UndoParam* param, int number);
    // A new action bound to the picture that undoes and redoes the edit, or null for an unknown
    // kind or an edit that names no layer where it needs one.
    Canvora::QorAction* BuildAction(Canvora::QorPicture* picture, const _UndoParam* param, int number);
};
