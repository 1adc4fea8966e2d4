#include "VurizUI/Modifiers/Backport.h"

#include <memory>

#include "DeclarativeUI/Availability.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/ProcessInfo.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizFoundation/DeviceUtilities.h"
#include "VurizLocalization/TextExt.h"

namespace VurizUI {

using namespace DeclarativeUI;
using CoreGraphics::CGFloat;

namespace {

bool systemAtLeast(int major, int minor = 0) {
    return Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(major, minor, 0);
}

View withFeature(const View& view, std::string feature, std::map<std::string, std::any> parameters = {},
                 std::vector<View> attached = {}) {
    return view.modified(
        std::make_shared<BackportFeatureModifier>(std::move(feature), std::move(parameters), std::move(attached)));
}

// The new result type-erased as the first case, or the fallback as the second.
View gated(bool available, const std::function<View()>& newer, const std::function<View()>& older) {
    return available ? ifElse(true, AnyView(newer()), View()) : ifElse(false, View(), older());
}

// The framework's glass, which draws, for a backport glass.
DeclarativeUI::Glass drawnGlass(const BackportGlass& g) {
    Glass glass = g.base == BackportGlass::Base::clear      ? Glass::clear()
                  : g.base == BackportGlass::Base::identity ? Glass::identity()
                                                            : Glass::regular();
    if (g.tintColor) glass = glass.tint(g.tintColor);
    if (g.isInteractive) glass = glass.interactive(g.isInteractiveEnabled);
    return glass;
}

}  // namespace

BackportGlass BackportGlass::tint(Color color) const {
    BackportGlass copy = *this;
    copy.tintColor = std::move(color);
    return copy;
}

BackportGlass BackportGlass::interactive(bool enabled) const {
    BackportGlass copy = *this;
    copy.isInteractive = true;
    copy.isInteractiveEnabled = enabled;
    return copy;
}

SystemGlass BackportGlass::resolvedGlass() const {
    SystemGlass glass{base, {}};
    if (tintColor) glass.steps.push_back({"tint", tintColor, true});
    if (isInteractive) glass.steps.push_back({"interactive", std::nullopt, isInteractiveEnabled});
    return glass;
}

View Backport::glassEffect(const BackportGlass& glass, const Shape& shape) const {
    return glassEffect(glass, shape, [](View v) { return v; });
}

View Backport::glassEffect(const BackportGlass& glass, const Shape& shape, const Builder& fallback) const {
    auto shared = shape.share();
    return gated(
        systemAtLeast(26),
        [&] {
            return withFeature(content_.glassEffect(drawnGlass(glass), shape), "glassEffect",
                               {{"glass", glass.resolvedGlass()}, {"shape", shared}});
        },
        [&] { return fallback(content_); });
}

View Backport::glassEffectID(const std::string& id, const std::string& nameSpace) const {
    return gated(
        systemAtLeast(26),
        [&] {
            return withFeature(content_, "glassEffectID",
                               {{"id", std::optional<std::string>(id)}, {"namespace", nameSpace}});
        },
        [&] { return content_; });
}

View Backport::glassEffectContainer(std::optional<CGFloat> spacing) const {
    return gated(
        systemAtLeast(26), [&] { return withFeature(content_, "GlassEffectContainer", {{"spacing", spacing}}); },
        [&] { return content_; });
}

View Backport::scrollEdgeEffectHidden(bool hidden, EdgeSet edges) const {
    return gated(
        systemAtLeast(26),
        [&] { return withFeature(content_, "scrollEdgeEffectHidden", {{"hidden", hidden}, {"edges", edges}}); },
        [&] { return content_; });
}

View Backport::toolbarItem(const std::string& placement, const std::string& sharedBackgroundVisibility,
                           const View& item) const {
    return gated(
        systemAtLeast(26),
        [&] {
            return withFeature(content_, "toolbar",
                               {{"placement", placement}, {"sharedBackgroundVisibility", sharedBackgroundVisibility}},
                               {item});
        },
        [&] { return withFeature(content_, "toolbar", {{"placement", placement}}, {item}); });
}

View Backport::buttonStyle(const BackportButtonStyle& style) const {
    return buttonStyle(style, [](View v) { return v; });
}

View Backport::buttonStyle(const BackportButtonStyle& style, const Builder& fallback) const {
    return gated(
        systemAtLeast(26),
        [&] {
            std::map<std::string, std::any> parameters;
            if (style.glassValue) parameters["glass"] = style.glassValue->resolvedGlass();
            return withFeature(content_, "glassButtonStyle", std::move(parameters));
        },
        [&] { return fallback(content_); });
}

View Backport::ifGlassAvailable(const Builder& builder) const {
    return gated(systemAtLeast(26), [&] { return builder(content_); }, [&] { return content_; });
}

View Backport::scrollClipDisabled(bool disabled) const {
    return gated(
        systemAtLeast(17),
        [&] {
            return withFeature(content_.scrollClipDisabled(disabled), "scrollClipDisabled", {{"disabled", disabled}});
        },
        [&] { return content_; });
}

namespace ViewExt {

View inlineLargeTitleDisplayMode(const View& view) {
    if (systemAtLeast(17))
        return ifElse(true,
                      AnyView(withFeature(view, "toolbarTitleDisplayMode", {{"mode", std::string("inlineLarge")}})),
                      View());
    return ifElse(false, View(), withFeature(view, "navigationBarTitleDisplayMode", {{"mode", std::string("large")}}));
}

View typesettingLanguageIfAvailable(const View& view, std::optional<VurizLocalization::VurizLanguage> language) {
    return gated(
        systemAtLeast(17) && language.has_value(),
        [&] {
            const std::string identifier(language->localeIdentifier());
            return withFeature(view.typesettingLanguage(identifier), "typesettingLanguage",
                               {{"language", identifier}, {"isEnabled", true}});
        },
        [&] { return view; });
}

View scrollBounceBasedOnSize(const View& view) {
    return gated(
        systemAtLeast(16, 4),
        [&] {
            return withFeature(view, "scrollBounceBehavior",
                               {{"behavior", std::string("basedOnSize")}, {"axes", std::string("vertical")}});
        },
        [&] { return view; });
}

View backportPresentationCornerRadius(const View& view, std::optional<CGFloat> radius) {
    return gated(
        systemAtLeast(16, 4),
        [&] {
            const std::optional<CGFloat> applied = systemAtLeast(26) ? std::nullopt : radius;
            return withFeature(view, "presentationCornerRadius", {{"radius", applied}});
        },
        [&] { return view; });
}

View smallScreenPresentationCornerRadius(const View& view) {
    return gated(
        systemAtLeast(16, 4),
        [&] {
            return backportPresentationCornerRadius(
                view, VurizFoundation::UIDeviceExt::isSmallScreen() ? std::optional<CGFloat>(0) : std::nullopt);
        },
        [&] { return view; });
}

View presentationBackgroundIfAvailable(const View& view, const View& background) {
    return gated(
        systemAtLeast(16, 4),
        [&] { return withFeature(view, "presentationBackground", {{"alignment", Alignment::center()}}, {background}); },
        [&] { return view.background(background, Alignment::center()); });
}

View sheetPresentationBackground(const View& view) {
    return presentationBackgroundIfAvailable(view,
                                             View(VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().color()));
}

View text(const VurizLocalization::VurizLocalizationKey& key,
          std::optional<VurizLocalization::VurizLanguage> language) {
    if (!language) return VurizLocalization::TextExt::text(key);
    const std::string identifier(language->localeIdentifier());
    return withFeature(Text(key.localized()).typesettingLanguage(identifier), "languageIdentifier",
                       {{"language", identifier}});
}

}  // namespace ViewExt
}  // namespace VurizUI
