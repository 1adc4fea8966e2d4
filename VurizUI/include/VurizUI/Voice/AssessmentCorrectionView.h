// The assessment correction view: the learner's own answer above its correction. First the learner's
// version, then a small label that introduces the correction, and under it the corrected content with
// an accessory on its right (top-aligned; the correction takes all the width the accessory leaves).
// The three contents are the caller's views, built once when the view is made; the view draws only
// the label itself. No state.
//   AssessmentCorrectionView(VurizLocalizationKey::alreadyLocalized("Better:"), VurizTextStyle::regular15(),
//                            TextExt::ForegroundColor::secondary(),
//                            [] { return Text("I goed home"); }, [] { return Text("I went home"); },
//                            [] { return Image::systemName("speaker.wave.2"); })
#pragma once

#include <functional>

#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Text/TextStyle.h"

namespace VurizUI {

struct AssessmentCorrectionView {
    // Builds the view, calling `originalContent`, `correctionContent` and `trailingContent` once each,
    // in that order, and keeping what they return (not the builders). A missing builder gives an
    // empty view.
    AssessmentCorrectionView(VurizLocalization::VurizLocalizationKey correctionLabel,
                             VurizDesignTokens::VurizTextStyle correctionLabelStyle,
                             TextExt::ForegroundColor correctionLabelColor,
                             const std::function<DeclarativeUI::View()>& originalContent,
                             const std::function<DeclarativeUI::View()>& correctionContent,
                             const std::function<DeclarativeUI::View()>& trailingContent);

    // The text of the label above the correction, localized when shown.
    VurizLocalization::VurizLocalizationKey correctionLabel;
    VurizDesignTokens::VurizTextStyle correctionLabelStyle;
    TextExt::ForegroundColor correctionLabelColor;
    DeclarativeUI::View originalContent;
    DeclarativeUI::View correctionContent;
    DeclarativeUI::View trailingContent;

    // A leading stack (spacing 16) of the original and a leading stack (spacing 8) of the label and a
    // top-aligned row (spacing 16) of the full-width correction and the accessory.
    DeclarativeUI::View body() const;
};

}  // namespace VurizUI
