// NetworkRequestPagingData: which page of a cursor-paged list a caller wants, and the JSON paging
// parameters ("beforeId", "afterId", "limit", "direction") it turns into.
//
// A page is the first one (`initial`), the items before an id, or the items after an id. Absent
// parameters are left out of the JSON object; the first page with neither limit nor direction sends
// no paging parameters at all. Plain values; thread-safe.
//
//   NetworkRequestPagingData data(Page::after("x"), 20, Direction::descending);
//   encoder.encodeToString(*data.encodableParameters());   // {"afterId":"x","limit":20,"direction":"desc"}
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Foundation/Coding.h"
#include "Foundation/RawValue.h"

namespace VurizNetworking {

struct NetworkRequestPagingData {
    // Which page.
    class Page {
    public:
        enum class Kind {
            before,   // the items before the item with `id()`
            after,    // the items after the item with `id()`
            initial,  // the first page
        };
        static Page before(std::string id) { return Page(Kind::before, std::move(id)); }
        static Page after(std::string id) { return Page(Kind::after, std::move(id)); }
        static Page initial() { return Page(Kind::initial, std::nullopt); }

        Kind kind() const { return kind_; }
        // Returns the id of `before` and `after`, none for `initial`.
        const std::optional<std::string>& id() const { return id_; }

        friend bool operator==(const Page&, const Page&) = default;

    private:
        Page(Kind kind, std::optional<std::string> id) : kind_(kind), id_(std::move(id)) {}
        Kind kind_;
        std::optional<std::string> id_;
    };

    // The order of the items.
    enum class Direction {
        ascending,   // "asc"
        descending,  // "desc"
    };

    // The parameters as sent; absent fields are left out of the JSON object.
    struct EncodableParameters {
        std::optional<std::string> beforeId;
        std::optional<std::string> afterId;
        std::optional<std::int64_t> limit;
        std::optional<std::string> direction;

        static constexpr auto codingFields() {
            return std::tuple{Foundation::field("beforeId", &EncodableParameters::beforeId),
                              Foundation::field("afterId", &EncodableParameters::afterId),
                              Foundation::field("limit", &EncodableParameters::limit),
                              Foundation::field("direction", &EncodableParameters::direction)};
        }
        friend bool operator==(const EncodableParameters&, const EncodableParameters&) = default;
    };

    Page page;
    std::optional<std::int64_t> limit;
    std::optional<Direction> direction;

    NetworkRequestPagingData(Page page, std::optional<std::int64_t> limit = std::nullopt,
                             std::optional<Direction> direction = std::nullopt)
        : page(std::move(page)), limit(limit), direction(direction) {}

    // Returns a copy with `newPage` and the same limit and direction.
    NetworkRequestPagingData replacingPage(Page newPage) const { return {std::move(newPage), limit, direction}; }
    // Returns the parameters to send, or none for the first page without limit and direction.
    std::optional<EncodableParameters> encodableParameters() const;

    friend bool operator==(const NetworkRequestPagingData&, const NetworkRequestPagingData&) = default;

    static constexpr Foundation::RawValueEntry<Direction> kDirectionRawValues[] = {
        {Direction::ascending, "asc"},
        {Direction::descending, "desc"},
    };
    friend constexpr std::span<const Foundation::RawValueEntry<Direction>> rawValueTable(Direction) {
        return kDirectionRawValues;
    }
};

}  // namespace VurizNetworking
