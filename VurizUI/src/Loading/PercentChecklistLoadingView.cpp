/*
 * Lays out a loading screen with a large percentage, a subtitle and a card whose rows get checked
 * as the percentage grows. The view model owns the percentage, the checked rows and the card's
 * reveal, and body() draws them. In return the view hands over its inputs: appearing starts the
 * progress loop, changes of progress or pause are passed on, and disappearing cancels the loop.
 */
#include "VurizUI/Loading/PercentChecklistLoadingView.h"

#include <optional>
#include <string>

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Haptics/Haptic.h"
#include "VurizUI/Illustrations/RobotHoldingCard.h"
#include "VurizUI/Text/TextStyle.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;
using VurizLocalization::VurizLocalizationKey;

namespace {

View checklistStyledText(const VurizLocalizationKey& key, const VurizTextStyle& style, const VurizColor& color) {
    return TextExt::textStyle(Text(key.localized()), style, TextExt::ForegroundColor::custom(color.color()));
}

// Both states use the same icon at the same size, so checking a row changes colours only and never
// shifts the layout.
View checklistRow(const PercentChecklistLoadingView::ChecklistItem& item, bool checked) {
    const View icon =
        VurizDesignTokens::ImageExt::iconSized(
            VurizDesignTokens::image(VurizDesignTokens::VurizIcon::checkmarkCircleFill), 20)
            .frame(24, 24)
            .foregroundColor(
                (checked ? VurizColor::light168A6ADark29C195() : VurizColor::light97A3B8Dark7A879CAlt2()).color());
    return HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 12},
                  {icon, checklistStyledText(item.text, VurizTextStyle::semibold17(),
                                             checked ? VurizColor::light090A0BDarkFFFFFFAlt3()
                                                     : VurizColor::light97A3B8Dark7A879CAlt3())});
}

}  // namespace

View PercentChecklistLoadingView::body(Context& context) const {
    const auto model = context.stateObject<PercentChecklistLoadingViewModel>(
        [] { return PercentChecklistLoadingViewModel::create(std::make_shared<HapticPlayer>()); });

    std::vector<View> rows;
    for (std::size_t index = 0; index < checklist.size(); ++index) {
        // The position in the checklist ties everything together: it is the row's id, the number
        // looked up in the checked set and the place of its threshold in the list given to
        // start().
        rows.push_back(checklistRow(checklist[index], model->checkedIndices().contains(static_cast<int>(index)))
                           .id(static_cast<int>(index)));
    }
    RobotHoldingCard card([rows] {
        return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 8}, rows)
            .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
            .padding(24);
    });
    card.cardRotation = Angle::degrees(cardRotationDegrees);
    card.cardCornerRadius = 32;
    // The card waits transparent and shifted by hiddenCardOffset until the model sets this flag
    // inside a spring animation, which makes it slide and fade into place.
    const bool revealed = model->showRobot();
    const View heldCard =
        VurizDesignTokens::ViewExt::vurizShadow(View(card).fixedSize(FixedAxes{.horizontal = false, .vertical = true}),
                                                VurizDesignTokens::VurizShadow::token2())
            .offset(0, revealed ? 0 : hiddenCardOffset)
            .opacity(revealed ? 1 : 0)
            .padding(EdgeSet::horizontal(), 48);

    // The helper accepts only localization keys, so the finished text, such as "42%", is wrapped
    // as one.
    const auto percentText = VurizLocalizationKey::alreadyLocalized(std::to_string(model->percent()) + "%");
    // Digits of equal width and a fixed height keep the number from jittering as it counts.
    const View percent =
        checklistStyledText(percentText, VurizTextStyle::semiboldRounded80(), VurizColor::light0E248FDarkB3C2FF())
            .monospacedDigit()
            .frame(std::nullopt, percentHeight)
            .padding(EdgeSet::bottom(), 32);
    const View subtitleText =
        checklistStyledText(subtitle, VurizTextStyle::semibold22(), VurizColor::light626E82DarkB5C0D1Alt2())
            .multilineTextAlignment(TextAlignment::center)
            .frame(FlexibleFrame{.maxWidth = 180})
            .padding(EdgeSet::bottom(), 64);
    const View background =
        View(Image::uiImage(ImageResource::shapesBackground().uiImage()).resizable()).ignoresSafeArea();

    // A timed source carries its duration in the same value field, so it maps to no progress here:
    // an external 0.4 gives 0.4, a timed 5 gives nothing.
    const std::optional<double> externalProgress = progressSource.kind == ProgressSource::Kind::external
                                                       ? std::optional<double>(progressSource.value)
                                                       : std::nullopt;
    // With thresholds 0, 30 and 100, the first row is checked at the start, the second once the
    // percentage reaches 30 and the last at 100.
    std::vector<int> thresholds;
    for (const auto& item : checklist) thresholds.push_back(item.checkAtPercent);
    return ZStack(Alignment::center(),
                  {background, VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 0},
                                      {Spacer(), percent, subtitleText, heldCard, Spacer()})})
        .onAppear([model, thresholds, source = progressSource, paused = isPaused, finished = onFinished] {
            // Starting cancels a loop that is still running and rebuilds the checked set, so a
            // view that appears again counts from the beginning.
            model->start(thresholds, source, finished);
            model->setPaused(paused);  // after the start: a view shown paused holds from the first tick
        })
        .onChange<std::optional<double>>(externalProgress,
                                         [model](const std::optional<double>&, const std::optional<double>& progress) {
                                             // The model keeps the highest target it has seen: 0.6
                                             // followed by 0.4 stays at 0.6.
                                             if (progress) model->raiseExternalTarget(*progress);
                                         })
        .onChange<bool>(isPaused, [model](const bool&, const bool& paused) { model->setPaused(paused); })
        .onDisappear([model] { model->cancelAnimationTask(); });
}

}  // namespace VurizUI
