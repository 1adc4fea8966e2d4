// Build flags, deep-link scheme and the asset catalogue of the widget extension.
#include "VurizWidgetExtension/ExtensionConstants.h"

#include "Foundation/Unicode.h"
#include "UIKit/UIColor.h"

namespace VurizWidgetExtension {

VurizEnvironment::VurizMainAppValues mainAppValues() {
    return VurizEnvironment::VurizMainAppValues{
        .isDev = false, .isStaging = false, .isProduction = true, .isDebug = false};
}

bool registerMainAppValues() { return VurizEnvironment::registerMainAppValuesProvider(&mainAppValues); }

std::string deepLinkScheme(const std::optional<Foundation::PlistValue>& infoValue) {
    if (infoValue) {
        if (const std::string* text = infoValue->asString()) return *text;
    }
    return std::string(defaultDeepLinkScheme);
}

const std::string& deepLinkScheme() {
    static const std::string scheme =
        deepLinkScheme(Foundation::Bundle::main()->objectForInfoDictionaryKey(deepLinkSchemeInfoKey));
    return scheme;
}

const std::string& bareSchemeLink() {
    static const std::string link = deepLinkScheme() + "://";
    return link;
}

namespace {
// Marks the extension's code, so that its bundle can be found.
const char resourceBundleMarker = 0;

// Returns the first `count` code points of `text` (all of it when shorter), counted by their lead
// bytes without reading past the last one kept.
std::string_view codePointPrefix(std::string_view text, std::size_t count) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsCodePoint = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCodePoint && count-- == 0) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::string widgetShownText(std::string_view text) {
    // No text under the limit in bytes holds more code points than that.
    if (text.size() <= widgetCharacterCodePointLimit) return std::string(text);
    // Characters are found in a text of bounded length, whatever one character holds.
    const std::string_view bounded = codePointPrefix(text, widgetTextCodePointLimit);
    std::string shown;
    for (const std::string_view character :
         Foundation::Unicode::graphemes(Foundation::Unicode::graphemePrefix(bounded, widgetTextCharacterLimit))) {
        shown += codePointPrefix(character, widgetCharacterCodePointLimit);
    }
    return shown;
}

const Foundation::Bundle& widgetResourceBundle() {
    static const std::shared_ptr<Foundation::Bundle> bundle = [] {
        auto found = Foundation::Bundle::containingAddress(&resourceBundleMarker);
        return found ? found : Foundation::Bundle::main();
    }();
    return *bundle;
}

DeclarativeUI::Image ImageResource::image() const {
    return DeclarativeUI::Image::named(std::string(name), widgetResourceBundle().bundlePath());
}

DeclarativeUI::Color ColorResource::color() const {
    if (auto color = UIKit::UIColor::named(name, widgetResourceBundle())) return DeclarativeUI::Color(*color);
    return DeclarativeUI::Color::clear();
}

}  // namespace VurizWidgetExtension
