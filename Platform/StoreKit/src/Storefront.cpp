/*
 * Reads the country on the caller's thread, then passes the result to a new thread that runs the
 * completion.
 */
#include "StoreKit/Storefront.h"

#include <thread>

#include "Foundation/ProcessInfo.h"

namespace StoreKit {

void Storefront::current(std::function<void(std::optional<Storefront>)> completion) {
    const auto country = Foundation::ProcessInfo::processInfo().environmentValue(countryVariable);
    std::optional<Storefront> storefront;
    if (country && !country->empty()) storefront = Storefront{*country};
    // Nothing joins this thread, so whatever `completion` refers to must outlive it.
    std::thread([completion = std::move(completion), storefront] { completion(storefront); }).detach();
}

}  // namespace StoreKit
