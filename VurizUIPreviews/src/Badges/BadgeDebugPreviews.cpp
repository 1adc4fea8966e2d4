// The catalogue pages of the badges, the checkbox and the campaign banner: an interactive badge with
// its sticker sheet in both appearances, the checkbox's looks with a tappable row, and the banner with
// a short and a long text.
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Badges/Badge.h"
#include "VurizUI/Badges/Checkbox.h"
#include "VurizUI/Banners/BannerView.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizLocalization::VurizLocalizationKey;

// Overrides the colour scheme for the content alone; siblings and the page around it keep theirs.
// A background that should follow the override has to be part of the content passed in, as the
// callers do with their surfaces.
View badgePreviewScheme(View content, ColorScheme scheme) {
    return content.transformEnvironment([scheme](EnvironmentValues& environment) { environment.colorScheme = scheme; });
}

// The three controls write view state through bindings, and the badge below them is rebuilt from
// the current values.
struct BadgeInteractiveShowcase {
    View body(Context& context) const {
        // The values given here are starting values. Once a control has written to its state,
        // later runs of body read the stored value instead.
        auto style = context.state(Badge::Style::premium);
        auto showsIcon = context.state(false);
        auto isDisabled = context.state(false);
        std::vector<std::pair<Badge::Style, std::string>> options;
        // Each option pairs the style, which the picker writes to the state, with the localized
        // title it shows. Looping over allStyles lets a new style appear here without a change.
        for (auto s : Badge::allStyles) options.emplace_back(s, Badge::defaultTitle(s).localized());
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                      {
                          Picker<Badge::Style>{"Badge", style.binding(), options, PickerStyle::segmented},
                          Toggle{Text("Show icon"), showsIcon.binding()},
                          Toggle{Text("Disable parent"), isDisabled.binding()},
                          VStack({View(Badge(style.get(), std::nullopt, showsIcon.get()))}).disabled(isDisabled.get()),
                      });
    }
};

// Holds no state and needs no context, so the same fixtures can be drawn under either colour
// scheme.
struct BadgePreviewFixtures {
    View body() const {
        std::vector<View> rows;
        for (auto s : Badge::allStyles) {
            // One row for each style: first the badge without its icon, then the one with it. Beta
            // is the exception and gets the first badge alone, so its row has one entry where the
            // others have two.
            std::vector<View> badges{Badge(s, std::nullopt, false)};
            if (s != Badge::Style::beta) badges.push_back(Badge(s, std::nullopt, true));
            rows.push_back(HStack({.alignment = VerticalAlignment::center, .spacing = 16}, std::move(badges)));
        }
        std::vector<View> icons;
        for (auto s : BadgeIcon::allStyles) {
            // Premium takes the first key and whatever else is in allStyles takes the second. A
            // further style would therefore get the second label until it has a case of its own.
            const VurizLocalizationKey label = s == BadgeIcon::Style::premium
                                                   ? VurizLocalizationKey::settingsManageMembershipStatusPremium
                                                   : VurizLocalizationKey::settingsManageMembershipStatusPremiumPlus;
            // The inner loop runs over the forms, so the icons of one style stand next to each
            // other in the row.
            for (auto form : BadgeIcon::allForms) icons.push_back(BadgeIcon(s, form, label));
        }
        // The icons join the same list as the badge rows, after them, so they form the last line
        // of the sheet.
        rows.push_back(HStack({.alignment = VerticalAlignment::center, .spacing = 16}, std::move(icons)));
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 16}, std::move(rows));
    }
};

View badgePreviewPage() {
    // The order of the modifiers matters: padding first, then the stretch to full width, then the
    // background, so the fill covers both the padding and the stretched area. The scheme is
    // applied around the result further down, which makes the fill resolve as dark too.
    const View dark = View(BadgePreviewFixtures{})
                          .padding(16)
                          .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
                          .background(RoundedRectangle(16, RoundedCornerStyle::continuous)
                                          .fill(VurizColor::lightF4F6F9Dark090A0BAlt2().color()));
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Component",
                        ShowcaseItem{"Variants", "Labels keep their appearance when their parent is disabled.",
                                     BadgeInteractiveShowcase{}}},
        ShowcaseSection{"Sticker sheet",
                        Group({
                            ShowcaseItem{"Light", std::nullopt, BadgePreviewFixtures{}},
                            ShowcaseItem{"Dark", std::nullopt, badgePreviewScheme(dark, ColorScheme::dark)},
                        })},
    })};
}

// Draws a fixed grid of two rows, square and circle, with four boxes each: unchecked, unchecked
// and disabled, checked, checked and disabled. The boxes take constants, so nothing here reacts to
// a tap.
struct CheckboxPreviewStates {
    View body() const {
        std::vector<View> rows;
        for (auto style : {Checkbox::Style::square, Checkbox::Style::circle}) {
            rows.push_back(HStack({.alignment = VerticalAlignment::center, .spacing = 32},
                                  {
                                      Checkbox(false, style),
                                      View(Checkbox(false, style)).disabled(true),
                                      Checkbox(true, style),
                                      View(Checkbox(true, style)).disabled(true),
                                  }));
        }
        // The surface colour is part of this view so that the scheme set by the page reaches it
        // together with the boxes. Padding comes before the background and is therefore filled as
        // well.
        return VStack({.alignment = HorizontalAlignment::center, .spacing = 16}, std::move(rows))
            .padding(16)
            .background(View(VurizColor::lightFFFFFFDark21252C().color()));
    }
};

// The checkbox only draws the flag. The tap is handled by the button around the whole row, which
// flips the state and causes the box to be drawn again.
struct CheckboxPreviewRow {
    View body(Context& context) const {
        auto isChecked = context.state(false);
        auto isDisabled = context.state(false);
        // The spacer may shrink to zero and takes up what width is left, while the text's layout
        // priority gives it its space first. The row is at least 44 high and grows with its text.
        // The rectangular content shape makes the gaps and the empty part tappable, not just the
        // box and the letters.
        const View label = HStack({.alignment = VerticalAlignment::center, .spacing = 16},
                                  {
                                      Checkbox(isChecked.get(), Checkbox::Style::square),
                                      Text("Accept the agreement")
                                          .font(VurizDesignTokens::VurizTextStyle::regular15().font())
                                          .foregroundColor(VurizColor::light363C4ADarkD1D8E4Alt3().color())
                                          .layoutPriority(1),
                                      Spacer(0),
                                  })
                               .frame(FlexibleFrame{.minHeight = 44, .alignment = Alignment::center()})
                               .contentShape(Rectangle());
        // The closure copies the state handle, not the flag, so each tap reads the value of that
        // moment: false becomes true, and the next tap turns it back. Disabling is applied to the
        // button alone, so the toggle below it stays usable.
        View row = Button([isChecked] { isChecked.set(!isChecked.get()); }, label)
                       .buttonStyle(PlainButtonStyle{})
                       .disabled(isDisabled.get());
        // The row is one button to assistive technology, so the checked state has to be announced
        // on the button. The variable is declared as View so that the modified row can be assigned
        // back to it.
        if (isChecked.get()) row = row.accessibilityAddTraits(AccessibilityTraits::isSelected());
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                      {row, Toggle{Text("Disable the row"), isDisabled.binding()}});
    }
};

// Both appearances are set explicitly, so neither sheet depends on the scheme the catalogue runs
// in. The tappable row has no override and follows its surroundings.
View checkboxPreviewPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Light", badgePreviewScheme(CheckboxPreviewStates{}, ColorScheme::light)},
        ShowcaseSection{"Dark", badgePreviewScheme(CheckboxPreviewStates{}, ColorScheme::dark)},
        ShowcaseSection{"Tap the row", CheckboxPreviewRow{}},
    })};
}

// Both banner pages go through here and so differ in their text alone. The chevron is looked up by
// name in the kit's own bundle, because it is the kit and not the host app that ships it. The
// closure passed last is empty.
View campaignBanner(std::string text) {
    return BannerView(
        BannerView::Model(std::nullopt, std::move(text),
                          DeclarativeUI::Image::named("union-chevron-right", BundleExt::vurizUI().bundlePath()),
                          "cn-campaign-banner", 1),
        [] {});
}

// Supplies the page, its name and its section to the registration at the end.
struct BadgeDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(badgePreviewPage()); }
    static std::string previewName() { return "Design System - Badge"; }
    static std::string sectionName() { return "Design System"; }
};

struct CheckboxDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(checkboxPreviewPage()); }
    static std::string previewName() { return "Design System - Checkbox"; }
    static std::string sectionName() { return "Design System"; }
};

// The banner is returned bare, without the showcase wrapper that the badge and checkbox pages use,
// and is listed in another section than those two.
struct BannerDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(campaignBanner("🎁 限时活动上线啦 · 去看看")); }
    static std::string previewName() { return "CN Campaign - Banner"; }
    static std::string sectionName() { return "General"; }
};

// Same banner with a longer text, to show how the layout copes when the words take up more room.
struct LongBannerDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(campaignBanner("本期英语学习限时活动已上线，点击查看活动详情与参与方式")); }
    static std::string previewName() { return "CN Campaign - Long banner"; }
    static std::string sectionName() { return "General"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::BadgeDebugPreviews() {
    // Each page needs a registration with an identifier of its own; a new struct above stays out
    // of the catalogue until it gets one here.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::BadgeDebugPreviews_DebugScreenPreview>(
        "BadgeDebugPreviews_DebugScreenPreview");
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::CheckboxDebugPreviews_DebugScreenPreview>(
        "CheckboxDebugPreviews_DebugScreenPreview");
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::BannerDebugPreviews_DebugScreenPreview>(
        "BannerDebugPreviews_DebugScreenPreview");
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::LongBannerDebugPreviews_DebugScreenPreview>(
        "LongBannerDebugPreviews_DebugScreenPreview");
}
