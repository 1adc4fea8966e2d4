// FirstPassViewThatFits: shows the first of several variants of a view that fits a size the caller
// supplies (typically from a geometry reader around it). Each candidate is measured off screen in a
// hosting controller, in order of preference, until one fits; the decision is remembered per exact
// available size for as long as the view's identity lives (sizes differing by any amount are measured
// afresh; the cache is never trimmed). The chosen variant is shown at its ideal height across the
// available width. Main thread only.
//   GeometryReader([](const GeometryProxy& p) {
//       return FirstPassViewThatFits<Layout>{{Layout::wide, Layout::compact}, p.size(),
//                                            [](Layout l) { return Header{l}; }};
//   })
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {
class TextMeasurer;
}

namespace VurizUI {

namespace fitting {

// An available size as a cache key: equal only when both sides are exactly equal (0 and −0 alike; a
// side that is not a number equals another such side, so it is not measured again and again).
struct SizeKey {
    CoreGraphics::CGFloat width = 0;
    CoreGraphics::CGFloat height = 0;

    explicit SizeKey(CoreGraphics::CGSize size) : width(size.width), height(size.height) {}
    friend bool operator==(const SizeKey& a, const SizeKey& b);
};

struct SizeKeyHash {
    std::size_t operator()(const SizeKey& key) const noexcept;
};

// What a measurement lays text out with: the environment and text measurer of the view that shows
// the result (defaults: a default environment and the host's default measurer).
struct Measuring {
    DeclarativeUI::EnvironmentValues environment;
    std::shared_ptr<const DeclarativeUI::TextMeasurer> textMeasurer;
};

// Returns the view's size when laid out by a new hosting controller (clear background, never shown)
// for a proposal of `width` and the largest finite height; the controller is released at once.
CoreGraphics::CGSize measuredSize(const DeclarativeUI::View& view, CoreGraphics::CGFloat width,
                                  const Measuring& measuring);

// Returns `view` at its ideal height and flexible in width: the form both measured and shown.
DeclarativeUI::View fittedForm(const DeclarativeUI::View& view);

}  // namespace fitting

// The decisions of one FirstPassViewThatFits: the variant chosen for each available size. An
// observable object as view state requires, which never announces a change.
template <class Variant>
class FittedVariantCache final : public DeclarativeUI::ObservableObject {
public:
    // Returns the variant stored for `size`, or none.
    std::optional<Variant> variant(CoreGraphics::CGSize size) const {
        auto it = fitsBySize_.find(fitting::SizeKey(size));
        if (it == fitsBySize_.end()) return std::nullopt;
        return it->second;
    }
    // Stores `variant` for `size`, replacing an earlier one.
    void store(Variant variant, CoreGraphics::CGSize size) {
        fitsBySize_.insert_or_assign(fitting::SizeKey(size), std::move(variant));
    }
    std::size_t count() const { return fitsBySize_.size(); }

private:
    std::unordered_map<fitting::SizeKey, Variant, fitting::SizeKeyHash> fitsBySize_;
};

template <class Variant>
struct FirstPassViewThatFits {
    // The candidates, most preferred first.
    std::vector<Variant> variants;
    // The space the caller offers, in points.
    CoreGraphics::CGSize availableSize;
    // Builds the view of one variant.
    std::function<DeclarativeUI::View(const Variant&)> content;

    // Returns the variant to show with `cache`: none without variants; else the remembered one for the
    // available size; else the first that fits, stored before it is returned.
    std::optional<Variant> resolvedVariant(FittedVariantCache<Variant>& cache,
                                           const fitting::Measuring& measuring = {}) const {
        if (variants.empty()) return std::nullopt;
        if (auto remembered = cache.variant(availableSize)) return remembered;
        Variant chosen = firstFittingVariant(measuring);
        cache.store(chosen, availableSize);
        return chosen;
    }

    // Returns the first variant whose measured size is within the available size on both axes,
    // measuring no further; the last variant when none fits, and without measuring at all when a side
    // of the available size is 0 or less (or not a number). Needs at least one variant.
    Variant firstFittingVariant(const fitting::Measuring& measuring = {}) const {
        const Variant& fallback = variants.back();
        const CoreGraphics::CGFloat width = availableSize.width;
        const CoreGraphics::CGFloat height = availableSize.height;
        if (!(width > 0) || !(height > 0)) return fallback;
        for (const Variant& variant : variants) {
            const CoreGraphics::CGSize measured = measuredSize(variant, width, measuring);
            if (measured.width <= width && measured.height <= height) return variant;
        }
        return fallback;
    }

    // Returns the size of a variant's view for a proposal of `width` and the largest finite height.
    CoreGraphics::CGSize measuredSize(const Variant& variant, CoreGraphics::CGFloat width,
                                      const fitting::Measuring& measuring = {}) const {
        return fitting::measuredSize(contentView(variant), width, measuring);
    }

    // Keeps the cache as a state object, made the first time this identity is rendered; measures with
    // the environment and text measurer it is shown with.
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

private:
    DeclarativeUI::View contentView(const Variant& variant) const {
        return content ? content(variant) : DeclarativeUI::View();
    }
};

DeclarativeUI::View fittingEmptyView();

template <class Variant>
DeclarativeUI::View FirstPassViewThatFits<Variant>::body(DeclarativeUI::Context& context) const {
    auto cache = context.stateObject<FittedVariantCache<Variant>>(
        [] { return std::make_shared<FittedVariantCache<Variant>>(); });
    const fitting::Measuring measuring{context.environment(), context.textMeasurer()};
    if (auto variant = resolvedVariant(*cache, measuring)) return fitting::fittedForm(contentView(*variant));
    return fittingEmptyView();
}

}  // namespace VurizUI
