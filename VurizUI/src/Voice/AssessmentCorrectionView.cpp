/*
 * Stacks the original content above a labelled correction, which shares its row with optional
 * trailing content. The constructor turns the three builder callbacks into stored views, and
 * body() only arranges them.
 */
#include "VurizUI/Voice/AssessmentCorrectionView.h"

#include <limits>
#include <utility>

#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// An empty builder yields an empty view; calling an empty std::function would throw.
View assessmentBuilt(const std::function<View()>& builder) { return builder ? builder() : EmptyView(); }

}  // namespace

// The builders run once, here, and are not kept, so they need not outlive the call. Parameters and
// members share their names: inside the parentheses of an initializer the name means the
// parameter.
AssessmentCorrectionView::AssessmentCorrectionView(VurizLocalization::VurizLocalizationKey correctionLabel,
                                                   VurizDesignTokens::VurizTextStyle correctionLabelStyle,
                                                   TextExt::ForegroundColor correctionLabelColor,
                                                   const std::function<View()>& originalContent,
                                                   const std::function<View()>& correctionContent,
                                                   const std::function<View()>& trailingContent)
    : correctionLabel(std::move(correctionLabel)),
      correctionLabelStyle(std::move(correctionLabelStyle)),
      correctionLabelColor(std::move(correctionLabelColor)),
      originalContent(assessmentBuilt(originalContent)),
      correctionContent(assessmentBuilt(correctionContent)),
      trailingContent(assessmentBuilt(trailingContent)) {}

View AssessmentCorrectionView::body() const {
    View label = Text(correctionLabel.localized())
                     .font(correctionLabelStyle.font())
                     .foregroundColor(correctionLabelColor.color());
    View row = HStack(HStackOptions{.alignment = VerticalAlignment::top, .spacing = 16},
                      {correctionContent.frame(FlexibleFrame{.maxWidth = std::numeric_limits<CGFloat>::infinity(),
                                                             .alignment = Alignment::leading()}),
                       trailingContent});
    // The wider gap of 16 separates the original from the correction, while 8 keeps the label
    // close to its row.
    return VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 16},
                  {originalContent, VStack(VStackOptions{.alignment = HorizontalAlignment::leading, .spacing = 8},
                                           {std::move(label), std::move(row)})});
}

}  // namespace VurizUI
