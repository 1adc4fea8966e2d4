// Test helpers: a host on the fixed-metric measurer, frames by accessibility identifier.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DeclarativeUI/DeclarativeUI.h"

namespace DeclarativeUI::testing {

inline std::shared_ptr<const TextMeasurer> fixedMeasurer() {
    static const auto m = std::make_shared<const FixedMetricTextMeasurer>();
    return m;
}

inline ViewHost::Options fixedOptions(ProposedViewSize proposal, EnvironmentValues env = {}) {
    ViewHost::Options o;
    o.proposal = proposal;
    o.environment = std::move(env);
    o.textMeasurer = fixedMeasurer();
    return o;
}

// Returns the frame of the view with accessibility identifier `id` (a failure when missing).
inline CGRect frameOf(const ViewHost& host, const std::string& id) {
    auto ref = host.root().findIdentifier(id);
    if (!ref) {
        ADD_FAILURE() << "no view " << id << "\n" << host.root().describe();
        return {};
    }
    auto f = ref->frame();
    if (!f) {
        ADD_FAILURE() << "view " << id << " not laid out\n" << host.root().describe();
        return {};
    }
    return *f;
}

// A fixed-size coloured box with an identifier.
inline View box(const std::string& id, CGFloat w, CGFloat h) {
    return View(Color::red()).frame(w, h).accessibilityIdentifier(id);
}

// Text at 10 pt: 5 points per character, lines 12.1023 high.
inline View text10(const std::string& s) { return Text(s).font(Font::system(10)); }

inline constexpr CGFloat kLine10 = 10.0 * 3408.0 / 2816.0;
inline constexpr CGFloat kAscender10 = 10.0 * 2728.0 / 2816.0;

}  // namespace DeclarativeUI::testing
