// Scale-in and square frame.
//
// `scaleIn` shows a view at `scale` until it first appears, then animates it to its natural size with
// the given animation; it plays once per view identity (a view hidden and shown again stays at full
// size). `squareFrame` puts a view in a square frame of one side length, content centred.
// Main thread only.
//   ViewExt::scaleIn(badge, 0.6, Animation::spring(0.3, 0.7));
#pragma once

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"

namespace VurizUI::ViewExt {

// Returns `view` scaled about its centre from `scale` to 1 when it first appears, with `animation`.
DeclarativeUI::View scaleIn(const DeclarativeUI::View& view, DeclarativeUI::CGFloat scale,
                            const DeclarativeUI::Animation& animation);

// Returns `view` in a `side` × `side` frame, content centred.
DeclarativeUI::View squareFrame(const DeclarativeUI::View& view, DeclarativeUI::CGFloat side);

}  // namespace VurizUI::ViewExt
