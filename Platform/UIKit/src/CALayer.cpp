#include "UIKit/CALayer.h"

#include <algorithm>

namespace UIKit {

CAAnimation CAAnimation::basic(std::string keyPath, double from, double to) {
    CAAnimation a;
    a.kind = Kind::basic;
    a.keyPath = std::move(keyPath);
    a.fromValue = from;
    a.toValue = to;
    return a;
}

CAAnimation CAAnimation::keyframe(std::string keyPath, CoreGraphics::CGPath path) {
    CAAnimation a;
    a.kind = Kind::keyframe;
    a.keyPath = std::move(keyPath);
    a.path = std::move(path);
    return a;
}

CAAnimation CAAnimation::group(std::vector<CAAnimation> animations, double duration, CAMediaTimingFunctionName timing) {
    CAAnimation a;
    a.kind = Kind::group;
    a.animations = std::move(animations);
    a.duration = duration;
    a.timingFunction = timing;
    return a;
}

void CALayer::add(CAAnimation animation, std::string key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.first == key; });
    if (it != animations_.end()) animations_.erase(it);
    animations_.emplace_back(std::move(key), std::move(animation));
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : animations_) keys.push_back(entry.first);
    return keys;
}

const CAAnimation* CALayer::animation(const std::string& key) const {
    for (const auto& entry : animations_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

}  // namespace UIKit
