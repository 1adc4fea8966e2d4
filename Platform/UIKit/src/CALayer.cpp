/*
 * Keeps a tree of layers and the animations attached to each one. Parents hold their sublayers
 * strongly and are referred back to weakly, and each insertion first detaches the layer from its
 * old parent. Adding an animation stores a copy, reports its end to the current transaction and
 * queues finishAnimation for that moment. presentationValue computes an animated value for a given
 * time from the stored animations without changing them.
 */
#include "UIKit/CALayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "Dispatch/MainQueue.h"
#include "DescribedNumber.h"

namespace UIKit {

namespace {}  // namespace

CALayer::CALayer() : borderColor_(UIColor::black()), shadowColor_(UIColor::black()) {}
CALayer::~CALayer() = default;

// The index is past the end on purpose; insertSublayer limits it after the layer has been
// detached.
void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, sublayers_.size() + 1); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layerRef, std::size_t index) {
    // A copy: `layerRef` may be an element of the sublayer list that the removal below changes.
    const std::shared_ptr<CALayer> layer = layerRef;
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    // Limited only after the removal, which may have shortened this very list. Moving A in [A, B,
    // C] to index 3 leaves [B, C], so the index becomes 2 and A goes last.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    // This stays empty unless a shared_ptr owns the parent.
    layer->superlayer_ = weak_from_this();
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layerRef, const CALayer& sibling, bool above) {
    const std::shared_ptr<CALayer> layer = layerRef;
    if (!layer || layer.get() == &sibling) return;
    layer->removeFromSuperlayer();
    // The sibling is looked up after the removal because positions may have shifted. Placing A
    // above B in [A, B, C] finds B at 0 in [B, C] and inserts at 1, giving [B, A, C].
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == &sibling; });
    // A sibling that is not in this layer sends the new one to the top or bottom.
    if (it == sublayers_.end()) {
        insertSublayer(layer, above ? sublayers_.size() : 0);
        return;
    }
    insertSublayer(layer, static_cast<std::size_t>(it - sublayers_.begin()) + (above ? 1 : 0));
}

void CALayer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    if (!parent) return;
    superlayer_.reset();
    // The parent's list may hold the last other strong reference, so this keeps the layer alive
    // through the erase.
    auto keep = shared_from_this();
    std::erase_if(parent->sublayers_, [this](const auto& l) { return l.get() == this; });
}

// An empty value removes the key, so value() returns the same empty result as for a key that was
// not set.
void CALayer::setValue(std::any value, const std::string& key) {
    if (value.has_value()) {
        values_[key] = std::move(value);
    } else {
        values_.erase(key);
    }
}

std::any CALayer::value(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::any{} : it->second;
}

// The animation is copied, so the caller may change or destroy its own. An empty key gets a
// numbered one, so unnamed animations do not replace each other.
void CALayer::add(const CAAnimation& animation, const std::string& requestedKey) {
    std::string key = requestedKey.empty() ? "animation-" + std::to_string(nextAnimationKey_++) : requestedKey;
    std::shared_ptr<CAAnimation> copy = animation.copy();
    const double now = CACurrentMediaTime();
    // A begin time of 0 stands for now; other values are kept and shift the end with them.
    if (copy->beginTime() == 0) copy->setBeginTime(now);
    // An unfinished animation under the same key is told that it did not finish.
    removeAnimation(key);
    animations_.emplace_back(key, copy);
    const double end = copy->beginTime() + copy->activeDuration();
    // Must come before the return for endless animations, since the transaction has to learn of
    // those too.
    CATransaction::noteAnimation(end);
    if (std::isinf(end)) return;
    std::weak_ptr<CALayer> weak = weak_from_this();
    // Only compared, not dereferenced: it lets finishAnimation ignore an animation that has since
    // replaced this one under the same key.
    const CAAnimation* identity = copy.get();
    Dispatch::MainQueue::shared()->asyncAfter(Dispatch::fromSeconds(std::max(0.0, end - now)), [weak, key, identity] {
        if (auto layer = weak.lock()) layer->finishAnimation(key, identity);
    });
}

void CALayer::finishAnimation(const std::string& key, const CAAnimation* identity) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const auto& entry) { return entry.first == key && entry.second.get() == identity; });
    if (it == animations_.end()) return;  // removed or replaced before its end
    // Keeps the animation alive after the erase and while its callback runs, which may itself
    // change the list.
    std::shared_ptr<const CAAnimation> animation = it->second;
    // Erased before the callback, which therefore no longer finds it. One that stays can still
    // supply its value through a forwards fill.
    if (animation->isRemovedOnCompletion()) animations_.erase(it);
    if (animation->didStop()) animation->didStop()(true);
}

std::shared_ptr<const CAAnimation> CALayer::animation(const std::string& key) const {
    for (const auto& [k, a] : animations_) {
        if (k == key) return a;
    }
    return nullptr;
}

void CALayer::removeAnimation(const std::string& key) {
    auto it =
        std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == animations_.end()) return;
    std::shared_ptr<const CAAnimation> removed = it->second;
    // key may refer to the string inside this entry, as in removeAllAnimations, so it must not be
    // read after the erase.
    animations_.erase(it);
    // A removal before the end tells the animation it did not finish.
    const bool ended = CACurrentMediaTime() >= removed->beginTime() + removed->activeDuration();
    if (!ended && removed->didStop()) {
        // Queued rather than called, so the callback does not run in the middle of the caller's
        // change.
        Dispatch::MainQueue::shared()->async([removed] { removed->didStop()(false); });
    }
}

void CALayer::removeAllAnimations() {
    while (!animations_.empty()) removeAnimation(animations_.front().first);
}

// Keys come in the order added; replacing an animation moves its key to the end.
std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : animations_) keys.push_back(entry.first);
    return keys;
}

// Searches from the newest animation back, and the first one that yields a value wins; values are
// not added together. Types not derived from CABasicAnimation are passed over.
std::optional<AnimatableValue> CALayer::presentationValue(const std::string& keyPath, double time) const {
    for (auto it = animations_.rbegin(); it != animations_.rend(); ++it) {
        const auto* basic = dynamic_cast<const CABasicAnimation*>(it->second.get());
        if (!basic || basic->keyPath() != keyPath) continue;
        const double elapsed = time - basic->beginTime();
        // Outside its active time an animation counts only if its fill mode covers that side. An
        // endless one has no after.
        const bool before = elapsed<0, after = elapsed> basic->activeDuration();
        const auto fill = basic->fillMode();
        if (before && fill != CAMediaTimingFillMode::backwards && fill != CAMediaTimingFillMode::both) continue;
        if (after && fill != CAMediaTimingFillMode::forwards && fill != CAMediaTimingFillMode::both) continue;
        if (auto v = basic->valueAt(elapsed)) return v;
    }
    return std::nullopt;
}

std::string CALayer::debugDescription() const {
    std::ostringstream out;
    out << '<' << className() << ": " << static_cast<const void*>(this) << "; frame = ("
        << detail::describedNumber(frame_.origin.x) << ' ' << detail::describedNumber(frame_.origin.y) << "; "
        << detail::describedNumber(frame_.size.width) << ' ' << detail::describedNumber(frame_.size.height) << ')';
    // The frame is always written, the rest only when it differs from the value tested here.
    if (hidden_) out << "; hidden = YES";
    if (opacity_ != 1) out << "; opacity = " << detail::describedNumber(opacity_);
    if (cornerRadius_ != 0) out << "; cornerRadius = " << detail::describedNumber(cornerRadius_);
    if (masksToBounds_) out << "; masksToBounds = YES";
    if (!sublayers_.empty()) out << "; sublayers = " << sublayers_.size();
    if (!animations_.empty()) out << "; animations = " << animations_.size();
    out << '>';
    return out.str();
}

}  // namespace UIKit
