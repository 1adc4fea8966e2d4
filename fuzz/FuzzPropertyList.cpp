// The differential target of the property-list readers, both forms, on arbitrary bytes as an
// app-group defaults file may hold them: each input is held to the oracle of
// PropertyListOracle.hpp, within the product's limits and within smaller ones the fuzzer's inputs
// reach (where the accounting of memory meets libplist's on lists of a few values).
#include "PropertyListOracle.hpp"

#include "FuzzSupport.hpp"

namespace VurizFuzz::PropertyListDifferential {

using PropertyListOracle::Outcome;
using PropertyListOracle::productReader;

// Smaller limits, under which the readers must keep as well.
constexpr Foundation::PropertyListReadLimits kSmallLimits[] = {
    {.maximumDepth = 2, .maximumBytesAllocated = 256},
    {.maximumDepth = 6, .maximumBytesAllocated = 4096},
    {.maximumDepth = 20, .maximumBytesAllocated = 64 * 1024},
};

inline void run(std::string_view bytes) {
    Outcome product;
    if (const auto fault = PropertyListOracle::findFault(
            bytes, productReader, Foundation::PropertyListSerialization::readLimits, nullptr, &product)) {
        fail(fault->what.c_str(), fault->detail);
    }
    for (const auto& limits : kSmallLimits) {
        if (const auto fault = PropertyListOracle::findFault(bytes, productReader, limits, &product)) {
            fail(fault->what.c_str(), fault->detail + "; " + PropertyListOracle::describe(limits));
        }
    }
}

}  // namespace VurizFuzz::PropertyListDifferential

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VurizFuzz::PropertyListDifferential::run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
