/*
 * Settles what a request leaves open: an encoding, decoder or encoder set in the options wins, and
 * otherwise a default is worked out when asked for.
 */
#include "VurizNetworking/APIRequestOptions.hpp"

#include "VurizFoundation/VurizJSONCoding.h"

namespace VurizNetworking {

APIParameterEncoding defaultParameterEncoding(std::string_view method) {
    // The match is exact, so "get" in lower case falls to JSON.
    return (method == "GET" || method == "DELETE") ? APIParameterEncoding::url : APIParameterEncoding::json;
}

APIParameterEncoding APIRequestOptions::resolvedEncoding(std::string_view method) const {
    return encoding.value_or(defaultParameterEncoding(method));
}

std::shared_ptr<const Foundation::JSONDecoder> APIRequestOptions::resolvedDecoder() const {
    if (decoder) return decoder;
    // Built anew on each call, so two calls return distinct objects.
    return std::make_shared<const Foundation::JSONDecoder>(VurizFoundation::VurizJSONCoding::makeDecoder());
}

std::shared_ptr<const Foundation::JSONEncoder> APIRequestOptions::resolvedEncoder() const {
    if (encoder) return encoder;
    return std::make_shared<const Foundation::JSONEncoder>(VurizFoundation::VurizJSONCoding::makeISO8601Encoder());
}

}  // namespace VurizNetworking
