// Anchor: a geometry value of one view (its bounds, or a point of them) that travels up the tree in
// a preference and is resolved in another view's coordinates by that view's GeometryProxy.
//
// Anchors are taken after layout, so a reader sees where the anchored view actually is.
//   view.anchorPreference<Bubbles>(AnchorSource::bounds(), [](const Anchor<CGRect>& a) { return Bubbles::Value{a}; })
//   GeometryReader([&](const GeometryProxy& g) { CGRect r = g[anchor]; ... })
#pragma once

#include "DeclarativeUI/Geometry.h"

namespace DeclarativeUI {

class GeometryProxy;

template <class T>
class Anchor {
public:
    Anchor() = default;
    friend bool operator==(const Anchor&, const Anchor&) = default;

private:
    friend class GeometryProxy;
    template <class>
    friend struct AnchorMaker;
    explicit Anchor(T value) : value_(value) {}
    T value_{};  // in root coordinates
};

// Where an anchor is taken from: the view's bounds, or one unit point of them.
struct BoundsAnchorSource {
    using AnchorType = Anchor<CGRect>;
};
struct PointAnchorSource {
    using AnchorType = Anchor<CGPoint>;
    UnitPoint point;
};

namespace AnchorSource {
inline BoundsAnchorSource bounds() { return {}; }
inline PointAnchorSource point(UnitPoint p) { return {p}; }
}  // namespace AnchorSource

// Makes anchors from root-coordinate values (the host's preference pass).
template <class T>
struct AnchorMaker {
    static Anchor<T> make(T value) { return Anchor<T>(value); }
};

}  // namespace DeclarativeUI
