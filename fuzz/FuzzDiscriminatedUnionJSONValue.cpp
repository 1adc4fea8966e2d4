// Fuzzes the generic JSON value: an encode-decode round trip gives an equal value with an equal
// hash. (The text may differ: -0 is written as "-0" and read back as the integer 0, which equals it.)
#include <functional>

#include "FuzzSupport.hpp"
#include "SharedModels/DiscriminatedUnion.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using SharedModels::DiscriminatedUnionJSONValue;
    const Foundation::JSONDecoder decoder;
    std::optional<DiscriminatedUnionJSONValue> value;
    try {
        value.emplace(decoder.decode<DiscriminatedUnionJSONValue>(std::span<const std::uint8_t>(data, size)));
    } catch (const Foundation::DecodingError&) { return 0; }
    const std::string text = Foundation::JSONEncoder().encodeToString(*value);
    std::optional<DiscriminatedUnionJSONValue> again;
    try {
        again.emplace(decoder.decode<DiscriminatedUnionJSONValue>(text));
    } catch (const Foundation::DecodingError& error) {
        VurizFuzz::fail("the encoded value does not decode", text + "\n" + error.what());
    }
    if (!(*again == *value)) VurizFuzz::fail("the round trip changed the value", text);
    const std::hash<DiscriminatedUnionJSONValue> hash;
    if (hash(*again) != hash(*value)) VurizFuzz::fail("equal values hash differently", text);
    return 0;
}
