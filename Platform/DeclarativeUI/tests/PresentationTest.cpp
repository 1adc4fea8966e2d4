/*
 * Drives a PresentationHost through sheets, covers, alerts, dialogs and popovers, and checks the
 * layers it stacks over the presenter, their frames, and the order of writes and callbacks. A test
 * builds a root view whose presentation depends on a binding or state, then acts as the user with
 * taps, swipes and drags, or as the owner by changing the value. Closures report into a shared
 * journal. Tests that compare onDismiss lines call settle first, which drains the main queue.
 * Expected frames follow from a 390 by 844 screen with insets of 47 at the top and 34 at the
 * bottom.
 */
#include "DeclarativeUI/PresentationHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// Records what the views of a test did, in order.
struct Journal {
    // Tests compare the whole vector, so an extra, missing or reordered line fails them too.
    std::vector<std::string> lines;
    void operator()(std::string line) { lines.push_back(std::move(line)); }
};

// A binding over a plain value that records every write (as the platform's owner would see them).
struct Flag {
    // Tests set this directly to act as the owner, which adds no journal line. A "write false"
    // line therefore shows that the host wrote through the binding.
    bool value = false;
    std::shared_ptr<Journal> journal;
    // Both closures hold a raw this, so the Flag must outlive the binding and stay at its address.
    // Tests keep it in a shared_ptr made before the host, so it is released after the host is
    // gone. The setter also needs journal to be set.
    Binding<bool> binding() {
        return Binding<bool>([this] { return value; },
                             [this](bool v) {
                                 journal->lines.push_back(std::string("write ") + (v ? "true" : "false"));
                                 value = v;
                             });
    }
};

class PresentationTest : public ::testing::Test {
protected:
    // Belongs to the fixture, so it outlives the hosts, which are locals of the test bodies.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    ViewHost::Options screen() {
        ViewHost::Options o;  // the pango measurer, so drawings look as they will
        o.proposal = {390, 844};
        // The top inset sets the large sheet: it starts at 47 + 10 = 57 and is 844 - 57 = 787
        // high. The bottom inset of 34 lifts the confirmation dialog.
        o.safeAreaInsets = {47, 0, 34, 0};
        return o;
    }
    // Runs queued work until none is left, so what a tap or a state change has queued is done
    // before the next check.
    void settle() { scope.queue().runUntilIdle(); }
};

struct SheetScreen {
    std::shared_ptr<Journal> journal;
    // When empty, the content gets no presentationDetents modifier and the sheet uses its default,
    // which the first test finds to be large.
    std::vector<PresentationDetent> detents;
    View body(Context& ctx) const {
        State<bool> shown = ctx.state(false);
        auto j = journal;
        // The closures below can run after this call of body has returned, so they hold copies of
        // the journal pointer and the detents instead of this.
        auto detentsCopy = detents;
        return Button([shown] { shown.set(true); }, text10("Open"))
            .frame(100, 40)
            .sheet(
                shown.binding(), [j] { (*j)("onDismiss"); },
                [j, detentsCopy] {
                    View content = text10("Sheet").onAppear([j] { (*j)("sheet appear"); }).onDisappear([j] {
                        (*j)("sheet disappear");
                    });
                    return detentsCopy.empty() ? content : content.presentationDetents(detentsCopy);
                });
    }
};

TEST_F(PresentationTest, SheetPresentsWhenItsBindingTurnsTrueAndSwipeDismissesThenCallsOnDismiss) {
    PresentationHost host(View(SheetScreen{journal, {}}), screen());
    EXPECT_TRUE(host.layers().empty());
    // The button is 100 by 40 at the top left of the safe area, so its centre is at x 50 and y 47
    // + 20 = 67.
    ASSERT_TRUE(host.presenter().tap({50, 67}));
    settle();
    ASSERT_EQ(host.layers().size(), 1u);
    const PresentedLayer sheet = host.layers()[0];
    EXPECT_EQ(sheet.kind, PresentationKind::sheet);
    // A large sheet reaches 10 points below the safe area's top.
    EXPECT_EQ(sheet.frame, CGRect(0, 57, 390, 787));
    EXPECT_EQ(sheet.selectedDetent, PresentationDetent::large());
    EXPECT_FALSE(sheet.showsDragIndicator);
    EXPECT_TRUE(host.top().root().findText("Sheet"));

    EXPECT_TRUE(host.swipeDown());
    // The layer is gone as soon as swipeDown returns, before the queue is drained. The journal is
    // compared only after settle.
    EXPECT_TRUE(host.layers().empty());
    settle();
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"sheet appear", "sheet disappear", "onDismiss"}));
    // The write reached the presenter's state: a new tap presents again.
    host.presenter().tap({50, 67});
    settle();
    EXPECT_EQ(host.layers().size(), 1u);
}

TEST_F(PresentationTest, SwipeLowersASheetToItsNextSmallerDetentBeforeDismissing) {
    PresentationHost host(View(SheetScreen{journal, {PresentationDetent::large(), PresentationDetent::medium()}}),
                          screen());
    host.presenter().tap({50, 67});
    settle();
    ASSERT_EQ(host.layers().size(), 1u);
    // The sheet starts at its smallest detent; the grabber shows with several detents.
    EXPECT_EQ(host.layers()[0].selectedDetent, PresentationDetent::medium());
    // Medium is half the screen, 844 / 2 = 422, and the sheet rests on the bottom edge, so its top
    // is at 422 as well.
    EXPECT_EQ(host.layers()[0].frame, CGRect(0, 422, 390, 422));
    EXPECT_TRUE(host.layers()[0].showsDragIndicator);
    ASSERT_TRUE(host.dragToDetent(PresentationDetent::large()));
    EXPECT_EQ(host.layers()[0].frame.size.height, 787);
    // The first swipe goes from large to medium and the second, with no smaller detent left,
    // dismisses. swipeDown returns true both times, so only the layers tell the two results apart.
    EXPECT_TRUE(host.swipeDown());
    ASSERT_EQ(host.layers().size(), 1u);
    EXPECT_EQ(host.layers()[0].selectedDetent, PresentationDetent::medium());
    EXPECT_TRUE(host.swipeDown());
    EXPECT_TRUE(host.layers().empty());
}

TEST_F(PresentationTest, DetentsResolveAgainstTheScreen) {
    struct Case {
        PresentationDetent detent;
        CGFloat height;
    };
    // Screen 844 high, large sheet 787.
    for (const Case& c : std::vector<Case>{{PresentationDetent::medium(), 422},
                                           {PresentationDetent::large(), 787},
                                           {PresentationDetent::height(300), 300},
                                           {PresentationDetent::height(INFINITY), 787},
                                           {PresentationDetent::height(-5), 0},
                                           {PresentationDetent::fraction(0.25), 211},
                                           {PresentationDetent::fraction(2), 787}}) {
        // The arguments are the screen height and the large sheet's height, which acts as the cap.
        // A fraction is taken of the full screen: 0.25 gives 211, while 2 would give 1688 and is
        // cut to 787. An infinite height is cut in the same way, and -5 is raised to 0.
        EXPECT_EQ(c.detent.resolve(844, 787), c.height);
    }
}

TEST_F(PresentationTest, SelectionBindingChoosesTheDetentAndUserDragsWriteIt) {
    auto selected = std::make_shared<PresentationDetent>(PresentationDetent::height(INFINITY));
    // Both closures share ownership of the value, so the test can read through the same pointer
    // what the host wrote.
    auto binding = Binding<PresentationDetent>([selected] { return *selected; },
                                               [selected](PresentationDetent d) { *selected = d; });
    const std::vector<PresentationDetent> detents{PresentationDetent::height(200),
                                                  PresentationDetent::height(INFINITY)};
    auto shown = std::make_shared<bool>(true);
    View root = text10("Root").sheet(Binding<bool>([shown] { return *shown; }, [shown](bool v) { *shown = v; }), {},
                                     [binding, detents] {
                                         return text10("Fit")
                                             .presentationDetents(detents, binding)
                                             .presentationDragIndicator(Visibility::hidden)
                                             .presentationCornerRadius(32);
                                     });
    PresentationHost host(root, screen());
    ASSERT_EQ(host.layers().size(), 1u);
    // The infinite height resolves to the large sheet's 787. Without the selection binding the
    // sheet would start at its smallest detent, 200.
    EXPECT_EQ(host.layers()[0].frame.size.height, 787);
    // Two detents would show the grabber, so this checks that the explicit hidden setting wins.
    EXPECT_FALSE(host.layers()[0].showsDragIndicator);
    EXPECT_EQ(host.layers()[0].cornerRadius, 32);
    // The swipe moves to the next smaller detent, 200, and must also write that choice to the
    // binding.
    EXPECT_TRUE(host.swipeDown());
    EXPECT_EQ(*selected, PresentationDetent::height(200));
    EXPECT_EQ(host.layers()[0].frame.size.height, 200);
}

TEST_F(PresentationTest, ClearingTheBindingFromOutsideDismissesAndCallsOnDismissOnce) {
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    PresentationHost host(text10("Root").fullScreenCover(
                              flag->binding(), [this] { (*journal)("onDismiss"); }, [] { return text10("Cover"); }),
                          screen());
    ASSERT_EQ(host.layers().size(), 1u);
    EXPECT_EQ(host.layers()[0].frame, CGRect(0, 0, 390, 844));
    // Covers ignore swipes and taps outside.
    EXPECT_FALSE(host.swipeDown());
    EXPECT_FALSE(host.tapOutside());
    // Goes round the binding, so the host learns of the change in the update that follows.
    flag->value = false;
    host.update();
    EXPECT_TRUE(host.layers().empty());
    settle();
    // A second round with the value still false would expose a repeated onDismiss. The journal
    // also holds no "write false", since the binding already read false and the host had nothing
    // to write.
    host.update();
    settle();
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"onDismiss"}));
}

TEST_F(PresentationTest, DismissActionInTheContentDismissesItsOwnLayer) {
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    struct Content {
        View body(Context& ctx) const {
            // Read from the environment of the presented content, so the action belongs to this
            // layer. The button's closure keeps a copy, because it runs after body has returned.
            DismissAction dismiss = ctx.environment().dismiss;
            return Button([dismiss] { dismiss(); }, text10("Close")).frame(60, 30);
        }
    };
    PresentationHost host(text10("Root").sheet(
                              flag->binding(), [this] { (*journal)("onDismiss"); }, [] { return View(Content{}); }),
                          screen());
    ASSERT_EQ(host.layers().size(), 1u);
    // The presenter itself is not presented by anything, so its own dismiss action reports false.
    EXPECT_FALSE(host.presenter().root().environment().dismiss.isPresented());
    const CGRect layer = host.layers()[0].frame;
    const CGRect close = *host.top().root().find("Button")->frame();
    // Frames found inside a layer are relative to that layer, while tap takes screen coordinates,
    // so the layer's origin is added to the button's centre.
    ASSERT_TRUE(host.tap({layer.minX() + close.midX(), layer.minY() + close.midY()}));
    settle();
    EXPECT_TRUE(host.layers().empty());
    // The binding is written before onDismiss runs, so the callback already finds the value false.
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"write false", "onDismiss"}));
}

TEST_F(PresentationTest, AUserDismissalOfABindingThatIgnoresWritesDoesNotPresentAgainUntilItReadsFalse) {
    auto writes = std::make_shared<int>(0);
    auto shown = std::make_shared<bool>(true);
    // The setter only counts, so the binding goes on reading true after the host has written
    // false.
    Binding<bool> stubborn([shown] { return *shown; }, [writes](bool) { ++*writes; });
    PresentationHost host(text10("Root").sheet(stubborn, {}, [] { return text10("S"); }), screen());
    ASSERT_TRUE(host.swipeDown());
    EXPECT_EQ(*writes, 1);
    // The binding still reads true here. The host has to remember the user's dismissal, or this
    // update would bring the sheet straight back.
    host.update();
    EXPECT_TRUE(host.layers().empty());
    *shown = false;
    // Lets the host see the false value. Only after that does the next true count as a new
    // request.
    host.update();
    *shown = true;
    host.update();
    EXPECT_EQ(host.layers().size(), 1u);
}

TEST_F(PresentationTest, InteractiveDismissDisabledRefusesSwipesAndTapsOutside) {
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    PresentationHost host(
        text10("Root").sheet(flag->binding(), {}, [] { return text10("Busy").interactiveDismissDisabled(); }),
        screen());
    EXPECT_FALSE(host.swipeDown());
    EXPECT_FALSE(host.tapOutside());
    EXPECT_EQ(host.layers().size(), 1u);
    // The refused gestures must not touch the binding either, so no write is recorded.
    EXPECT_TRUE(journal->lines.empty());
}

// Supplies a destructive button with an identifier, a cancel button, and one without a role that
// is the default action. The alert test checks them by index, so their order matters.
View alertActions(std::shared_ptr<Journal> j) {
    return Group({Button(
                      ButtonRole::destructive, [j] { (*j)("delete"); }, Text("Delete"))
                      .accessibilityIdentifier("alert.delete"),
                  Button(
                      ButtonRole::cancel, [j] { (*j)("cancel"); }, Text("Cancel")),
                  Button([j] { (*j)("save"); }, Text("Save")).keyboardShortcut(KeyboardShortcut::defaultAction)});
}

TEST_F(PresentationTest, AlertRecordsItsButtonsAndATapWritesFalseThenRunsTheAction) {
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    PresentationHost host(
        text10("Root").alert("Delete lesson?", flag->binding(), alertActions(journal), Text("This cannot be undone.")),
        screen());
    ASSERT_EQ(host.layers().size(), 1u);
    const PresentedLayer alert = host.layers()[0];
    EXPECT_EQ(alert.kind, PresentationKind::alert);
    EXPECT_EQ(alert.title, "Delete lesson?");
    EXPECT_EQ(alert.message, "This cannot be undone.");
    ASSERT_EQ(alert.buttons.size(), 3u);
    EXPECT_EQ(alert.buttons[0].role, ButtonRole::destructive);
    EXPECT_EQ(alert.buttons[0].identifier, "alert.delete");
    EXPECT_EQ(alert.buttons[1].role, ButtonRole::cancel);
    EXPECT_FALSE(alert.buttons[2].role);
    // Being the default comes from the keyboard shortcut, not from a role, which this button
    // lacks.
    EXPECT_TRUE(alert.buttons[2].isDefault);
    EXPECT_EQ(alert.frame.size.width, 270);
    EXPECT_FALSE(host.swipeDown());
    EXPECT_FALSE(host.tapOutside());
    // The drawn alert carries the identifiers too.
    EXPECT_TRUE(host.top().root().findIdentifier("alert.delete"));
    // Writes a picture for a person to look at, and only when the variable is set. No check
    // depends on it.
    if (const char* dir = std::getenv("DUI_RENDER_DIR")) {
        renderToPNG(host, std::filesystem::path(dir) / "alert.png", {.scale = 2, .background = Color::white()});
    }

    ASSERT_TRUE(host.tapButton("Delete"));
    // Compared without settle: the write and the action both happen inside tapButton, and the
    // write comes first.
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"write false", "delete"}));
    EXPECT_TRUE(host.layers().empty());
}

TEST_F(PresentationTest, TheHairlineBetweenSideBySideAlertButtonsIsAsTallAsTheirRow) {
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    auto j = journal;
    PresentationHost host(text10("Root").alert("Saved", flag->binding(),
                                               Group({Button(
                                                          ButtonRole::cancel, [j] { (*j)("cancel"); }, Text("Cancel")),
                                                      Button([j] { (*j)("keep"); }, Text("Keep"))})),
                          screen());
    ASSERT_EQ(host.layers().size(), 1u);
    const CGRect cancel = *host.top().root().findText("Cancel")->frame();
    std::optional<CGRect> hairline;
    for (const auto& shape : host.top().root().findAll("Rectangle")) {
        const auto frame = shape.frame(0);
        // Picks the separator by its width of half a point and passes over other rectangles. A
        // shape may have no frame, so that is tested first.
        if (frame && frame->size.width == 0.5) hairline = frame;
    }
    ASSERT_TRUE(hairline);
    EXPECT_EQ(hairline->size.height, cancel.size.height);
    EXPECT_EQ(hairline->minY(), cancel.minY());
    // The alert is 270 wide, so its middle is at 135, measured in the alert's own coordinates.
    EXPECT_DOUBLE_EQ(hairline->midX(), 135);
}

TEST_F(PresentationTest, TappingTheDrawnAlertButtonRunsIt) {
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    PresentationHost host(text10("Root").alert("Saved", flag->binding(), EmptyView()), screen());
    ASSERT_EQ(host.layers().size(), 1u);
    // Without buttons the alert offers OK.
    ASSERT_EQ(host.layers()[0].buttons.size(), 1u);
    EXPECT_EQ(host.layers()[0].buttons[0].label, "OK");
    EXPECT_TRUE(host.layers()[0].buttons[0].isImplicit);
    auto ok = host.top().root().findText("OK");
    ASSERT_TRUE(ok);
    const CGRect f = *ok->frame();
    const CGRect layer = host.layers()[0].frame;
    ASSERT_TRUE(host.tap({layer.minX() + f.midX(), layer.minY() + f.midY()}));
    settle();
    EXPECT_TRUE(host.layers().empty());
    // The implicit OK has no action to record, so the write is the only line.
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"write false"}));
}

TEST_F(PresentationTest, ClearingAnAlertFromOutsideRunsNoAction) {
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    PresentationHost host(text10("Root").alert("Title", flag->binding(), alertActions(journal)), screen());
    flag->value = false;
    host.update();
    settle();
    EXPECT_TRUE(host.layers().empty());
    // Neither the cancel action nor a write is recorded, so clearing the value is not treated as
    // pressing Cancel.
    EXPECT_TRUE(journal->lines.empty());
}

TEST_F(PresentationTest, DialogAddsCancelAndATapOutsideRunsTheCancelButton) {
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    auto j = journal;
    View actions =
        Group({Button([j] { (*j)("english"); }, Text("English")), Button([j] { (*j)("korean"); }, Text("Korean"))});
    PresentationHost host(
        text10("Root").confirmationDialog("Language", flag->binding(), Visibility::automatic, actions), screen());
    ASSERT_EQ(host.layers().size(), 1u);
    const PresentedLayer dialog = host.layers()[0];
    EXPECT_FALSE(dialog.showsTitle);
    ASSERT_EQ(dialog.buttons.size(), 3u);
    // The dialog was given two buttons, so the added Cancel comes after them at index 2.
    EXPECT_EQ(dialog.buttons[2].label, "Cancel");
    EXPECT_EQ(dialog.buttons[2].role, ButtonRole::cancel);
    // The dialog sits at the bottom, above the safe area.
    EXPECT_EQ(dialog.frame.maxY(), 844 - 34 - 8);
    if (const char* dir = std::getenv("DUI_RENDER_DIR")) {
        renderToPNG(host, std::filesystem::path(dir) / "dialog.png", {.scale = 1, .background = Color::white()});
    }
    EXPECT_TRUE(host.tapOutside());
    EXPECT_TRUE(host.layers().empty());
    // The added Cancel records nothing itself. The single line shows that the tap outside wrote
    // the binding and ran neither language button.
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"write false"}));
}

TEST_F(PresentationTest, PopoverAdaptsToASheetInCompactWidthUnlessAskedNotTo) {
    // Every turn builds its own flag and host, so dismissing the first popover cannot affect the
    // second.
    for (auto adaptation : {PresentationAdaptation::automatic, PresentationAdaptation::popover}) {
        auto flag = std::make_shared<Flag>(Flag{true, journal});
        PresentationHost host(
            box("anchor", 40, 20)
                .popover(flag->binding(),
                         [adaptation] { return box("bubble", 100, 50).presentationCompactAdaptation(adaptation); }),
            screen());
        ASSERT_EQ(host.layers().size(), 1u);
        const PresentedLayer p = host.layers()[0];
        if (adaptation == PresentationAdaptation::automatic) {
            EXPECT_TRUE(p.adaptedToSheet);
            // The adapted popover takes the full height of a large sheet, although its content is
            // only 50 high.
            EXPECT_EQ(p.frame.size.height, 787);
        } else {
            EXPECT_FALSE(p.adaptedToSheet);
            EXPECT_EQ(p.frame.size, CGSize(100, 50));
            // Below its anchor, centred on it where the screen allows.
            const CGRect anchor = frameOf(host.presenter(), "anchor");
            EXPECT_EQ(p.frame.minY(), anchor.maxY() + 8);
            // The anchor is 40 wide at the left edge, so its centre is at x 20. Centred there, a
            // bubble 100 wide would start at -30, so it is moved in to 8.
            EXPECT_EQ(p.frame.minX(), 8);
        }
        EXPECT_TRUE(host.tapOutside());
        EXPECT_TRUE(host.layers().empty());
    }
}

TEST_F(PresentationTest, NestedSheetsStackAndDismissingTheLowerOneTakesBoth) {
    auto outer = std::make_shared<Flag>(Flag{true, journal});
    auto inner = std::make_shared<Flag>(Flag{true, journal});
    auto j = journal;
    PresentationHost host(text10("Root").sheet(
                              outer->binding(), [j] { (*j)("outer dismissed"); },
                              [inner, j] {
                                  // The enclosing closure holds inner by shared_ptr. That keeps
                                  // alive the Flag to which this binding points by raw pointer.
                                  return text10("Outer").sheet(
                                      inner->binding(), [j] { (*j)("inner dismissed"); },
                                      [] { return text10("Inner"); });
                              }),
                          screen());
    // Both flags start true, so building the host presents both layers without an update or
    // settle.
    ASSERT_EQ(host.layers().size(), 2u);
    EXPECT_TRUE(host.top().root().findText("Inner"));
    outer->value = false;
    host.update();
    settle();
    EXPECT_TRUE(host.layers().empty());
    // The upper layer reports first. The inner flag still reads true and gets no write, since its
    // sheet went away along with its presenter.
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"inner dismissed", "outer dismissed"}));
}

struct Session final : ObservableObject {
    Published<std::string> user{*this, "ana"};
};
struct SheetModel final : ObservableObject {
    Published<int> taps{*this, 0};
};

// Sheet content with a state object and the presenter's environment object.
struct Profile {
    // Counts how often the state object's factory runs, which tells a kept object from a new one.
    std::shared_ptr<int> makes;
    View body(Context& ctx) const {
        // The factory runs when the content has no model yet. Later evaluations get the existing
        // model back, so its taps survive a rebuild.
        auto model = ctx.stateObject<SheetModel>([m = makes] {
            ++*m;
            return std::make_shared<SheetModel>();
        });
        auto session = ctx.environmentObject<Session>();
        ctx.observe(session);
        // The action changes the same model that the label reads. The label joins the user and the
        // count, so one tap followed by the rename gives "bo 1".
        return Button([model] { model->taps.set(model->taps.get() + 1); },
                      text10(session->user.get() + " " + std::to_string(model->taps.get())))
            .frame(100, 30);
    }
};

TEST_F(PresentationTest, PresentedContentKeepsItsStateObjectWhileShownAndSeesEnvironmentObjects) {
    auto makes = std::make_shared<int>(0);
    auto session = std::make_shared<Session>();
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    // environmentObject is applied outside the sheet modifier, so the test can check that the
    // presented content finds the session too.
    PresentationHost host(
        text10("Root").sheet(flag->binding(), {}, [makes] { return View(Profile{makes}); }).environmentObject(session),
        screen());
    ASSERT_EQ(host.layers().size(), 1u);
    auto tapProfile = [&] {
        const CGRect layer = host.layers()[0].frame;
        const CGRect b = *host.top().root().find("Button")->frame();
        return host.tap({layer.minX() + b.midX(), layer.minY() + b.midY()});
    };
    ASSERT_TRUE(tapProfile());
    settle();
    session->user.set("bo");
    settle();
    host.update();  // the presenter evaluates again: the content is rebuilt, its object kept
    EXPECT_TRUE(host.top().root().findText("bo 1"));
    EXPECT_EQ(*makes, 1);
    // Presented again after a dismissal, the content starts over.
    ASSERT_TRUE(host.swipeDown());
    // The swipe wrote false through the binding, so setting true again is a new request. No update
    // is needed in between.
    flag->value = true;
    host.update();
    EXPECT_TRUE(host.top().root().findText("bo 0"));
    // The new content ran the factory a second time, so the count restarts at 0. The session is
    // still the same object, so the name stays "bo".
    EXPECT_EQ(*makes, 2);
}

TEST_F(PresentationTest, SheetIsDrawnOverItsPresenter) {
    auto flag = std::make_shared<Flag>(Flag{true, journal});
    // The unlimited maximum width and height make the presenter fill its space, so its blue lies
    // behind the pixel sampled above the sheet.
    View presenter =
        VStack({.alignment = HorizontalAlignment::leading, .spacing = 12},
               {Text("Lessons").font(Font::largeTitle()).bold(), Text("Unit 1 · Greetings"), Text("Unit 2 · Food"),
                Text("Unit 3 · Travel"), Spacer()})
            .padding(20)
            .frame(FlexibleFrame{.maxWidth = INFINITY, .maxHeight = INFINITY, .alignment = Alignment::topLeading()})
            .background(Color(0.85, 0.93, 1.0));
    // With medium as the smaller detent, the sheet starts at y 422. The sample points below are
    // chosen around that edge.
    View root = presenter.sheet(flag->binding(), {}, [] {
        return VStack({.spacing = 16}, {Text("Daily goal").font(Font::title2()).bold(),
                                        Text("Practise 10 minutes a day to keep your streak."),
                                        View(Capsule().fill(Color::blue()))
                                            .frame(200, 44)
                                            .overlay(Text("Continue").foregroundColor(Color::white()).bold())})
            .padding(24)
            .presentationDetents({PresentationDetent::medium(), PresentationDetent::large()})
            .presentationCornerRadius(24);
    });
    ViewHost::Options o;
    o.proposal = {390, 844};
    o.safeAreaInsets = {47, 0, 34, 0};
    PresentationHost host(root, o);
    ASSERT_EQ(host.layers().size(), 1u);
    // Scale 1 gives one pixel per point, so layout coordinates can be used directly as pixel
    // positions.
    const auto px = renderToPixels(host, {.scale = 1});
    ASSERT_EQ(px.width, 390);
    // Above the sheet: the presenter's blue, dimmed.
    const auto above = px.colorAt(380, 300);
    // Undimmed, the background's blue would be 255, and the limit is 204. Blue must still exceed
    // red, because the presenter's colour shows through the dimming.
    EXPECT_LT(above.blue, 255 * 0.8);
    EXPECT_GT(above.blue, above.red);
    // Inside the sheet: its white card; the grabber at the top centre is darker.
    EXPECT_EQ(px.colorAt(20, 800), (UIKit::UIImagePixels::RGBA8{255, 255, 255, 255}));
    // The point is half of 390 across and 7 below the sheet's top edge, where plain card would be
    // 255.
    EXPECT_LT(px.colorAt(195, 422 + 7).red, 250);
    // The card's rounded corner leaves the dimmed presenter showing.
    EXPECT_NE(px.colorAt(1, 423), (UIKit::UIImagePixels::RGBA8{255, 255, 255, 255}));
    if (const char* dir = std::getenv("DUI_RENDER_DIR")) {
        renderToPNG(host, std::filesystem::path(dir) / "sheet-over-presenter.png", {.scale = 2});
    }
}

// A word list whose selected word is shown in a sheet (or a cover), by the word's identity.
struct WordSheetScreen {
    std::shared_ptr<Journal> journal;
    PresentationKind kind = PresentationKind::sheet;
    // Hands the view's state out to the test. The outer optional is empty until body has run, and
    // the inner one is empty while no word is selected.
    std::shared_ptr<std::optional<State<std::optional<std::string>>>> handle;
    View body(Context& ctx) const {
        State<std::optional<std::string>> selected = ctx.state(std::optional<std::string>());
        *handle = selected;
        auto j = journal;
        // The word is its own identity: a different word replaces the presentation, and the same
        // word keeps it.
        auto id = [](const std::string& word) { return ViewID(word); };
        auto content = [j](const std::string& word) {
            // The word is captured by value, so the journal names the word that was shown and not
            // the one that replaced it.
            return text10("Word " + word).onDisappear([j, word] { (*j)("disappear " + word); });
        };
        View list = Button([selected] { selected.set("a"); }, text10("A")).frame(100, 40);
        auto onDismiss = [j] { (*j)("onDismiss"); };
        return kind == PresentationKind::sheet ? sheet(list, selected.binding(), id, onDismiss, content)
                                               : fullScreenCover(list, selected.binding(), id, onDismiss, content);
    }
};

TEST_F(PresentationTest, ItemPresentationsShowTheirItemAndAnotherItemReplacesThem) {
    auto handle = std::make_shared<std::optional<State<std::optional<std::string>>>>();
    PresentationHost host(View(WordSheetScreen{journal, PresentationKind::sheet, handle}), screen());
    ASSERT_TRUE(host.presenter().tap({50, 67}));
    settle();
    ASSERT_EQ(host.layers().size(), 1u);
    EXPECT_TRUE(host.top().root().findText("Word a"));

    // Another item: the shown one is dismissed, its onDismiss runs, the new one is presented.
    (*handle)->set("b");
    settle();
    ASSERT_EQ(host.layers().size(), 1u);
    EXPECT_TRUE(host.top().root().findText("Word b"));
    // The same item again keeps the layer.
    (*handle)->set("b");
    settle();
    // Setting "b" a second time adds no event. The first sheet's onDismiss is logged after the
    // second sheet has been presented, so that callback must not assume that nothing is on screen.
    EXPECT_EQ(host.events(),
              (std::vector<std::string>{"present sheet", "dismiss sheet", "present sheet", "onDismiss sheet"}));

    // The user's dismissal clears the item.
    EXPECT_TRUE(host.swipeDown());
    settle();
    EXPECT_TRUE(host.layers().empty());
    // For an item binding, dismissal writes an empty optional where a Boolean binding would get
    // false.
    EXPECT_EQ((*handle)->get(), std::nullopt);
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"disappear a", "onDismiss", "disappear b", "onDismiss"}));

    // Covers of an item take the whole screen and ignore swipes.
    auto coverHandle = std::make_shared<std::optional<State<std::optional<std::string>>>>();
    // This host shares the journal with the first one, so the journal is compared above, before
    // the cover can add lines.
    PresentationHost cover(View(WordSheetScreen{journal, PresentationKind::fullScreenCover, coverHandle}), screen());
    (*coverHandle)->set("c");
    settle();
    ASSERT_EQ(cover.layers().size(), 1u);
    EXPECT_EQ(cover.layers()[0].kind, PresentationKind::fullScreenCover);
    EXPECT_EQ(cover.layers()[0].frame, CGRect(0, 0, 390, 844));
    EXPECT_FALSE(cover.swipeDown());
    (*coverHandle)->set(std::nullopt);
    settle();
    EXPECT_TRUE(cover.layers().empty());
}

}  // namespace
}  // namespace DeclarativeUI
