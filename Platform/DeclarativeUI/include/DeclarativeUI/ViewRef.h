// ViewRef: a handle to one evaluated element and its laid-out frame, for queries in tests and hosts.
//
// Refs are valid until their host evaluates again. Finders search the subtree depth first in
// drawing order (content before overlays), including attached views (backgrounds, overlays).
//   auto title = host.root().findText("Streak");
//   EXPECT_EQ(*title->frame(), CGRect(16, 16, 42.5, 20.57));
//   host.root().findIdentifier("streak.count")->modifier<FontModifier>()->font
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Element.h"
#include "DeclarativeUI/TextMeasurer.h"

namespace DeclarativeUI {

class ViewHost;

class ViewRef {
public:
    ViewRef(const ViewHost* host, const Element* element) : host_(host), element_(element) {}
    // A ref to the element as wrapped by its first `layer` modifiers (what a modifier at that point
    // applies to, such as an accessibility identifier in the middle of the chain).
    ViewRef(const ViewHost* host, const Element* element, std::size_t layer)
        : host_(host), element_(element), layer_(layer) {}

    const Element& element() const { return *element_; }
    std::string_view typeName() const { return element_->typeName(); }
    template <class C>
    bool is() const {
        return element_->isComponent<C>();
    }
    template <class M>
    const M* modifier() const {
        return element_->modifier<M>();
    }
    template <class M>
    std::vector<const M*> modifiersOf() const {
        return element_->modifiersOf<M>();
    }
    const EnvironmentValues& environment() const { return element_->environment(); }

    // Returns the frame of the view (after all its modifiers, or up to the ref's layer), in root coordinates; nullopt
    // when the view was not laid out (an unchosen ViewThatFits child, for example).
    std::optional<CGRect> frame() const;
    // Returns the frame of the view inside its first `layer` modifiers (0: the bare view).
    std::optional<CGRect> frame(std::size_t layer) const;
    // Returns whether the view takes part in the current layout.
    bool isLive() const;

    // Returns the displayed text of a Text element.
    std::optional<std::string> text() const;
    // Returns the colour of its own that the run of a Text element holding UTF-8 byte `offset` has;
    // nullopt: that character takes the environment's foreground.
    std::optional<Color> runColor(std::size_t offset) const;
    // How a laid-out Text element is drawn in its frame: its lines, whether it is cut, and the scale
    // its font is drawn at (below 1 when it shrank to fit).
    struct DrawnText {
        TextMeasurement measurement;
        double scale = 1;
    };
    std::optional<DrawnText> drawnText() const;
    // Returns the destination of a Link element.
    std::optional<std::string> linkDestination() const;
    // Returns the image data of an Image element.
    const Image::Data* image() const;
    // Returns the intent recorded on a Button element.
    const std::any* buttonIntent() const;

    std::optional<ViewRef> parent() const;
    std::vector<ViewRef> children() const;
    // Returns the root elements of the views attached by modifiers (backgrounds, overlays, masks).
    std::vector<ViewRef> attachments() const;

    // Returns every view in the subtree (this one included) that matches.
    std::vector<ViewRef> findAll(const std::function<bool(const ViewRef&)>& predicate) const;
    std::optional<ViewRef> find(const std::function<bool(const ViewRef&)>& predicate) const;
    // Finds by type name ("Text", "HStack", a component's unqualified type name).
    std::vector<ViewRef> findAll(std::string_view typeName) const;
    std::optional<ViewRef> find(std::string_view typeName) const;
    template <class C>
    std::vector<ViewRef> findAll() const {
        return findAll([](const ViewRef& r) { return r.is<C>(); });
    }
    template <class C>
    std::optional<ViewRef> find() const {
        return find([](const ViewRef& r) { return r.is<C>(); });
    }
    // Finds a Text showing exactly `text`.
    std::optional<ViewRef> findText(std::string_view text) const;
    // Finds the view with this accessibility identifier.
    std::optional<ViewRef> findIdentifier(std::string_view identifier) const;
    // Finds the Link to `destination`.
    std::optional<ViewRef> findLink(std::string_view destination) const;
    // Returns every live Text's string, in drawing order.
    std::vector<std::string> texts() const;

    // Returns an indented dump of the subtree: type, text, modifiers and frames.
    std::string describe() const;

    const ViewHost& host() const { return *host_; }

private:
    const ViewHost* host_;
    const Element* element_;
    std::optional<std::size_t> layer_;
};

}  // namespace DeclarativeUI
