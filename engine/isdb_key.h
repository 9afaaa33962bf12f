// The engine's own copy of the ISDB key, set by the playback exports and read by the
// transport-stream player.
#pragma once

#include "engine/play_request.h"

// Replaces the copy: each block is copied into a new block one byte longer than its length.
void StoreIsdbKey(const MI_ISDB_KEY* key);
// The copy's pointers and lengths as they stand (the blocks stay the engine's); E_FAIL for null.
win::HRESULT GetIsdbKeyCopy(MI_ISDB_KEY* out);
// Frees the three blocks; the copy reads back null blocks of length 0.
void FreeIsdbKeyCopy();
