/*
 * Tests the UIKit empty state: what a model shows or hides, what survives a later model, which
 * picture addresses are accepted, and how a screen installs the view. Every test makes a view and
 * passes models to configure(); each call must fully replace the visible content, while the call
 * to action and the tint outlast a model that has none. The picture test uses real files, a link
 * and local servers from the image fixture, and checks the state straight after configure(). The
 * automation marker follows a process-wide switch read when the view is made, so the fixture
 * restores that switch.
 */
#include "VurizUI/EmptyStates/GeneralEmptyStateView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ImageCache/ImageViewLoading.h"
#include "UIKit/NSLayoutConstraint.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "support/ImageFixture.hpp"

namespace VurizUI {
namespace {

using Key = VurizLocalization::VurizLocalizationKey;
using Model = GeneralEmptyStateView::Model;
using CTA = GeneralEmptyStateView::CTAButton;

class GeneralEmptyStateViewTest : public VurizUITest::ImageFixture {
protected:
    // Runs before the base fixture is torn down, and also after a test that stopped early.
    ~GeneralEmptyStateViewTest() override { AutomationStateMarkers::setEnabled(savedMarkers); }
    bool savedMarkers = AutomationStateMarkers::isEnabled();

    // Writes a small real picture, so that a refused file is refused for its place and not for its
    // contents. The folder must already exist, as a file stream creates none.
    static std::filesystem::path writePNG(const std::filesystem::path& path) {
        const auto png = ImageCache::Testing::makePNG(6, 6);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
        return path;
    }
};

TEST_F(GeneralEmptyStateViewTest, AnEmptyModelHidesEverythingAndTakesNoTouches) {
    const auto view = GeneralEmptyStateView::make({0, 0, 320, 480});
    const auto button = view->ctaButton.lock();
    // The view holds its parts through weak pointers, so each one is locked first. The ASSERT
    // guards the lines below, which dereference them unchecked.
    ASSERT_TRUE(button && view->titleLabel.lock() && view->subtitleLabel.lock() && view->imageView.lock());
    EXPECT_TRUE(view->titleLabel.lock()->isHidden());
    EXPECT_TRUE(view->subtitleLabel.lock()->isHidden());
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(view->imageView.lock()->image());
    // With nothing to press, touches go through to what lies beneath the empty state.
    EXPECT_FALSE(view->isUserInteractionEnabled());
    // The gap after the picture is set on that one view and stays set while no picture is shown.
    EXPECT_EQ(view->stackView.lock()->customSpacing(*view->imageView.lock()), 20);
    EXPECT_EQ(button->backgroundColor(), VurizDesignTokens::VurizColor::light1C49FFDark1C49FF().uiColor());
    EXPECT_EQ(button->titleColor(UIKit::UIControlState::normal()),
              VurizDesignTokens::VurizColor::lightFFFFFFDarkFFFFFFAlt2().uiColor());
}

TEST_F(GeneralEmptyStateViewTest, TheCallToActionRunsAndOutlivesAModelWithoutOne) {
    const auto view = GeneralEmptyStateView::make({0, 0, 320, 480});
    // Counts runs of the first model's action, both through the button and later through the
    // direct call.
    int first = 0;
    const auto tint = UIKit::UIColor::systemGray();
    view->configure(Model{.imageTint = tint,
                          .title = "No chats",
                          .subtitle = "Start one",
                          .ctaButton = CTA{Key::alreadyLocalized("Start"), "empty.cta", [&] { ++first; }}});
    const auto button = view->ctaButton.lock();
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->title(UIKit::UIControlState::normal()), "Start");
    EXPECT_EQ(button->accessibilityIdentifier(), "empty.cta");
    EXPECT_EQ(view->titleLabel.lock()->text(), "No chats");
    EXPECT_TRUE(view->isUserInteractionEnabled());
    // Goes through the button's own target, which also proves that the button is wired to the
    // view.
    button->simulateTap();
    EXPECT_EQ(first, 1);

    // Without a call to action or a tint: the button hides and loses its identifier, but the action
    // and the tint stay.
    view->configure(Model{.subtitle = "Still nothing"});
    EXPECT_TRUE(button->isHidden());
    // The identifier becomes an empty string, so a UI test cannot find the hidden button by its
    // old name.
    EXPECT_EQ(button->accessibilityIdentifier(), "");
    EXPECT_TRUE(view->titleLabel.lock()->isHidden());
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->imageView.lock()->ownTintColor(), tint);
    // Called directly, because a hidden button takes no taps. The count going from 1 to 2 shows
    // that the first model's action is still held.
    view->ctaButtonTapped();
    EXPECT_EQ(first, 2);
}

TEST_F(GeneralEmptyStateViewTest, TheMarkerIsDecidedWhenTheViewIsMade) {
    AutomationStateMarkers::setEnabled(false);
    const auto without = GeneralEmptyStateView::make({0, 0, 320, 480});
    // Turned on only after the view was made. The identifier configured next must not create a
    // marker late.
    AutomationStateMarkers::setEnabled(true);
    without->configure(Model{.accessibilityIdentifier = "empty.saved"});
    EXPECT_FALSE(without->stateMarker());

    const auto with = GeneralEmptyStateView::make({0, 0, 320, 480});
    const auto marker = with->stateMarker();
    ASSERT_TRUE(marker);
    // First among the subviews means furthest back, so the marker lies behind the content.
    EXPECT_EQ(with->subviews().front(), marker);
    // A new marker has no identifier yet and stays hidden until a model brings one.
    EXPECT_TRUE(marker->isHidden());
    with->configure(Model{.accessibilityIdentifier = "empty.saved"});
    EXPECT_EQ(marker->accessibilityIdentifier(), "empty.saved");
    EXPECT_FALSE(marker->isHidden());
    // A model without an identifier hides the marker again, so no old state is reported.
    with->configure(Model{});
    EXPECT_TRUE(marker->isHidden());
}

// Where a picture comes from, and whether it is shown or refused before anything is read or fetched.
struct GeneralEmptyStateImageCase {
    const char* name;
    enum class Source {
        fileInsideContainer,
        fileOutside,
        linkLeavingContainer,
        climbingPath,
        http,
        https,
        httpsSnapshot
    } source;
    // Whether a picture is set by the time configure() returns.
    bool shown;
    // Whether a load is running at that moment. False for both fields means the address was
    // refused outright.
    bool loadStarted;
};

TEST_F(GeneralEmptyStateViewTest, PicturesComeOnlyFromTheAppOrOverHttps) {
    // A sibling of the container, named after it: "x" gets "x-outside" beside it. The shared
    // beginning also catches a check that compares bare path prefixes without a separator.
    const auto outsideFolder = root.path().parent_path() / (root.path().filename().string() + "-outside");
    std::filesystem::create_directories(outsideFolder);
    const auto outside = writePNG(outsideFolder / "secret.png");
    const auto inside = writePNG(root.path() / "picture.png");
    // The link itself lies inside the container and only its target is outside, so the link has to
    // be resolved before the place is judged.
    std::filesystem::create_symlink(outside, root.path() / "link.png");
    const GeneralEmptyStateImageCase cases[] = {
        {"file_inside_container", GeneralEmptyStateImageCase::Source::fileInsideContainer, true, false},
        {"file_outside", GeneralEmptyStateImageCase::Source::fileOutside, false, false},
        {"link_leaving_container", GeneralEmptyStateImageCase::Source::linkLeavingContainer, false, false},
        {"climbing_path", GeneralEmptyStateImageCase::Source::climbingPath, false, false},
        {"http", GeneralEmptyStateImageCase::Source::http, false, false},
        {"https", GeneralEmptyStateImageCase::Source::https, false, true},
        {"https_under_snapshot_tests", GeneralEmptyStateImageCase::Source::httpsSnapshot, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        using S = GeneralEmptyStateImageCase::Source;
        // Held in an optional so that the variable is set for one case only. It lives until the
        // end of the pass, which covers both making and configuring the view, and is undone before
        // the next case.
        std::optional<Foundation::ScopedEnvironmentVariable> snapshotting;
        if (c.source == S::httpsSnapshot) snapshotting.emplace("SNAPSHOT_TESTING", "1");
        // The file inside the container is the default; the cases below replace it where they need
        // another address.
        Foundation::URL url = Foundation::URL::fileURLWithPath(inside.string());
        switch (c.source) {
            case S::fileInsideContainer:
                break;
            case S::fileOutside:
                url = Foundation::URL::fileURLWithPath(outside.string());
                break;
            case S::linkLeavingContainer:
                url = Foundation::URL::fileURLWithPath((root.path() / "link.png").string());
                break;
            case S::climbingPath:
                // This path begins with the container's own path and leaves it through "..", so it
                // must be normalised before it is compared.
                url = Foundation::URL::fileURLWithPath(
                    (root.path() / ".." / outsideFolder.filename() / "secret.png").string());
                break;
            case S::http:
                // The server is up and reachable, so this address can be turned down only for its
                // scheme.
                url = *Foundation::URL::fromString(server.url("/photo.png").absoluteString());
                break;
            case S::https:
            case S::httpsSnapshot:
                // On the loopback port that refuses connections: a load that runs fails there at once.
                url = *Foundation::URL::fromString(refusing.url("https", "/photo.png"));
                break;
        }
        const auto view = GeneralEmptyStateView::make({0, 0, 320, 480});
        view->configure(Model{.image = VIZImageResource(url)});
        const auto imageView = view->imageView.lock();
        // Read before the queue is drained: a local file must already be shown, while an https
        // picture is still loading. Under snapshot tests something is shown at once and no load
        // starts.
        EXPECT_EQ(imageView->image().has_value(), c.shown);
        EXPECT_EQ(ImageCache::loadingState(*imageView).isLoading, c.loadStarted);
        // The next configuration cancels a running load.
        view->configure(Model{});
        // Reconfiguring must stop the load and clear the picture, or a late answer could land in a
        // view that now shows something else.
        EXPECT_FALSE(ImageCache::loadingState(*imageView).isLoading);
        EXPECT_FALSE(imageView->image());
    }
    // Drained before the hits are read, so that a request still waiting in the queue would be
    // counted.
    scope.queue().runUntilIdle();
    EXPECT_EQ(server.hits("/photo.png"), 0);
    // Removed by hand because the folder lies beside the container and not in it.
    std::filesystem::remove_all(outsideFolder);
}

// A screen that shows the kit's empty state over its content view.
struct GeneralEmptyStateTestScreen : GeneralEmptyStatePresentable {
    std::shared_ptr<UIKit::UIView> container = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 375, 600});
    // Null until the first showEmptyState(). The screen is what keeps the view here, through the
    // getter and setter below.
    std::shared_ptr<GeneralEmptyStateView> kept;
    std::shared_ptr<GeneralEmptyStateView> emptyStateView() const override { return kept; }
    void setEmptyStateView(std::shared_ptr<GeneralEmptyStateView> view) override { kept = std::move(view); }
    std::shared_ptr<UIKit::UIView> emptyStateContainerView() const override { return container; }
};

TEST_F(GeneralEmptyStateViewTest, ScreensShowItPinnedAndEmbedPinsLeftRightTopBottom) {
    GeneralEmptyStateTestScreen screen;
    // No view exists yet, so the call has to make one, hand it over through setEmptyStateView()
    // and add it to the container.
    screen.showEmptyState(Model{.title = "Nothing yet"}, false);
    ASSERT_TRUE(screen.kept);
    EXPECT_EQ(screen.kept->superview(), screen.container);
    EXPECT_EQ(screen.kept->titleLabel.lock()->text(), "Nothing yet");
    // Constraints give a frame only once layout has run, so the check needs this call first.
    screen.container->layoutIfNeeded();
    EXPECT_EQ(screen.kept->frame(), UIKit::CGRect(0, 0, 375, 600));

    const auto container = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 200, 300});
    // Made without a frame, so the size found after layout can come only from the constraints that
    // embed() adds.
    const auto view = GeneralEmptyStateView::make();
    view->embed(*container);
    // If the autoresizing mask still produced constraints, they would conflict with the four pins.
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    std::vector<UIKit::NSLayoutAttribute> attributes;
    // Records the attributes in the order in which the container holds them, and the comparison
    // depends on that order. Left and right, unlike leading and trailing, do not swap in
    // right-to-left layouts.
    for (const auto& constraint : container->constraints()) attributes.push_back(constraint->firstAttribute());
    EXPECT_EQ(attributes,
              (std::vector<UIKit::NSLayoutAttribute>{UIKit::NSLayoutAttribute::left, UIKit::NSLayoutAttribute::right,
                                                     UIKit::NSLayoutAttribute::top, UIKit::NSLayoutAttribute::bottom}));
    container->layoutIfNeeded();
    EXPECT_EQ(view->frame(), UIKit::CGRect(0, 0, 200, 300));
}

}  // namespace
}  // namespace VurizUI
