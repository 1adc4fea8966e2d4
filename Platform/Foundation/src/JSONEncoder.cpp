/*
 * Builds a tree of output nodes from typed values and then writes it as JSON text. encodeRoot owns
 * the root node and the run settings, and the body fills the tree through an Encoder. Each Encoder
 * writes to one node, while containers add child nodes and hand out Encoders for them with a
 * longer coding path. Text is produced only after the body returns, so an exception on the way
 * yields no partial output.
 */
#include "Foundation/JSONEncoder.h"

#include <cmath>

#include "Foundation/Description.h"
#include "Foundation/EncodingError.h"
#include "json/JsonTree.h"

namespace Foundation {
namespace {

using detail::OutNode;

OutNode& outNodeOf(void* node) { return *static_cast<OutNode*>(node); }

}  // namespace

Encoder::Encoder(void* node, const detail::EncodingRun* run, std::shared_ptr<const detail::PathLink> path)
    : node_(node), run_(run), path_(std::move(path)) {}

CodingPath Encoder::codingPath() const { return detail::materializePath(path_); }

KeyedEncodingContainer Encoder::container() {
    OutNode& node = outNodeOf(node_);
    // A node that is already an object keeps its members, so asking for the container twice adds
    // to the same object. A node of another type is reset first.
    if (node.type != OutNode::Type::object) node.reset(OutNode::Type::object);
    return KeyedEncodingContainer(*this);
}

UnkeyedEncodingContainer Encoder::unkeyedContainer() {
    OutNode& node = outNodeOf(node_);
    if (node.type != OutNode::Type::array) node.reset(OutNode::Type::array);
    return UnkeyedEncodingContainer(*this);
}

void Encoder::encodeNil() { outNodeOf(node_).reset(OutNode::Type::null); }

void Encoder::encodeBool(bool value) {
    outNodeOf(node_).reset(OutNode::Type::boolean);
    outNodeOf(node_).boolean = value;
}

void Encoder::encodeInteger(std::int64_t value) {
    outNodeOf(node_).reset(OutNode::Type::integer);
    outNodeOf(node_).integer = value;
}

void Encoder::encodeUnsigned(std::uint64_t value) {
    outNodeOf(node_).reset(OutNode::Type::unsignedInteger);
    outNodeOf(node_).unsignedInteger = value;
}

void Encoder::encodeString(std::string_view value) {
    outNodeOf(node_).reset(OutNode::Type::string);
    outNodeOf(node_).string = value;
}

void Encoder::encodeDouble(double value) {
    // JSON has no form for NaN or infinity. The check comes before the reset, so a refused value
    // leaves the node as it was.
    if (!std::isfinite(value)) {
        throw EncodingError::invalidValue(codingPath(),
                                          "Unable to encode Double." + description(value) + " directly in JSON.");
    }
    outNodeOf(node_).reset(OutNode::Type::real);
    outNodeOf(node_).real = value;
}

void Encoder::encodeDate(Date value) {
    // The strategy writes to this same node in place of the default, which is a number of seconds
    // from the reference date.
    if (run_->dateStrategy) {
        run_->dateStrategy(value, *this);
        return;
    }
    encodeDouble(value.timeIntervalSinceReferenceDate());
}

// Numbers, arrays and dictionaries go through the Encoder's own methods so that errors inside them
// have a coding path. The remaining kinds are assigned to the node directly.
void Encoder::encodeAnyValue(const AnyValue& value) {
    if (const auto* number = value.asDouble()) {
        encodeDouble(*number);  // refuses NaN and infinities at this path
        return;
    }
    if (const auto* array = value.asArray()) {
        UnkeyedEncodingContainer elements = unkeyedContainer();
        for (const AnyValue& element : *array) elements.encode(element);
        return;
    }
    if (const auto* dictionary = value.asDictionary()) {
        KeyedEncodingContainer entries = container();
        for (const auto& [key, element] : *dictionary) {
            // An absent element drops its key from the output. Array elements are not filtered
            // this way, so their positions are kept.
            if (!element.isAbsent()) entries.encode(key, element);
        }
        return;
    }
    detail::assign(outNodeOf(node_), value);
}

Encoder KeyedEncodingContainer::superEncoder(std::string_view key) {
    OutNode& slot = outNodeOf(encoder_.node_).member(key);
    return Encoder(&slot, encoder_.run_, detail::appendPath(encoder_.path_, CodingKey{std::string(key), std::nullopt}));
}

UnkeyedEncodingContainer KeyedEncodingContainer::nestedUnkeyedContainer(std::string_view key) {
    return superEncoder(key).unkeyedContainer();
}

std::size_t UnkeyedEncodingContainer::count() const { return outNodeOf(encoder_.node_).elements.size(); }

Encoder UnkeyedEncodingContainer::superEncoder() {
    OutNode& node = outNodeOf(encoder_.node_);
    // The size must be read before append(): the first element then gets index 0 in its path, not
    // 1.
    const std::size_t position = node.elements.size();
    return Encoder(&node.append(), encoder_.run_, detail::appendPath(encoder_.path_, CodingKey::index(position)));
}

std::string JSONEncoder::encodeRoot(const std::function<void(Encoder&)>& body) const {
    OutNode root;
    // The settings and the root are locals that Encoders point to, so an Encoder must not be kept
    // after the body returns.
    const detail::EncodingRun run{dateEncodingStrategy};
    Encoder encoder(&root, &run, nullptr);
    body(encoder);
    return detail::writeJson(root, {.prettyPrinted = contains(outputFormatting, OutputFormatting::prettyPrinted),
                                    .sortedKeys = contains(outputFormatting, OutputFormatting::sortedKeys)});
}

}  // namespace Foundation
