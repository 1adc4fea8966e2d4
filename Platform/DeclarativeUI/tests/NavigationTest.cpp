/*
 * Drives navigation stacks through taps and back calls, then checks the caller's path or binding,
 * which level is live, the order of appear and disappear callbacks, and the bar's layout and
 * drawing. Catalogue supplies a stack whose path binding logs each write, mirrors it for the test
 * and updates the view state. The fixture owns the journal that those closures write to, and its
 * settle() drains queued work before the tree is inspected. Covered levels can stay in the tree,
 * so being found is not the same as being live.
 */
#include "DeclarativeUI/Navigation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DeclarativeUI/PresentationHost.h"
#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// Hosts are locals of the tests, so they are destroyed before the journal that their closures
// reach through a raw pointer. The queue scope is declared first and therefore goes last.
class NavigationTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    std::vector<std::string> journal;
    void settle() { scope.queue().runUntilIdle(); }
    // Returns the live view with this identifier (covered levels carry the same identifiers).
    static std::optional<ViewRef> live(const ViewHost& host, const std::string& id) {
        // A view without an identifier modifier yields null, so m is tested before it is read. An
        // empty result means that no live view has the identifier, even if a covered one does.
        return host.root().find([&](const ViewRef& r) {
            auto* m = r.modifier<AccessibilityIdentifierModifier>();
            return m && m->identifier == id && r.isLive();
        });
    }
    // Taps the view with this identifier.
    bool tapOn(ViewHost& host, const std::string& id) {
        // The tap is aimed at a point, the middle of the frame, so the result is what the host
        // reports for that point.
        const CGRect f = frameOf(host, id);
        return host.tap({f.midX(), f.midY()});
    }
};

// A catalogue: rows push keys onto the caller's path; the detail screen appears and disappears.
struct Catalogue {
    // Shared with the test, which reads it after each write; the stack itself reads the state that
    // body() seeds from it.
    std::shared_ptr<std::vector<std::string>> path;
    std::vector<std::string>* journal;
    // `path` holds the initial path and mirrors the state for the test.
    View body(Context& ctx) const {
        // Copying the pointer into a local lets the closures capture it by value instead of
        // capturing this, so they do not depend on how long this Catalogue lives.
        auto j = journal;
        State<std::vector<std::string>> state = ctx.state(*path);
        Binding<std::vector<std::string>> binding([state] { return state.get(); },
                                                  [state, p = path, j](std::vector<std::string> v) {
                                                      // The write is logged first, so the journal shows it
                                                      // ahead of the appear and disappear entries it
                                                      // causes. The mirror must be copied before v is
                                                      // moved into the state.
                                                      j->push_back("path " + std::to_string(v.size()));
                                                      *p = v;
                                                      state.set(std::move(v));
                                                  });
        View list =
            VStack({NavigationLink(std::string("buttons"), text10("Buttons")).accessibilityIdentifier("row.buttons"),
                    NavigationLink(std::string("colors"), text10("Colors")).accessibilityIdentifier("row.colors")})
                .onAppear([j] { j->push_back("root appear"); })
                .onDisappear([j] { j->push_back("root disappear"); })
                .navigationTitle("Previews")
                .navigationDestination<std::string>([j](const std::string& key) {
                    return text10("Detail " + key)
                        .accessibilityIdentifier("detail")
                        .onAppear([j, key] { j->push_back("appear " + key); })
                        .onDisappear([j, key] { j->push_back("disappear " + key); })
                        .navigationTitle(key);
                });
        return NavigationStack(binding, list);
    }
};

TEST_F(NavigationTest, LinkAppendsToThePathAndTheDestinationReplacesTheRoot) {
    auto path = std::make_shared<std::vector<std::string>>();
    ViewHost host(View(Catalogue{path, &journal}), fixedOptions({390, 844}));
    settle();
    // At the root: a large title under the bar, no back button.
    EXPECT_TRUE(host.root().findText("Previews"));
    EXPECT_FALSE(host.root().findIdentifier("BackButton"));
    // The first row starts at 96: the 44 point bar row, then 52 for the large title.
    EXPECT_EQ(frameOf(host, "row.buttons").minY(), 44 + 52);

    ASSERT_TRUE(tapOn(host, "row.colors"));
    settle();
    EXPECT_EQ(*path, (std::vector<std::string>{"colors"}));
    auto detail = live(host, "detail");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->text(), "Detail colors");
    // The covered root is still found in the tree, so the lookup can be dereferenced; what changed
    // is that it is no longer live.
    EXPECT_FALSE(host.root().findIdentifier("row.colors")->isLive());
    EXPECT_EQ(journal, (std::vector<std::string>{"root appear", "path 1", "root disappear", "appear colors"}));

    // Back writes the shorter path; the root comes back.
    journal.clear();
    ASSERT_TRUE(navigateBack(host));
    settle();
    EXPECT_TRUE(path->empty());
    EXPECT_TRUE(host.root().findIdentifier("row.colors")->isLive());
    // The popped level disappears before the root appears again, and both follow the write to the
    // binding.
    EXPECT_EQ(journal, (std::vector<std::string>{"path 0", "disappear colors", "root appear"}));
    // The path is already empty, so there is no level to pop and the call reports false.
    EXPECT_FALSE(navigateBack(host));
}

TEST_F(NavigationTest, PathSetByTheCallerPushesEveryLevelAndTheTopOneShows) {
    auto path = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"buttons", "colors"});
    ViewHost host(View(Catalogue{path, &journal}), fixedOptions({390, 844}));
    settle();
    EXPECT_EQ(live(host, "detail")->text(), "Detail colors");
    // Pushed levels show their title inline and a back button.
    auto back = host.root().findIdentifier("BackButton");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isLive());
    // An inline title has to end within the 44 point bar row; the extra 0.01 leaves room for
    // floating-point rounding.
    EXPECT_LT(host.root().findText("colors")->frame()->maxY(), 44.01);
    // The back button pops one level.
    ASSERT_TRUE(tapOn(host, "BackButton"));
    settle();
    EXPECT_EQ(*path, (std::vector<std::string>{"buttons"}));
    EXPECT_EQ(live(host, "detail")->text(), "Detail buttons");
}

TEST_F(NavigationTest, DestinationLinkPushesALazilyBuiltViewAndDismissPopsIt) {
    auto builds = std::make_shared<int>(0);
    struct Detail {
        View body(Context& ctx) const {
            DismissAction dismiss = ctx.environment().dismiss;
            return Button([dismiss] { dismiss(); }, text10("Done")).accessibilityIdentifier("done");
        }
    };
    View root = NavigationStack(NavigationLink(
                                    [builds] {
                                        ++*builds;
                                        return View(Detail{});
                                    },
                                    text10("Open"))
                                    .accessibilityIdentifier("open"));
    ViewHost host(root, fixedOptions({390, 844}));
    // Laying out the link must not run its closure; the count becomes 1 only after the tap.
    EXPECT_EQ(*builds, 0);
    ASSERT_TRUE(tapOn(host, "open"));
    settle();
    EXPECT_EQ(*builds, 1);
    ASSERT_TRUE(host.root().findIdentifier("done"));
    ASSERT_TRUE(tapOn(host, "done"));
    settle();
    EXPECT_TRUE(host.root().findIdentifier("open")->isLive());
    // Unlike a covered level, a popped one leaves the tree, so the lookup itself has to come back
    // empty.
    EXPECT_FALSE(host.root().findIdentifier("done"));
}

TEST_F(NavigationTest, PresentedDestinationFollowsItsBindingAndBackWritesFalse) {
    auto shown = std::make_shared<bool>(false);
    auto writes = std::make_shared<std::vector<bool>>();
    // The getter reads a plain shared bool that notifies nobody when it changes, so the test has
    // to call host.update() after setting it.
    Binding<bool> binding([shown] { return *shown; },
                          [shown, writes](bool v) {
                              writes->push_back(v);
                              *shown = v;
                          });
    auto j = &journal;
    View root = NavigationStack(text10("Home").navigationDestination(
        binding, [j] { return text10("Pushed").onDisappear([j] { j->push_back("pushed disappear"); }); }));
    ViewHost host(root, fixedOptions({390, 844}));
    EXPECT_FALSE(host.root().findText("Pushed"));
    *shown = true;
    host.update();
    ASSERT_TRUE(host.root().findText("Pushed"));
    ASSERT_TRUE(navigateBack(host));
    // Going back must write to the binding exactly once, with false; the following update reads
    // that value and removes the level.
    EXPECT_EQ(*writes, (std::vector<bool>{false}));
    host.update();
    settle();
    EXPECT_FALSE(host.root().findText("Pushed"));
    EXPECT_EQ(journal, (std::vector<std::string>{"pushed disappear"}));
}

TEST_F(NavigationTest, BarShowsToolbarItemsSearchAndHonoursHiddenBars) {
    auto query = std::make_shared<std::string>();
    Binding<std::string> search([query] { return *query; }, [query](std::string s) { *query = std::move(s); });
    auto closes = std::make_shared<int>(0);
    View content =
        text10("List")
            .navigationTitle("Debug")
            .navigationBarTitleDisplayMode(TitleDisplayMode::inlineTitle)
            .toolbar({ToolbarItem{ToolbarItemPlacement::cancellationAction,
                                  Button([closes] { ++*closes; }, text10("Close")).accessibilityIdentifier("close")}})
            .searchable(search, SearchFieldPlacement::navigationBarDrawerAlways, "Search previews");
    ViewHost host(NavigationStack(content), fixedOptions({390, 844}));
    const CGRect close = frameOf(host, "close");
    // The leading item starts 16 points in and ends inside the 44 point bar row. Below that row
    // the search drawer takes 36 + 8, which puts the list text at 88.
    EXPECT_EQ(close.minX(), 16);
    EXPECT_LT(close.maxY(), 44);
    EXPECT_TRUE(host.root().findText("Search previews"));
    // Inline title: the content starts under the bar row and the search field.
    EXPECT_EQ(host.root().findText("List")->frame()->minY(), 44 + 36 + 8);
    ASSERT_TRUE(tapOn(host, "close"));
    EXPECT_EQ(*closes, 1);

    // With the bar hidden, its title is not in the tree and no height is kept for it, so the
    // content starts at 0.
    ViewHost bare(NavigationStack(text10("Plain").navigationTitle("Hidden").toolbar(Visibility::hidden,
                                                                                    ToolbarPlacement::navigationBar)),
                  fixedOptions({390, 844}));
    EXPECT_FALSE(bare.root().findText("Hidden"));
    EXPECT_EQ(bare.root().findText("Plain")->frame()->minY(), 0);
}

TEST_F(NavigationTest, PushedLevelIsDrawnUnderItsBar) {
    auto path = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"colors"});
    auto query = std::make_shared<std::string>("pin");
    Binding<std::string> search([query] { return *query; }, [query](std::string s) { *query = std::move(s); });
    View root = NavigationStack(
        Binding<std::vector<std::string>>([path] { return *path; }, [path](std::vector<std::string> v) { *path = v; }),
        Text("Catalogue").navigationDestination<std::string>([search](const std::string& key) {
            FlexibleFrame fill;
            fill.maxWidth = INFINITY;
            fill.maxHeight = INFINITY;
            return VStack({Text("Preview of " + key), Spacer()})
                .padding(16)
                .frame(fill)
                .navigationTitle("Colors")
                .toolbar({ToolbarItem{ToolbarItemPlacement::topBarTrailing, Button([] {}, Text("Pin"))}})
                .searchable(search, SearchFieldPlacement::navigationBarDrawerAlways, "Search");
        }));
    ViewHost::Options o;
    o.proposal = {390, 300};
    ViewHost host(root, o);
    EXPECT_TRUE(host.root().findText("Colors")->isLive());
    EXPECT_FALSE(host.root().findText("Catalogue")->isLive());
    const auto px = renderToPixels(host, {.background = Color::white()});
    // The back chevron is drawn in blue at the bar's leading edge.
    bool blue = false;
    // Scans 30 columns by 24 rows. The limit on red is needed because the white background also
    // has blue above 200, but its red of 255 rules it out.
    for (int x = 10; x < 40; ++x) {
        for (int y = 10; y < 34; ++y) {
            const auto c = px.colorAt(x, y);
            blue = blue || (c.blue > 200 && c.red < 80);
        }
    }
    EXPECT_TRUE(blue);
    // The picture is written only if the variable is set, and nothing is asserted about it.
    if (const char* dir = std::getenv("DUI_RENDER_DIR")) {
        renderToFile(host, std::filesystem::path(dir) / "navigation.png", ImageFormat::png,
                     {.scale = 2, .background = Color::white()});
    }
}

TEST_F(NavigationTest, LinksOutsideAStackDoNothing) {
    ViewHost host(View(NavigationLink(std::string("x"), text10("Lonely"))).accessibilityIdentifier("lonely"),
                  fixedOptions({100, 100}));
    // The tap still counts as handled; there is just no stack to push onto, and the link stays in
    // place.
    EXPECT_TRUE(tapOn(host, "lonely"));
    settle();
    EXPECT_TRUE(host.root().findText("Lonely"));
}

TEST_F(NavigationTest, PresentationHostGoesBackInsideASheet) {
    auto shown = std::make_shared<bool>(true);
    auto path = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"colors"});
    std::vector<std::string>* j = &journal;
    View root = text10("Root").sheet(Binding<bool>([shown] { return *shown; }, [shown](bool v) { *shown = v; }), {},
                                     [path, j] { return View(Catalogue{path, j}); });
    PresentationHost screen(root, fixedOptions({390, 844}));
    ASSERT_EQ(screen.layers().size(), 1u);
    // The first call pops the stack inside the sheet from "colors" to its root. With that path
    // empty, the second call returns false.
    EXPECT_TRUE(screen.back());
    settle();
    EXPECT_TRUE(path->empty());
    EXPECT_FALSE(screen.back());
}

}  // namespace
}  // namespace DeclarativeUI
