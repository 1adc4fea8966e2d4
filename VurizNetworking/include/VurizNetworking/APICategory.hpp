// APICategory and APIVersion: the two path components that sit between the API base URL and an
// endpoint's relative path ("<base>/<version>/<category>/<path>").
//
// Both are payload-free enumerations with text raw values (Foundation/RawValue.h): matching is
// exact and case-sensitive, and any other text gives no case. There is no `v7`. Thread-safe.
//
//   Foundation::rawValue(APICategory::phoneVuriz);          // "phone-vuriz"
//   Foundation::fromRawValue<APIVersion>("v7");             // none
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "Foundation/RawValue.h"

namespace VurizNetworking {

// The back end's area of an endpoint.
enum class APICategory {
    standaloneAssessments,  // "standalone-assessments": the app's stand-alone assessments
    users,                  // "users": everything of the signed-in user
    util,                   // "util": endpoints open without a user
    counters,               // "counters": permanent counters (experience points)
    auth,                   // "auth": sign-in, sign-up and tokens
    public_,                // "public": public resources (the raw value is "public")
    phoneVuriz,             // "phone-vuriz": phone practice sessions
    surveys,                // "surveys": surveys and feedback
    liveLessons,            // "live-lessons": live lessons
    abid,                   // "abid": the anonymous browser id
    streakImport,           // "streak-import": importing a streak from another app
    partners,               // "partners": business partners' access invitations
    intercom,               // "intercom": the customer-support messenger
};

// The API version of a request.
enum class APIVersion {
    v1,  // "v1"
    v2,  // "v2"
    v3,  // "v3"
    v4,  // "v4"
    v5,  // "v5"
    v6,  // "v6"
    v8,  // "v8"
    v9,  // "v9"
};

inline constexpr Foundation::RawValueEntry<APICategory> kAPICategoryRawValues[] = {
    {APICategory::standaloneAssessments, "standalone-assessments"},
    {APICategory::users, "users"},
    {APICategory::util, "util"},
    {APICategory::counters, "counters"},
    {APICategory::auth, "auth"},
    {APICategory::public_, "public"},
    {APICategory::phoneVuriz, "phone-vuriz"},
    {APICategory::surveys, "surveys"},
    {APICategory::liveLessons, "live-lessons"},
    {APICategory::abid, "abid"},
    {APICategory::streakImport, "streak-import"},
    {APICategory::partners, "partners"},
    {APICategory::intercom, "intercom"},
};
constexpr std::span<const Foundation::RawValueEntry<APICategory>> rawValueTable(APICategory) {
    return kAPICategoryRawValues;
}

inline constexpr Foundation::RawValueEntry<APIVersion> kAPIVersionRawValues[] = {
    {APIVersion::v1, "v1"}, {APIVersion::v2, "v2"}, {APIVersion::v3, "v3"}, {APIVersion::v4, "v4"},
    {APIVersion::v5, "v5"}, {APIVersion::v6, "v6"}, {APIVersion::v8, "v8"}, {APIVersion::v9, "v9"},
};
constexpr std::span<const Foundation::RawValueEntry<APIVersion>> rawValueTable(APIVersion) {
    return kAPIVersionRawValues;
}

}  // namespace VurizNetworking

// Categories and versions hash as their raw text.
template <>
struct std::hash<VurizNetworking::APICategory> {
    std::size_t operator()(VurizNetworking::APICategory value) const noexcept {
        return std::hash<std::string_view>{}(Foundation::rawValue(value));
    }
};
template <>
struct std::hash<VurizNetworking::APIVersion> {
    std::size_t operator()(VurizNetworking::APIVersion value) const noexcept {
        return std::hash<std::string_view>{}(Foundation::rawValue(value));
    }
};
