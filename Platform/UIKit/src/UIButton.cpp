/*
 * Stores titles, colours and images per control state and turns them, or a configuration when one
 * is set, into sizes and a finished layout. contentSizes() measures the title and image; both
 * intrinsicContentSize() and contentLayout() build on it, so the size a button asks for matches
 * the way its content is placed. A configuration takes precedence over the per-state values for
 * content, colours and insets. The title label supplies the font and the text measuring.
 */
#include "UIKit/UIButton.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

// Looks for the exact state mask first and then for the normal state, 0. A combined state is not
// split into its parts, and an entry holding nullopt counts as absent: with {0: "Go", 1: nullopt},
// state 1 yields "Go".
template <typename T>
auto lookup(const std::map<unsigned, std::optional<T>>& values, UIControlState state) -> std::optional<T> {
    if (auto it = values.find(state.rawValue); it != values.end() && it->second) return it->second;
    if (auto it = values.find(0); it != values.end()) return it->second;
    return std::nullopt;
}

const UIColor& disabledForeground() {
    static const UIColor color(0.24, 0.24, 0.26, 0.3);
    return color;
}

const UIColor& grayFill() {
    static const UIColor color(0.46, 0.46, 0.5, 0.12);
    return color;
}

}  // namespace

UIButton::UIButton(Type type) : UIButton(type, CGRect()) {}

UIButton::UIButton(Type type, CGRect frame)
    : UIControl(frame),
      type_(type),
      titleLabel_(std::make_shared<UILabel>()),
      imageView_(std::make_shared<UIImageView>()) {
    titleLabel_->setFont(UIFont::systemFont(15));
    // The label gets a plain pointer back to this button. The label is shared and may outlive the
    // button, so the destructor has to clear the pointer.
    titleLabel_->sizeOwner_ = this;
}

UIButton::~UIButton() { titleLabel_->sizeOwner_ = nullptr; }

std::shared_ptr<UIButton> UIButton::systemButton(UIAction action) {
    auto button = create(Type::system);
    button->setPrimaryAction(std::move(action));
    return button;
}

// Replaces the registered primary action; nullopt just removes it. An action without an identifier
// is registered as "primary", while primaryAction_ keeps the empty identifier, so removal must
// apply the same substitution to find it.
void UIButton::setPrimaryAction(std::optional<UIAction> action) {
    if (primaryAction_)
        removeAction(primaryAction_->identifier.empty() ? "primary" : primaryAction_->identifier,
                     UIControlEvents::primaryActionTriggered());
    primaryAction_ = std::move(action);
    if (!primaryAction_) return;
    UIAction registered = *primaryAction_;
    if (registered.identifier.empty()) registered.identifier = "primary";
    addAction(registered, UIControlEvents::primaryActionTriggered());
    // The action's title fills in only when no normal title exists. A second primary action
    // therefore does not replace the title taken from the first.
    if (!title(UIControlState::normal()) && !primaryAction_->title.empty()) {
        setTitle(primaryAction_->title, UIControlState::normal());
    }
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
    // Storing nullopt makes this state fall back to the normal title again.
    titles_[state.rawValue] = std::move(title);
    invalidateIntrinsicContentSize();
}

std::optional<std::string> UIButton::title(UIControlState state) const {
    // An attributed title wins even when it comes from the fallback: one set for normal hides a
    // plain title set for highlighted.
    if (auto attributed = attributedTitle(state)) return attributed->string();
    return lookup(titles_, state);
}

void UIButton::setAttributedTitle(std::optional<Foundation::NSAttributedString> title, UIControlState state) {
    attributedTitles_[state.rawValue] = std::move(title);
    invalidateIntrinsicContentSize();
}

std::optional<Foundation::NSAttributedString> UIButton::attributedTitle(UIControlState state) const {
    return lookup(attributedTitles_, state);
}

void UIButton::setTitleColor(std::optional<UIColor> color, UIControlState state) {
    titleColors_[state.rawValue] = std::move(color);
}

// An explicit colour, for this state or for normal, comes first. Without one, custom buttons are
// white in every state, and other types turn grey in any state that includes disabled and use the
// tint otherwise.
UIColor UIButton::titleColor(UIControlState state) const {
    if (auto c = lookup(titleColors_, state)) return *c;
    if (type_ == Type::custom) return UIColor::white();
    if (state.contains(UIControlState::disabled())) return disabledForeground();
    return tintColor();
}

void UIButton::setImage(std::optional<UIImage> image, UIControlState state) {
    images_[state.rawValue] = std::move(image);
    // The image may be meant for a state the button is not in, so the view is given the current
    // image and not the argument.
    imageView_->setImage(currentImage());
    invalidateIntrinsicContentSize();
}

std::optional<UIImage> UIButton::image(UIControlState state) const { return lookup(images_, state); }

// The configuration's insets replace contentEdgeInsets_ entirely; the two are not added.
UIEdgeInsets UIButton::effectiveInsets() const {
    return configuration_ ? configuration_->contentInsets : contentEdgeInsets_;
}

// Measures the title and image without insets. Absent parts keep their default size, and the
// padding is filled in only by a configuration that has both an image and a title. The font choice
// here must stay in step with contentLayout(), or the title is measured in one font and drawn in
// another.
UIButton::ContentSizes UIButton::contentSizes() const {
    ContentSizes sizes;
    std::optional<std::string> text;
    UIFont font = titleLabel_->font();
    std::optional<UIImage> img;
    if (configuration_) {
        const auto& c = *configuration_;
        text = c.attributedTitle ? std::optional<std::string>(c.attributedTitle->string()) : c.title;
        font = c.titleFont.value_or(UIFont::preferredFont(UIFont::TextStyle::body));
        // The font at the first character stands for the whole string; an empty string has no
        // index 0 to ask about.
        if (c.attributedTitle && c.attributedTitle->length() > 0) {
            if (const auto* f = c.attributedTitle->attribute<UIFont>(Foundation::NSAttributedStringKey::font, 0))
                font = *f;
        }
        img = c.image;
        sizes.vertical = c.imagePlacement == Configuration::ImagePlacement::top ||
                         c.imagePlacement == Configuration::ImagePlacement::bottom;
        if (img && text) sizes.padding = c.imagePadding;
    } else {
        text = currentTitle();
        img = currentImage();
    }
    if (text && !text->empty()) {
        sizes.title = titleLabel_->textSizing()->size({.text = *text, .font = font}).size;
        // Rounded up so that the text fits its rect: 41.2 by 17.9 becomes 42 by 18.
        sizes.title = {std::ceil(sizes.title.width), std::ceil(sizes.title.height)};
    }
    if (img) sizes.image = img->size();
    return sizes;
}

// Works in two stages: first the colours, fonts and content, from the configuration or the
// per-state values, then the rects of the image and title inside the insets. It changes nothing on
// the button.
UIButton::ContentLayout UIButton::contentLayout() const {
    ContentLayout layout;
    const CGRect b = bounds();
    layout.backgroundRect = b;
    const bool disabled = !isEnabled();
    using Style = Configuration::Style;
    if (configuration_) {
        const auto& c = *configuration_;
        const UIColor tint = tintColor();
        const bool filled = c.style == Style::filled || c.style == Style::borderedProminent;
        const bool tinted = c.style == Style::tinted || c.style == Style::borderedTinted;
        const bool gray = c.style == Style::gray || c.style == Style::bordered;
        UIColor fg = c.baseForegroundColor.value_or(filled ? UIColor::white() : tint);
        // The background's own colour wins over the base colour, and the style supplies one only
        // when both are missing. A style outside the three groups then has no fill.
        std::optional<UIColor> bg = c.background.backgroundColor;
        if (!bg && c.baseBackgroundColor) bg = c.baseBackgroundColor;
        if (!bg) {
            if (filled) bg = tint;
            if (tinted) bg = tint.withAlphaComponent(0.15);
            if (gray) bg = grayFill();
        }
        // Runs after the fill is chosen, so disabled overrides explicit colours too. The fill
        // turns grey only if there was one, which keeps a button without a background bare.
        if (disabled) {
            fg = disabledForeground();
            if (bg) bg = grayFill();
        }
        layout.backgroundColor = bg;
        layout.strokeColor = c.background.strokeColor;
        layout.strokeWidth = c.background.strokeWidth;
        switch (c.cornerStyle) {
            case Configuration::CornerStyle::fixed:
                layout.cornerRadius = c.background.cornerRadius;
                break;
            case Configuration::CornerStyle::small:
                layout.cornerRadius = 4;
                break;
            case Configuration::CornerStyle::dynamic:
            case Configuration::CornerStyle::medium:
                layout.cornerRadius = 8;
                break;
            case Configuration::CornerStyle::large:
                layout.cornerRadius = 12;
                break;
            case Configuration::CornerStyle::capsule:
                // Half the height gives round ends: a 44 point high button gets a radius of 22.
                layout.cornerRadius = b.size.height / 2;
                break;
        }
        layout.title = c.attributedTitle ? std::optional<std::string>(c.attributedTitle->string()) : c.title;
        layout.titleFont = c.titleFont.value_or(UIFont::preferredFont(UIFont::TextStyle::body));
        layout.titleColor = fg;
        if (c.attributedTitle && c.attributedTitle->length() > 0) {
            if (const auto* f = c.attributedTitle->attribute<UIFont>(Foundation::NSAttributedStringKey::font, 0)) {
                layout.titleFont = *f;
            }
            if (const auto* col =
                    c.attributedTitle->attribute<UIColor>(Foundation::NSAttributedStringKey::foregroundColor, 0)) {
                // The string's own colour must not hide the grey that marks a disabled button.
                if (!disabled) layout.titleColor = *col;
            }
        }
        layout.image = c.image;
        layout.imageTint = fg;
        layout.imageIsTemplate = c.image && c.image->renderingMode() != UIImageRenderingMode::alwaysOriginal;
    } else {
        layout.title = currentTitle();
        layout.titleFont = titleLabel_->font();
        layout.titleColor = titleColor(state());
        layout.image = currentImage();
        // A custom button tints template images with the tint colour, although its title defaults
        // to white. Other types use the title colour for both.
        layout.imageTint = type_ == Type::custom ? tintColor() : titleColor(state());
        const auto mode = layout.image ? layout.image->renderingMode() : UIImageRenderingMode::automatic;
        // Automatic rendering means template for every type except custom, where the image keeps
        // its own colours.
        layout.imageIsTemplate = mode == UIImageRenderingMode::alwaysTemplate ||
                                 (mode == UIImageRenderingMode::automatic && type_ != Type::custom);
        if (type_ == Type::system && isHighlighted()) layout.contentAlpha = 0.2;
    }
    if (configuration_ && isHighlighted()) layout.contentAlpha = 0.7;

    // Place the content centred within the insets.
    const ContentSizes sizes = contentSizes();
    const CGRect inner = inset(b, effectiveInsets());
    const bool hasTitle = layout.title && !layout.title->empty();
    const bool hasImage = layout.image.has_value();
    // Leading and trailing placements follow the button's layout direction: right to left, the
    // leading image stands right of the title.
    const bool rightToLeft = effectiveUserInterfaceLayoutDirection() == UIUserInterfaceLayoutDirection::rightToLeft;
    // In a row, the comparison with rightToLeft flips the side: trailing left to right puts the
    // image last, and trailing right to left puts it first. sizes.vertical is set only from a
    // configuration, so the dereference in the first branch has one.
    const bool imageAfter = sizes.vertical
                                ? configuration_->imagePlacement == Configuration::ImagePlacement::bottom
                                : (configuration_ && configuration_->imagePlacement ==
                                                         Configuration::ImagePlacement::trailing) != rightToLeft;
    if (sizes.vertical) {
        // The stack is centred as one block. The rects start at y 0 and are then moved to their
        // place, the first part at y and the second below it after the padding.
        const double total = sizes.image.height + sizes.padding + sizes.title.height;
        double y = inner.midY() - total / 2;
        const CGRect imageRect(inner.midX() - sizes.image.width / 2, 0, sizes.image.width, sizes.image.height);
        const CGRect titleRect(inner.midX() - sizes.title.width / 2, 0, sizes.title.width, sizes.title.height);
        layout.imageRect = imageRect.offsetBy(0, imageAfter ? y + sizes.title.height + sizes.padding : y);
        layout.titleRect = titleRect.offsetBy(0, imageAfter ? y : y + sizes.image.height + sizes.padding);
    } else {
        // With an inner area from 0 to 100, a 20 wide image, padding 5 and a 45 wide title, the
        // total is 70 and x is 15. The image stands at 15 and the title at 40, or the title at 15
        // and the image at 65 when the image comes after.
        const double total = sizes.image.width + sizes.padding + sizes.title.width;
        const double x = inner.midX() - total / 2;
        const double imageX = imageAfter ? x + sizes.title.width + sizes.padding : x;
        const double titleX = imageAfter ? x : x + sizes.image.width + sizes.padding;
        layout.imageRect = CGRect(imageX, inner.midY() - sizes.image.height / 2, sizes.image.width, sizes.image.height);
        layout.titleRect = CGRect(titleX, inner.midY() - sizes.title.height / 2, sizes.title.width, sizes.title.height);
    }
    if (!configuration_) {
        // Centres the image and title as one block in the area left by this part's insets, then
        // returns the one part asked for. With a 100 wide inner area, a 20 wide image and a 40
        // wide title, a left title inset of 20 moves the title from 40 to 50, half the inset. A
        // block wider than the area starts at its left edge instead.
        const auto placed = [&](const UIEdgeInsets& partInsets, bool image) {
            const CGRect area = inset(inner, partInsets);
            const double total = sizes.image.width + sizes.title.width;
            const double x = total > area.size.width ? area.minX() : area.midX() - total / 2;
            const CGSize size = image ? sizes.image : sizes.title;
            CGRect placedRect(image ? x : x + sizes.image.width, area.midY() - size.height / 2, size.width,
                              size.height);
            // Right to left the placement is mirrored: a left inset counts from the right edge and the
            // image follows the title.
            if (rightToLeft) placedRect.origin.x = inner.minX() + inner.maxX() - placedRect.maxX();
            return placedRect;
        };
        if (titleEdgeInsets_ != UIEdgeInsets{}) layout.titleRect = placed(titleEdgeInsets_, false);
        if (imageEdgeInsets_ != UIEdgeInsets{}) layout.imageRect = placed(imageEdgeInsets_, true);
    }
    // A missing part was still given a position above; it is reported as an empty rect.
    if (!hasTitle) layout.titleRect = CGRect();
    if (!hasImage) layout.imageRect = CGRect();
    return layout;
}

CGSize UIButton::intrinsicContentSize() const {
    const ContentSizes s = contentSizes();
    const UIEdgeInsets insets = effectiveInsets();
    // Along the stacking direction the parts and padding add up, and across it the larger one
    // counts. A 20 by 20 image beside a 45 by 18 title with padding 5 needs 70 by 20 before
    // insets.
    const double w = s.vertical ? std::max(s.image.width, s.title.width) : s.image.width + s.padding + s.title.width;
    const double h =
        s.vertical ? s.image.height + s.padding + s.title.height : std::max(s.image.height, s.title.height);
    return {w + insets.left + insets.right, h + insets.top + insets.bottom};
}

CGSize UIButton::sizeThatFits(CGSize) const { return intrinsicContentSize(); }

void UIButton::describeState(std::string& out) const {
    UIControl::describeState(out);
    if (auto t = configuration_ ? configuration_->title : currentTitle()) out += "; title = '" + *t + "'";
    if (configuration_) out += "; configured = YES";
}

}  // namespace UIKit
