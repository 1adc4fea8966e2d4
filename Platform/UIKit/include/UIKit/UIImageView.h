// UIImageView: a view that shows one optional image, with the trait collection it is shown in.
//
// A `UIView` (hold it by `std::shared_ptr`, made with `std::make_shared`); main-thread only. Besides
// its image and traits it keeps associated objects: values that other components attach to the view
// under a key of their own (the image cache keeps its per-view loading state there).
//   auto view = std::make_shared<UIKit::UIImageView>();
//   view->setImage(UIKit::UIImage::contentsOfFile("photo.png"));
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UIKit/UIImage.h"
#include "UIKit/UITraitCollection.h"
#include "UIKit/UIView.h"

namespace UIKit {

// How a view fits its content into its bounds; raw values as the platform's.
enum class UIViewContentMode {
    scaleToFill = 0,      // stretched to the bounds
    scaleAspectFit = 1,   // as large as fits, aspect kept, centred
    scaleAspectFill = 2,  // covers the bounds, aspect kept, centred (overflow shows unless clipped)
    center = 4,           // natural size, centred
};

class UIImageView : public UIView {
public:
    UIImageView() = default;
    explicit UIImageView(std::optional<UIImage> image) : image_(std::move(image)) {}
    UIImageView(const UIImageView&) = delete;
    UIImageView& operator=(const UIImageView&) = delete;
    std::string className() const override { return "UIImageView"; }

    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }
    // Returns where the image is drawn within the bounds for the content mode (zero without one).
    CGRect imageRect() const;
    // Returns the image's size (zero without one).
    CGSize intrinsicContentSize() const override { return image_ ? image_->size() : CGSize{-1, -1}; }
    CGSize sizeThatFits(CGSize) const override { return image_ ? image_->size() : CGSize{}; }

    // Returns the image shown (none: the view is empty).
    const std::optional<UIImage>& image() const { return image_; }
    void setImage(std::optional<UIImage> image) {
        image_ = std::move(image);
        invalidateIntrinsicContentSize();
    }

    // Returns the traits the view is shown with (unspecified interface style by default); an image
    // view keeps the traits it is given rather than those of its tree.
    UITraitCollection traitCollection() const override { return traits_; }
    void setTraitCollection(UITraitCollection traits) { traits_ = std::move(traits); }

    // Returns the object attached under `key`, or null.
    std::shared_ptr<void> associatedObject(const void* key) const {
        for (const auto& [k, v] : associated_) {
            if (k == key) return v;
        }
        return nullptr;
    }
    // Attaches `object` under `key` (null removes it).
    void setAssociatedObject(const void* key, std::shared_ptr<void> object) {
        for (auto it = associated_.begin(); it != associated_.end(); ++it) {
            if (it->first == key) {
                if (object) {
                    it->second = std::move(object);
                } else {
                    associated_.erase(it);
                }
                return;
            }
        }
        if (object) associated_.emplace_back(key, std::move(object));
    }

private:
    UIViewContentMode contentMode_ = UIViewContentMode::scaleToFill;
    std::optional<UIImage> image_;
    UITraitCollection traits_;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> associated_;
};

}  // namespace UIKit
