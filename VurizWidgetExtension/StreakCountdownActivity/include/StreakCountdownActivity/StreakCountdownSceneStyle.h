// StreakCountdownSceneStyle: the look of a streak-countdown presentation — its trailing pictures,
// painted background and background tint — for one of the eight scenes while the countdown runs,
// or one of the three final states once it has ended.
//
// A tagged union of a scene or a final state, formed from a content state as its final state when
// there is one, else its scene (an invalid art bucket is scene1). The repair state's number of
// lessons plays no part in the look. Pictures come from the module's image catalogue; gradients
// from the stop lists of StreakCountdownStopLists.h. The background tint is the last colour of the
// style's primary stop list (black for an empty list). Plain values; views are built on the main
// thread.
//   auto style = StreakCountdownSceneStyle::of(state);
//   ZStack({style.background(), style.trailingArtwork()})
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"
#include "SharedModels/StreakCountdownFinalState.hpp"
#include "SharedModels/StreakCountdownScene.hpp"
#include "StreakCountdownActivity/StreakCountdownActivityAttributes.h"
#include "StreakCountdownActivity/StreakCountdownStopLists.h"

namespace StreakCountdownActivity {

// One picture of a style: an image of the catalogue in a frame, placed by its centre.
struct StreakCountdownArtworkPiece {
    std::string_view image;
    DeclarativeUI::CGSize size;
    DeclarativeUI::CGFloat centerFromTrailing = 0;
    DeclarativeUI::CGFloat centerFromTop = 0;
    double rotationDegrees = 0;  // of the framed picture about its centre
};

class StreakCountdownSceneStyle {
public:
    static StreakCountdownSceneStyle scene(SharedModels::StreakCountdownScene scene) {
        return StreakCountdownSceneStyle(Value(scene));
    }
    static StreakCountdownSceneStyle finalState(SharedModels::StreakCountdownFinalState state) {
        return StreakCountdownSceneStyle(Value(state));
    }
    // Returns the style of a content state: its final state when present, otherwise its scene.
    static StreakCountdownSceneStyle of(const StreakCountdownActivityAttributes::ContentState& state);

    bool isScene() const { return std::holds_alternative<SharedModels::StreakCountdownScene>(value_); }
    bool isFinalState() const { return !isScene(); }
    const SharedModels::StreakCountdownScene* asScene() const {
        return std::get_if<SharedModels::StreakCountdownScene>(&value_);
    }
    const SharedModels::StreakCountdownFinalState* asFinalState() const {
        return std::get_if<SharedModels::StreakCountdownFinalState>(&value_);
    }

    // Returns the style's name in the table ("scene1" … "frozenScene3", "repair", "frozen", "lost").
    std::string_view name() const;
    // Returns the list the tint comes from.
    StreakCountdownStopList primaryStopList() const;
    // Returns the pictures, drawn first to last.
    std::vector<StreakCountdownArtworkPiece> artworkPieces() const;

    // Returns how far from the trailing edge the pictures' ink reaches across the rows the texts take (the
    // subtitle's in either presentation): a text that ends that far from the trailing edge stays off the art.
    DeclarativeUI::CGFloat textClearance() const;
    // Returns the same across the rows the title takes, in either presentation (a sparkle or star may stand
    // higher up, closer to the texts).
    DeclarativeUI::CGFloat titleClearance() const;
    // Returns the pictures, each resizable in its frame and placed by `TrailingArtwork`.
    DeclarativeUI::View trailingArtwork() const;
    // Returns the painted background: one layer, or two in a centred overlay stack.
    DeclarativeUI::View background() const;
    // Returns the colour the system shows behind the banner.
    DeclarativeUI::Color backgroundTint() const;

    friend bool operator==(const StreakCountdownSceneStyle&, const StreakCountdownSceneStyle&) = default;

private:
    using Value = std::variant<SharedModels::StreakCountdownScene, SharedModels::StreakCountdownFinalState>;
    explicit StreakCountdownSceneStyle(Value value) : value_(value) {}
    std::size_t row() const;
    Value value_;
};

}  // namespace StreakCountdownActivity
