// Discovery, the preview key, the catalogue model (search, sections, pins, recents, their storage)
// and the catalogue screen, over the module's demo pages and the test pages registered below.
#include "DebugScreenPreviews/DebugScreenPreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DebugScreenPreviews/DemoDebugPreviews.h"
#include "DebugScreenPreviews/DebugScreenPreviewViewModel.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Foundation/Clock.h"
#include "VurizFoundation/MockAppDefaults.h"

namespace DebugScreenPreviews {
namespace {

using VurizFoundation::MockAppDefaults;

// Title and Section must be string literals, because the view's text is made by pasting "Page "
// and Title together as adjacent literals. The three static functions are what gives a type the
// shape of a preview page.
#define TEST_PAGE(Type, Title, Section)                                                      \
    struct Type {                                                                            \
        static DeclarativeUI::View makeView() { return DeclarativeUI::Text("Page " Title); } \
        static std::string previewName() { return Title; }                                   \
        static std::string sectionName() { return Section; }                                 \
    };

// The titles and sections are picked to clash on purpose. "A_B" with "C" and "A" with "B_C" give
// the same text when joined by a plain underscore, "Twin" repeats the title and section of "Card",
// and the lower-case titles show how sorting treats case. Renaming or reordering a page changes
// the lists expected below.
TEST_PAGE(Tooltip_DebugScreenPreview, "Design System - Tooltip", "Design System")
TEST_PAGE(Buttons_DebugScreenPreview, "Buttons", "Design System")
TEST_PAGE(Card_DebugScreenPreview, "Card", "VurizUI")
TEST_PAGE(Notes_DebugScreenPreview, "design notes", "General")
TEST_PAGE(Alpha_DebugScreenPreview, "alpha", "General")
TEST_PAGE(Underscored1_DebugScreenPreview, "C", "A_B")
TEST_PAGE(Underscored2_DebugScreenPreview, "B_C", "A")
TEST_PAGE(Twin_DebugScreenPreview, "Card", "VurizUI")
// Registered under a name without the marker (case differs): discovery skips it.
TEST_PAGE(Unmarked, "Unmarked", "General")

const bool registered = [] {
    // This runs during static initialisation, before main starts the tests, so the tests below
    // find the pages already registered. The order of the calls is the order the discovery test
    // expects.
    registerDemoPreviews();
    registerDebugScreenPreview<Tooltip_DebugScreenPreview>("Tooltip_DebugScreenPreview");
    registerDebugScreenPreview<Buttons_DebugScreenPreview>("Buttons_DebugScreenPreview");
    registerDebugScreenPreview<Card_DebugScreenPreview>("Card_DebugScreenPreview");
    registerDebugScreenPreview<Notes_DebugScreenPreview>("Notes_DebugScreenPreview");
    registerDebugScreenPreview<Alpha_DebugScreenPreview>("Alpha_DebugScreenPreview");
    registerDebugScreenPreview<Underscored1_DebugScreenPreview>("Underscored1_DebugScreenPreview");
    registerDebugScreenPreview<Underscored2_DebugScreenPreview>("Underscored2_DebugScreenPreview");
    registerDebugScreenPreview<Twin_DebugScreenPreview>("Twin_DebugScreenPreview");
    registerDebugScreenPreview<Unmarked>("Unmarked_debugScreenPreview");
    return true;
}();

// Reduces previews to their titles, keeping order and duplicates, so that one comparison checks
// both which pages are listed and how they are sorted. Sections are lost: the two "Card" pages
// look alike here.
std::vector<std::string> titles(const std::vector<DebugScreenPreview>& previews) {
    std::vector<std::string> out;
    for (const auto& p : previews) out.push_back(p.previewName);
    return out;
}

// The result refers into the vector passed in, so that vector must outlive its use. Of twins with
// equal section and title the first one is returned. A missing page throws, which fails the test
// with the title in the message.
const DebugScreenPreview& find(const std::vector<DebugScreenPreview>& previews, const std::string& section,
                               const std::string& title) {
    auto it = std::find_if(previews.begin(), previews.end(),
                           [&](const auto& p) { return p.sectionName == section && p.previewName == title; });
    if (it == previews.end()) throw std::runtime_error("no preview " + title);
    return *it;
}

std::string storedText(const MockAppDefaults& defaults, const std::string& name) {
    const auto data = defaults.value<Foundation::PlistValue::Data>(name, VurizFoundation::DefaultsScope::global);
    return data ? std::string(data->begin(), data->end()) : std::string("<none>");
}

TEST(DebugScreenPreviewDiscovery, KeepsMarkedClassesInRegistrationOrder) {
    ASSERT_TRUE(registered);
    const auto previews = discoverPreviews();
    EXPECT_EQ(registeredPreviewClasses().size(), previews.size() + 1);  // the marker test is case-sensitive
    // Pages are listed in the order they were registered.
    std::vector<std::string> demo, pages;
    // Both branches are lvalues of one type, so the conditional yields the chosen vector itself
    // and push_back fills it. Splitting the pages leaves the order between demo pages and test
    // pages unchecked; only the order within each group counts.
    for (const auto& p : previews) (p.sectionName == "Demo" ? demo : pages).push_back(p.previewName);
    EXPECT_EQ(demo, (std::vector<std::string>{"Hello World", "XCode Preview"}));
    // "Card" appears twice, since discovery does not merge pages with the same title and section.
    // "Unmarked" is the one registered class left out.
    EXPECT_EQ(pages, (std::vector<std::string>{"Design System - Tooltip", "Buttons", "Card", "design notes", "alpha",
                                               "C", "B_C", "Card"}));
    const auto& hello = find(previews, "Demo", "Hello World");
    EXPECT_EQ(hello.className, "Demo_HelloWorld_DebugScreenPreview");
    // Discovery alone knows no access dates; they appear on the previews of a model that has
    // recorded or loaded them.
    EXPECT_FALSE(hello.lastAccessedDate);
    // Rendering the view shows that getView leads to the page's own content and not just to its
    // title.
    DeclarativeUI::ViewHost host(find(previews, "Demo", "XCode Preview").getView());
    EXPECT_TRUE(host.root().findText("XCode Preview: Hello world"));
}

TEST(DebugScreenPreviewDiscovery, KeysKeepSectionsWithUnderscoresApart) {
    const auto previews = discoverPreviews();
    // A key is the section, an underscore and the title; the blank in the title stays as it is.
    EXPECT_EQ(find(previews, "Demo", "Hello World").key(), "Demo_Hello World");
    // An underscore inside the section is escaped with a backslash, while one in the title is left
    // alone. Without the escape, section "A_B" with title "C" and section "A" with title "B_C"
    // would both give "A_B_C", and pinning one would pin the other.
    EXPECT_EQ(find(previews, "A_B", "C").key(), "A\\_B_C");
    EXPECT_EQ(find(previews, "A", "B_C").key(), "A_B_C");
}

class DebugScreenPreviewModelTest : public ::testing::Test {
protected:
    // Models made within one test share this store, which is how a second model plays a second run
    // of the app. The fixture is built anew for each test, so nothing stored leaks into the next
    // one.
    std::shared_ptr<MockAppDefaults> defaults = std::make_shared<MockAppDefaults>();
    std::shared_ptr<Foundation::ManualClock> clockPointer =
        std::make_shared<Foundation::ManualClock>(Foundation::Date::withTimeIntervalSinceReferenceDate(1000));
    // A shorthand for moving the time by hand. It is bound from clockPointer, so it must stay
    // declared after it.
    Foundation::ManualClock& clock = *clockPointer;
    std::shared_ptr<DebugScreenPreviewViewModel> make() {
        return std::make_shared<DebugScreenPreviewViewModel>(defaults, clockPointer);
    }
};

TEST_F(DebugScreenPreviewModelTest, WithoutSearchSectionsAreSortedAndKeepDiscoveryOrder) {
    const auto model = make();
    // Without a search the filter returns the pages in discovery order, unsorted; sorting by title
    // starts only with a search.
    EXPECT_EQ(titles(model->filteredPreviews()), titles(model->previews()));
    std::vector<std::pair<std::string, std::vector<std::string>>> listed;
    for (const auto& s : model->sections()) listed.emplace_back(s.sectionName, titles(s.previews));
    // Sections are sorted by name, but their pages are not: "design notes" stays ahead of "alpha"
    // because it was registered first.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                          {"A", {"B_C"}},
                          {"A_B", {"C"}},
                          {"Demo", {"Hello World", "XCode Preview"}},
                          {"Design System", {"Design System - Tooltip", "Buttons"}},
                          {"General", {"design notes", "alpha"}},
                          {"VurizUI", {"Card", "Card"}},
                      }));
}

TEST_F(DebugScreenPreviewModelTest, SearchMatchesTitleOrSectionIgnoringCaseAndSortsByCodePoint) {
    struct Case {
        const char* search;
        std::vector<std::string> found;
    };
    // "DESIGN SYSTEM -" drops "Buttons", because the dash occurs only in the tooltip page's title
    // and not in the section name.
    const Case cases[] = {
        // "Buttons" is found through its section; upper case sorts before lower case.
        {"design", {"Buttons", "Design System - Tooltip", "design notes"}},
        {"DESIGN SYSTEM -", {"Design System - Tooltip"}},
        {"al", {"alpha", "design notes"}},  // "alpha" by its title, "design notes" by "General"
        // Blanks search too; "Buttons" by its section.
        {" ", {"Buttons", "Design System - Tooltip", "Hello World", "XCode Preview", "design notes"}},
        {"nothing like it", {}},
    };
    const auto model = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        // The same model serves all the cases, so each new text has to replace the previous filter
        // and not narrow its result.
        model->setSearchText(c.search);
        EXPECT_EQ(titles(model->filteredPreviews()), c.found);
    }
}

TEST_F(DebugScreenPreviewModelTest, SearchLowerCasesWithFullMappings) {
    EXPECT_EQ(lowercased("İSTANBUL Ünïcode"), "i̇stanbul ünïcode");
    EXPECT_TRUE(equalsIgnoringCase("hello world", "Hello World"));
    // Lower-casing both sides is not enough for this pair: "strasse" and "straße" still differ.
    // The comparison has to treat ß as ss.
    EXPECT_TRUE(equalsIgnoringCase("STRASSE", "straße"));
    EXPECT_FALSE(equalsIgnoringCase("Hello", "Hello!"));
}

TEST_F(DebugScreenPreviewModelTest, PinsAndRecentsSurviveASecondRun) {
    {
        const auto first = make();
        first->togglePin(find(first->previews(), "Design System", "Buttons"));
        first->togglePin(find(first->previews(), "Demo", "Hello World"));
        first->recordAccess(find(first->previews(), "General", "alpha"));
        // Five seconds between the two accesses give the dates 1000 and 1005, so the order of the
        // recents is unambiguous.
        clock.advance(5);
        first->recordAccess(find(first->previews(), "Demo", "XCode Preview"));
    }
    // Keys are stored sorted, not in the order of pinning: "Buttons" was pinned first, yet
    // "Demo_Hello World" comes before "Design System_Buttons".
    EXPECT_EQ(storedText(*defaults, "DebugScreenPreviewPinnedClassNames"),
              R"(["Demo_Hello World","Design System_Buttons"])");
    EXPECT_EQ(storedText(*defaults, "DebugScreenPreviewRecentPreviews"),
              R"({"Demo_XCode Preview":1005,"General_alpha":1000})");

    const auto second = make();
    // The pinned list is sorted by title, unlike the stored keys, so "Buttons" now leads. The
    // recents run from newest to oldest.
    EXPECT_EQ(titles(second->pinnedPreviews()), (std::vector<std::string>{"Buttons", "Hello World"}));
    EXPECT_EQ(titles(second->recentlyOpenedPreviews()), (std::vector<std::string>{"XCode Preview", "alpha"}));
    EXPECT_EQ(find(second->previews(), "General", "alpha").lastAccessedDate,
              Foundation::Date::withTimeIntervalSinceReferenceDate(1000));
}

TEST_F(DebugScreenPreviewModelTest, KeepsTheClockItIsGivenAlive) {
    // The test keeps no pointer to this clock, so the model must share its ownership. With a plain
    // reference, recordAccess would read a destroyed clock.
    const auto model = std::make_shared<DebugScreenPreviewViewModel>(
        defaults,
        std::make_shared<Foundation::ManualClock>(Foundation::Date::withTimeIntervalSinceReferenceDate(2000)));
    model->recordAccess(find(model->previews(), "General", "alpha"));
    EXPECT_EQ(find(model->previews(), "General", "alpha").lastAccessedDate,
              Foundation::Date::withTimeIntervalSinceReferenceDate(2000));
}

TEST_F(DebugScreenPreviewModelTest, TogglingTwiceUnpinsAndStoresAnEmptyList) {
    const auto model = make();
    const auto& preview = find(model->previews(), "Demo", "Hello World");
    model->togglePin(preview);
    model->togglePin(preview);
    EXPECT_TRUE(model->pinnedPreviews().empty());
    EXPECT_EQ(storedText(*defaults, "DebugScreenPreviewPinnedClassNames"), "[]");
}

TEST_F(DebugScreenPreviewModelTest, RecentsListTheFiveNewestAndKeepEveryDate) {
    const auto model = make();
    const std::vector<std::pair<std::string, std::string>> opened = {
        {"Demo", "Hello World"},     {"Demo", "XCode Preview"},    {"General", "alpha"},
        {"General", "design notes"}, {"Design System", "Buttons"}, {"A", "B_C"}};
    // Advancing after each access stamps the six pages 1000 to 1005, with no two alike.
    for (const auto& [section, title] : opened) {
        model->recordAccess(find(model->previews(), section, title));
        clock.advance(1);
    }
    // The limit of five applies to the displayed list only. "Hello World", stamped 1000, falls off
    // that list while its date is kept.
    EXPECT_EQ(model->recentPreviews().size(), 6u);
    EXPECT_EQ(titles(model->recentlyOpenedPreviews()),
              (std::vector<std::string>{"B_C", "Buttons", "design notes", "alpha", "XCode Preview"}));
    // The clock now reads 1006, which replaces the old date of 1000.
    model->recordAccess(find(model->previews(), "Demo", "Hello World"));  // opened again: on top
    EXPECT_EQ(titles(model->recentlyOpenedPreviews()).front(), "Hello World");

    // The pin is there to show that clearing the recents leaves pins alone.
    model->togglePin(find(model->previews(), "General", "alpha"));
    model->clearRecents();
    EXPECT_TRUE(model->recentlyOpenedPreviews().empty());
    // Clearing must also reset the dates carried by the previews themselves, not only the stored
    // dates.
    EXPECT_TRUE(std::none_of(model->previews().begin(), model->previews().end(),
                             [](const auto& p) { return p.lastAccessedDate.has_value(); }));
    EXPECT_EQ(titles(model->pinnedPreviews()), (std::vector<std::string>{"alpha"}));
    EXPECT_EQ(storedText(*defaults, "DebugScreenPreviewRecentPreviews"), "{}");
}

TEST_F(DebugScreenPreviewModelTest, TwinsShareOneKeyWhileUnderscoredSectionsDoNot) {
    const auto model = make();
    // Pins are held by key, and both "Card" pages have the key "VurizUI_Card", so one toggle pins
    // the two of them.
    model->togglePin(find(model->previews(), "VurizUI", "Card"));
    EXPECT_EQ(titles(model->pinnedPreviews()), (std::vector<std::string>{"Card", "Card"}));
    // Only "C" joins the list. "B_C" in section "A" stays out thanks to the escaped underscore.
    model->togglePin(find(model->previews(), "A_B", "C"));
    EXPECT_EQ(titles(model->pinnedPreviews()), (std::vector<std::string>{"C", "Card", "Card"}));
}

TEST_F(DebugScreenPreviewModelTest, StoredValuesThatDoNotDecodeAreReplacedAndUnknownPinsKept) {
    const auto bytes = [](std::string text) { return Foundation::PlistValue::data({text.begin(), text.end()}); };
    // Both values are valid JSON of the wrong shape: an object where a list of keys belongs, and a
    // list where an object of dates belongs.
    defaults->set(bytes(R"({"not":"a list"})"), "DebugScreenPreviewPinnedClassNames",
                  VurizFoundation::DefaultsScope::global);
    defaults->set(bytes("[1,2]"), "DebugScreenPreviewRecentPreviews", VurizFoundation::DefaultsScope::global);
    {
        const auto model = make();
        EXPECT_TRUE(model->pinnedPreviewClassNames().empty());
        EXPECT_TRUE(model->recentPreviews().empty());
    }
    // Nothing was toggled or recorded, so the model replaces unreadable values on its own, with
    // the empty form of each.
    EXPECT_EQ(storedText(*defaults, "DebugScreenPreviewPinnedClassNames"), "[]");
    EXPECT_EQ(storedText(*defaults, "DebugScreenPreviewRecentPreviews"), "{}");

    // "Gone_Page" matches no registered page. It is not shown but stays stored, so its pin would
    // work again if such a page were registered.
    defaults->set(bytes(R"(["Gone_Page","Demo_Hello World"])"), "DebugScreenPreviewPinnedClassNames",
                  VurizFoundation::DefaultsScope::global);
    const auto model = make();
    EXPECT_EQ(titles(model->pinnedPreviews()), (std::vector<std::string>{"Hello World"}));
    // The stored list is rewritten in sorted order although no pin was toggled.
    EXPECT_EQ(storedText(*defaults, "DebugScreenPreviewPinnedClassNames"), R"(["Demo_Hello World","Gone_Page"])");
}

}  // namespace
}  // namespace DebugScreenPreviews
