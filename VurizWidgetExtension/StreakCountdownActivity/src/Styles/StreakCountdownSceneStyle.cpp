/*
 * Turns a countdown state into its look. A style holds either a scene or a final state, row maps
 * that to one row of the constant style table, and the accessors read the name, pictures,
 * background and clearances from there. Because row is the only link to the table, the order of
 * the table's rows must match the raw scene values and the row constants. Views are built anew on
 * each call.
 */
#include "StreakCountdownActivity/StreakCountdownSceneStyle.h"

#include "DeclarativeUI/Views.h"
#include "StreakCountdownActivity/StreakCountdownDrawing.h"
#include "StreakCountdownActivity/StreakCountdownImages.h"
#include "Styles/SceneStyleTables.h"

namespace StreakCountdownActivity {

using namespace DeclarativeUI;

namespace {

// Rows of the final states follow the eight scenes.
constexpr std::size_t repairRow = 8;
constexpr std::size_t frozenRow = 9;
constexpr std::size_t lostRow = 10;

// Visitor that picks the row by the kind of final state alone; the values inside it, such as a
// number of lessons, do not affect the style.
struct FinalStateRow {
    std::size_t operator()(const SharedModels::StreakCountdownFinalState::Repair&) const { return repairRow; }
    std::size_t operator()(const SharedModels::StreakCountdownFinalState::Frozen&) const { return frozenRow; }
    std::size_t operator()(const SharedModels::StreakCountdownFinalState::Lost&) const { return lostRow; }
};

// A linear mask from the leading to the trailing edge, clear before `location` and black from it:
// the leading part of the area is cut away with a hard edge.
View leadingCutMask(CGFloat location) {
    // Both stops share one location, which leaves no span to blend over. A location of 0.25 hides
    // the leading quarter.
    return LinearGradient{Gradient(std::vector<Gradient::Stop>{{Color::clear(), location}, {Color::black(), location}}),
                          UnitPoint::leading(), UnitPoint::trailing()};
}

View layerView(const detail::LayerRow& layer) {
    // The kind decides which fields of the row count: the cut and blur apply to elliptical layers
    // only, and the linear kinds ignore them.
    switch (layer.kind) {
        case detail::LayerKind::elliptical: {
            View view = EllipticalRadialGradient{stops(layer.stops), UnitPoint{layer.center.x, layer.center.y},
                                                 CGSize{layer.radii.x, layer.radii.y}, Angle::degrees(layer.angle)};
            // The blur comes after the mask, so the cut edge is softened.
            if (layer.leadingCut > 0) view = view.mask(leadingCutMask(layer.leadingCut));
            if (layer.blur > 0) view = view.blur(layer.blur, false);
            return view;
        }
        case detail::LayerKind::angledLinear:
            return angledLinearGradient(stops(layer.stops), layer.angle);
        case detail::LayerKind::linear:
            return LinearGradient{Gradient(stops(layer.stops)), UnitPoint{layer.start.x, layer.start.y},
                                  UnitPoint{layer.end.x, layer.end.y}};
    }
    // Reached only by a value outside the enum, since each case above returns.
    return EmptyView();
}

View pictureView(const StreakCountdownArtworkPiece& piece) {
    View framed = View(streakCountdownImage(piece.image).resizable()).frame(piece.size.width, piece.size.height);
    // The frame is set first, so the picture turns as a sized box about its centre, and that
    // centre is what TrailingArtwork then places.
    if (piece.rotationDegrees != 0) framed = framed.rotationEffect(Angle::degrees(piece.rotationDegrees));
    return TrailingArtwork{piece.centerFromTrailing, piece.centerFromTop, framed};
}

}  // namespace

StreakCountdownSceneStyle StreakCountdownSceneStyle::of(const StreakCountdownActivityAttributes::ContentState& state) {
    // A final state wins over the scene: artBucket still has a value then, but it does not
    // influence the style.
    if (auto final = state.finalState()) return finalState(*final);
    return scene(state.scene());
}

std::size_t StreakCountdownSceneStyle::row() const {
    if (const auto* s = asScene()) {
        const int raw = SharedModels::rawValue(*s);
        // A raw value outside 0 to 7 uses row 0. Without the check, 8 would land on the repair
        // row.
        return raw >= 0 && raw < 8 ? static_cast<std::size_t>(raw) : 0;
    }
    return asFinalState()->visit(FinalStateRow{});
}

// row yields 0 to 10, which fits the eleven rows, so at does not throw here.
std::string_view StreakCountdownSceneStyle::name() const { return detail::styleRows.at(row()).name; }

StreakCountdownStopList StreakCountdownSceneStyle::primaryStopList() const {
    return detail::styleRows.at(row()).primary;
}

std::vector<StreakCountdownArtworkPiece> StreakCountdownSceneStyle::artworkPieces() const {
    std::vector<StreakCountdownArtworkPiece> out;
    for (const detail::ArtworkRow& a : detail::styleRows.at(row()).artwork) {
        out.push_back({a.image, CGSize{a.width, a.height}, a.centerFromTrailing, a.centerFromTop, a.rotation});
    }
    return out;
}

View StreakCountdownSceneStyle::trailingArtwork() const {
    const auto pieces = artworkPieces();
    // A single picture needs no stack. Several are stacked in table order with later ones on top,
    // so reordering the rows changes what covers what; a style without pictures gives an empty
    // stack.
    if (pieces.size() == 1) return pictureView(pieces.front());
    std::vector<View> layers;
    for (const auto& piece : pieces) layers.push_back(pictureView(piece));
    return ZStack(std::move(layers));
}

View StreakCountdownSceneStyle::background() const {
    // Table order is paint order here too: the first layer lies at the bottom and the later ones
    // are drawn over it.
    const auto& layers = detail::styleRows.at(row()).layers;
    if (layers.size() == 1) return layerView(layers.front());
    std::vector<View> views;
    for (const auto& layer : layers) views.push_back(layerView(layer));
    return ZStack(std::move(views));
}

CGFloat StreakCountdownSceneStyle::textClearance() const { return detail::styleRows.at(row()).textClearance; }

CGFloat StreakCountdownSceneStyle::titleClearance() const { return detail::styleRows.at(row()).titleClearance; }

Color StreakCountdownSceneStyle::backgroundTint() const {
    const auto& list = stops(primaryStopList());
    // The tint is the colour of the last stop in the primary list. Calling back on an empty list
    // is undefined, hence the fallback to black.
    return list.empty() ? Color::black() : list.back().color;
}

}  // namespace StreakCountdownActivity
