// Geometry comparisons for tests: values computed through transforms and curves are equal to within
// rounding, not exactly.
#pragma once

#include <gtest/gtest.h>

#include "CoreGraphics/CGGeometry.h"

namespace CoreGraphics::testing {

inline void expectNear(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

}  // namespace CoreGraphics::testing
