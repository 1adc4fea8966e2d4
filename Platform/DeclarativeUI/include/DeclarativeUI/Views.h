// Structural and container views: empty, type-erased, grouped, repeated and conditional content,
// the stacks, spacers, geometry readers and ViewThatFits.
//
//   VStack({.alignment = HorizontalAlignment::leading, .spacing = 4}, {
//       Text("Streak"),
//       ForEach(days, [](const Day& d) { return ViewID(d.id); }, [](const Day& d) { return DayDot{d}; }),
//       ifElse(done, Image::systemName("checkmark.circle.fill"), Spacer()),
//   })
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "DeclarativeUI/Anchor.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

// Returns a view that shows nothing and takes no space.
View EmptyView();
// Returns `view` behind a type-erasing wrapper (an "AnyView" element in the tree).
View AnyView(View view);
// Returns the children as siblings of the enclosing container.
View Group(std::vector<View> children);
// Returns `whenTrue` or `whenFalse`; the branch is part of the structural identity.
View ifElse(bool condition, View whenTrue, View whenFalse);
// Returns `view` when `condition` holds, else nothing.
View ifThen(bool condition, View view);

// Returns one child per item, identified by the id function (state follows the id, not the index).
View ForEachErased(std::vector<std::pair<ViewID, View>> items);

template <class Items, class IdFn, class ContentFn>
View ForEach(const Items& items, IdFn id, ContentFn content) {
    std::vector<std::pair<ViewID, View>> out;
    for (const auto& item : items) out.emplace_back(ViewID(id(item)), View(content(item)));
    return ForEachErased(std::move(out));
}

// Returns one child per integer in [begin, end), identified by the integer.
template <class ContentFn>
View ForEach(int begin, int end, ContentFn content) {
    std::vector<std::pair<ViewID, View>> out;
    for (int i = begin; i < end; ++i) out.emplace_back(ViewID(i), View(content(i)));
    return ForEachErased(std::move(out));
}

struct HStackOptions {
    VerticalAlignment alignment = VerticalAlignment::center;
    std::optional<CGFloat> spacing;  // nullopt: the platform's default spacing
};

struct VStackOptions {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<CGFloat> spacing;  // nullopt: the platform's default spacing
};

View HStack(std::vector<View> children);
View HStack(HStackOptions options, std::vector<View> children);
View VStack(std::vector<View> children);
View VStack(VStackOptions options, std::vector<View> children);
View ZStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);

// Whether a scroll view shows its scroll indicators (recorded; nothing scrolls here).
enum class ScrollIndicators {
    automatic,
    visible,
    hidden,
};

// Returns a scroll view: it takes the space it is offered, lays `content` out as a stack along
// `axis` with that axis unconstrained, shows it from the start (content offset 0, centred across
// the axis) and clips it to its frame.
View ScrollView(View content, Axis axis = Axis::vertical, ScrollIndicators indicators = ScrollIndicators::automatic);

// A flexible space along the enclosing stack's axis, at least `minLength` long (default: the
// platform's spacing, 8).
View Spacer(std::optional<CGFloat> minLength = std::nullopt);

// Named coordinate spaces for `GeometryProxy::frame(in:)`.
class CoordinateSpace {
public:
    static CoordinateSpace global() { return CoordinateSpace(Kind::global, {}); }
    static CoordinateSpace local() { return CoordinateSpace(Kind::local, {}); }
    static CoordinateSpace named(std::string name) { return CoordinateSpace(Kind::named, std::move(name)); }
    enum class Kind { global, local, named };
    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }

private:
    CoordinateSpace(Kind k, std::string n) : kind_(k), name_(std::move(n)) {}
    Kind kind_;
    std::string name_;
};

// What a geometry reader's content sees: its size and its frame in other coordinate spaces.
class GeometryProxy {
public:
    GeometryProxy(CGSize size, CGRect global, std::vector<std::pair<std::string, CGRect>> named,
                  EdgeInsets safeAreaInsets = {})
        : size_(size), global_(global), named_(std::move(named)), safeArea_(safeAreaInsets) {}
    CGSize size() const { return size_; }
    // Returns the reader's frame in `space`; a name no ancestor declares gives the global frame.
    CGRect frame(const CoordinateSpace& space) const;
    // Returns how far the host's safe-area margins reach into the reader, per edge.
    EdgeInsets safeAreaInsets() const { return safeArea_; }
    // Returns an anchor's rectangle or point in the reader's own coordinates.
    CGRect operator[](const Anchor<CGRect>& anchor) const {
        return CGRect({anchor.value_.origin.x - global_.origin.x, anchor.value_.origin.y - global_.origin.y},
                      anchor.value_.size);
    }
    CGPoint operator[](const Anchor<CGPoint>& anchor) const {
        return {anchor.value_.x - global_.origin.x, anchor.value_.y - global_.origin.y};
    }

private:
    CGSize size_;
    CGRect global_;
    std::vector<std::pair<std::string, CGRect>> named_;  // innermost first
    EdgeInsets safeArea_;
};

// Returns a view that takes all offered space and builds its content from its geometry; the
// content is placed at the top-leading corner.
View GeometryReader(std::function<View(const GeometryProxy&)> content);

// Which axes ViewThatFits checks.
struct FitAxes {
    bool horizontal = true;
    bool vertical = true;
};

// Returns a view that shows the first child whose ideal size fits the offered size on the checked
// axes, else the last child.
View ViewThatFits(std::vector<View> children, FitAxes axes = {});

}  // namespace DeclarativeUI
