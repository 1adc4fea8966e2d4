// Geometry observers: learn where a view is and how big it is without writing a geometry reader.
//
// `onGeometryChanged` reports the view's frame in a coordinate space and its safe-area insets;
// `onSizeChange` reports its size; `readSize` reports its size on appearance and whenever a chosen
// value changes. The first two stay quiet while every number stays within `tolerance` points of the
// last *reported* value, so slow drift is reported once its total passes the tolerance. Each observer
// keeps its state per view identity: a view inserted again reports its first layout again. None of
// them changes the layout of the content (the reader sits behind it). Main thread only.
//   ViewExt::onGeometryChanged(card, CoordinateSpace::global(), 1, [](const GeometryInfo& g) { ... });
#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/UUID.h"

namespace VurizUI {

// The record an `onGeometryChanged` observer hands to its caller.
struct GeometryInfo {
    // The observer's identity: a UUID for the kit's observers; any other identity never matches one.
    using ID = std::variant<Foundation::UUID, DeclarativeUI::ViewID>;

    ID id;
    // The view's frame in the observer's coordinate space.
    DeclarativeUI::CGRect frame;
    DeclarativeUI::EdgeInsets safeAreaInsets;

    friend bool operator==(const GeometryInfo&, const GeometryInfo&) = default;
};

// Returns whether `a` and `b` count as the same geometry: equal ids and each of the frame's x, y,
// width and height and the four insets differing by at most `tolerance` (a NaN difference counts as
// a change).
bool isSameGeometry(const GeometryInfo& a, const GeometryInfo& b, DeclarativeUI::CGFloat tolerance);

// The size preference: the first reporter wins (its reduce keeps what was accumulated), and the
// default is a writable value read on the main thread.
struct SizePreferenceKey {
    using Value = DeclarativeUI::CGSize;
    // The value `defaultValue()` returns; zero unless changed.
    static Value& storedDefaultValue();
    static Value defaultValue() { return storedDefaultValue(); }
    static void reduce(Value&, const std::function<Value()>&) {}
};

// Remembers the last reported size and decides whether a new one is reported.
class SizeChangeReporter {
public:
    // Reports `size` to `onChange` when nothing was reported yet or when the width or the height
    // differs from the last reported size by more than `tolerance` (NaN counts as a change).
    void report(DeclarativeUI::CGSize size, DeclarativeUI::CGFloat tolerance,
                const std::function<void(DeclarativeUI::CGSize)>& onChange);
    const std::optional<DeclarativeUI::CGSize>& lastReported() const { return lastReported_; }

private:
    std::optional<DeclarativeUI::CGSize> lastReported_;
};

namespace ViewExt {

// Calls `perform` with the view's frame in `space` and its safe-area insets at its first layout and
// whenever they moved by more than `tolerance` since the last report. Records of observers nested
// inside the view are ignored.
DeclarativeUI::View onGeometryChanged(const DeclarativeUI::View& view, DeclarativeUI::CoordinateSpace space,
                                      DeclarativeUI::CGFloat tolerance,
                                      std::function<void(const GeometryInfo&)> perform);

// Calls `perform` with the view's size at its first layout and whenever the width or the height
// changed by more than `tolerance` since the last report.
DeclarativeUI::View onSizeChange(const DeclarativeUI::View& view, DeclarativeUI::CGFloat tolerance,
                                 std::function<void(DeclarativeUI::CGSize)> perform);

// Calls `perform` with the view's size when it appears and every time `trigger` changes (even when
// the size did not); a size change alone reports nothing.
template <class T>
DeclarativeUI::View readSize(const DeclarativeUI::View& view, const T& trigger,
                             std::function<void(DeclarativeUI::CGSize)> perform) {
    using namespace DeclarativeUI;
    return view.background(GeometryReader([trigger, perform](const GeometryProxy& proxy) {
        const CGSize size = proxy.size();
        return View(Color::clear())
            .onAppear([perform, size] { perform(size); })
            .template onChange<T>(trigger, [perform, size](const T&, const T&) { perform(size); });
    }));
}

}  // namespace ViewExt

}  // namespace VurizUI
