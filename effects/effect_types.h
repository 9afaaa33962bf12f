// The value types named in the effects' signatures. Every value outside a type's list is accepted and
// handled as its description says (for example any move mode above 2 moves through the bottom edge).
#pragma once

// Whether the widget comes into view (the animation ends with the whole picture shown) or leaves
// (it starts with the whole picture shown). Any value other than EffectIn counts as leaving.
enum tagEffectType : int { EffectIn = 0, EffectOut = 1 };

// The edge that a picture enters through or leaves through; any other value is the bottom edge.
enum tagMoveMode : int { MoveLeft = 0, MoveRight = 1, MoveTop = 2, MoveBottom = 3 };
enum tagWipeMode : int { WipeLeft = 0, WipeRight = 1, WipeTop = 2, WipeBottom = 3 };

// The direction in which the slide window pans across its picture.
enum tagSlideMode : int {
    SlideRightToLeft = 0,
    SlideLeftToRight = 1,
    SlideBottomToTop = 2,
    SlideTopToBottom = 3,
};

// Where a popping picture grows from.
enum tagPopStartMode : int { PopFromTopLeft = 0, PopFromCentre = 1 };
