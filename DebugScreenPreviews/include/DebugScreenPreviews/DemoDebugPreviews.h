// The catalogue's own two pages, in section "Demo" ("Hello World" and "XCode Preview"): the smallest
// possible previews, so that the catalogue always has something to show.
#pragma once

namespace DebugScreenPreviews {

// Registers the two demo pages, once per process: later calls do nothing. Any thread.
void registerDemoPreviews();

}  // namespace DebugScreenPreviews
