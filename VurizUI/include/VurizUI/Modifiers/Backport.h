// Backports: one entry point for each newer view feature the kit uses, checked against the running
// system version (16.4, 17 and the glass family of 26) each time the view is built. On a new enough
// system the feature is applied and type-erased; otherwise the fallback (usually the content itself)
// is returned; the result is a two-way conditional view. Features the stand-in framework has no
// drawing for are recorded on the view as `BackportFeatureModifier`s with their parameters.
//   Backport(button).glassEffect(BackportGlass::regular().interactive(true), Capsule())
//   ViewExt::backportPresentationCornerRadius(sheet, 24)
#pragma once

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/View.h"
#include "VurizLocalization/VurizLanguage.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

// A newer-system feature applied to a view, with its parameters by name; `name()` is the feature's.
struct BackportFeatureModifier final : DeclarativeUI::Modifier {
    std::string feature;
    std::map<std::string, std::any> parameters;
    std::vector<DeclarativeUI::View> attached;
    BackportFeatureModifier(std::string f, std::map<std::string, std::any> p, std::vector<DeclarativeUI::View> a = {})
        : feature(std::move(f)), parameters(std::move(p)), attached(std::move(a)) {}
    std::string_view name() const override { return feature; }
    std::span<const DeclarativeUI::View> attachments() const override { return attached; }
};

// The system glass material as built on new systems: its base, then the variants applied in order.
struct SystemGlass {
    enum class Base { regular, clear, identity };
    struct Step {
        std::string variant;  // "tint" or "interactive"
        std::optional<DeclarativeUI::Color> tint;
        bool interactiveEnabled = true;
        friend bool operator==(const Step&, const Step&) = default;
    };
    Base base = Base::regular;
    std::vector<Step> steps;
    friend bool operator==(const SystemGlass&, const SystemGlass&) = default;
};

// A glass material that can be resolved on new systems.
struct BackportGlass {
    using Base = SystemGlass::Base;
    Base base = Base::regular;
    std::optional<DeclarativeUI::Color> tintColor;
    bool isInteractive = false;
    bool isInteractiveEnabled = true;

    static BackportGlass regular() { return {Base::regular}; }
    static BackportGlass clear() { return {Base::clear}; }
    static BackportGlass identity() { return {Base::identity}; }
    BackportGlass tint(DeclarativeUI::Color color) const;
    BackportGlass interactive(bool enabled = true) const;
    // The system material: the base, tinted when a tint is set, then interactive when asked for.
    SystemGlass resolvedGlass() const;

    friend bool operator==(const BackportGlass&, const BackportGlass&) = default;
};

// The glass button style, with the default glass or a given one.
struct BackportButtonStyle {
    std::optional<BackportGlass> glassValue;
    static BackportButtonStyle glass() { return {}; }
    static BackportButtonStyle glass(BackportGlass g) { return {g}; }
    friend bool operator==(const BackportButtonStyle&, const BackportButtonStyle&) = default;
};

class Backport {
public:
    using Builder = std::function<DeclarativeUI::View(DeclarativeUI::View)>;

    explicit Backport(DeclarativeUI::View content) : content_(std::move(content)) {}

    DeclarativeUI::View glassEffect(const BackportGlass& glass, const DeclarativeUI::Shape& shape) const;
    DeclarativeUI::View glassEffect(const BackportGlass& glass, const DeclarativeUI::Shape& shape,
                                    const Builder& fallback) const;
    DeclarativeUI::View glassEffectID(const std::string& id, const std::string& nameSpace) const;
    DeclarativeUI::View glassEffectContainer(std::optional<CoreGraphics::CGFloat> spacing) const;
    DeclarativeUI::View scrollEdgeEffectHidden(bool hidden, DeclarativeUI::EdgeSet edges) const;
    DeclarativeUI::View toolbarItem(const std::string& placement, const std::string& sharedBackgroundVisibility,
                                    const DeclarativeUI::View& item) const;
    DeclarativeUI::View buttonStyle(const BackportButtonStyle& style) const;
    DeclarativeUI::View buttonStyle(const BackportButtonStyle& style, const Builder& fallback) const;
    DeclarativeUI::View ifGlassAvailable(const Builder& builder) const;
    DeclarativeUI::View scrollClipDisabled(bool disabled) const;

private:
    DeclarativeUI::View content_;
};

namespace ViewExt {

DeclarativeUI::View inlineLargeTitleDisplayMode(const DeclarativeUI::View& view);
// From 17 on, with a language: the view's texts shaped in that language (glyph forms, line breaks).
DeclarativeUI::View typesettingLanguageIfAvailable(const DeclarativeUI::View& view,
                                                   std::optional<VurizLocalization::VurizLanguage> language);
DeclarativeUI::View scrollBounceBasedOnSize(const DeclarativeUI::View& view);
// From 16.4 up to 26 the given radius; from 26 on always the system default (none).
DeclarativeUI::View backportPresentationCornerRadius(const DeclarativeUI::View& view,
                                                     std::optional<CoreGraphics::CGFloat> radius);
// Square sheet corners on small screens (main screen at most 667 points high), else the default.
DeclarativeUI::View smallScreenPresentationCornerRadius(const DeclarativeUI::View& view);
DeclarativeUI::View presentationBackgroundIfAvailable(const DeclarativeUI::View& view,
                                                      const DeclarativeUI::View& background);
DeclarativeUI::View sheetPresentationBackground(const DeclarativeUI::View& view);

// The key's text; with a language, the localized text marked with that language's identifier (so
// line breaking and glyph choice follow the language: it is shaped in it), on every system.
DeclarativeUI::View text(const VurizLocalization::VurizLocalizationKey& key,
                         std::optional<VurizLocalization::VurizLanguage> language);

}  // namespace ViewExt
}  // namespace VurizUI
