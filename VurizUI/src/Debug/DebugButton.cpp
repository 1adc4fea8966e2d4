/*
 * Provides a small text button for debug screens, along with the helpers that derive its
 * accessibility identifier and a horizontal line shape. Where the caller gives no identifier or
 * action, the constructor makes both from the title; the default action copies the title to the
 * pasteboard and plays a success haptic.
 */
#include "VurizUI/Debug/DebugButton.h"

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Text.h"
#include "Foundation/CaseMapping.h"
#include "Foundation/Unicode.h"
#include "UIKit/UIPasteboard.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Haptics/Haptic.h"
#include "VurizLogging/Logger.hpp"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

// Walks the text by grapheme after composing it, and only the first scalar of each grapheme
// decides whether it belongs to a run. A letter with combining marks thus stays whole.
std::vector<std::string> splitIntoAlphanumericRuns(std::string_view text) {
    namespace U = Foundation::Unicode;
    const std::string composed = U::nfc(text);
    std::vector<std::string> runs;
    std::string run;
    for (std::string_view character : U::graphemes(composed)) {
        const auto scalars = U::scalars(character);
        const bool alphanumeric = !scalars.empty() && (U::isLetter(U::generalCategory(scalars.front())) ||
                                                       U::isNumber(U::generalCategory(scalars.front())));
        if (alphanumeric) {
            run += character;
        } else if (!run.empty()) {
            runs.push_back(std::move(run));
            run.clear();
        }
    }
    // Text that ends in a letter or digit has no separator to close its last run, so it is added
    // here.
    if (!run.empty()) runs.push_back(std::move(run));
    return runs;
}

// "Copy User ID" becomes "debug.copy-user-id". A title without letters or digits gives just
// "debug.", and titles that differ only in case or punctuation share one identifier.
std::string debugIdentifier(std::string_view title) {
    std::string identifier = "debug.";
    bool first = true;
    for (const auto& run : splitIntoAlphanumericRuns(Foundation::Unicode::lowercased(title))) {
        if (!first) identifier += '-';
        identifier += run;
        first = false;
    }
    return identifier;
}

// The defaults read the member title because the parameter has already been moved from, so title
// must stay declared ahead of the members that use it.
DebugButton::DebugButton(std::string title, std::optional<std::string> accessibilityIdentifier,
                         std::function<void()> action, Font textFont, std::optional<int> lineLimit)
    : title(std::move(title)),
      accessibilityIdentifier(accessibilityIdentifier ? std::move(*accessibilityIdentifier)
                                                      : debugIdentifier(this->title)),
      action(action ? std::move(action) : defaultAction(this->title)),
      textFont(std::move(textFont)),
      lineLimit(lineLimit) {}

std::function<void()> DebugButton::defaultAction(std::string title) {
    return [title = std::move(title)] {
        VurizLogging::Logger::debug(std::nullopt, VurizLogging::Logger::Category::general);
        UIKit::UIPasteboard::general().setString(title);
        HapticPlayer().play(Haptic::success());
    };
}

View DebugButton::body() const {
    return Button(action, Text(title)
                              .font(textFont)
                              .foregroundColor(VurizColor::lightF4F6F9Dark090A0BAlt2().color())
                              .lineLimit(lineLimit)
                              .padding(EdgeSet::horizontal(), 2)
                              .background(VurizColor::light090A0BDarkFFFFFFAlt3().color()))
        .buttonStyle(PlainButtonStyle())
        .accessibilityIdentifier(accessibilityIdentifier);
}

// The path is a single open segment at mid-height, at y 5 for a rect from 0 to 10. It encloses no
// area, so it shows only when stroked.
CGPath HLine::path(const CGRect& rect) const {
    CGMutablePath path;
    path.move({rect.minX(), rect.midY()});
    path.addLine({rect.maxX(), rect.midY()});
    return path;
}

}  // namespace VurizUI
