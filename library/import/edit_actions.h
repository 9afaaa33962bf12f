// The undo actions that the undo manager builds. Each carries a payload on the platform heap that
// names the edit and holds the heap handle of the edit's saved state; undo and redo both exchange
// that state with the picture's, so the same action serves both ways.
#pragma once

#include "library/import/undo_manager.h"
#include "platform/imaging/qor_heap.h"

#include <cstddef>

struct UndoPayload {
    std::int32_t kind;          // UndoKind; a layer added or removed turns into the other when run
    std::int32_t value;         // the parameter's value
    std::int32_t number;        // as given to PushUndo
    Canvora::QorLayer* layer;   // the layer of an attribute edit (counted), else null
    Canvora::QorHandle state;   // the saved state block on the platform heap
};

// Fills the payload of the edit: saves the picture's state that undo puts back and marks the
// picture edited. False for an unknown kind or an edit that names no layer where it needs one.
// `keptBytes` is what the state keeps of pixels and layers.
bool BuildUndoPayload(Canvora::QorPicture* picture, const _UndoParam& param, int number, UndoPayload& payload,
                      std::size_t& keptBytes);

// The callback of every action the manager builds: undo and redo (1, 2) exchange the saved state
// with the picture's; destroy (0) frees the state and the payload and releases the action. 1 when
// the action or its payload is missing, else 0.
int UndoActionProc(Canvora::QorAction* action, Canvora::QorHandle payload, int message, int reserved);
