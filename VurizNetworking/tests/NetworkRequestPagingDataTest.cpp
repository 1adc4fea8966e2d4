/*
 * Checks how paging settings become request parameters, compared as JSON text. Values that were
 * not given are left out, and with nothing given there are no parameters at all, not an empty
 * object.
 */
#include "VurizNetworking/NetworkRequestPagingData.hpp"

#include <gtest/gtest.h>

#include "Foundation/JSONEncoder.h"

namespace VurizNetworking {
namespace {

using Paging = NetworkRequestPagingData;

// "none" is not valid JSON, so it cannot be mistaken for encoded output.
std::string json(const Paging& paging) {
    const auto parameters = paging.encodableParameters();
    if (!parameters) return "none";
    return Foundation::JSONEncoder().encodeToString(*parameters);
}

TEST(NetworkRequestPagingData, EncodesOnlyWhatIsGiven) {
    // Key order matters in a text comparison: id, limit, direction. An empty id still counts as
    // given, unlike the initial page.
    const std::pair<Paging, const char*> cases[] = {
        {Paging(Paging::Page::after("x"), 20, Paging::Direction::descending),
         R"({"afterId":"x","limit":20,"direction":"desc"})"},
        {Paging(Paging::Page::before("y"), std::nullopt, Paging::Direction::ascending),
         R"({"beforeId":"y","direction":"asc"})"},
        {Paging(Paging::Page::before("")), R"({"beforeId":""})"},
        {Paging(Paging::Page::initial()), "none"},
        {Paging(Paging::Page::initial(), 20), R"({"limit":20})"},
        {Paging(Paging::Page::initial(), std::nullopt, Paging::Direction::descending), R"({"direction":"desc"})"},
    };
    for (const auto& [paging, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(json(paging), expected);
    }
}

TEST(NetworkRequestPagingData, ReplacesThePageOnly) {
    const Paging first(Paging::Page::initial(), 10, Paging::Direction::ascending);
    // Limit and direction must carry over to the next page.
    EXPECT_EQ(first.replacingPage(Paging::Page::after("z")),
              Paging(Paging::Page::after("z"), 10, Paging::Direction::ascending));
    // The raw value is "desc", not the enumerator's name.
    EXPECT_EQ(Foundation::fromRawValue<Paging::Direction>("desc"), Paging::Direction::descending);
    EXPECT_EQ(Foundation::fromRawValue<Paging::Direction>("descending"), std::nullopt);
}

}  // namespace
}  // namespace VurizNetworking
