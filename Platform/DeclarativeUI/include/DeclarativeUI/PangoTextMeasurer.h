// A pango-backed measurer of its own, beside the shared one `makePangoTextMeasurer` returns: its
// result cache starts empty, as a new process's does at its first display (what benchmarks time).
//   ViewHost host(view, {.proposal = {340, 200}, .textMeasurer = newPangoTextMeasurer()});
#pragma once

#include <memory>

#include "DeclarativeUI/TextMeasurer.h"

namespace DeclarativeUI {

// Returns a new pango-backed measurer with an empty cache (the fonts stay loaded, process-wide).
std::shared_ptr<const TextMeasurer> newPangoTextMeasurer();

}  // namespace DeclarativeUI
