// LearningLanguageFlagView: the learning language's flag, loaded from a URL the way the kit's image
// view loads one, 24 points tall (its width follows the image's aspect ratio).
//
// The card colour fills its place while the image loads, and also when it fails (a failure is
// reported nowhere). Main thread only.
//   LearningLanguageFlagView(*Foundation::URL::fromString("https://cdn.example/flags/ko.svg"))
#pragma once

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/View.h"
#include "Foundation/URL.h"

namespace VurizUI {

struct LearningLanguageFlagView {
    explicit LearningLanguageFlagView(Foundation::URL imageURL) : imageURL(std::move(imageURL)) {}

    // An image view of the URL (fit, the image's own colours, not animated, no downsampling, no fade,
    // kept loading when it disappears) framed to a height of 24.
    DeclarativeUI::View body() const;

    Foundation::URL imageURL;
};

}  // namespace VurizUI
