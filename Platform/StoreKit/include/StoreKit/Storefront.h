// Storefront: the store region of the user's account.
//
// On Linux there is no store: the current storefront's country comes from the environment variable
// VURIZ_STOREFRONT_COUNTRY (read afresh on every request; alpha-3 like "USA", as a store reports it).
// Unset or empty means the account has no storefront. The answer is delivered asynchronously, on a
// thread of its own, like a store request would be.
//
//   StoreKit::Storefront::current([](std::optional<StoreKit::Storefront> storefront) { ... });
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace StoreKit {

struct Storefront {
    std::string countryCode;  // the country as the store reports it

    // The environment variable that names the storefront's country.
    static constexpr std::string_view countryVariable = "VURIZ_STOREFRONT_COUNTRY";

    // Asks for the current storefront; `completion` runs once, on another thread, with it or none.
    static void current(std::function<void(std::optional<Storefront>)> completion);

    friend bool operator==(const Storefront&, const Storefront&) = default;
};

}  // namespace StoreKit
