#include "DebugScreenPreviews/DebugScreenPreview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/DeclarativeUI.h"

namespace DebugScreenPreviews {
namespace {

struct Hello_DebugScreenPreview {
    static DeclarativeUI::View makeView() { return DeclarativeUI::Text("Hello, World!"); }
    static std::string previewName() { return "Hello World"; }
    static std::string sectionName() { return "Demo"; }
};

// A provider registered under a name without the marker: discovery skips it.
struct Unmarked {
    static DeclarativeUI::View makeView() { return DeclarativeUI::EmptyView(); }
    static std::string previewName() { return "Unmarked"; }
    static std::string sectionName() { return "Demo"; }
};

const bool helloRegistered = registerDebugScreenPreview<Hello_DebugScreenPreview>("Hello_DebugScreenPreview");
const bool unmarkedRegistered = registerDebugScreenPreview<Unmarked>("Unmarked_debugScreenPreview");

TEST(DebugScreenPreview, DiscoveryKeepsMarkedClassesInRegistrationOrder) {
    ASSERT_TRUE(helloRegistered && unmarkedRegistered);
    EXPECT_EQ(registeredPreviewClasses().size(), 2u);
    const auto previews = discoverPreviews();
    ASSERT_EQ(previews.size(), 1u);  // the marker test is case-sensitive
    EXPECT_EQ(previews[0].previewName, "Hello World");
    EXPECT_EQ(previews[0].sectionName, "Demo");
    EXPECT_EQ(previews[0].className, "Hello_DebugScreenPreview");
    EXPECT_EQ(previews[0].key(), "Demo_Hello World");
    EXPECT_FALSE(previews[0].lastAccessedDate);

    DeclarativeUI::ViewHost host(previews[0].getView());
    EXPECT_TRUE(host.root().findText("Hello, World!"));
}

}  // namespace
}  // namespace DebugScreenPreviews
