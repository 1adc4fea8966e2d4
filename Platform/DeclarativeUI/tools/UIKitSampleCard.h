// A sample card built from UIKit views and layers, to look at the UIKit renderer's output and to
// check its pixels: a rounded card with a shadow, a gradient header (top corners only) with a
// title, a material badge, an avatar clipped to a circle, a progress ring, a filled button, a
// rotated tag, a half-transparent note and a hosted declarative view. 360 × 240 points.
#pragma once

#include <cmath>
#include <memory>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/UIHostingController.h"
#include "UIKit/CALayer.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIView.h"
#include "UIKit/UIVisualEffectView.h"

namespace UIKitSample {

// Builds a fixed view tree and hands back its root along with the few pieces a caller may want to
// reach later. makeCard creates the root, hangs the card on it, then fills the card from the
// header down, taking the avatar's pixels from avatarImage. Position is given by explicit frames,
// and the order of insertion decides what is drawn over what. The members share ownership with the
// tree, so a change made through one of them shows in what root draws.
struct Card {
    std::shared_ptr<UIKit::UIView> root;
    std::shared_ptr<UIKit::UIView> card;
    std::shared_ptr<UIKit::UIButton> button;
    std::shared_ptr<UIKit::UIView> hidden;
    std::shared_ptr<DeclarativeUI::UIHostingController> hosted;
};

// Draws the picture in code, so no image file is needed: rows 0 to 17 get one opaque colour and
// rows 18 to 31 the other. Pixels are stored row by row, so x 5, y 18 is element 18 * 32 + 5 =
// 581.
inline UIKit::UIImage avatarImage() {
    UIKit::UIImagePixels px = UIKit::UIImagePixels::transparent(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) px.argb[static_cast<std::size_t>(y * 32 + x)] = y < 18 ? 0xFF5AA9F5u : 0xFF2E8B57u;
    }
    return UIKit::UIImage(px, 1);
}

// Frames of the card's subviews are in the card's coordinates: the button at (16, 150) lies at
// (36, 170) in the root.
inline Card makeCard() {
    using namespace UIKit;
    Card c;
    c.root = std::make_shared<UIView>(CGRect(0, 0, 360, 240));
    // A dynamic colour is resolved from the traits in force, so the backdrop follows light and
    // dark style without rebuilding the tree.
    c.root->setBackgroundColor(UIColor::dynamic([](const UITraitCollection& t) {
        return t.userInterfaceStyle == UIUserInterfaceStyle::dark ? UIColor::withWhite(0.1, 1)
                                                                  : UIColor::withWhite(0.95, 1);
    }));

    c.card = std::make_shared<UIView>(CGRect(20, 20, 320, 200));
    c.card->setBackgroundColor(UIColor::systemBackground());
    c.card->layer()->setCornerRadius(20);
    c.card->layer()->setCornerCurve(CALayerCornerCurve::continuous);
    // The card does not clip to its bounds, because clipping would cut off the shadow, which falls
    // outside them.
    c.card->layer()->setShadowOpacity(0.3);
    c.card->layer()->setShadowRadius(12);
    c.card->layer()->setShadowOffset({0, 6});
    c.root->addSubview(c.card);

    // Header: a gradient with only the top corners rounded, under the card's subviews.
    auto header = std::make_shared<CAGradientLayer>();
    header->setFrame(CGRect(0, 0, 320, 72));
    header->setColors({UIColor(1, 0.58, 0.1, 1), UIColor(0.93, 0.26, 0.55, 1)});
    header->setStartPoint({0, 0.5});
    header->setEndPoint({1, 0.5});
    // Since the card does not clip, the header must round its own corners; radius and curve have
    // to match the card's or its corners would stick out or leave gaps.
    header->setCornerRadius(20);
    header->setCornerCurve(CALayerCornerCurve::continuous);
    header->setMaskedCorners(CACornerMask::layerMinXMinYCorner() | CACornerMask::layerMaxXMinYCorner());
    // Index 0 keeps the gradient beneath the layers of the subviews added afterwards.
    c.card->layer()->insertSublayer(header, 0);

    auto title = std::make_shared<UILabel>(CGRect(16, 14, 200, 44));
    title->setText("12 day streak");
    title->setFont(UIFont::systemFont(26, UIFont::Weight::bold, UIFont::Design::rounded));
    title->setTextColor(UIColor::white());
    c.card->addSubview(title);

    auto badge = std::make_shared<UIVisualEffectView>(UIBlurEffect(UIBlurEffect::Style::systemThinMaterial));
    badge->setFrame(CGRect(236, 22, 68, 28));
    // Half the height of 28, which makes the ends semicircles; clipping applies that shape to the
    // blur as well.
    badge->layer()->setCornerRadius(14);
    badge->setClipsToBounds(true);
    auto badgeLabel = std::make_shared<UILabel>(CGRect(0, 0, 68, 28));
    badgeLabel->setText("NEW");
    badgeLabel->setFont(UIFont::systemFont(13, UIFont::Weight::semibold));
    badgeLabel->setTextAlignment(NSTextAlignment::center);
    // Content of an effect view belongs in its contentView, not directly in the view.
    badge->contentView()->addSubview(badgeLabel);
    c.card->addSubview(badge);

    auto avatar = std::make_shared<UIImageView>(avatarImage());
    avatar->setFrame(CGRect(16, 88, 48, 48));
    // Half of the 48 point side turns the square into a circle.
    avatar->layer()->setCornerRadius(24);
    avatar->setClipsToBounds(true);
    avatar->layer()->setBorderWidth(2);
    avatar->layer()->setBorderColor(UIColor::white());
    c.card->addSubview(avatar);

    auto body = std::make_shared<UILabel>(CGRect(76, 86, 150, 54));
    body->setText("One lesson today keeps your streak alive.");
    body->setFont(UIFont::systemFont(14));
    body->setTextColor(UIColor::secondaryLabel());
    // A label shows one line by default, which would truncate this text.
    body->setNumberOfLines(2);
    c.card->addSubview(body);

    // A progress ring: a grey track and a green arc, both shape layers.
    auto ring = std::make_shared<UIView>(CGRect(244, 84, 60, 60));
    auto track = std::make_shared<CAShapeLayer>();
    track->setFrame(ring->bounds());
    // Inset by 5, the circle has radius 25; the 8 point stroke covers radii 21 to 29 and so fits
    // inside the 60 point view.
    track->setPath(CoreGraphics::CGPath::ellipse(CGRect(5, 5, 50, 50)));
    // A shape layer fills with black unless told otherwise, which would turn the ring into a disc.
    track->setFillColor(std::nullopt);
    track->setStrokeColor(UIColor(0.9, 0.9, 0.92, 1));
    track->setLineWidth(8);
    ring->layer()->addSublayer(track);
    auto arc = std::make_shared<CAShapeLayer>();
    arc->setFrame(ring->bounds());
    CoreGraphics::CGMutablePath arcPath;
    // Runs from -90 to 180 degrees, a sweep of 270, or three quarters of the ring. With y pointing
    // down it starts at the top and passes right and bottom to end at the left.
    arcPath.addArc({30, 30}, 25, -M_PI / 2, M_PI, CoreGraphics::CGArcDirection::counterclockwise);
    arc->setPath(arcPath);
    arc->setFillColor(std::nullopt);
    arc->setStrokeColor(UIColor(0.2, 0.78, 0.35, 1));
    arc->setLineWidth(8);
    arc->setLineCap(CoreGraphics::CGLineCap::round);
    ring->layer()->addSublayer(arc);
    c.card->addSubview(ring);

    c.button = std::make_shared<UIButton>(UIButton::Type::system, CGRect(16, 150, 180, 36));
    auto config = UIButton::Configuration::filled();
    config.title = "Continue";
    config.cornerStyle = UIButton::Configuration::CornerStyle::capsule;
    config.titleFont = UIFont::systemFont(15, UIFont::Weight::semibold);
    c.button->setConfiguration(config);
    c.card->addSubview(c.button);

    // A tag turned by 12 degrees.
    auto tag = std::make_shared<UILabel>(CGRect(214, 156, 44, 22));
    tag->setText("x2");
    tag->setTextAlignment(NSTextAlignment::center);
    tag->setFont(UIFont::systemFont(12, UIFont::Weight::bold));
    tag->setTextColor(UIColor::white());
    tag->setBackgroundColor(UIColor(0.55, 0.35, 0.95, 1));
    tag->layer()->setCornerRadius(6);
    // Turns about the label's centre, (236, 167) in the card. Set the frame before the transform,
    // as frame is not meaningful on a rotated view.
    tag->setTransform(CoreGraphics::CGAffineTransform::rotation(12 * M_PI / 180));
    c.card->addSubview(tag);

    // A hosted declarative view: a small filled circle.
    c.hosted = std::make_shared<DeclarativeUI::UIHostingController>(
        DeclarativeUI::View(DeclarativeUI::Circle().fill(DeclarativeUI::Color(0.2, 0.5, 1))).frame(20, 20));
    c.hosted->view()->setFrame(CGRect(272, 158, 20, 20));
    c.card->addSubview(c.hosted->view());

    // Half-transparent note and a hidden view that must not show.
    auto note = std::make_shared<UIView>(CGRect(300, 160, 12, 12));
    note->setBackgroundColor(UIColor::black());
    note->setAlpha(0.5);
    c.card->addSubview(note);
    // Lies outside the card, which starts at (20, 20), and is added last so nothing covers it: if
    // hiding failed, red would show in the root's top left corner.
    c.hidden = std::make_shared<UIView>(CGRect(0, 0, 40, 10));
    c.hidden->setBackgroundColor(UIColor(1, 0, 0, 1));
    c.hidden->setHidden(true);
    c.root->addSubview(c.hidden);
    return c;
}

}  // namespace UIKitSample
