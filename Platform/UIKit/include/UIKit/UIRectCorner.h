// UIRectCorner: a set of rectangle corners, as UIKit's bezier paths and masks name them.
//
// A plain bit set (top-left 1, top-right 2, bottom-left 4, bottom-right 8); corners are named in
// screen terms, not by reading direction.
//   UIRectCorner top = UIRectCorner::topLeft() | UIRectCorner::topRight();
#pragma once

namespace UIKit {

struct UIRectCorner {
    unsigned rawValue = 0;

    static constexpr UIRectCorner topLeft() { return {1}; }
    static constexpr UIRectCorner topRight() { return {2}; }
    static constexpr UIRectCorner bottomLeft() { return {4}; }
    static constexpr UIRectCorner bottomRight() { return {8}; }
    static constexpr UIRectCorner allCorners() { return {15}; }

    // Returns whether every corner of `other` is in this set (false for the empty set).
    constexpr bool contains(UIRectCorner other) const {
        return other.rawValue != 0 && (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr UIRectCorner operator|(UIRectCorner other) const { return {rawValue | other.rawValue}; }
    friend constexpr bool operator==(const UIRectCorner&, const UIRectCorner&) = default;
};

}  // namespace UIKit
