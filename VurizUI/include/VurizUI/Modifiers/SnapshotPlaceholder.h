// Snapshot-test mode: when the process environment holds "SNAPSHOT_TESTING" (any value, the empty
// one included) no remote image is loaded, and UIKit image views show a fixed placeholder instead.
//   if (isSnapshotTesting()) view->setImage(makeSnapshotPlaceholderImage());
#pragma once

#include "UIKit/UIImage.h"

namespace VurizUI {

// Returns whether the environment variable "SNAPSHOT_TESTING" is set.
bool isSnapshotTesting();

// Returns a new 100 × 100 point image at scale 1 filled with the system grey at alpha 0.3.
UIKit::UIImage makeSnapshotPlaceholderImage();

}  // namespace VurizUI
