// Laying widget views out in a test: a host at a size and family, with the fixed-metric measurer,
// and small queries on the laid-out tree.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"

namespace VurizWidgetExtension::testing {

inline std::unique_ptr<DeclarativeUI::ViewHost> layOut(
    DeclarativeUI::View view, DeclarativeUI::CGSize size,
    DeclarativeUI::WidgetFamily family = DeclarativeUI::WidgetFamily::systemSmall,
    std::optional<Foundation::Date> date = Foundation::Date::withTimeIntervalSince1970(1797291000)) {
    DeclarativeUI::ViewHost::Options options;
    options.proposal = DeclarativeUI::ProposedViewSize::from(size);
    options.environment.widgetFamily = family;
    options.textMeasurer = std::make_shared<DeclarativeUI::FixedMetricTextMeasurer>();
    options.date = date;
    auto host = std::make_unique<DeclarativeUI::ViewHost>(view.frame(size.width, size.height), options);
    host->update();
    return host;
}

// Returns the widget URL set in the tree, or none.
inline std::optional<std::string> widgetURL(const DeclarativeUI::ViewHost& host) {
    for (const auto& ref : host.root().findAll([](const DeclarativeUI::ViewRef& r) {
             return r.modifier<DeclarativeUI::WidgetURLModifier>() != nullptr;
         })) {
        if (auto url = ref.modifier<DeclarativeUI::WidgetURLModifier>()->url) return url;
    }
    return std::nullopt;
}

// Returns the names of the asset images drawn, in drawing order.
inline std::vector<std::string> imageNames(const DeclarativeUI::ViewRef& root) {
    std::vector<std::string> names;
    for (const auto& image : root.findAll("Image")) {
        const auto* data = image.image();
        if (image.isLive() && data && data->source == DeclarativeUI::Image::Data::Source::asset)
            names.push_back(data->name);
    }
    return names;
}

// Returns where the view is drawn: its frame inside its outermost modifier (an offset moves the
// drawing, not the layout frame).
inline DeclarativeUI::CGRect drawnFrame(const DeclarativeUI::ViewRef& ref) {
    return *ref.frame(ref.element().modifiers().size() - 1);
}

// Returns whether the view or one of its ancestors is marked accentable.
inline bool isAccentable(const DeclarativeUI::ViewRef& ref) {
    for (std::optional<DeclarativeUI::ViewRef> r = ref; r; r = r->parent()) {
        if (const auto* mark = r->modifier<DeclarativeUI::WidgetAccentableModifier>()) return mark->accentable;
    }
    return false;
}

}  // namespace VurizWidgetExtension::testing
