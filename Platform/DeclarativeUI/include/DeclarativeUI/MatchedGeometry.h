// Matched geometry: views in two places that share an identifier within a namespace, so a
// transition between screens can move one onto the other. Recorded, not animated.
//
// A namespace is an identity made once by the screen that runs the transition; the effect is a
// modifier record tests read back (`ref.modifier<MatchedGeometryEffectModifier>()`).
//   auto ns = NamespaceID::make();
//   View hero = matchedGeometryEffect(image, "imageAnimation", ns);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

// The identity of a namespace for matched geometry; each `make()` gives a new one.
struct NamespaceID {
    std::uint64_t value = 0;
    static NamespaceID make();
    friend bool operator==(const NamespaceID&, const NamespaceID&) = default;
};

// Which geometry the effect matches.
enum class MatchedGeometryProperties {
    frame,     // position and size
    position,  // position only
    size,      // size only
};

// Whether this view gives its geometry to the others with the same identifier.
enum class MatchedGeometryRole {
    source,    // the others take this view's geometry
    follower,  // this view takes the source's geometry
};

struct MatchedGeometryEffectModifier final : Modifier {
    std::string id;
    NamespaceID ns;
    MatchedGeometryProperties properties = MatchedGeometryProperties::frame;
    UnitPoint anchor;
    MatchedGeometryRole role = MatchedGeometryRole::source;
    MatchedGeometryEffectModifier(std::string i, NamespaceID n, MatchedGeometryProperties p, UnitPoint a,
                                  MatchedGeometryRole r)
        : id(std::move(i)), ns(n), properties(p), anchor(a), role(r) {}
    std::string_view name() const override { return "matchedGeometryEffect"; }
};

// Returns `view` with a matched-geometry effect recorded on it.
View matchedGeometryEffect(const View& view, std::string id, NamespaceID ns,
                           MatchedGeometryProperties properties = MatchedGeometryProperties::frame,
                           UnitPoint anchor = UnitPoint::center(),
                           MatchedGeometryRole role = MatchedGeometryRole::source);

}  // namespace DeclarativeUI
