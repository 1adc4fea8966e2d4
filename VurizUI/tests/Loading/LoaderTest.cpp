#include "VurizUI/Loading/Loader.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

TEST(Loader, TakesItsSizeAndHidesFromAccessibilityOnRequest) {
    Dispatch::MainQueueTestScope scope;
    struct Case {
        const char* name;
        Loader::Size size;
        bool accessible;
        double side;
    };
    constexpr Case cases[] = {
        {"small_accessible", Loader::Size::small, true, 24},
        {"large_hidden", Loader::Size::large, false, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeclarativeUI::ViewHost host(Loader{.size = c.size, .color = DeclarativeUI::Color::blue(),
                                            .isAccessibilityElement = c.accessible},
                                     {.proposal = {200, 200}});
        EXPECT_EQ(host.size(), (CoreGraphics::CGSize{c.side, c.side}));
        const auto* hidden = host.root().find<Loader>()->children().at(0).modifier<DeclarativeUI::AccessibilityHiddenModifier>();
        ASSERT_TRUE(hidden);
        EXPECT_EQ(hidden->hidden, !c.accessible);
    }
}

}  // namespace
}  // namespace VurizUI
