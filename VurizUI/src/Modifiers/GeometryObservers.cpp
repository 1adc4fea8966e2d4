/*
 * Reports a view's frame and safe area, or just its size, to a callback when they change by more
 * than a tolerance. A clear background reads the geometry without affecting layout and publishes
 * it as a preference; a handler on the same view compares it with the last value reported. That
 * value lives in a shared object held in view state, so it outlasts a single body call and is
 * updated without setting the state.
 */
#include "VurizUI/Modifiers/GeometryObservers.h"

#include <cmath>
#include <memory>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Preference.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// Whether two numbers differ by at most `tolerance`; a NaN difference is a change.
bool within(CGFloat a, CGFloat b, CGFloat tolerance) {
    const CGFloat difference = std::abs(a - b);
    return !std::isnan(difference) && difference <= tolerance;
}

// Every geometry record below a view, in traversal order: an observer finds its own among those of
// the observers nested inside its content.
struct GeometryPreferenceKey {
    using Value = std::vector<GeometryInfo>;
    static Value defaultValue() { return {}; }
    // Appends rather than replaces, so that an outer observer does not lose its record to a nested
    // one.
    static void reduce(Value& value, const std::function<Value()>& next) {
        auto more = next();
        value.insert(value.end(), more.begin(), more.end());
    }
};

struct OnGeometryChangedModifier {
    // One per view identity: the observer's id and the last record it reported.
    struct InternalState {
        // Tells this observer's record from those of observers nested in its content.
        Foundation::UUID id;
        // Empty until the first report, so the first record gets through whatever the tolerance.
        std::optional<GeometryInfo> previousGeometryInfo;
    };

    CoordinateSpace coordinateSpace;
    CGFloat tolerance;
    std::function<void(const GeometryInfo&)> perform;

    View body(const View& content, Context& context) const {
        const auto state = context.state(std::make_shared<InternalState>()).get();
        const Foundation::UUID id = state->id;
        return content
            .background(GeometryReader([space = coordinateSpace, id](const GeometryProxy& proxy) {
                return View(Color::clear())
                    .preference<GeometryPreferenceKey>({GeometryInfo{id, proxy.frame(space), proxy.safeAreaInsets()}});
            }))
            .onPreferenceChange<GeometryPreferenceKey>(
                [state, tolerance = tolerance, perform = perform](const std::vector<GeometryInfo>& records) {
                    for (const auto& record : records) {
                        const auto* uuid = std::get_if<Foundation::UUID>(&record.id);
                        // Records of nested observers are passed over; the loop ends at the
                        // observer's own record.
                        if (!uuid || *uuid != state->id) continue;
                        // The comparison is with the last record reported, not the last one seen,
                        // so slow drift adds up. With a tolerance of 1 and widths 100, 100.6 and
                        // 101.2, the second is dropped and the third is reported, being 1.2 away
                        // from 100.
                        if (state->previousGeometryInfo &&
                            isSameGeometry(record, *state->previousGeometryInfo, tolerance)) {
                            return;
                        }
                        // Stored before the callback, so that a change the callback sets off is
                        // compared with this record.
                        state->previousGeometryInfo = record;
                        if (perform) perform(record);
                        return;
                    }
                });
    }
};

struct OnSizeChangeModifier {
    CGFloat tolerance;
    std::function<void(CGSize)> onChange;

    View body(const View& content, Context& context) const {
        const auto reporter = context.state(std::make_shared<SizeChangeReporter>()).get();
        return content
            .background(GeometryReader([](const GeometryProxy& proxy) {
                // Only the size is published, so a view that moves without resizing reports
                // nothing.
                return View(Color::clear()).preference<SizePreferenceKey>(proxy.size());
            }))
            .onPreferenceChange<SizePreferenceKey>(
                [reporter, tolerance = tolerance, onChange = onChange](const CGSize& size) {
                    reporter->report(size, tolerance, onChange);
                });
    }
};

}  // namespace

// The ids must be equal and each of the eight numbers is held to the tolerance on its own: with a
// tolerance of 1, shifts of 0.9 in both x and y still count as the same, while 1.1 in one inset
// does not. Two equal infinities differ by NaN and so count as a change.
bool isSameGeometry(const GeometryInfo& a, const GeometryInfo& b, CGFloat tolerance) {
    return a.id == b.id && within(a.frame.minX(), b.frame.minX(), tolerance) &&
           within(a.frame.minY(), b.frame.minY(), tolerance) && within(a.frame.width(), b.frame.width(), tolerance) &&
           within(a.frame.height(), b.frame.height(), tolerance) &&
           within(a.safeAreaInsets.top, b.safeAreaInsets.top, tolerance) &&
           within(a.safeAreaInsets.leading, b.safeAreaInsets.leading, tolerance) &&
           within(a.safeAreaInsets.bottom, b.safeAreaInsets.bottom, tolerance) &&
           within(a.safeAreaInsets.trailing, b.safeAreaInsets.trailing, tolerance);
}

// Returns a reference to one static value, so a write through it is seen by later callers.
SizePreferenceKey::Value& SizePreferenceKey::storedDefaultValue() {
    static Value value{0, 0};
    return value;
}

// Width and height are checked separately and a change in either reports both. A dropped size
// leaves the stored one alone, so small steps add up until they pass the tolerance. The size is
// stored even when there is no callback.
void SizeChangeReporter::report(CGSize size, CGFloat tolerance, const std::function<void(CGSize)>& onChange) {
    if (lastReported_ && within(size.width, lastReported_->width, tolerance) &&
        within(size.height, lastReported_->height, tolerance)) {
        return;
    }
    lastReported_ = size;
    if (onChange) onChange(size);
}

namespace ViewExt {

View onGeometryChanged(const View& view, CoordinateSpace space, CGFloat tolerance,
                       std::function<void(const GeometryInfo&)> perform) {
    return view.modifier(OnGeometryChangedModifier{std::move(space), tolerance, std::move(perform)});
}

View onSizeChange(const View& view, CGFloat tolerance, std::function<void(CGSize)> perform) {
    return view.modifier(OnSizeChangeModifier{tolerance, std::move(perform)});
}

}  // namespace ViewExt

}  // namespace VurizUI
