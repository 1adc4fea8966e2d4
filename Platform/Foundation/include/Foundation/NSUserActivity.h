// NSUserActivity: an activity the app is asked to continue (a universal link opened, a handed-off
// task), as the system delivers it: its type, the web page it shows and its user info.
//
// A reference type, shared as `std::shared_ptr<NSUserActivity>` by those that keep or replay it;
// two activities are the same activity only when they are the same object. Its fields are set when
// it is made and not synchronised.
//
//   auto activity = std::make_shared<Foundation::NSUserActivity>(Foundation::NSUserActivity::browsingWeb);
//   activity->webpageURL = Foundation::URL::fromString("https://example.com/lesson/1");
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/AnyValue.h"
#include "Foundation/URL.h"

namespace Foundation {

class NSUserActivity {
public:
    // The type of an activity that opens a web page (a universal link).
    static constexpr std::string_view browsingWeb = "NSUserActivityTypeBrowsingWeb";

    explicit NSUserActivity(std::string_view type) : activityType(type) {}
    NSUserActivity(const NSUserActivity&) = delete;
    NSUserActivity& operator=(const NSUserActivity&) = delete;

    std::string activityType;       // what kind of activity it is
    std::optional<URL> webpageURL;  // the page it shows, if any
    AnyValue::Dictionary userInfo;  // the app's own data about it
};

}  // namespace Foundation
