// SegmentedTargetCase: the languages whose sentences arrive split into words (the cases of
// SegmentedTarget, which names it `SegmentedTarget::Case`), in declaration order. Each segmented
// word type names its case; the learning languages map onto the cases.
//
//   segmentedTargetCase(VurizLanguage::chineseTW) == SegmentedTargetCase::chinese
#pragma once

#include <array>
#include <optional>

#include "VurizLocalization/VurizLanguage.h"

namespace SharedModels {

enum class SegmentedTargetCase {
    japanese,  // "jp-segmented"
    korean,    // "kr-segmented"
    chinese,   // "cn-segmented" (simplified and traditional)
};

// Every case, in declaration order.
inline constexpr std::array<SegmentedTargetCase, 3> kSegmentedTargetCases = {
    SegmentedTargetCase::japanese, SegmentedTargetCase::korean, SegmentedTargetCase::chinese};

// Returns the case of a learning language: korean, japanese, and chinese for chineseCN and
// chineseTW; none for every other language and for no language.
std::optional<SegmentedTargetCase> segmentedTargetCase(std::optional<VurizLocalization::VurizLanguage> language);

}  // namespace SharedModels
