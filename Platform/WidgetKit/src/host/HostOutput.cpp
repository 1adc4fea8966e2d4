/*
 * Turns a view tree into the JSON pieces of the host's answers and writes its drawing to a picture
 * file. The three collectors each search the tree for one kind of view, drop those that are not
 * live and append the others in the order found. Texts and buttons must also pass `isHidden`,
 * which walks from the view up to the root. Links and buttons share `frameJSON` and simply lack
 * the "frame" key when the view has no frame.
 */
#include "host/HostOutput.h"

#include <algorithm>
#include <optional>

#include "AppIntents/AppIntent.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Render.h"

namespace WidgetKit::detail {

HostJSON frameJSON(const CoreGraphics::CGRect& frame) {
    return HostJSON{
        {"x", frame.origin.x}, {"y", frame.origin.y}, {"width", frame.size.width}, {"height", frame.size.height}};
}

HostJSON linksJSON(const DeclarativeUI::ViewRef& root) {
    HostJSON links = HostJSON::array();
    for (const DeclarativeUI::ViewRef& link : root.findAll("Link")) {
        if (!link.isLive()) continue;
        HostJSON item{{"url", link.linkDestination().value_or("")}};
        if (const auto frame = link.frame()) item["frame"] = frameJSON(*frame);
        links.push_back(std::move(item));
    }
    return links;
}

namespace {
// Whether a hidden modifier keeps the view from being drawn: one on the view itself, on an ancestor
// holding it as content, or on an ancestor outside the modifier that attaches it (an overlay added
// after `hidden()` is drawn).
bool isHidden(const DeclarativeUI::ViewRef& ref) {
    using DeclarativeUI::HiddenModifier;
    // Attachments are matched by element address, so `child` has to point at the tree's own
    // element, not at a copy.
    const DeclarativeUI::Element* child = &ref.element();
    if (child->modifier<HiddenModifier>()) return true;
    for (std::optional<DeclarativeUI::ViewRef> parent = ref.parent(); parent; parent = parent->parent()) {
        const auto& modifiers = parent->element().modifiers();
        // If `child` is the parent's content, no attachment matches, `first` stays 0 and every
        // modifier counts. If modifier 1 of [hidden, overlay] attaches it, `first` becomes 2 and
        // the earlier hidden has no effect; in [overlay, hidden] `first` is 1 and the hidden
        // applies.
        std::size_t first = 0;
        for (std::size_t i = 0; i < modifiers.size(); ++i) {
            const auto& attached = modifiers[i].attachments;
            if (std::find(attached.begin(), attached.end(), child) != attached.end()) first = i + 1;
        }
        for (std::size_t i = first; i < modifiers.size(); ++i) {
            if (dynamic_cast<const HiddenModifier*>(modifiers[i].modifier.get())) return true;
        }
        // One level up, the question is how the grandparent holds this parent, so the parent
        // becomes the child.
        child = &parent->element();
    }
    return false;
}
}  // namespace

HostJSON visibleTextsJSON(const DeclarativeUI::ViewRef& root) {
    HostJSON texts = HostJSON::array();
    for (const DeclarativeUI::ViewRef& text : root.findAll("Text")) {
        if (!text.isLive() || isHidden(text)) continue;
        if (auto shown = text.text()) texts.push_back(std::move(*shown));
    }
    return texts;
}

HostJSON intentButtonsJSON(const DeclarativeUI::ViewRef& root) {
    HostJSON buttons = HostJSON::array();
    for (const DeclarativeUI::ViewRef& button : root.findAll("Button")) {
        const std::any* recorded = button.buttonIntent();
        // The pointer form of `any_cast` gives null for another stored type instead of throwing,
        // so buttons with no intent or a different payload are skipped.
        const auto* intent = recorded ? std::any_cast<AppIntents::AnyAppIntent>(recorded) : nullptr;
        if (!intent || !button.isLive() || isHidden(button)) continue;
        HostJSON item{{"intent", intent->name()}, {"title", intent->title()}};
        if (const auto frame = button.frame()) item["frame"] = frameJSON(*frame);
        buttons.push_back(std::move(item));
    }
    return buttons;
}

void renderHost(const DeclarativeUI::ViewHost& host, const std::filesystem::path& path, double scale) {
    using DeclarativeUI::ImageFormat;
    const std::string extension = path.extension().string();
    std::optional<ImageFormat> format;
    // The comparison is exact: ".PNG" or a name without an extension leaves `format` empty and is
    // refused before anything is drawn.
    if (extension == ".png") format = ImageFormat::png;
    if (extension == ".svg") format = ImageFormat::svg;
    if (extension == ".pdf") format = ImageFormat::pdf;
    if (!format) throw HostFailure("cannot render to " + path.string() + ": use a .png, .svg or .pdf file name");
    // Every standard exception from the rendering is turned into `HostFailure`, the one type the
    // declaration promises to callers.
    try {
        DeclarativeUI::renderToFile(host, path, *format,
                                    DeclarativeUI::RenderOptions{.scale = scale, .background = std::nullopt});
    } catch (const std::exception& error) { throw HostFailure(error.what()); }
}

}  // namespace WidgetKit::detail
