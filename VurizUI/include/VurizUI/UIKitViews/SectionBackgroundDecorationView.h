// SectionBackgroundDecorationView: the rounded card a collection view draws behind a section, as a
// decoration view whose kind is its class name. Code-built only; main-thread only.
//   auto card = SectionBackgroundDecorationView::make({0, 0, 343, 120});   // white / 21252C, 16 pt corners
#pragma once

#include <memory>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UICollectionReusableView.h"

namespace VurizUI {

class SectionBackgroundDecorationView : public UIKit::UICollectionReusableView {
    struct Passkey {};

public:
    // The decoration kind it is registered under: its class name.
    static constexpr const char* elementKind = "SectionBackgroundDecorationView";

    static std::shared_ptr<SectionBackgroundDecorationView> make(UIKit::CGRect frame = {});
    // Not supported: stops the program ("Not implemented").
    [[noreturn]] static std::shared_ptr<SectionBackgroundDecorationView> make(const UIKit::NSCoder& coder);
    SectionBackgroundDecorationView(Passkey, UIKit::CGRect frame);
    std::string className() const override { return elementKind; }
};

}  // namespace VurizUI
