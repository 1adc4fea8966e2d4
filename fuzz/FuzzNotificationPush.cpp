// Fuzzes a push as the notification extension reads it: the JSON text, the content the host makes of
// a push with an "aps" dictionary, the chat payload decoded from the content's user info, and the
// communication notification rebuilt from it (the avatar loader answers nothing, so no download).
// Only the host's own refusals (text that is not JSON, a push that is not an object or has no "aps")
// and a payload that does not decode may stop the way through; anything else is a finding.
#include <cstdint>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>

#include "Foundation/DecodingError.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONSerialization.h"
#include "FuzzSupport.hpp"
#include "UserNotifications/NotificationServiceHost.h"
#include "VurizNotificationExtension/NotificationService.h"

namespace {

// Swallows the rebuild's message lines.
class NullBuffer final : public std::streambuf {
protected:
    int overflow(int character) override { return character; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Foundation::AnyValue push;
    try {
        push = Foundation::JSONSerialization::jsonObject(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) { return 0; }
    const auto* dictionary = push.asDictionary();
    if (!dictionary) return 0;
    const auto aps = dictionary->find("aps");
    if (aps == dictionary->end() || !aps->second.asDictionary()) return 0;

    const auto content = UserNotifications::contentFromPush(*dictionary);
    if (!content) VurizFuzz::fail("a push with an \"aps\" dictionary gave no content", "");
    const auto userInfo = Foundation::JSONSerialization::data(content->userInfo());
    VurizNotificationExtension::NotifContentPayloadRemoteModel payload;
    try {
        payload = Foundation::JSONDecoder().decode<VurizNotificationExtension::NotifContentPayloadRemoteModel>(
            std::span<const std::uint8_t>(userInfo.data(), userInfo.size()));
    } catch (const Foundation::DecodingError&) { return 0; }
    NullBuffer discard;
    std::ostream output(&discard);
    (void)VurizNotificationExtension::NotificationService::communicationContent(
        *content, payload,
        [](const Foundation::URL&, Dispatch::Duration) { return std::optional<std::vector<std::uint8_t>>(); },
        Dispatch::Duration::zero(), output);
    return 0;
}
