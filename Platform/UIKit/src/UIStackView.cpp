/*
 * Arranges views by generating layout constraints instead of setting frames. The setters record a
 * change and call rearrange(), which withdraws the constraints in made_ and the guides in spacers_
 * and builds a new set from arranged_. The flag rearranging_ stops this from nesting: while it is
 * set, rearrange() and willRemoveSubview() return at once. Leaving the arrangement does not remove
 * a view from its superview, but a subview that is removed also leaves the arrangement.
 */
#include "UIKit/UIStackView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "DescribedNumber.h"
#include "UIKit/UILayoutGuide.h"

namespace UIKit {

namespace {

// The attributes of one axis: where an item starts and ends, its centre and its length.
struct StackAxisAttributes {
    NSLayoutAttribute start, end, center, length;
};

StackAxisAttributes stackAttributesAlong(UILayoutConstraintAxis axis) {
    if (axis == UILayoutConstraintAxis::horizontal) {
        // Leading and trailing, unlike left and right, follow the layout direction, so a row can
        // run from right to left.
        return {NSLayoutAttribute::leading, NSLayoutAttribute::trailing, NSLayoutAttribute::centerX,
                NSLayoutAttribute::width};
    }
    return {NSLayoutAttribute::top, NSLayoutAttribute::bottom, NSLayoutAttribute::centerY, NSLayoutAttribute::height};
}

UILayoutConstraintAxis stackCrossAxis(UILayoutConstraintAxis axis) {
    return axis == UILayoutConstraintAxis::horizontal ? UILayoutConstraintAxis::vertical
                                                      : UILayoutConstraintAxis::horizontal;
}

const char* stackAxisName(UILayoutConstraintAxis axis) {
    return axis == UILayoutConstraintAxis::horizontal ? "horizontal" : "vertical";
}

// Collects the constraints of one arrangement, each with its identifier and priority.
class StackConstraintList {
public:
    // States a.attributeA = b.attributeB * multiplier + constant, or the same with an inequality.
    // Nothing is active yet; the caller activates the finished list in one go.
    void add(const NSLayoutItem& a, NSLayoutAttribute attributeA, NSLayoutRelation relation, const NSLayoutItem& b,
             NSLayoutAttribute attributeB, CGFloat constant, const char* identifier,
             UILayoutPriority priority = UILayoutPriority::required(), CGFloat multiplier = 1) {
        auto c = NSLayoutConstraint::make(a, attributeA, relation, b, attributeB, multiplier, constant);
        c->setIdentifier(identifier);
        // Done while the constraint is still inactive, since a required constraint should not
        // become optional once it is installed.
        if (priority != UILayoutPriority::required()) c->setPriority(priority);
        list.push_back(std::move(c));
    }
    void equal(const NSLayoutItem& a, NSLayoutAttribute attributeA, const NSLayoutItem& b, NSLayoutAttribute attributeB,
               CGFloat constant, const char* identifier, UILayoutPriority priority = UILayoutPriority::required()) {
        add(a, attributeA, NSLayoutRelation::equal, b, attributeB, constant, identifier, priority);
    }
    void lengthEqualsConstant(const NSLayoutItem& a, NSLayoutAttribute length, CGFloat constant, const char* identifier,
                              UILayoutPriority priority = UILayoutPriority::required()) {
        // The empty item with notAnAttribute leaves the constant as the whole right-hand side.
        add(a, length, NSLayoutRelation::equal, NSLayoutItem(), NSLayoutAttribute::notAnAttribute, constant, identifier,
            priority);
    }
    std::vector<std::shared_ptr<NSLayoutConstraint>> list;
};

}  // namespace

UIStackView::UIStackView() = default;
UIStackView::UIStackView(CGRect frame) : UIView(frame) {}
UIStackView::~UIStackView() = default;

std::shared_ptr<UIStackView> UIStackView::withArrangedSubviews(const std::vector<std::shared_ptr<UIView>>& views) {
    auto stack = std::make_shared<UIStackView>();
    for (const auto& view : views) stack->addArrangedSubview(view);
    return stack;
}

void UIStackView::addArrangedSubview(const std::shared_ptr<UIView>& view) {
    insertArrangedSubview(view, arranged_.size());
}

// Also moves a view that is already arranged. The index counts positions in the list as it was
// before the call, and one past the end appends.
void UIStackView::insertArrangedSubview(const std::shared_ptr<UIView>& viewRef, std::size_t index) {
    // The caller may pass a reference to an element of arranged_ itself, which the erase below
    // would overwrite or destroy; the copy keeps the view alive and the pointer valid.
    const std::shared_ptr<UIView> view = viewRef;
    // Besides null, this turns away the stack itself and views that contain it, which would make
    // the view tree circular.
    if (!view || view.get() == this || isDescendant(*view)) return;
    if (auto it = std::find(arranged_.begin(), arranged_.end(), view); it != arranged_.end()) {
        // Erasing shifts the later entries down by one. Moving A to index 2 in A, B, C therefore
        // inserts at 1 and gives B, A, C, with A still in front of C.
        if (static_cast<std::size_t>(it - arranged_.begin()) < index) --index;
        arranged_.erase(it);
    }
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (view->superview().get() != this) {
        // Holds back any rearrangement that adding the subview might set off, so the constraints
        // are built once, by the call at the end.
        rearranging_ = true;
        addSubview(view);
        rearranging_ = false;
    }
    rearrange();
}

void UIStackView::removeArrangedSubview(const UIView& view) {
    auto it = std::find_if(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == &view; });
    if (it == arranged_.end()) return;
    arranged_.erase(it);
    // The view's own spacing is forgotten with it, so adding it again starts from the default.
    // Entries whose view has died are swept out on the same pass.
    std::erase_if(customSpacing_, [&](const auto& entry) {
        auto v = entry.first.lock();
        return !v || v.get() == &view;
    });
    rearrange();
}

void UIStackView::setAxis(UILayoutConstraintAxis axis) {
    if (axis == axis_) return;
    axis_ = axis;
    rearrange();
}

void UIStackView::setDistribution(UIStackViewDistribution distribution) {
    if (distribution == distribution_) return;
    distribution_ = distribution;
    rearrange();
}

void UIStackView::setAlignment(UIStackViewAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    rearrange();
}

void UIStackView::setSpacing(CGFloat spacing) {
    if (spacing == spacing_) return;
    spacing_ = spacing;
    rearrange();
}

// Ignored for a view that is not arranged. The value applies to the gap after the view, and
// spacingUseDefault takes an earlier value back.
void UIStackView::setCustomSpacing(CGFloat spacing, const UIView& after) {
    const bool arranged =
        std::any_of(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == &after; });
    if (!arranged) return;
    // Removing the old entry first keeps at most one per view, and for spacingUseDefault it is all
    // that has to be done.
    std::erase_if(customSpacing_, [&](const auto& entry) {
        auto v = entry.first.lock();
        return !v || v.get() == &after;
    });
    if (spacing != spacingUseDefault) {
        for (const auto& v : arranged_) {
            // The list supplies the shared pointer from which the weak entry is made; the entry
            // itself does not keep the view alive.
            if (v.get() == &after) customSpacing_.emplace_back(v, spacing);
        }
    }
    rearrange();
}

CGFloat UIStackView::customSpacing(const UIView& after) const {
    for (const auto& [weak, spacing] : customSpacing_) {
        if (weak.lock().get() == &after) return spacing;
    }
    return spacingUseDefault;
}

// With a spacing of 8 and a custom 20 after the first view, the first gap is 20 and the others are
// 8.
CGFloat UIStackView::spacingAfter(const UIView& view) const {
    const CGFloat custom = customSpacing(view);
    return custom == spacingUseDefault ? spacing_ : custom;
}

void UIStackView::setLayoutMarginsRelativeArrangement(bool relative) {
    if (relative == marginsRelative_) return;
    marginsRelative_ = relative;
    rearrange();
}

std::vector<std::shared_ptr<UIView>> UIStackView::visibleArranged() const {
    std::vector<std::shared_ptr<UIView>> visible;
    for (const auto& v : arranged_) {
        if (!v->isHidden()) visible.push_back(v);
    }
    return visible;
}

void UIStackView::didAddSubview(UIView&) {}

void UIStackView::willRemoveSubview(UIView& subview) {
    // A subview that goes away for good must leave arranged_ too, or the next rearrangement would
    // constrain a view outside the stack.
    if (rearranging_) return;
    removeArrangedSubview(subview);
}

void UIStackView::didChangeHiddenOfSubview(UIView& subview) {
    // Hiding changes which views get gaps and shares, so the constraints are rebuilt; subviews
    // outside the arrangement have no part in them.
    if (std::any_of(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == &subview; })) {
        rearrange();
    }
}

// Rebuilds everything from the current state instead of patching, so its result does not depend on
// which setter called it. The order is: withdraw the old set, constrain along the axis, share out
// the length, collapse hidden views, constrain across, activate.
void UIStackView::rearrange() {
    if (rearranging_) return;
    rearranging_ = true;
    struct Done {
        bool& flag;
        // A destructor clears the flag, so it is also reset if something below throws; a flag left
        // set would block later rearrangements.
        ~Done() { flag = false; }
    } done{rearranging_};

    // The constraints go before the guides, because some of them refer to those guides.
    NSLayoutConstraint::deactivate(made_);
    made_.clear();
    for (const auto& guide : spacers_) removeLayoutGuide(guide);
    spacers_.clear();
    // Otherwise constraints derived from each view's autoresizing mask would compete with the ones
    // made here.
    for (const auto& view : arranged_) view->setTranslatesAutoresizingMaskIntoConstraints(false);

    // The canvas is what the views are fitted to: the layout margins guide if margins count, else
    // the stack itself.
    const NSLayoutItem canvas = marginsRelative_ ? NSLayoutItem(layoutMarginsGuide())
                                                 : NSLayoutItem(std::static_pointer_cast<UIView>(shared_from_this()));
    const StackAxisAttributes along = stackAttributesAlong(axis_);
    const StackAxisAttributes across = stackAttributesAlong(stackCrossAxis(axis_));
    const auto visible = visibleArranged();
    StackConstraintList out;
    using R = NSLayoutRelation;

    // Along the axis: the ends, then what lies between neighbours.
    if (!visible.empty()) {
        // Both ends are required equalities, so the visible views and their gaps together span
        // exactly the canvas. If the stack's length is free, this is also what sizes it from its
        // content.
        out.equal(visible.front(), along.start, canvas, along.start, 0, "UISV-canvas-connection");
        out.equal(canvas, along.end, visible.back(), along.end, 0, "UISV-canvas-connection");
    }
    const bool spaced = distribution_ == UIStackViewDistribution::equalSpacing ||
                        distribution_ == UIStackViewDistribution::equalCentering;
    std::shared_ptr<UILayoutGuide> firstSpacer;
    for (std::size_t i = 0; i + 1 < visible.size(); ++i) {
        const auto& a = visible[i];
        const auto& b = visible[i + 1];
        // Only visible neighbours are paired, so a hidden view between them adds no gap of its
        // own; the gap is that of the visible view before it.
        const CGFloat gap = spacingAfter(*a);
        if (!spaced) {
            // For the fill distributions the gap is exact.
            out.equal(b, along.start, a, along.end, gap, "UISV-spacing");
            continue;
        }
        // A guide spans each gap (equal spacing) or each distance between centres (equal
        // centering); the guides are kept equally long.
        auto spacer = std::make_shared<UILayoutGuide>();
        spacer->setIdentifier("UISV-distributing");
        addLayoutGuide(spacer);
        spacers_.push_back(spacer);
        const bool centres = distribution_ == UIStackViewDistribution::equalCentering;
        out.equal(spacer, along.start, a, centres ? along.center : along.end, 0, "UISV-distributing-edge");
        out.equal(spacer, along.end, b, centres ? along.center : along.start, 0, "UISV-distributing-edge");
        if (centres) {
            // Here the spacing is only a minimum. A guide between centres also covers half of each
            // view, so the minimum is set between the facing edges instead of on the guide.
            out.add(b, along.start, R::greaterThanOrEqual, a, along.end, gap, "UISV-spacing");
        } else {
            // This guide is the gap itself, so its own length carries the minimum.
            out.add(spacer, along.length, R::greaterThanOrEqual, NSLayoutItem(), NSLayoutAttribute::notAnAttribute, gap,
                    "UISV-spacing");
        }
        if (firstSpacer) {
            // Comparing each guide with the first makes all of them equal. Three views of 50 in a
            // length of 300 leave 150, so both gaps become 75.
            out.equal(spacer, along.length, firstSpacer, along.length, 0, "UISV-fill-equally");
        } else {
            firstSpacer = spacer;
        }
        // Across, the guide lies on the stack's edge with no thickness.
        out.equal(spacer, across.start, canvas, across.start, 0, "UISV-distributing-edge");
        out.lengthEqualsConstant(spacer, across.length, 0, "UISV-distributing-edge");
    }

    // How the length is shared.
    if (distribution_ == UIStackViewDistribution::fillEqually) {
        for (std::size_t i = 1; i < visible.size(); ++i) {
            out.equal(visible[i], along.length, visible.front(), along.length, 0, "UISV-fill-equally");
        }
    } else if (distribution_ == UIStackViewDistribution::fillProportionally && !visible.empty()) {
        std::vector<CGFloat> lengths;
        CGFloat total = 0;
        for (const auto& v : visible) {
            const CGSize size = v->intrinsicContentSize();
            CGFloat length = axis_ == UILayoutConstraintAxis::horizontal ? size.width : size.height;
            // Written as a negation so that NaN is caught along with zero and negative lengths.
            // Such a view counts as 0 and gets no share.
            if (!(length > 0) || !std::isfinite(length)) length = 0;
            lengths.push_back(length);
            total += length;
        }
        CGFloat spacing = 0;
        for (std::size_t i = 0; i + 1 < visible.size(); ++i) spacing += spacingAfter(*visible[i]);
        // A total of 0 would divide by zero; then no proportional constraints are made.
        if (total > 0) {
            for (std::size_t i = 0; i < visible.size(); ++i) {
                const CGFloat share = lengths[i] / total;
                // Each view gets its share of the canvas less the same share of the gaps. Lengths
                // 100 and 300 with a gap of 20 on a canvas of 220 give 220 * 0.25 - 5 = 50 and 220
                // * 0.75 - 15 = 150, which with the gap make 220. Priority 999 lets a required
                // constraint on a view win.
                out.add(visible[i], along.length, R::equal, canvas, along.length, -spacing * share,
                        "UISV-fill-proportionally", UILayoutPriority(999), share);
            }
        }
    } else if (distribution_ == UIStackViewDistribution::fill) {
        // Equal hugging leaves the extra length undecided: the later view takes it.
        for (std::size_t i = 0; i + 1 < visible.size(); ++i) {
            // The lowest priority gives way to almost everything; it only breaks ties, by pulling
            // all views but the last towards 0.
            out.lengthEqualsConstant(visible[i], along.length, 0, "UISV-ambiguity-suppression", UILayoutPriority(1));
        }
    }

    // Hidden views collapse where they stand in the list.
    NSLayoutItem previousEnd = canvas;
    NSLayoutAttribute previousAttribute = along.start;
    for (const auto& v : arranged_) {
        if (!v->isHidden()) {
            // Only visible views move this point on, so several hidden views in a row collapse
            // onto the same spot: the end of the last visible view, or the canvas start if there
            // is none.
            previousEnd = v;
            previousAttribute = along.end;
            continue;
        }
        out.lengthEqualsConstant(v, along.length, 0, "UISV-hiding");
        out.equal(v, along.start, previousEnd, previousAttribute, 0, "UISV-hiding");
    }

    // Across the axis.
    const bool fitsCanvas = alignment_ != UIStackViewAlignment::fill;
    for (const auto& v : arranged_) {
        if (v->isHidden()) {
            // A hidden view only keeps a place; its size across does not count.
            out.equal(v, across.start, canvas, across.start, 0, "UISV-hiding");
            continue;
        }
        switch (alignment_) {
            case UIStackViewAlignment::fill:
                out.equal(v, across.start, canvas, across.start, 0, "UISV-alignment");
                out.equal(canvas, across.end, v, across.end, 0, "UISV-alignment");
                break;
            case UIStackViewAlignment::leading:
            case UIStackViewAlignment::firstBaseline:
                out.equal(v, across.start, canvas, across.start, 0, "UISV-alignment");
                // The view may be thinner than the canvas but not reach past its far edge.
                out.add(v, across.end, R::lessThanOrEqual, canvas, across.end, 0, "UISV-spanning-boundary");
                break;
            case UIStackViewAlignment::trailing:
            case UIStackViewAlignment::lastBaseline:
                out.equal(v, across.end, canvas, across.end, 0, "UISV-alignment");
                out.add(v, across.start, R::greaterThanOrEqual, canvas, across.start, 0, "UISV-spanning-boundary");
                break;
            case UIStackViewAlignment::center:
                out.equal(v, across.center, canvas, across.center, 0, "UISV-alignment");
                // One edge is enough: with the centres equal, keeping the start inside keeps the
                // end inside as well.
                out.add(v, across.start, R::greaterThanOrEqual, canvas, across.start, 0, "UISV-spanning-boundary");
                break;
        }
        // Keep the stack as thin as its thickest view when nothing else sizes it.
        if (fitsCanvas) {
            // The weak equality pulls the canvas inwards, while the required boundaries above stop
            // it at the thickest view: views of 40 and 60 give 60. Under fill both edges are
            // already pinned, so it is not needed there.
            out.add(canvas, across.length, R::equal, v, across.length, 0, "UISV-canvas-fit", UILayoutPriority(49));
        }
    }

    // Kept so that the next rearrangement can withdraw exactly these constraints.
    made_ = std::move(out.list);
    NSLayoutConstraint::activate(made_);
}

void UIStackView::describeState(std::string& out) const {
    UIView::describeState(out);
    out += std::string("; axis = ") + stackAxisName(axis_);
    if (spacing_ != 0) out += "; spacing = " + detail::describedNumber(spacing_);
    out += "; arranged = " + std::to_string(arranged_.size());
}

}  // namespace UIKit
