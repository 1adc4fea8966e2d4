// The input field in a host, driven as a user would: taps on the box, typing, Return and Tab through
// the platform text field, the deferred focus synchronisation, the reveal rule, and the entry's sizing
// and hit area.
#include "VurizUI/InputField/VurizInputFieldTextEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::literalKey;

// What the harness's field reads and writes, seen from the test.
struct TextEntryProbe {
    // `text`, `focus` and `isSecure` go both ways: a test sets them for the field to show, and
    // each evaluation of `body` writes the current view state back into them.
    std::string text;
    bool focus = false;
    bool isSecure = false;
    // Read by `body` while it builds the field, so a test sets it before `start()`.
    bool useExternalFocus = false;
    int submits = 0;
    UIKit::UIReturnKeyType returnKey = UIKit::UIReturnKeyType::done;
    std::function<void(VurizInputField&)> configure;
    // Empty until `body` has run once, so `start()` must come before any call to it.
    std::function<void()> refresh;
};

// A field whose text and external focus live in view state mirrored into the probe.
struct TextEntryHarness {
    std::shared_ptr<TextEntryProbe> probe;
    // The state is created from the probe's values, and the last values it holds are copied back
    // to the probe. A test can therefore set up the probe before the host exists and read results
    // from it afterwards.
    View body(Context& context) const {
        auto text = context.state(probe->text);
        auto focus = context.state(probe->focus);
        auto secure = context.state(probe->isSecure);
        auto p = probe;
        // The function is stored in the probe itself, so it holds the probe weakly. A shared
        // capture would form a cycle and the probe would never be freed.
        probe->refresh = [weak = std::weak_ptr<TextEntryProbe>(p), text, focus, secure] {
            auto p = weak.lock();
            text.set(p->text);
            focus.set(p->focus);
            secure.set(p->isSecure);
        };
        probe->text = text.get();
        probe->focus = focus.get();
        VurizInputField field{.text = Binding<std::string>([text] { return text.get(); },
                                                           [text, p](std::string v) {
                                                               // The probe copies `v` before the next line moves it
                                                               // into the state. In the other order the probe would
                                                               // get a moved-from string.
                                                               p->text = v;
                                                               text.set(std::move(v));
                                                           }),
                              .label = literalKey("Email"),
                              .isSecure = secure.get(),
                              .returnKeyType = probe->returnKey,
                              .accessibilityIdentifier = std::string("entry"),
                              .onSubmit = [p] { ++p->submits; }};
        // Without this binding the field has no flag from its creator, and focus then comes only
        // from taps.
        if (probe->useExternalFocus) {
            field.externalFocus = Binding<bool>([focus] { return focus.get(); },
                                                [focus, p](bool v) {
                                                    p->focus = v;
                                                    focus.set(v);
                                                });
        }
        if (probe->configure) probe->configure(field);
        return View(field).padding(16);
    }
};

class TextEntryTest : public ::testing::Test {
protected:
    // Declaration order matters here. Members are destroyed in reverse, so the host goes first,
    // while the queue scope is still alive.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<TextEntryProbe> probe = std::make_shared<TextEntryProbe>();
    std::unique_ptr<ViewHost> host;

    void start() {
        host = std::make_unique<ViewHost>(TextEntryHarness{probe}, Testing::fixedMetrics({390, 400}));
        settle();
    }
    // Focus changes are put off to a later turn of the main queue, so expectations about the
    // responder hold only after the queue has been drained.
    void settle() { scope.queue().runUntilIdle(); }
    // Changes what the creator holds, as its own code would.
    void change(const std::function<void(TextEntryProbe&)>& edit) {
        // The edit has to come before `refresh`, which copies the probe's values into the view
        // state, and the queue is drained last so that the field has caught up on return.
        edit(*probe);
        probe->refresh();
        settle();
    }
    // Taps the box at its horizontal middle, 4 points above its bottom edge. A failed ASSERT
    // leaves only this helper and not the calling test, which is why callers check `responder()`
    // for null themselves.
    void tapBox() {
        const CGRect box = Testing::frameOf(host->root().find("HStack"));
        ASSERT_TRUE(host->tap({box.midX(), box.maxY() - 4}));
        settle();
    }
    std::shared_ptr<UIKit::UITextField> responder() const { return UIKit::UITextField::currentFirstResponder(); }
};

// Uses the probe's default return key, `done`. Return then does two things: it calls `onSubmit`
// once and gives up first responder.
TEST_F(TextEntryTest, TapFocusesTypingWritesTheBindingAndReturnWithDoneDismisses) {
    start();
    EXPECT_EQ(responder(), nullptr);
    tapBox();
    auto field = responder();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->accessibilityIdentifier(), "entry");
    EXPECT_EQ(field->accessibilityLabel(), "Email");

    field->simulateTyping("ana@");
    settle();
    EXPECT_EQ(probe->text, "ana@");
    EXPECT_EQ(field->text(), "ana@");

    EXPECT_TRUE(field->simulateReturn());
    settle();
    EXPECT_EQ(probe->submits, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextEntryTest, ABindingChangedElsewhereIsWrittenIntoTheTextField) {
    start();
    tapBox();
    auto field = responder();
    ASSERT_NE(field, nullptr);
    // The field is given some text first, so that clearing the binding below is a visible change
    // and not a match with an already empty field.
    field->simulateTyping("draft");
    settle();
    change([](TextEntryProbe& p) { p.text = ""; });
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextEntryTest, ReturnWithNextKeepsTheKeyboardAndTabOnlySubmits) {
    // The key type and the external focus flag are read when the field is built, so both are set
    // before `start()`.
    probe->returnKey = UIKit::UIReturnKeyType::next;
    probe->useExternalFocus = true;
    start();
    change([](TextEntryProbe& p) { p.focus = true; });
    auto field = responder();
    ASSERT_NE(field, nullptr);

    EXPECT_TRUE(field->simulateReturn());
    settle();
    EXPECT_EQ(probe->submits, 1);
    EXPECT_TRUE(field->isFirstResponder());

    // Tab goes through the same `onSubmit`, taking the count from 1 to 2. It moves no focus by
    // itself: the field stays first responder and the creator's flag stays true.
    EXPECT_TRUE(field->simulateKeyPress(UIKit::UIKeyCommand::inputTab));
    settle();
    EXPECT_EQ(probe->submits, 2);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(probe->focus);

    // Leaving the field writes false to the creator's flag.
    field->resignFirstResponder();
    settle();
    EXPECT_FALSE(probe->focus);
}

TEST_F(TextEntryTest, FocusSetAndClearedWithinOneTurnNeverTakesFirstResponder) {
    probe->useExternalFocus = true;
    start();
    probe->focus = true;
    // `change()` cannot be used here because it drains the queue. That would run the scheduled
    // turn between the two edits, and the field would take focus before the flag was cleared.
    probe->refresh();
    host->update();  // the update schedules becoming first responder on the next turn
    probe->focus = false;
    probe->refresh();
    settle();
    EXPECT_EQ(responder(), nullptr);
}

TEST_F(TextEntryTest, DisabledFieldIgnoresTaps) {
    start();
    host->setRootView(View(TextEntryHarness{probe}).disabled(true));
    settle();
    const CGRect box = Testing::frameOf(host->root().find("HStack"));
    // The result of the tap is left unchecked, and `tapBox()` is avoided because it asserts that
    // the tap was handled.
    host->tap({box.midX(), box.maxY() - 4});
    settle();
    EXPECT_EQ(responder(), nullptr);
}

TEST_F(TextEntryTest, RevealedSecretHidesAgainWhenTheFieldBecomesSecureAgain) {
    probe->isSecure = true;
    probe->text = "sample";
    start();
    tapBox();
    auto field = responder();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_EQ(field->autocorrectionType(), UIKit::UITextAutocorrectionType::no);
    EXPECT_EQ(field->autocapitalizationType(), UIKit::UITextAutocapitalizationType::none);
    // The debug description must not contain the secret text, even though the field holds it.
    EXPECT_EQ(field->debugDescription().find("sample"), std::string::npos);

    // The button is found by its localized accessibility label, so the test holds in whatever
    // language the strings resolve to.
    const auto show = host->root().find([](const ViewRef& r) {
        const auto* label = r.modifier<AccessibilityLabelModifier>();
        return label && label->label == VurizLocalization::VurizLocalizationKey::inputFieldShowPasswordA11y.localized();
    });
    ASSERT_TRUE(show);
    const CGRect button = Testing::frameOf(show);
    ASSERT_TRUE(host->tap({button.midX(), button.midY()}));
    settle();
    EXPECT_FALSE(field->isSecureTextEntry());
    // Revealed or not, a secure field keeps the automatic corrections off.
    EXPECT_EQ(field->spellCheckingType(), UIKit::UITextSpellCheckingType::no);
    EXPECT_EQ(field->smartQuotesType(), UIKit::UITextSmartQuotesType::no);

    change([](TextEntryProbe& p) { p.isSecure = false; });
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_EQ(field->spellCheckingType(), UIKit::UITextSpellCheckingType::defaultType);
    // No second tap on the button happens. The earlier reveal must have been forgotten while the
    // field was not secure, or the text would show again here.
    change([](TextEntryProbe& p) { p.isSecure = true; });
    EXPECT_TRUE(field->isSecureTextEntry());
}

TEST(VurizInputFieldTextEntry, TabAfterTheCoordinatorIsGoneDoesNothing) {
    Dispatch::MainQueueTestScope scope;
    // The closures below capture these locals by reference, so they are declared before the entry
    // and the field and outlive both.
    int submits = 0;
    std::string text;
    bool focus = false;
    VurizInputField::TextEntry entry{
        .text = Binding<std::string>([&] { return text; }, [&](std::string v) { text = v; }),
        .isFocused = Binding<bool>([&] { return focus; }, [&](bool v) { focus = v; }),
        .textColor = UIKit::UIColor::label(),
        .tintColor = UIKit::UIColor::label(),
        .font = UIKit::UIFont::systemFont(16),
        .onSubmit = [&] { ++submits; }};
    // There is no host in this test, so the calls are made by hand in the order they depend on
    // each other: the coordinator, then the view built with it, then an update that applies the
    // entry's values.
    auto coordinator = entry.makeCoordinator();
    auto field = entry.makeUIView(coordinator);
    entry.updateUIView(*field, *coordinator);
    field->handleTab();
    EXPECT_EQ(submits, 1);
    // With the test's reference dropped, Tab must not reach `onSubmit` any more, so the count
    // stays at 1.
    coordinator.reset();
    field->handleTab();
    EXPECT_EQ(submits, 1);

    // The key command is still offered after the coordinator has gone. It has no modifier flags,
    // so it stands for plain Tab.
    ASSERT_EQ(field->keyCommands().size(), 1u);
    EXPECT_EQ(field->keyCommands().front().input, "\t");
    EXPECT_EQ(field->keyCommands().front().modifierFlags, UIKit::UIKeyModifierFlags::none());
}

TEST(VurizInputFieldTextEntry, SizeAndHitArea) {
    Dispatch::MainQueueTestScope scope;
    VurizInputField::TextEntry entry{.text = Binding<std::string>::constant("hello"),
                                     .isFocused = Binding<bool>::constant(false),
                                     .textColor = UIKit::UIColor::label(),
                                     .tintColor = UIKit::UIColor::label(),
                                     .font = UIKit::UIFont::systemFont(16)};
    auto coordinator = entry.makeCoordinator();
    auto field = entry.makeUIView(coordinator);
    entry.updateUIView(*field, *coordinator);
    const CGSize natural = field->intrinsicContentSize();
    // With no width proposed the entry takes the field's own width; a proposed 200 is taken as it
    // is. The height is the text's height plus 48 either way the frame is used below, 24 above the
    // text and 24 under it.
    EXPECT_EQ(entry.sizeThatFits(std::nullopt, *field).width, natural.width);
    EXPECT_EQ(entry.sizeThatFits(200, *field).width, 200);
    EXPECT_EQ(entry.sizeThatFits(200, *field).height, natural.height + 48);

    field->setFrame({0, 0, 200, natural.height + 48});
    // Only the text's own band accepts touches. With 24 points of margin, y = 14 lies in the upper
    // margin, y = 25 is just inside the band, and the text height plus 25 is just past its lower
    // end.
    EXPECT_FALSE(field->pointInside({100, 24 - 10}));
    EXPECT_TRUE(field->pointInside({100, 24 + 1}));
    EXPECT_FALSE(field->pointInside({100, natural.height + 24 + 1}));
}

}  // namespace
}  // namespace VurizUI
