// The catalogue page of the tag: an interactive tag with a control for every option, sticker sheets
// of every status in every size (standard, inverse, dark), and the tag's slots and clipping.
#include <cctype>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Tags/Tag.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizIcon;
using VurizLocalization::VurizLocalizationKey;

VurizLocalizationKey tagText(std::string s) { return VurizLocalizationKey::alreadyLocalized(std::move(s)); }

// Works on its own copy, byte by byte. The cast to unsigned char is needed because std::toupper is
// undefined for negative values, which a plain char can hold. Only single-byte letters are
// handled: "info" becomes "INFO", but a letter stored as several UTF-8 bytes is not converted as a
// whole.
std::string capitals(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The controls and the tag share state: each control writes through a binding, and the body reads
// the new values when it is evaluated again to rebuild the tag.
struct TagInteractiveShowcase {
    View body(Context& context) const {
        // The arguments are starting values only. The page opens on a neutral, medium tag with its
        // leading icon, and every other option off.
        auto status = context.state(Tag::Status::neutral);
        auto size = context.state(Tag::Size::medium);
        auto inverse = context.state(false);
        auto leadingIcon = context.state(true);
        auto trailingChevron = context.state(false);
        auto disabled = context.state(false);

        // The icon is looked up from the chosen status each time, so changing the status changes
        // the icon as well; with the toggle off it stays empty. The call is written VurizUI::icon
        // because this local variable hides the function of the same name.
        std::optional<VurizIcon> icon;
        if (leadingIcon.get()) icon = VurizUI::icon(status.get());
        // The pickers take pairs of value and label. Filling them from the tag's own lists means a
        // status or size added there appears here without an edit.
        std::vector<std::pair<Tag::Status, std::string>> statuses;
        for (auto s : Tag::allStatuses) statuses.emplace_back(s, name(s));
        std::vector<std::pair<Tag::Size, std::string>> sizes;
        for (auto s : Tag::allSizes) sizes.emplace_back(s, name(s));
        // disabled() is applied to the tag alone. Around the whole stack it would also lock the
        // toggle that turns it off again.
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
                      {
                          View(Tag(tagText(capitals(name(status.get()))), status.get(), size.get(), inverse.get(), icon,
                                   trailingChevron.get()))
                              .disabled(disabled.get()),
                          Picker<Tag::Status>{"Status", status.binding(), statuses},
                          Picker<Tag::Size>{"Size", size.binding(), sizes},
                          Toggle{Text("Inverse"), inverse.binding()},
                          Toggle{Text("Leading icon"), leadingIcon.binding()},
                          Toggle{Text("Trailing chevron"), trailingChevron.binding()},
                          Toggle{Text("Disabled"), disabled.binding()},
                      });
    }
};

// A grid made from the tag's own lists, with one row for each status and one tag for each size.
// The inverse flag is handed to every tag of the sheet.
struct TagStickerSheet {
    bool inverse = false;
    View body() const {
        std::vector<View> rows;
        for (auto status : Tag::allStatuses) {
            // A function and not a single vector, because the row and the column below each need a
            // list of their own. It captures the loop's status by reference, which holds because
            // both calls are made within the same pass.
            auto tags = [&] {
                std::vector<View> out;
                for (auto size : Tag::allSizes) {
                    out.push_back(Tag(tagText(capitals(name(status))), status, size, inverse, false));
                }
                return out;
            };
            // The candidates are tried in order and only their width is tested, so the row comes
            // first and the column is the fallback for narrow pages. Height is left out of the
            // test because the page scrolls vertically.
            rows.push_back(ViewThatFits({HStack({.alignment = VerticalAlignment::center, .spacing = 12}, tags()),
                                         VStack({.alignment = HorizontalAlignment::leading, .spacing = 8}, tags())},
                                        {.horizontal = true, .vertical = false}));
        }
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 8}, std::move(rows));
    }
};

// Shows the tag's optional parts: icon and chevron together in each size, neither of them, custom
// colours, and a label with too little room.
struct TagSlotExamples {
    View body() const {
        std::vector<View> items;
        for (auto size : Tag::allSizes) {
            items.push_back(Tag(tagText("INFO"), Tag::Status::info, size, false, VurizIcon::info, true));
        }
        items.push_back(Tag(tagText("NEUTRAL"), Tag::Status::neutral, Tag::Size::medium, false, std::nullopt, false));
        // The colours are passed explicitly in addition to a status, which the tag still takes as
        // an argument.
        items.push_back(Tag(tagText("CUSTOM"), Tag::Status::neutral, Tag::Size::small, false, VurizIcon::starFill,
                            false,
                            Tag::Colors{VurizColor::lightBFF1E3Dark03392B(), VurizColor::light07543FDark8BE4CC()}));
        // The frame holds the tag to 120 points, and clipped() is needed as well because a frame
        // alone does not cut off what is drawn beyond it. The identifier comes last and so applies
        // to the clipped result.
        items.push_back(View(Tag(tagText("A VERY LONG LOCALIZED LABEL"), Tag::Status::success, Tag::Size::medium, false,
                                 VurizIcon::checkmark, false))
                            .frame(120, std::nullopt, Alignment::leading())
                            .clipped()
                            .accessibilityIdentifier("tag.longLabel"));
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 12}, std::move(items));
    }
};

// Forces the dark appearance whatever the page uses. The environment change is the outermost step
// so that it reaches the background as well as the tags; placed before background(), it would
// leave the rounded panel in the page's own colours.
View tagDarkSheet() {
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 16},
                  {TagStickerSheet{false}, TagStickerSheet{true}, TagSlotExamples{}})
        .padding(16)
        .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
        .background(
            RoundedRectangle(16, RoundedCornerStyle::continuous).fill(VurizColor::lightF4F6F9Dark090A0BAlt2().color()))
        .transformEnvironment([](EnvironmentValues& environment) { environment.colorScheme = ColorScheme::dark; });
}

// The standard, inverse and slot samples follow the page's appearance, and only the last item
// fixes its own.
View tagPreviewPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Component", ShowcaseItem{"Options", "Static labels keep their appearance when disabled.",
                                                  TagInteractiveShowcase{}}},
        ShowcaseSection{"Sticker sheet", Group({
                                             ShowcaseItem{"Standard", std::nullopt, TagStickerSheet{false}},
                                             ShowcaseItem{"Inverse", std::nullopt, TagStickerSheet{true}},
                                             ShowcaseItem{"Slots", std::nullopt, TagSlotExamples{}},
                                             ShowcaseItem{"Dark", std::nullopt, tagDarkSheet()},
                                         })},
    })};
}

// Passed to registration as a type, so its members are static. The section name is the same text
// the sheets page returns, and the two must be changed together to stay equal.
struct TagDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(tagPreviewPage()); }
    static std::string previewName() { return "Design System - Tag"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::TagDebugPreviews() {
    // A fixed identifier, which has to be edited separately if the struct is renamed.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::TagDebugPreviews_DebugScreenPreview>(
        "TagDebugPreviews_DebugScreenPreview");
}
