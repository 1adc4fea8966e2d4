// UIButton: a control that shows a title and an image, styled either the classic way (titles,
// colours and images per control state, edge insets) or by a `Configuration` value (style,
// colours, background, corner style, content insets, image placement and padding).
//
// The button draws its own content: `contentLayout()` says where the background, image and title go
// for the current bounds and state, and both the renderer and tests read it. A configured button
// ignores the per-state values. A primary action (a UIAction) runs on the primary-action event and
// gives a button without a title its title. Title and image views are kept for their font and
// tint, not as subviews. Main-thread only.
//   auto button = UIKit::UIButton::create(UIKit::UIButton::Type::system);
//   auto config = UIKit::UIButton::Configuration::filled(); config.title = "Continue";
//   button->setConfiguration(config);
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSAttributedString.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

namespace UIKit {

class UIButton : public UIControl {
public:
    // The kind of button; raw values as the platform's.
    enum class Type {
        custom = 0,  // no styling of its own: white titles
        system = 1,  // tinted titles and images
        close = 7,   // a round close button
    };

    struct Configuration {
        // The look a configuration starts from.
        enum class Style {
            plain,              // tinted content, no background
            tinted,             // tinted content on a light tint background
            gray,               // tinted content on a grey background
            filled,             // white content on a tint background
            borderless,         // as plain
            bordered,           // as gray
            borderedTinted,     // as tinted
            borderedProminent,  // as filled
        };
        // How the background's corners are rounded.
        enum class CornerStyle {
            fixed,    // the background's own corner radius
            dynamic,  // the system's radius for the size (8)
            small,    // 4
            medium,   // 8
            large,    // 12
            capsule,  // half the height
        };
        // Where the image sits relative to the title.
        enum class ImagePlacement { leading, trailing, top, bottom };
        struct Background {
            std::optional<UIColor> backgroundColor;
            double cornerRadius = 0;
            std::optional<UIColor> strokeColor;
            double strokeWidth = 0;
        };

        Style style = Style::plain;
        std::optional<std::string> title;
        std::optional<Foundation::NSAttributedString> attributedTitle;
        std::optional<std::string> subtitle;
        std::optional<UIImage> image;
        ImagePlacement imagePlacement = ImagePlacement::leading;
        double imagePadding = 0;
        std::optional<UIColor> baseForegroundColor;
        std::optional<UIColor> baseBackgroundColor;
        Background background;
        CornerStyle cornerStyle = CornerStyle::dynamic;
        UIEdgeInsets contentInsets{7, 12, 7, 12};
        // The title font; the body-sized system font when none.
        std::optional<UIFont> titleFont;

        static Configuration plain() { return {.style = Style::plain}; }
        static Configuration tinted() { return {.style = Style::tinted}; }
        static Configuration gray() { return {.style = Style::gray}; }
        static Configuration filled() { return {.style = Style::filled}; }
        static Configuration borderless() { return {.style = Style::borderless}; }
        static Configuration bordered() { return {.style = Style::bordered}; }
        static Configuration borderedTinted() { return {.style = Style::borderedTinted}; }
        static Configuration borderedProminent() { return {.style = Style::borderedProminent}; }
    };

    // Where the button's parts go within its bounds, and how they look, for the current state.
    struct ContentLayout {
        CGRect backgroundRect;
        std::optional<UIColor> backgroundColor;
        double cornerRadius = 0;
        std::optional<UIColor> strokeColor;
        double strokeWidth = 0;
        std::optional<std::string> title;
        CGRect titleRect;
        UIFont titleFont = UIFont::systemFont(15);
        UIColor titleColor;
        std::optional<UIImage> image;
        CGRect imageRect;
        // Whether the image is drawn as a mask in `imageTint` rather than in its own colours.
        bool imageIsTemplate = false;
        UIColor imageTint;
        // The alpha the content is drawn with (lower while highlighted or disabled).
        double contentAlpha = 1;
    };

    explicit UIButton(Type type = Type::custom);
    UIButton(Type type, CGRect frame);
    ~UIButton() override;
    static std::shared_ptr<UIButton> create(Type type) { return std::make_shared<UIButton>(type); }
    // Returns a system button whose primary action is `action` (its title becomes the button's).
    static std::shared_ptr<UIButton> systemButton(UIAction action);
    std::string className() const override { return "UIButton"; }
    Type buttonType() const { return type_; }

    const std::optional<Configuration>& configuration() const { return configuration_; }
    void setConfiguration(std::optional<Configuration> configuration) {
        configuration_ = std::move(configuration);
        invalidateIntrinsicContentSize();
    }
    const std::optional<UIAction>& primaryAction() const { return primaryAction_; }
    void setPrimaryAction(std::optional<UIAction> action);

    // Per-state values; a state without its own value falls back to normal's.
    void setTitle(std::optional<std::string> title, UIControlState state);
    std::optional<std::string> title(UIControlState state) const;
    void setAttributedTitle(std::optional<Foundation::NSAttributedString> title, UIControlState state);
    std::optional<Foundation::NSAttributedString> attributedTitle(UIControlState state) const;
    void setTitleColor(std::optional<UIColor> color, UIControlState state);
    UIColor titleColor(UIControlState state) const;
    void setImage(std::optional<UIImage> image, UIControlState state);
    std::optional<UIImage> image(UIControlState state) const;
    std::optional<std::string> currentTitle() const { return title(state()); }
    std::optional<UIImage> currentImage() const { return image(state()); }

    // The label whose font titles use, and the image view whose tint images use.
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    // Classic insets (ignored by configured buttons). A title or image with edge insets is placed
    // as the platform does: the image-and-title group is centred in the content area less that
    // part's insets, or starts at that area's leading edge when it does not fit, and the part takes
    // its place in the group; right to left, all of it is mirrored (left insets count from the
    // right edge). The image view shows the current image.
    UIEdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(UIEdgeInsets insets) { contentEdgeInsets_ = insets; }
    UIEdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(UIEdgeInsets insets) { titleEdgeInsets_ = insets; }
    UIEdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(UIEdgeInsets insets) { imageEdgeInsets_ = insets; }

    ContentLayout contentLayout() const;
    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;

protected:
    void describeState(std::string& out) const override;

private:
    // The content's natural size (no insets) and its parts' sizes.
    struct ContentSizes {
        CGSize title;
        CGSize image;
        double padding = 0;
        bool vertical = false;
    };
    ContentSizes contentSizes() const;
    UIEdgeInsets effectiveInsets() const;

    Type type_;
    std::optional<Configuration> configuration_;
    std::optional<UIAction> primaryAction_;
    std::map<unsigned, std::optional<std::string>> titles_;
    std::map<unsigned, std::optional<Foundation::NSAttributedString>> attributedTitles_;
    std::map<unsigned, std::optional<UIColor>> titleColors_;
    std::map<unsigned, std::optional<UIImage>> images_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UIEdgeInsets contentEdgeInsets_;
    UIEdgeInsets titleEdgeInsets_;
    UIEdgeInsets imageEdgeInsets_;
};

}  // namespace UIKit
