// Modifier: one recorded modification of a view (padding, font, accessibility label, ...).
//
// Modifiers are immutable data kept in application order on the evaluated element, so tests read
// them back (`element.modifier<PaddingModifier>()->insets`). A modifier overrides only what it
// changes: the environment of its content, views it attaches (background, overlay, mask), or the
// layout of its content (two hooks: size for a proposal, then placement inside the given bounds).
#pragma once

#include <span>
#include <string_view>

#include "DeclarativeUI/Geometry.h"

namespace DeclarativeUI {

class EnvironmentValues;
class View;
class LayoutSubview;

// What a layout-affecting modifier works on: its content and the views it attaches, in the order
// `attachments()` lists them.
struct ModifierLayoutInput {
    const LayoutSubview& content;
    std::span<const LayoutSubview> attachments;
};

class Modifier {
public:
    virtual ~Modifier();
    // Returns the modifier's name as written in views ("padding", "font", ...).
    virtual std::string_view name() const = 0;

    // Returns whether `updateEnvironment` changes anything.
    virtual bool updatesEnvironment() const { return false; }
    // Changes the environment the content (and not the attachments) is evaluated with.
    virtual void updateEnvironment(EnvironmentValues&) const {}

    // Returns the views attached to the content (evaluated with the content's outer environment).
    virtual std::span<const View> attachments() const { return {}; }

    // Returns whether the layout hooks below do anything.
    virtual bool affectsLayout() const { return false; }
    // Returns the size of the modified content for a proposal. Default: the content's size.
    virtual CGSize sizeThatFits(const ProposedViewSize& proposal, const ModifierLayoutInput& input) const;
    // Places the content (and attachments) inside `bounds`, the frame chosen for the modified view.
    // Default: the content fills the bounds.
    virtual void placeSubviews(const CGRect& bounds, const ProposedViewSize& proposal,
                               const ModifierLayoutInput& input) const;
};

}  // namespace DeclarativeUI
