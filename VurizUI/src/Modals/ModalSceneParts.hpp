// Pieces the modals' scenes share: a foldable height for buttons a stack may hide, centred wrapping
// labels, and the filled-over-plain pair of action buttons.
#pragma once

#include <memory>

#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStackView.h"
#include "UIKit/UIView.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI::detail {

// A height just below required, so that a stack can fold the view away while it is hidden.
inline std::shared_ptr<UIKit::NSLayoutConstraint> modalFoldableHeight(UIKit::UIView& view, double height) {
    auto constraint = view.heightAnchor().constraintEqualToConstant(height);
    constraint->setPriority(UIKit::UILayoutPriority(999));
    return constraint;
}

// Centres the label's text and wraps it by words over as many lines as it needs.
inline void makeModalLabelWrap(UIKit::UILabel& label) {
    label.setTextAlignment(UIKit::NSTextAlignment::center);
    label.setNumberOfLines(0);
    label.setLineBreakMode(UIKit::NSLineBreakMode::byWordWrapping);
}

// The title font of the modals' action buttons.
inline UIKit::UIFont modalActionButtonFont() { return UIKit::UIFont::systemFont(17, UIKit::UIFont::Weight::semibold); }

// A vertical stack of a brand-blue filled primary button over a plain secondary one in brand blue.
struct ModalActionButtons {
    std::shared_ptr<UIKit::UIStackView> stack;
    std::shared_ptr<UIKit::UIButton> primary;
    std::shared_ptr<UIKit::UIButton> secondary;
};

inline ModalActionButtons makeModalActionButtons(double spacing) {
    using VurizDesignTokens::VurizColor;
    ModalActionButtons buttons{std::make_shared<UIKit::UIStackView>(),
                               std::make_shared<UIKit::UIButton>(UIKit::UIButton::Type::custom),
                               std::make_shared<UIKit::UIButton>(UIKit::UIButton::Type::custom)};
    buttons.stack->setAxis(UIKit::UILayoutConstraintAxis::vertical);
    buttons.stack->setSpacing(spacing);
    buttons.primary->setBackgroundColor(VurizColor::light1C49FFDark1C49FF().uiColor());
    buttons.primary->setTitleColor(UIKit::UIColor::white(), UIKit::UIControlState::normal());
    buttons.primary->titleLabel()->setFont(modalActionButtonFont());
    buttons.secondary->setTitleColor(VurizColor::light1C49FFDark1C49FF().uiColor(), UIKit::UIControlState::normal());
    buttons.secondary->titleLabel()->setFont(modalActionButtonFont());
    buttons.stack->addArrangedSubview(buttons.primary);
    buttons.stack->addArrangedSubview(buttons.secondary);
    return buttons;
}

}  // namespace VurizUI::detail
