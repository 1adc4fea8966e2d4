// Fuzzes the reader of the service-key settings file ("ServiceKeys.json" of the environment's
// resource bundle) with arbitrary text: nothing may crash or throw, and the keys it finds, written
// back as a JSON object, read back the same.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "VurizEnvironment/EnvVal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace EnvVal = VurizEnvironment::EnvVal;
    const auto keys = EnvVal::detail::parseServiceKeys(std::string_view(reinterpret_cast<const char*>(data), size));
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, value] : keys) object[name] = value;
    const std::string written = object.dump();
    if (EnvVal::detail::parseServiceKeys(written) != keys) VurizFuzz::fail("the keys read back changed", written);
    return 0;
}
