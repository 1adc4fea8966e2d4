/*
 * Drives text fields through a driver that stands in for the user: it focuses a field by its
 * accessibility identifier, types, deletes and presses Return. What is typed goes through a
 * binding into state or a shared string, and the tests read it back from the drawn tree, from that
 * string or from a journal the form writes on submit. Where a test reads the redrawn tree after
 * input, it first drains the main queue. The cases cover moving focus through a form, hiding
 * secure text, fields that refuse focus, focus set from code and a search field.
 */
#include "DeclarativeUI/TextInput.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/Navigation.h"
#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

enum class Field { email, password };

// A sign-in form: Return on the email moves focus to the password; Return there submits.
struct SignIn {
    // Shared with the test, so the submit callback of a const body can append to a vector the test
    // still holds.
    std::shared_ptr<std::vector<std::string>> journal;
    View body(Context& ctx) const {
        State<std::string> email = ctx.state(std::string());
        State<std::string> password = ctx.state(std::string());
        auto focus = FocusState<Field>::in(ctx);
        // A local copy lets the submit callback capture the pointer by value instead of `this`, so
        // it does not depend on this struct staying alive.
        auto j = journal;
        // The focus value is empty when no field has focus, so it must be checked before it is
        // dereferenced.
        const std::string focusName = !focus.get() ? "none" : *focus.get() == Field::email ? "email" : "password";
        return VStack({TextField("Email", email.binding())
                           .focused(focus, Field::email)
                           .keyboardType(KeyboardType::emailAddress)
                           .textContentType("username")
                           .submitLabel(SubmitLabel::next)
                           .onSubmit([focus] { focus.set(Field::password); })
                           .accessibilityIdentifier("email"),
                       SecureField("Password", password.binding())
                           .focused(focus, Field::password)
                           .textContentType("password")
                           .onSubmit([j, email, password] {
                               // Both states are read when Return is pressed. The size counts
                               // UTF-8 bytes, not characters, and the journal gets that count
                               // rather than the password.
                               j->push_back("submit " + email.get() + " with " + std::to_string(password.get().size()) +
                                            " bytes");
                           })
                           .accessibilityIdentifier("password"),
                       text10("focus " + focusName)})
            .textInputAutocapitalization(TextInputAutocapitalization::never)
            .autocorrectionDisabled();
    }
};

class TextInputTest : public ::testing::Test {
protected:
    // A host is a local of the test body, so it is destroyed before this scope and its queue.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    void settle() { scope.queue().runUntilIdle(); }
};

TEST_F(TextInputTest, TypingWritesTheBindingAndReturnMovesFocusThroughTheForm) {
    ViewHost host(View(SignIn{journal}), fixedOptions({300, 400}));
    TextInputDriver input(host);
    EXPECT_FALSE(input.focusedField());
    // With no field focused, typing is refused and reports false.
    EXPECT_FALSE(input.type("x"));
    // The placeholder shows while empty.
    EXPECT_TRUE(host.root().findText("Email"));

    ASSERT_TRUE(input.focus("email"));
    settle();
    EXPECT_TRUE(host.root().findText("focus email"));
    auto keyboard = input.keyboard();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->type, KeyboardType::emailAddress);
    EXPECT_EQ(keyboard->submitLabel, SubmitLabel::next);
    EXPECT_EQ(keyboard->contentType, "username");
    // This and the autocorrection setting are made on the stack around the fields, so they must
    // reach the field from its container.
    EXPECT_EQ(keyboard->capitalization, TextInputAutocapitalization::never);
    EXPECT_TRUE(keyboard->autocorrectionDisabled);
    EXPECT_FALSE(keyboard->isSecure);

    ASSERT_TRUE(input.type("ana@"));
    ASSERT_TRUE(input.type("vuriz.test"));
    ASSERT_TRUE(input.deleteBackward());
    settle();
    EXPECT_TRUE(host.root().findText("ana@vuriz.tes"));

    ASSERT_TRUE(input.pressReturn());
    settle();
    EXPECT_TRUE(host.root().findText("focus password"));
    EXPECT_EQ(input.focusedField()->element().identity(), host.root().findIdentifier("password")->element().identity());
    EXPECT_TRUE(input.keyboard()->isSecure);
    // The password field sets no submit label, so the default is reported.
    EXPECT_EQ(input.keyboard()->submitLabel, SubmitLabel::returnKey);

    ASSERT_TRUE(input.type("s3cr\xC3\xA9t"));
    settle();
    ASSERT_TRUE(input.pressReturn());
    settle();
    // "s3crét" has six characters, but its é takes two bytes, hence 7.
    EXPECT_EQ(*journal, (std::vector<std::string>{"submit ana@vuriz.tes with 7 bytes"}));
    // The password's submit callback sets no focus, so Return itself ends it; on the email, the
    // callback moved it on.
    EXPECT_TRUE(host.root().findText("focus none"));
    EXPECT_FALSE(input.focusedField());
}

TEST_F(TextInputTest, SecureTextNeverShowsInDescriptionsOrTheLog) {
    ViewHost host(View(SignIn{journal}), fixedOptions({300, 400}));
    TextInputDriver input(host);
    ASSERT_TRUE(input.focus("password"));
    ASSERT_TRUE(input.type("hunter2"));
    ASSERT_TRUE(input.replaceText("correct horse"));
    settle();
    const std::string description = host.root().describe();
    EXPECT_EQ(description.find("hunter"), std::string::npos) << description;
    EXPECT_EQ(description.find("horse"), std::string::npos) << description;
    // One bullet per character.
    std::string bullets;
    // "correct horse" has 13 characters with its space. Had the text been appended to "hunter2",
    // there would be 20 bullets.
    for (int i = 0; i < 13; ++i) bullets += "\u2022";
    EXPECT_TRUE(host.root().findText(bullets)) << description;
    EXPECT_FALSE(host.root().findIdentifier("password")->text());
    for (const std::string& line : input.log()) {
        EXPECT_EQ(line.find("hunter"), std::string::npos) << line;
        EXPECT_EQ(line.find("horse"), std::string::npos) << line;
    }
}

TEST_F(TextInputTest, DisabledAndHiddenFieldsTakeNoFocus) {
    auto text = std::make_shared<std::string>();
    // All three fields write to this one string, so a write through a refused field would show in
    // it too.
    Binding<std::string> binding([text] { return *text; }, [text](std::string s) { *text = std::move(s); });
    ViewHost host(VStack({TextField("A", binding).disabled(true).accessibilityIdentifier("a"),
                          TextField("B", binding).hidden().accessibilityIdentifier("b"),
                          TextField("C", binding).accessibilityIdentifier("c")}),
                  fixedOptions({300, 400}));
    TextInputDriver input(host);
    EXPECT_FALSE(input.focus("a"));
    EXPECT_FALSE(input.focus("b"));
    EXPECT_FALSE(input.focus("missing"));
    // A field without a focus state keeps focus from the tap.
    ASSERT_TRUE(input.focus("c"));
    ASSERT_TRUE(input.type("hey"));
    EXPECT_EQ(*text, "hey");
    input.dismissKeyboard();
    EXPECT_FALSE(input.type("!"));
    EXPECT_EQ(*text, "hey");
}

TEST_F(TextInputTest, SettingTheFocusStateFocusesAFieldAndClearingItUnfocuses) {
    struct Single {
        // The focus state is obtained from a context inside body, so body hands it out through
        // this pointer; it stays empty until body has run.
        std::shared_ptr<std::optional<FocusState<bool>>> handle;
        View body(Context& ctx) const {
            auto focus = FocusState<bool>::in(ctx);
            *handle = focus;
            // Static, so the captureless binding lambdas can reach it and the text outlives each
            // run of body.
            static std::string value;
            return TextField("Name", Binding<std::string>([] { return value; }, [](std::string s) { value = s; }))
                .focused(focus)
                .accessibilityIdentifier("name");
        }
    };
    auto handle = std::make_shared<std::optional<FocusState<bool>>>();
    ViewHost host(View(Single{handle}), fixedOptions({300, 100}));
    TextInputDriver input(host);
    EXPECT_FALSE(input.focusedField());
    (*handle)->set(true);
    // Read without draining the queue: the change is visible as soon as it is set.
    EXPECT_TRUE(input.focusedField());
    ASSERT_TRUE(input.focus("name"));
    (*handle)->set(false);
    EXPECT_FALSE(input.focusedField());
}

TEST_F(TextInputTest, SearchFieldInTheNavigationBarWritesTheSearchText) {
    auto query = std::make_shared<std::string>();
    Binding<std::string> search([query] { return *query; }, [query](std::string s) { *query = std::move(s); });
    ViewHost host(NavigationStack(text10("Rows").searchable(search, SearchFieldPlacement::automatic, "Find")),
                  fixedOptions({390, 844}));
    TextInputDriver input(host);
    ASSERT_TRUE(input.focus("SearchField"));
    ASSERT_TRUE(input.type("pin"));
    EXPECT_EQ(*query, "pin");
}

}  // namespace
}  // namespace DeclarativeUI
