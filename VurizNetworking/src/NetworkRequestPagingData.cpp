/*
 * Flattens a page position, limit and direction into optional parameters, with at most one of
 * beforeId and afterId set.
 */
#include "VurizNetworking/NetworkRequestPagingData.hpp"

namespace VurizNetworking {

std::optional<NetworkRequestPagingData::EncodableParameters> NetworkRequestPagingData::encodableParameters() const {
    // An initial page with nothing else set yields no parameters rather than an empty object.
    if (page.kind() == Page::Kind::initial && !limit && !direction) return std::nullopt;
    EncodableParameters parameters;
    if (page.kind() == Page::Kind::before) parameters.beforeId = page.id();
    if (page.kind() == Page::Kind::after) parameters.afterId = page.id();
    parameters.limit = limit;
    if (direction) parameters.direction = std::string(Foundation::rawValue(*direction));
    return parameters;
}

}  // namespace VurizNetworking
