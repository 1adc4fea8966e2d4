// Emoji filtering for learner-facing text, and the icons and locale a learning language offers.
//
// The emoji rule is narrower than the Unicode Emoji property: digits, "#", "*", "©", "™" and the
// arrows below U+2600 are text, not emoji. Properties come from the ICU data in use.
//   removingEmoji(AttributedString("Hi 😀 there")).characters() == "Hi there"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/AttributedString.h"
#include "UIKit/UIImage.h"
#include "VurizLocalization/VurizLanguage.h"
#include "VurizUI/AssetCatalog.h"

namespace VurizUI {

// Returns whether `character` (one extended grapheme cluster, UTF-8) is an emoji.
bool isEmoji(std::string_view character);

// Returns a copy of `text` without its emoji, each taking one following space when it stands at the
// start or after whitespace, then trimmed of leading and trailing whitespace. Attributes of the
// remaining characters are kept.
Foundation::AttributedString removingEmoji(const Foundation::AttributedString& text);

// Returns the catalogue entry of the transliteration-mode button for `script`.
const ImageResource& transliterationScriptButtonResource(
    VurizLocalization::VurizLanguage::TransliterationScript script);
UIKit::UIImage transliterationScriptButtonImage(VurizLocalization::VurizLanguage::TransliterationScript script);

// Returns the catalogue entry of the transcription-mode button: the script's button when romanized,
// the language's own-script button when orthographic (Chinese, Korean, Japanese only), else none.
const ImageResource* transcriptionModeButtonResource(VurizLocalization::VurizLanguage::TranscriptionMode mode,
                                                     VurizLocalization::VurizLanguage::TransliterationScript script,
                                                     VurizLocalization::VurizLanguage language);
std::optional<UIKit::UIImage> transcriptionModeButtonImage(
    VurizLocalization::VurizLanguage::TranscriptionMode mode,
    VurizLocalization::VurizLanguage::TransliterationScript script, VurizLocalization::VurizLanguage language);

// Returns the language's locale identifier on systems from 17 on when a language is given, else none.
std::optional<std::string> localeIdentifierIfSupported(std::optional<VurizLocalization::VurizLanguage> language);

}  // namespace VurizUI
