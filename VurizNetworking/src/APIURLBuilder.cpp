/*
 * Builds a request URL by percent-encoding the endpoint's path pieces, joining them to base,
 * version and category with slashes, then attaching the query items. Pieces flagged as values go
 * through the stricter segment encoder, whose failure is the only one url() reports.
 */
#include "VurizNetworking/APIURLBuilder.hpp"

#include <vector>

#include "Foundation/PercentEncoding.h"
#include "Foundation/URLComponents.h"

namespace VurizNetworking {

Foundation::Result<std::string, APIURLError> encodedPathSegment(std::string_view value) {
    using R = Foundation::Result<std::string, APIURLError>;
    // Dots survive percent-encoding, and a URL resolver reads a dot segment as a step in the path,
    // so these two values are refused.
    if (value == "." || value == "..") return R::failure(APIURLError::invalidPathSegment(std::string(value)));
    std::string encoded;
    encoded.reserve(value.size());
    for (const char c : value) {
        // The path set permits '/', so it is encoded by hand: "a/b" becomes "a%2Fb" and stays one
        // segment.
        if (c == '/') {
            encoded += "%2F";
        } else {
            encoded +=
                Foundation::addingPercentEncoding(std::string_view(&c, 1), Foundation::URLCharacterSet::urlPathAllowed);
        }
    }
    return R::success(std::move(encoded));
}

Foundation::Result<std::string, APIURLError> APIURLBuilder::url(const APIEndpoint& endpoint, APIVersion version) const {
    using R = Foundation::Result<std::string, APIURLError>;
    std::string path;
    for (const auto& piece : endpoint.pathPieces()) {
        if (!piece.isValue) {
            path += Foundation::addingPercentEncoding(piece.text, Foundation::URLCharacterSet::urlPathAllowed);
            continue;
        }
        auto segment = encodedPathSegment(piece.text);
        if (const auto* error = segment.asFailure()) return R::failure(*error);
        path += *segment.asSuccess();
    }

    std::string joined;
    for (const std::string_view part : {std::string_view(baseURL), Foundation::rawValue(version),
                                        Foundation::rawValue(endpoint.category()), std::string_view(path)}) {
        // Skipping empty parts avoids doubled slashes: "b", "" and "c" give "b/c".
        if (part.empty()) continue;
        if (!joined.empty()) joined += '/';
        joined += part;
    }

    const auto items = endpoint.queryItems();
    if (items.empty()) return R::success(std::move(joined));
    auto components = Foundation::URLComponents::fromString(joined);
    if (!components) return R::success(std::move(joined));
    components->setQueryItems(std::vector<Foundation::URLQueryItem>(items.begin(), items.end()));
    return R::success(components->string().value_or(joined));
}

}  // namespace VurizNetworking
