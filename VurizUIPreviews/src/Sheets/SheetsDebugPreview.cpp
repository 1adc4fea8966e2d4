// The catalogue page of the kit's sheets: the fit-to-content sheet with a short message and with
// longer copy, and the confirmation bottom sheet with a picture-less question and with every button
// look, each drawn as the sheet it gives over a sample screen, in the page's appearance.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/PresentationHost.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/Queue.h"
#include "Dispatch/Scheduler.h"
#include "PreviewPageList.h"
#include "Sheets/SampleConfirmation.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Sheets/ConfirmationBottomSheet.h"
#include "VurizUI/Sheets/SheetFitToContent.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

// The size in points proposed to the separate host that draws each sheet. At a display scale of 2
// a picture of this size takes 640 by 1240 pixels.
constexpr CGSize kSheetsPreviewScreen{320, 620};

// A queue the picture runs by hand, so the sheet settles before it is drawn without running the
// page's own queued work.
class SheetsPreviewQueue final : public Dispatch::Queue {
public:
    // The base class is given a name and the system scheduler, but work passed to the override
    // below goes into pending_ and waits there for settle().
    SheetsPreviewQueue() : Queue("VurizUI.sheetsPreview", Dispatch::Scheduler::system()) {}
    using Queue::async;
    // Only stores the work, in order of arrival. pending_ has no lock, so this and settle() have
    // to be called on one thread, as the picture's body does.
    void async(Work work) override { pending_.push_back(std::move(work)); }
    // Runs what is queued, and what that queues, a few rounds at most.
    void settle() {
        // Each round runs one batch, and work queued during it waits for the next. The limit of
        // eight keeps work that always queues itself again, such as a repeating animation step,
        // from looping here for ever. Whatever is left after the eighth round stays in pending_
        // for the next call.
        for (int round = 0; round < 8 && !pending_.empty(); ++round) {
            // The batch is moved out before it runs because a piece of work may call async(), and
            // pushing into the vector being walked could invalidate the loop. The clear() then
            // puts the moved-from vector into a known empty state.
            auto work = std::move(pending_);
            pending_.clear();
            for (auto& w : work) w();
        }
    }

protected:
    // Runs on the caller's thread at once and does not drain pending_ first, so synchronous work
    // can overtake work queued earlier with async().
    void syncImpl(const Work& work) override { work(); }

private:
    // The batch for the next round of settle(), oldest first.
    std::vector<Work> pending_;
};

// The backdrop behind each sheet. The frame has no upper limit in either direction, so it grows to
// the whole proposed screen, and the background comes after it so that the colour covers that full
// area and not just the two texts.
View sheetsPreviewScreen() {
    return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 8},
                  {Text("Lesson 3")
                       .font(VurizTextStyle::semibold22().font())
                       .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color()),
                   Text("Ordering food at a café").foregroundColor(VurizColor::light626E82DarkB5C0D1Alt2().color())})
        .padding(20)
        .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()})
        .background(VurizColor::lightF4F6F9Dark090A0BAlt2().color());
}

// Draws a sheet into a still image. The body builds a host of its own, presents the content over
// the sample screen, lets it settle and returns the pixels, all before it returns. The host ends
// with the call, so the page shows a picture and not a live sheet, and each new evaluation of the
// body pays for the whole drawing again.
struct SheetsPreviewPicture {
    // Builds what the sheet holds. It is run whenever the sheet's closure runs, so it has to be
    // callable repeatedly and must not be empty.
    std::function<View()> content;

    View body(Context& context) const {
        // Shared between the host, which queues work on it through the options, and this body,
        // which has to keep hold of it to call settle() below.
        auto queue = std::make_shared<SheetsPreviewQueue>();
        ViewHost::Options options;
        options.proposal = ProposedViewSize::from(kSheetsPreviewScreen);
        // The host is a root of its own and not a child of the page, so these values are handed
        // over one by one. Without them a dark or right-to-left page would show sheets drawn with
        // the host's defaults. A further environment value that the sheets should follow has to be
        // added here too.
        options.environment.colorScheme = context.environment().colorScheme;
        options.environment.layoutDirection = context.environment().layoutDirection;
        options.environment.displayScale = context.environment().displayScale;
        options.queue = queue;
        // A copy for the closure below, which then owns the builder and does not depend on this
        // struct through a captured pointer.
        auto make = content;
        // The constant binding holds the sheet open from the first pass, and nothing inside the
        // sheet can set it to false.
        PresentationHost host(
            sheetsPreviewScreen().sheet(Binding<bool>::constant(true), nullptr,
                                        [make] {
                                            return View(SheetFitToContent(
                                                true, false, SheetBackgroundOwnership::standard, true, make));
                                        }),
            options);
        // Work run by settle() can change state that update() then takes in, and update() can in
        // turn queue more work, so the two alternate. Ending on update() lets the picture include
        // what the last settle() changed. Four rounds of at most eight batches cap this at 32
        // batches.
        for (int round = 0; round < 4; ++round) {
            queue->settle();
            host.update();
        }
        // The scale is used twice and both uses must agree: 320 points drawn at scale 2 give 640
        // pixels, and an image marked as scale 2 measures 320 points again. A different scale in
        // one place would change the picture's size on the page.
        return centredInPage(
            // At the page's pixels per point, so the picture is as sharp as the page around it.
            Image::uiImage(UIKit::UIImage(renderToPixels(host, {.scale = options.environment.displayScale}),
                                          options.environment.displayScale))
                .clipShape(RoundedRectangle(12)));
    }
};

// The frame is unlimited in width only. The height stays that of the two texts and their padding,
// which is what the fit-to-content sheet is there to show; an unlimited height as in
// sheetsPreviewScreen() would hide it.
View sheetsPreviewMessage(std::string title, std::string body) {
    return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 8},
                  {Text(std::move(title))
                       .font(VurizTextStyle::semibold22().font())
                       .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color()),
                   Text(std::move(body)).foregroundColor(VurizColor::light626E82DarkB5C0D1Alt2().color())})
        .padding(EdgeInsets{32, 24, 32, 24})
        .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()});
}

// A confirmation sheet of the page: no analytics (the catalogue program runs without the app's
// logging set up).
View sheetsPreviewConfirmation(bool allLooks) {
    using Key = VurizLocalization::VurizLocalizationKey;
    using Style = BottomSheetButtonConfiguration::Style;
    // The buttons are given a label and a look only, since they are seen in a picture and never
    // pressed.
    std::vector<BottomSheetButtonConfiguration> buttons;
    if (allLooks) {
        // Each label names the style beside it, so the picture can be read without the code. A
        // style added to the kit has to be added to this list by hand.
        buttons = {
            BottomSheetButtonConfiguration(Key::alreadyLocalized("Primary"), Style::primary),
            BottomSheetButtonConfiguration(Key::alreadyLocalized("Secondary"), Style::secondary),
            BottomSheetButtonConfiguration(Key::alreadyLocalized("Secondary destructive"), Style::secondaryDestructive),
            BottomSheetButtonConfiguration(Key::alreadyLocalized("Text"), Style::text),
            BottomSheetButtonConfiguration(Key::alreadyLocalized("Destructive"), Style::destructive)};
    } else {
        // The smaller set stands for a real question, with one destructive and one secondary
        // choice.
        buttons = {BottomSheetButtonConfiguration(Key::alreadyLocalized("Delete lesson"), Style::destructive),
                   BottomSheetButtonConfiguration(Key::alreadyLocalized("Keep it"), Style::secondary)};
    }
    // Fields not named here are value-initialised: analytics is a null pointer, and closeAction is
    // empty, so no close button is offered. The designators must keep the order in which
    // SampleConfirmation declares its fields, or the code does not compile.
    return ConfirmationBottomSheet{makeSampleConfirmationModel({
        .title = Key::alreadyLocalized(allLooks ? "Every button look" : "Delete this lesson?"),
        .subtitle = allLooks ? std::nullopt : std::optional(Key::alreadyLocalized("Your progress in it will be lost.")),
        .buttons = std::move(buttons),
    })};
}

// The page as registration sees it: the type itself is passed as a template argument, so its
// members are static and no object is made. The builders passed to the pictures capture nothing,
// so they can safely be run later, when a picture's body is evaluated.
struct SheetsDebugPreview_DebugScreenPreview {
    static View makeView() {
        return DesignSystemShowcase{Group({
            ShowcaseSection{
                "Fit to content",
                Group({
                    ShowcaseItem{"Short message", "The sheet rests at the content's height", SheetsPreviewPicture{[] {
                                     return sheetsPreviewMessage("Saved", "Your notes are in your library.");
                                 }}},
                    ShowcaseItem{"Longer content", std::nullopt, SheetsPreviewPicture{[] {
                                     // Built by the same function as the short message, so a
                                     // difference in height between the two pictures comes from
                                     // the length of the text alone.
                                     return sheetsPreviewMessage(
                                         "Before you start",
                                         "Find a quiet place. Your tutor will listen to every answer and "
                                         "suggest a better way to say it. You can pause at any time, and "
                                         "your progress is kept until you come back.");
                                 }}},
                })},
            ShowcaseSection{"Confirmation bottom sheet",
                            Group({
                                ShowcaseItem{"Question", std::nullopt,
                                             SheetsPreviewPicture{[] { return sheetsPreviewConfirmation(false); }}},
                                ShowcaseItem{"Button looks", std::nullopt,
                                             SheetsPreviewPicture{[] { return sheetsPreviewConfirmation(true); }}},
                            })},
        })};
    }
    static std::string previewName() { return "Design System - Sheets"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::SheetsDebugPreview() {
    // The identifier is a literal and does not follow the struct's name, so renaming the struct
    // leaves it unchanged.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::SheetsDebugPreview_DebugScreenPreview>(
        "SheetsDebugPreview_DebugScreenPreview");
}
