// The streak-countdown style table as generated from data/scene_styles.json (private).
//
// Rows are constant data: stop lists by name, then one style row per scene (raw values 0-7) and
// final state (repair, frozen, lost, at 8-10) with its primary list, pictures and background layers.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "StreakCountdownActivity/StreakCountdownStopLists.h"

namespace StreakCountdownActivity::detail {

struct StopRow {
    std::string_view hex;  // "#RRGGBB"
    double alpha;
    double location;
};

struct StopListRow {
    std::string_view name;
    std::optional<StreakCountdownStopList> prefix;  // a list whose stops come first
    std::span<const StopRow> written;
};

struct ArtworkRow {
    std::string_view image;
    double width;
    double height;
    double centerFromTrailing;
    double centerFromTop;
    double rotation;  // degrees, about the picture's centre
};

enum class LayerKind {
    elliptical,    // an elliptical radial gradient
    angledLinear,  // a linear gradient at an angle, reference box 381 × 160
    linear,        // a linear gradient between two unit points
};

struct PointRow {
    double x;
    double y;
};

struct LayerRow {
    LayerKind kind;
    StreakCountdownStopList stops;
    PointRow center;  // elliptical: unit point of the centre
    PointRow radii;   // elliptical: horizontal and vertical radius in points
    double angle;     // elliptical: rotation; angledLinear: direction; degrees
    PointRow start;   // linear: unit points
    PointRow end;
    double leadingCut;  // elliptical: fraction of the width cut away at the leading edge (0: none)
    double blur;        // blur radius after the cut (0: none)
};

struct StyleRow {
    std::string_view name;
    StreakCountdownStopList primary;
    std::span<const ArtworkRow> artwork;
    std::span<const LayerRow> layers;
    double textClearance;   // how far from the trailing edge the pictures reach where the subtitle lies
    double titleClearance;  // and where the title lies
};

extern const std::array<StopListRow, 16> stopListRows;
extern const std::array<StyleRow, 11> styleRows;

}  // namespace StreakCountdownActivity::detail
