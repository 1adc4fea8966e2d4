/*
 * Parses JSON text into a tree and lets typed code read values out of it, with errors that say
 * where in the tree they arose. decodeRoot owns the tree and the run settings and hands the body a
 * Decoder on the root node. Containers check the node's kind once, then give out child Decoders
 * that point into the same tree and add one link to the coding path. The scalar methods refuse
 * null first, then a wrong type, then a number that does not fit. Decoders only borrow the tree,
 * so they must not be used after the body returns.
 */
#include "Foundation/JSONDecoder.h"

#include <cmath>
#include <cxxabi.h>
#include <limits>
#include <stdexcept>

#include "Foundation/Description.h"
#include "json/JsonTree.h"

namespace Foundation {
namespace {

using detail::Json;

// Nothing checks this cast, so a Decoder's node must always be made from the address of a Json
// value, as decodeRoot and the child decoders do.
const Json& jsonNodeOf(const void* node) { return *static_cast<const Json*>(node); }

// Returns how the platform names the JSON type found ("a string").
std::string foundDescription(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "a dictionary";
        default:
            return "an unknown value";
    }
}

std::string numberText(const Json& json) {
    if (json.is_number_float() && !std::isfinite(json.get<double>())) return "beyond a double's range";
    // is_number_integer() is also true for unsigned values, so these are kept out here. Otherwise
    // 18446744073709551615 would be printed as -1.
    if (json.is_number_integer() && !json.is_number_unsigned()) return std::to_string(json.get<std::int64_t>());
    if (json.is_number_unsigned()) return std::to_string(json.get<std::uint64_t>());
    return description(json.get<double>());
}

constexpr std::string_view kDictionaryType = "Dictionary<String, Any>";
constexpr std::string_view kArrayType = "Array<Any>";

}  // namespace

namespace detail {

std::string typeName(const std::type_info& type) {
    int status = 0;
    // With no buffer passed in, __cxa_demangle allocates the result with malloc, so it must be
    // released with free once the text is copied. On failure the raw type name is used, and
    // freeing null does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? std::string(demangled) : std::string(type.name());
    std::free(demangled);
    // Drop namespaces, keep the type's own name.
    if (const auto colons = name.rfind("::"); colons != std::string::npos && name.find('<') == std::string::npos) {
        // "Foundation::Date" becomes "Date". A name with template arguments stays whole, since its
        // last "::" may lie inside the brackets and the cut would leave a broken tail.
        name = name.substr(colons + 2);
    }
    return name;
}

}  // namespace detail

// ---- Decoder ------------------------------------------------------------------------------

Decoder::Decoder(const void* node, const detail::DecodingRun* run, std::shared_ptr<const detail::PathLink> path)
    : node_(node), run_(run), path_(std::move(path)) {}

// The path is held as shared links and turned into a full list only on request, so going down a
// level does not copy the whole path.
CodingPath Decoder::codingPath() const { return detail::materializePath(path_); }

DecodingError Decoder::dataCorruptedError(std::string debugDescription) const {
    return DecodingError::dataCorrupted({codingPath(), std::move(debugDescription), nullptr});
}

DecodingError Decoder::typeMismatchError(std::string type) const {
    // The message is built first because the return statement moves from type.
    std::string message =
        "Expected to decode " + type + " but found " + foundDescription(jsonNodeOf(node_)) + " instead.";
    return DecodingError::typeMismatch(std::move(type), {codingPath(), std::move(message), nullptr});
}

namespace {

// Throws valueNotFound when the value is null, typeMismatch when `accepted` says no.
template <typename Accept>
void require(const Decoder& decoder, const Json& json, std::string_view type, Accept accepted) {
    if (json.is_null()) {
        throw DecodingError::valueNotFound(
            std::string(type),
            {decoder.codingPath(), "Expected " + std::string(type) + " value but found null instead.", nullptr});
    }
    if (!accepted(json)) throw decoder.typeMismatchError(std::string(type));
}

// Shared ending of the numeric methods: the value was a number, so the error is corrupted data at
// this path and not a type mismatch.
[[noreturn]] void throwDoesNotFit(const Decoder& decoder, const Json& json, std::string_view type) {
    throw decoder.dataCorruptedError("Parsed JSON number <" + numberText(json) + "> does not fit in " +
                                     std::string(type) + ".");
}

}  // namespace

bool Decoder::decodeNil() const { return jsonNodeOf(node_).is_null(); }

// There is no conversion from other types: the number 1 and the string "true" are both type
// mismatches.
bool Decoder::decodeBool() const {
    const Json& json = jsonNodeOf(node_);
    require(*this, json, "Bool", [](const Json& j) { return j.is_boolean(); });
    return json.get<bool>();
}

// Reads the number in the form the parser stored it, unsigned, signed or floating, and checks the
// range in that form before converting. The unsigned test has to come first because
// is_number_integer() accepts unsigned values too.
std::int64_t Decoder::decodeInteger(std::int64_t min, std::int64_t max, std::string_view type) const {
    const Json& json = jsonNodeOf(node_);
    require(*this, json, type, [](const Json& j) { return j.is_number(); });
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        // A negative max must be refused before the cast: -1 would turn into 18446744073709551615
        // and let every value pass.
        if (max < 0 || value > static_cast<std::uint64_t>(max)) throwDoesNotFit(*this, json, type);
        return static_cast<std::int64_t>(value);
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if (value < min || value > max) throwDoesNotFit(*this, json, type);
        return value;
    }
    // A whole double in range is accepted (3.0); a fraction or an out-of-range value is not.
    const double value = json.get<double>();
    // The upper bound is max + 1 with >=, so for max 127 the limit is 128.0 and 127.0 passes. For
    // the largest 64-bit max the cast already rounds up to 2^63 and adding 1.0 changes nothing.
    // The >= then refuses 2^63 itself, which the final cast could not hold.
    if (!std::isfinite(value) || std::trunc(value) != value || value < static_cast<double>(min) ||
        value >= static_cast<double>(max) + 1.0) {
        throwDoesNotFit(*this, json, type);
    }
    return static_cast<std::int64_t>(value);
}

std::uint64_t Decoder::decodeUnsigned(std::uint64_t max, std::string_view type) const {
    const Json& json = jsonNodeOf(node_);
    require(*this, json, type, [](const Json& j) { return j.is_number(); });
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > max) throwDoesNotFit(*this, json, type);
        return value;
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        // The sign is tested before the cast, as -1 would otherwise become a huge unsigned value.
        if (value < 0 || static_cast<std::uint64_t>(value) > max) throwDoesNotFit(*this, json, type);
        return static_cast<std::uint64_t>(value);
    }
    const double value = json.get<double>();
    // Same bound as in decodeInteger: for the largest 64-bit max the limit is 2^64, the first
    // value that does not fit.
    if (!std::isfinite(value) || std::trunc(value) != value || value < 0 || value >= static_cast<double>(max) + 1.0) {
        throwDoesNotFit(*this, json, type);
    }
    return static_cast<std::uint64_t>(value);
}

double Decoder::decodeDouble() const {
    const Json& json = jsonNodeOf(node_);
    require(*this, json, "Double", [](const Json& j) { return j.is_number(); });
    if (!std::isfinite(json.get<double>())) throwDoesNotFit(*this, json, "Double");
    return json.get<double>();
}

float Decoder::decodeFloat() const {
    const Json& json = jsonNodeOf(node_);
    require(*this, json, "Float", [](const Json& j) { return j.is_number(); });
    const double value = json.get<double>();
    // Infinity fails this test as well. Values within the range are rounded to the nearest float,
    // so a loss of precision is not an error.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        throwDoesNotFit(*this, json, "Float");
    }
    return static_cast<float>(value);
}

std::string Decoder::decodeString() const {
    const Json& json = jsonNodeOf(node_);
    require(*this, json, "String", [](const Json& j) { return j.is_string(); });
    return json.get<std::string>();
}

Date Decoder::decodeDate() const {
    // A strategy replaces the default completely and receives this same Decoder, so it may read a
    // string or a container and its errors carry the date's path. Without one, the date is a
    // finite number of seconds from the reference date.
    if (run_->dateStrategy) return run_->dateStrategy(*this);
    const Json& json = jsonNodeOf(node_);
    require(*this, json, "Double", [](const Json& j) { return j.is_number(); });
    if (!std::isfinite(json.get<double>())) throwDoesNotFit(*this, json, "Double");
    return Date::withTimeIntervalSinceReferenceDate(json.get<double>());
}

AnyValue Decoder::decodeAnyValue() const { return detail::toAnyValue(jsonNodeOf(node_)); }

KeyedDecodingContainer Decoder::container() const {
    const Json& json = jsonNodeOf(node_);
    if (json.is_null()) {
        throw DecodingError::valueNotFound(
            std::string(kDictionaryType),
            {codingPath(), "Cannot get keyed decoding container -- found null value instead.", nullptr});
    }
    // The keyed container relies on this check: its methods look up members without testing the
    // node's type again.
    if (!json.is_object()) throw typeMismatchError(std::string(kDictionaryType));
    return KeyedDecodingContainer(*this);
}

UnkeyedDecodingContainer Decoder::unkeyedContainer() const {
    const Json& json = jsonNodeOf(node_);
    if (json.is_null()) {
        throw DecodingError::valueNotFound(
            std::string(kArrayType),
            {codingPath(), "Cannot get unkeyed decoding container -- found null value instead.", nullptr});
    }
    if (!json.is_array()) throw typeMismatchError(std::string(kArrayType));
    return UnkeyedDecodingContainer(*this);
}

// ---- Keyed container ----------------------------------------------------------------------

bool KeyedDecodingContainer::contains(std::string_view key) const {
    const Json& json = jsonNodeOf(decoder_.node_);
    return json.find(key) != json.end();
}

std::vector<std::string> KeyedDecodingContainer::allKeys() const {
    std::vector<std::string> keys;
    // Keys whose value is null are listed too.
    for (const auto& [key, value] : jsonNodeOf(decoder_.node_).items()) keys.push_back(key);
    return keys;
}

// Only a missing key gives nullopt. A key that is present with null gives a Decoder, whose
// decodeNil() returns true.
std::optional<Decoder> KeyedDecodingContainer::childIfPresent(std::string_view key) const {
    const Json& json = jsonNodeOf(decoder_.node_);
    const auto found = json.find(key);
    if (found == json.end()) return std::nullopt;
    return Decoder(&*found, decoder_.run_,
                   detail::appendPath(decoder_.path_, CodingKey{std::string(key), std::nullopt}));
}

// Turns a missing key into an error. That error carries the container's own path, with the key
// given separately, because there is no child node to point at.
Decoder KeyedDecodingContainer::superDecoder(std::string_view key) const {
    if (auto child = childIfPresent(key)) return std::move(*child);
    throw DecodingError::keyNotFound(
        CodingKey{std::string(key), std::nullopt},
        {codingPath(), "No value associated with key \"" + std::string(key) + "\".", nullptr});
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(std::string_view key) const {
    return superDecoder(key).unkeyedContainer();
}

DecodingError KeyedDecodingContainer::dataCorruptedError(std::string_view key, std::string debugDescription) const {
    CodingPath path = codingPath();
    // The key is added by hand so that the error points at the member, even if the member does not
    // exist.
    path.push_back(CodingKey{std::string(key), std::nullopt});
    return DecodingError::dataCorrupted({std::move(path), std::move(debugDescription), nullptr});
}

// ---- Unkeyed container --------------------------------------------------------------------

std::size_t UnkeyedDecodingContainer::count() const { return jsonNodeOf(decoder_.node_).size(); }

// Makes a Decoder for the next element without moving on, so decodeNil() can look at an element
// and leave it in place.
Decoder UnkeyedDecodingContainer::currentDecoder() const {
    const Json& json = jsonNodeOf(decoder_.node_);
    // Reading past the end is reported at the index that was asked for: after two elements the
    // path ends in index 2.
    if (currentIndex_ >= json.size()) {
        CodingPath path = codingPath();
        path.push_back(CodingKey::index(currentIndex_));
        throw DecodingError::valueNotFound("Any", {std::move(path), "Unkeyed container is at end.", nullptr});
    }
    return Decoder(&json[currentIndex_], decoder_.run_,
                   detail::appendPath(decoder_.path_, CodingKey::index(currentIndex_)));
}

// Steps over the element only if it is null. On false the index stays, so the caller can decode
// the same element as a value. At the end of the array it throws.
bool UnkeyedDecodingContainer::decodeNil() {
    if (!currentDecoder().decodeNil()) return false;
    ++currentIndex_;
    return true;
}

Decoder UnkeyedDecodingContainer::superDecoder() {
    Decoder decoder = currentDecoder();
    // The index moves once the Decoder exists, so a read past the end leaves it unchanged. A later
    // failure while decoding the element does not move it back.
    ++currentIndex_;
    return decoder;
}

// ---- JSONDecoder --------------------------------------------------------------------------

void JSONDecoder::decodeRoot(std::string_view json, const std::function<void(const Decoder&)>& body) const {
    Json root;
    if (const auto failure = detail::parseJson(json, maximumDepth, root)) {
        const bool tooDeep = failure->reason == detail::ParseFailure::Reason::tooDeep;
        // The path is empty because no node has been reached yet. The parser's own message goes
        // along as the underlying error, and is also the main text when the nesting is too deep.
        throw DecodingError::dataCorrupted({{},
                                            tooDeep ? failure->message : "The given data was not valid JSON.",
                                            std::make_exception_ptr(std::runtime_error(failure->message))});
    }
    // The run and the tree live on this stack frame, and every Decoder made below the root shares
    // them by pointer.
    const detail::DecodingRun run{dateDecodingStrategy};
    body(Decoder(&root, &run, nullptr));
}

}  // namespace Foundation
