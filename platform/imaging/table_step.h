// An adjustment of a layer by per-channel value tables, with the undo step that takes it back
// exactly. The step keeps the tables and, packed, the differences between the pixels before and
// what the tables' inverse gives back from the pixels after. Those differences are zero wherever
// the tables do not merge several values into one, which for the automatic adjustments is all but
// a small share of the pixels, so an adjustment of a large photo costs the history little memory.
#pragma once

#include "platform/imaging/auto_adjust.h"

namespace Canvora {

class QorPicture;

// Applies the tables to the pixels of layer `index` in place and, when the picture's history
// records, pushes the step that undoes it, flagged `flag`. False (nothing changed) when there is
// no such layer or the step cannot be kept.
bool AdjustLayerWithUndo(QorPicture& picture, int index, const ChannelTables& tables,
                         const ChannelHistograms& histograms, int flag);

}  // namespace Canvora
