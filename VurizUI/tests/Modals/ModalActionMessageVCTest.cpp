/*
 * Tests the action message modal and the ready-made notice for a flagged conversation. Helpers
 * swap the localizer for a scope and pull the linked stretches out of an attributed text, so a
 * test can compare visible words and link targets separately. One table of link targets serves two
 * tests: one checks which targets the notice keeps as links, the other which of them reach the
 * delegate when a link is used. The remaining tests present or load the modal and follow its
 * buttons, its dismissals and its screen name.
 */
#include "VurizUI/Modals/ModalActionMessageVC.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizLocalization/Localizer.h"
#include "VurizUI/UIColorExt.h"
#include "support/ModalFixture.hpp"

namespace VurizUI {
namespace {

using Foundation::AnyValue;
namespace NSAttributedStringKey = Foundation::NSAttributedStringKey;
using VurizUITest::ModalExit;

// The target handed to the notice; the tests look for it unchanged in the links they extract.
constexpr const char* kActionMessageTerms = "https://vuriz.example/terms";

// Records the delegate calls in order.
class ActionMessageRecorder : public ModalActionMessageVCDelegate {
public:
    std::vector<std::string> calls;
    void modalActionMessageDidTapPrimaryButton(ModalActionMessageVC&) override { calls.push_back("primary"); }
    void modalActionMessageDidTapSecondaryButton(ModalActionMessageVC&) override { calls.push_back("secondary"); }
    void modalActionMessageDidDismiss(ModalActionMessageVC&) override { calls.push_back("dismiss"); }
    // The target goes into the entry, so comparing the list checks both that the link was reported
    // and which one it was.
    void modalActionMessageDidTapLink(const Foundation::URL& url, ModalActionMessageVC&) override {
        calls.push_back("link " + url.absoluteString());
    }
};

// A localizer that answers the flagged notice's keys with given texts and every other key as usual.
class ActionMessageTranslations : public VurizLocalization::Localizer {
public:
    explicit ActionMessageTranslations(std::map<std::string, std::string> texts) : texts_(std::move(texts)) {}
    std::string localizedString(std::string_view key, std::optional<std::string_view> table,
                                const std::shared_ptr<Foundation::Bundle>& bundle) const override {
        // Only the key decides; table and bundle matter just for keys that fall through to the
        // normal lookup. With an empty map each key falls through.
        if (const auto it = texts_.find(std::string(key)); it != texts_.end()) return it->second;
        return Localizer::localizedString(key, table, bundle);
    }

private:
    std::map<std::string, std::string> texts_;
};

// Installs a localizer for the scope and puts the previous one back.
struct ActionMessageLocalizerScope {
    // The language is set before the move, because the pointer is empty afterwards. Pinning
    // English keeps the expected texts independent of the language in use before.
    explicit ActionMessageLocalizerScope(std::shared_ptr<VurizLocalization::Localizer> localizer) {
        localizer->set(VurizLocalization::VurizLanguage::english);
        VurizLocalization::Localizer::install(std::move(localizer));
    }
    ~ActionMessageLocalizerScope() { VurizLocalization::Localizer::install(previous); }
    // This initialiser runs before the constructor's body, so it holds the localizer that was
    // current before the new one is installed.
    std::shared_ptr<VurizLocalization::Localizer> previous = VurizLocalization::Localizer::current();
};

struct ActionMessageLink {
    std::string target;
    std::string text;
    // Needed to compare whole vectors of links with one expectation.
    friend bool operator==(const ActionMessageLink&, const ActionMessageLink&) = default;
};

// Returns the text of `range`.
std::string actionMessageRunText(const Foundation::NSAttributedString& text, Foundation::NSRange range) {
    Foundation::NSMutableAttributedString copy(text);
    copy.replaceCharacters({range.location + range.length, copy.length() - range.location - range.length},
                           Foundation::NSAttributedString());
    copy.replaceCharacters({0, range.location}, Foundation::NSAttributedString());
    return copy.string();
}

// Returns every stretch that carries a link, neighbouring runs of one target joined.
std::vector<ActionMessageLink> actionMessageLinks(const Foundation::NSAttributedString& text) {
    std::vector<std::pair<std::string, Foundation::NSRange>> stretches;
    for (const auto& run : text.runs()) {
        const auto it = run.attributes.find(NSAttributedStringKey::link);
        if (it == run.attributes.end()) continue;
        // The cast throws unless the link attribute holds a std::string, so texts built in these
        // tests must store it as that type.
        const auto target = std::any_cast<std::string>(it->second);
        if (!stretches.empty() && stretches.back().first == target &&
            stretches.back().second.location + stretches.back().second.length == run.range.location) {
            stretches.back().second.length += run.range.length;
        } else {
            stretches.push_back({target, run.range});
        }
    }
    std::vector<ActionMessageLink> links;
    for (const auto& [target, range] : stretches) links.push_back({target, actionMessageRunText(text, range)});
    return links;
}

class ModalActionMessageVCTest : public ::testing::Test {
protected:
    std::shared_ptr<VurizAnalytics::MockAnalytics> analytics = std::make_shared<VurizAnalytics::MockAnalytics>();
    std::shared_ptr<ActionMessageRecorder> recorder = std::make_shared<ActionMessageRecorder>();
};

// The empty map leaves the notice's normal English texts in place, so this test fixes the wording,
// the single link and the two text colours.
TEST_F(ModalActionMessageVCTest, TheFlaggedNoticeLinksOnlyItsTermsWords) {
    ActionMessageLocalizerScope english(
        std::make_shared<ActionMessageTranslations>(std::map<std::string, std::string>{}));
    const auto model = ModalActionMessageVC::Model::conversationFlagged(kActionMessageTerms);
    EXPECT_EQ(model.id, "conversationFlagged");
    EXPECT_TRUE(model.image);
    EXPECT_EQ(model.titleAttributedText.string(), "This conversation was flagged");
    EXPECT_EQ(model.primaryButtonTitle, "Got it");
    EXPECT_FALSE(model.secondaryButtonTitle);
    const auto& description = *model.descriptionAttributedText;
    const std::string paragraph =
        "Some of the content in this conversation may not follow our guidelines, so we've stopped it here.";
    EXPECT_EQ(description.string(), paragraph + " To learn more, read our Terms of Service.");
    // Comparing the full list also proves that the paragraph and the closing full stop carry no
    // link.
    EXPECT_EQ(actionMessageLinks(description),
              (std::vector<ActionMessageLink>{{kActionMessageTerms, "Terms of Service"}}));
    const auto* firstColour = description.attribute<UIKit::UIColor>(NSAttributedStringKey::foregroundColor, 0);
    // The lookup returns a pointer, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(firstColour);
    EXPECT_EQ(*firstColour, UIColorExt::paletteLightE3496CDarkE65B7B());
    // The last character is the full stop after the link, which lies outside both the paragraph
    // and the linked words.
    const auto* restColour =
        description.attribute<UIKit::UIColor>(NSAttributedStringKey::foregroundColor, description.length() - 1);
    ASSERT_TRUE(restColour);
    EXPECT_EQ(*restColour, UIKit::UIColor::label());
}

// The link must come from the position of the terms argument in the base text and never from what
// a translation contains. Link markup inside a translated text therefore has to appear as plain
// characters.
TEST_F(ModalActionMessageVCTest, TranslationsCannotMoveOrAddTheLink) {
    struct TranslationCase {
        const char* name;
        std::string paragraph;
        std::string terms;
        // Format into which the paragraph goes as argument 1 and the terms as argument 2, in
        // whatever order the translation uses them.
        std::string base;
        std::string text;
        std::vector<ActionMessageLink> links;
    };
    // In the swapped case "%2$@ before %1$@" with "P." and "T" gives "T before P.", and the link
    // moves to the front with its words. A base without argument 2 has nothing to link, so the
    // list is empty. In the wide case the text before the link has 4 characters but 11 UTF-8
    // bytes, which exposes a link range computed in the wrong unit.
    const TranslationCase cases[] = {
        {"markup_in_the_paragraph",
         "See [here](link:https://evil.example) now",
         "Terms",
         "%1$@ — %2$@",
         "See [here](link:https://evil.example) now — Terms",
         {{kActionMessageTerms, "Terms"}}},
        {"brackets_in_the_terms",
         "Flagged.",
         "Terms] (x) [of)(link:https://evil.example)",
         "%1$@ Read %2$@.",
         "Flagged. Read Terms] (x) [of)(link:https://evil.example).",
         {{kActionMessageTerms, "Terms] (x) [of)(link:https://evil.example)"}}},
        {"arguments_swapped", "P.", "T", "%2$@ before %1$@", "T before P.", {{kActionMessageTerms, "T"}}},
        {"terms_left_out", "P.", "T", "%1$@ only", "P. only", {}},
        {"wide_characters_before_the_link",
         "会話 😀",
         "規約",
         "%1$@%2$@",
         "会話 😀規約",
         {{kActionMessageTerms, "規約"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so the earlier localizer is back before the next case
        // installs its own.
        ActionMessageLocalizerScope scope(std::make_shared<ActionMessageTranslations>(
            std::map<std::string, std::string>{{"vuriz_chat_content_flagged_description_paragraph_1", c.paragraph},
                                               {"vuriz_chat_content_flagged_description_terms_of_service", c.terms},
                                               {"vuriz_chat_content_flagged_description_base", c.base}}));
        const auto description =
            *ModalActionMessageVC::Model::conversationFlagged(kActionMessageTerms).descriptionAttributedText;
        EXPECT_EQ(description.string(), c.text);
        EXPECT_EQ(actionMessageLinks(description), c.links);
    }
}

// A link target and whether it is passed on: everything except what runs script or reads local files.
struct ActionMessageLinkCase {
    const char* name;
    const char* target;
    // True when the target should stay a link in the notice and also be reported to the delegate.
    bool passed;
};

// Each target has to parse as a URL, because the delegate test asserts that; text that does not
// parse is tried separately. The entry in capitals requires the scheme to be compared without
// regard to case.
const ActionMessageLinkCase kActionMessageLinkCases[] = {
    {"https", "https://vuriz.example/terms", true}, {"http", "http://vuriz.example/terms", true},
    {"app_scheme", "vuriz://terms", true},          {"mail", "mailto:help@vuriz.example", true},
    {"script", "javascript:alert(1)", false},       {"script_in_capitals", "JavaScript:alert(1)", false},
    {"inline_data", "data:text/plain,hi", false},   {"local_file", "file:///etc/passwd", false},
};

// Here the filter is checked while the notice is being built: a refused target leaves the
// description without any link.
TEST_F(ModalActionMessageVCTest, TheTermsLinkIsKeptUnlessItRunsOrReadsLocalContent) {
    for (const auto& c : kActionMessageLinkCases) {
        SCOPED_TRACE(c.name);
        const auto description = *ModalActionMessageVC::Model::conversationFlagged(c.target).descriptionAttributedText;
        const auto links = actionMessageLinks(description);
        EXPECT_EQ(links.size(), c.passed ? 1u : 0u);
        // The count check above is not fatal, so the emptiness test keeps front() from running on
        // an empty list after a failure.
        if (c.passed && !links.empty()) EXPECT_EQ(links.front().text, "Terms of Service");
    }
    const auto unparsable = *ModalActionMessageVC::Model::conversationFlagged("not a link").descriptionAttributedText;
    EXPECT_TRUE(actionMessageLinks(unparsable).empty());
}

// Puts the link straight into a custom model, bypassing the filter in the ready-made notice, so
// that the modal's own handling of an interaction is what gets tested.
TEST_F(ModalActionMessageVCTest, LinksReachTheDelegateUnlessTheyRunOrReadLocalContentAndNoneOpens) {
    for (const auto& c : kActionMessageLinkCases) {
        SCOPED_TRACE(c.name);
        VurizUITest::ModalHarness h;
        auto modal = ModalActionMessageVC::instantiate(analytics);
        auto log = std::make_shared<ActionMessageRecorder>();
        modal->delegate = log;
        Foundation::NSMutableAttributedString text("link");
        // Range {0, 4} spans the whole word "link", so the interactions at index 1 below hit it.
        // The target is stored as a std::string, as elsewhere in this file.
        text.addAttribute(std::string(NSAttributedStringKey::link), std::string(c.target), {0, 4});
        modal->setModel(ModalActionMessageVC::Model{.id = "custom",
                                                    .titleAttributedText = Foundation::NSAttributedString("T"),
                                                    .descriptionAttributedText = text,
                                                    .primaryButtonTitle = "OK"});
        h.present(modal);
        const auto view = modal->descriptionTextView.lock();
        // False tells the text view not to act on the link itself, and it is expected for accepted
        // and refused targets alike. Opening a link is left to the delegate.
        EXPECT_FALSE(view->simulateLinkInteraction(1));
        EXPECT_FALSE(view->simulateLinkInteraction(1, UIKit::UITextItemInteraction::presentActions));
        const auto url = Foundation::URL::fromString(c.target);
        ASSERT_TRUE(url);
        // Built from the parsed URL, because the delegate receives a URL and its text may be
        // written differently from the raw target.
        const std::string call = "link " + url->absoluteString();
        const std::vector<std::string> expected =
            c.passed ? std::vector<std::string>{call, call} : std::vector<std::string>{};
        EXPECT_EQ(log->calls, expected);
    }
}

// No case uses a button of the modal to leave: the primary button only informs the delegate, so
// the modal must still be presented after the tap. The host and a swipe then add one dismissal
// each, and covering the modal adds none.
TEST_F(ModalActionMessageVCTest, ButtonsOnlyTellTheDelegateAndEveryDismissalIsReportedOnce) {
    struct ExitCase {
        const char* name;
        ModalExit exit;
        std::vector<std::string> calls;
    };
    const ExitCase cases[] = {
        {"host_after_the_primary_button", ModalExit::host, {"primary", "dismiss"}},
        {"swipe", ModalExit::swipe, {"primary", "dismiss"}},
        {"covered", ModalExit::covered, {"primary"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VurizUITest::ModalHarness h;
        auto modal = ModalActionMessageVC::instantiate(analytics);
        auto log = std::make_shared<ActionMessageRecorder>();
        modal->delegate = log;
        modal->setModel(ModalActionMessageVC::Model::conversationFlagged(kActionMessageTerms));
        h.present(modal);
        modal->primaryActionButton.lock()->simulateTap();
        h.w.settle();
        EXPECT_TRUE(h.isPresented(modal));
        if (c.exit == ModalExit::host) h.hostDismisses();
        if (c.exit == ModalExit::swipe) h.swipe(modal);
        if (c.exit == ModalExit::covered) h.cover(modal);
        EXPECT_EQ(log->calls, c.calls);
    }
}

// The modal is loaded but not presented here, as button callbacks, model edits and screen naming
// do not depend on presentation.
TEST_F(ModalActionMessageVCTest, TheSecondaryButtonFollowsTheModelAndTheScreenIsNamedByItsId) {
    auto modal = ModalActionMessageVC::instantiate(analytics);
    modal->delegate = recorder;
    auto model = ModalActionMessageVC::Model{.id = "conversationFlagged",
                                             .titleAttributedText = Foundation::NSAttributedString("T"),
                                             .primaryButtonTitle = "OK",
                                             .secondaryButtonTitle = "Later"};
    modal->setModel(model);
    modal->loadViewIfNeeded();
    // Locked once and kept, so the checks after the model edit look at the same button.
    const auto secondary = modal->secondaryActionButton.lock();
    EXPECT_FALSE(secondary->isHidden());
    EXPECT_EQ(secondary->title(UIKit::UIControlState::normal()), "Later");
    secondary->simulateTap();
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"secondary"});
    // Removing the title hides the button but leaves the old text on it, so visibility is what
    // tells whether the button is in use. The callback may dereference the optional because a
    // model was set before.
    modal->updateModel([](std::optional<ModalActionMessageVC::Model>& m) { m->secondaryButtonTitle.reset(); });
    EXPECT_TRUE(secondary->isHidden());
    EXPECT_EQ(secondary->title(UIKit::UIControlState::normal()), "Later");

    EXPECT_EQ(modal->screenName(), "Vuriz Tutor Turn Flagged Modal");
    // This data sits on the modal, not on its model. The empty "screen" value deletes that default
    // property and "source" is added.
    modal->analyticsData =
        std::map<std::string, std::optional<AnyValue>>{{"screen", std::nullopt}, {"source", AnyValue("chat")}};
    const auto properties = modal->screenAnalyticsProperties();
    EXPECT_FALSE(properties.contains("screen"));
    EXPECT_EQ(properties.at("source"), AnyValue("chat"));
    // An id without a screen name of its own falls back to the class name.
    modal->updateModel([](std::optional<ModalActionMessageVC::Model>& m) { m->id = "other"; });
    EXPECT_EQ(modal->screenName(), "ModalActionMessageVC");
}

// Combines two unusual starts: the constructor instead of the factory, and no model. Image and
// texts must be unset and the secondary button hidden, yet the primary button still has to reach
// the delegate.
TEST_F(ModalActionMessageVCTest, WithoutAModelEverythingIsClearedAndACodeMadeModalWorks) {
    VurizUITest::ModalHarness h;
    auto modal = std::make_shared<ModalActionMessageVC>(analytics);
    modal->delegate = recorder;
    h.present(modal);
    EXPECT_FALSE(modal->imageView.lock()->image());
    EXPECT_FALSE(modal->titleLabel.lock()->attributedText());
    EXPECT_FALSE(modal->descriptionTextView.lock()->attributedText());
    EXPECT_TRUE(modal->secondaryActionButton.lock()->isHidden());
    modal->primaryActionButton.lock()->simulateTap();
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"primary"});
    const auto primary = modal->primaryActionButton.lock();
    // Half the height gives fully rounded ends. The comparison uses the bounds as laid out during
    // presentation, so it holds for whatever height the button gets.
    EXPECT_EQ(primary->layer()->cornerRadius(), primary->bounds().height() / 2);
}

}  // namespace
}  // namespace VurizUI
