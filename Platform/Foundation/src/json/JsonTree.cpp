#include "json/JsonTree.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "Foundation/Description.h"

namespace Foundation::detail {
namespace {

// Thrown by the tree builder to stop at the first level past the limit.
struct TooDeep {};

void writeString(std::string& out, const std::string& text) {
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void writeNumber(std::string& out, double value) {
    std::string text = description(value);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    out += text;
}

void newline(std::string& out, int indent) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * 2, ' ');
}

void write(std::string& out, const OutNode& node, const WriteOptions& options, int indent) {
    switch (node.type) {
        case OutNode::Type::null:
            out += "null";
            return;
        case OutNode::Type::boolean:
            out += node.boolean ? "true" : "false";
            return;
        case OutNode::Type::integer:
            out += std::to_string(node.integer);
            return;
        case OutNode::Type::unsignedInteger:
            out += std::to_string(node.unsignedInteger);
            return;
        case OutNode::Type::real:
            writeNumber(out, node.real);
            return;
        case OutNode::Type::string:
            writeString(out, node.string);
            return;
        case OutNode::Type::array: {
            if (node.elements.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& element : node.elements) {
                if (!first) out += ',';
                first = false;
                if (options.prettyPrinted) newline(out, indent + 1);
                write(out, *element, options, indent + 1);
            }
            if (options.prettyPrinted) newline(out, indent);
            out += ']';
            return;
        }
        case OutNode::Type::object: {
            if (node.members.empty()) {
                out += "{}";
                return;
            }
            std::vector<const std::pair<std::string, std::unique_ptr<OutNode>>*> entries;
            entries.reserve(node.members.size());
            for (const auto& entry : node.members) entries.push_back(&entry);
            if (options.sortedKeys) {
                std::sort(entries.begin(), entries.end(),
                          [](const auto* a, const auto* b) { return a->first < b->first; });
            }
            out += '{';
            bool first = true;
            for (const auto* entry : entries) {
                if (!first) out += ',';
                first = false;
                if (options.prettyPrinted) newline(out, indent + 1);
                writeString(out, entry->first);
                out += options.prettyPrinted ? " : " : ":";
                write(out, *entry->second, options, indent + 1);
            }
            if (options.prettyPrinted) newline(out, indent);
            out += '}';
            return;
        }
    }
}

// Returns whether the serializer would write `text` unchanged between its quotes: printable ASCII
// without a quote or a backslash, which is what keys and most texts are.
bool isPlainText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\';
    });
}

// Writes texts as `writeString` does (invalid UTF-8 replaced, no escaping of non-ASCII), straight into
// the output instead of through a JSON value made for each one. Plain texts are copied as they are;
// the serializer, whose making costs more than most texts, is made for the first text that needs it.
class CompactWriter {
public:
    explicit CompactWriter(std::string& out) : out_(out) {}

    void text(const std::string& value) {
        if (isPlainText(value)) {
            out_ += '"';
            out_ += value;
            out_ += '"';
            return;
        }
        if (!serializer_) {
            serializer_.emplace(nlohmann::detail::output_adapter<char, std::string>(out_), ' ',
                                Json::error_handler_t::replace);
        }
        scratch_.get_ref<std::string&>().assign(value);  // reuses the one text value's buffer
        serializer_->dump(scratch_, false, false, 0);
    }
    bool value(const AnyValue& value) {
        switch (value.kind()) {
            case AnyValue::Kind::absent:
            case AnyValue::Kind::null:
                out_ += "null";
                return true;
            case AnyValue::Kind::boolean:
                out_ += *value.asBool() ? "true" : "false";
                return true;
            case AnyValue::Kind::integer:
                out_ += std::to_string(*value.asInteger());
                return true;
            case AnyValue::Kind::real:
                if (!std::isfinite(*value.asDouble())) return false;
                writeNumber(out_, *value.asDouble());
                return true;
            case AnyValue::Kind::string:
                text(*value.asString());
                return true;
            case AnyValue::Kind::array: {
                out_ += '[';
                bool first = true;
                for (const AnyValue& element : *value.asArray()) {
                    if (!first) out_ += ',';
                    first = false;
                    if (!this->value(element)) return false;
                }
                out_ += ']';
                return true;
            }
            case AnyValue::Kind::dictionary:
                return object(*value.asDictionary());
        }
        return true;
    }
    bool object(const AnyValue::Dictionary& members) {
        out_ += '{';
        bool first = true;
        for (const auto& [key, element] : members) {  // already in sorted order
            if (element.isAbsent()) continue;
            if (!first) out_ += ',';
            first = false;
            text(key);
            out_ += ':';
            if (!value(element)) return false;
        }
        out_ += '}';
        return true;
    }

private:
    std::string& out_;
    std::optional<nlohmann::detail::serializer<Json>> serializer_;
    Json scratch_ = std::string();
};

}  // namespace

bool appendCompactJson(std::string& out, const AnyValue& value) { return CompactWriter(out).value(value); }
bool appendCompactJson(std::string& out, const AnyValue::Dictionary& object) {
    return CompactWriter(out).object(object);
}
void appendJsonString(std::string& out, const std::string& text) { CompactWriter(out).text(text); }

CodingPath materializePath(const std::shared_ptr<const PathLink>& link) {
    CodingPath path;
    for (const PathLink* current = link.get(); current != nullptr; current = current->parent.get()) {
        path.push_back(current->key);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::shared_ptr<const PathLink> appendPath(std::shared_ptr<const PathLink> parent, CodingKey key) {
    return std::make_shared<const PathLink>(PathLink{std::move(parent), std::move(key)});
}

namespace {

// Builds the tree as nlohmann's own parser does, refusing nesting past the limit as each array or
// object opens. A parser callback would do the same check, but with one nlohmann scans the enclosing
// container for discarded values each time an object ends: an array of n objects cost n²/2 steps.
class DepthLimitedBuilder {
public:
    DepthLimitedBuilder(Json& out, int maximumDepth) : builder_(out, true), maximumDepth_(maximumDepth) {}

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return builder_.number_float(value, text);
    }
    bool string(Json::string_t& value) { return builder_.string(value); }
    bool binary(Json::binary_t& value) { return builder_.binary(value); }
    bool start_object(std::size_t size) { return open() && builder_.start_object(size); }
    bool key(Json::string_t& value) { return builder_.key(value); }
    bool end_object() { return close() && builder_.end_object(); }
    bool start_array(std::size_t size) { return open() && builder_.start_array(size); }
    bool end_array() { return close() && builder_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return builder_.parse_error(position, token, error);
    }

private:
    bool open() {
        if (depth_ >= maximumDepth_) throw TooDeep{};
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    int maximumDepth_;
    int depth_ = 0;
};

}  // namespace

std::optional<ParseFailure> parseJson(std::string_view text, int maximumDepth, Json& out) {
    try {
        Json result;
        DepthLimitedBuilder builder(result, maximumDepth);
        Json::sax_parse(text.begin(), text.end(), &builder);
        out = std::move(result);
        return std::nullopt;
    } catch (const TooDeep&) {
        return ParseFailure{ParseFailure::Reason::tooDeep, "The JSON nests arrays and objects deeper than " +
                                                               std::to_string(maximumDepth) + " levels."};
    } catch (const Json::exception& error) { return ParseFailure{ParseFailure::Reason::invalidJSON, error.what()}; }
}

AnyValue toAnyValue(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
        case Json::value_t::binary:
            return AnyValue(AnyValue::null);
        case Json::value_t::boolean:
            return AnyValue(json.get<bool>());
        case Json::value_t::number_integer:
            return AnyValue(json.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return AnyValue(json.get<std::uint64_t>());
        case Json::value_t::number_float:
            return AnyValue(json.get<double>());
        case Json::value_t::string:
            return AnyValue(json.get<std::string>());
        case Json::value_t::array: {
            AnyValue::Array array;
            array.reserve(json.size());
            for (const auto& element : json) array.push_back(toAnyValue(element));
            return AnyValue(std::move(array));
        }
        case Json::value_t::object: {
            AnyValue::Dictionary dictionary;
            for (const auto& [key, element] : json.items()) dictionary.emplace(key, toAnyValue(element));
            return AnyValue(std::move(dictionary));
        }
    }
    return AnyValue(AnyValue::null);
}

void OutNode::reset(Type newType) {
    type = newType;
    string.clear();
    elements.clear();
    members.clear();
    memberIndex.clear();
}

OutNode& OutNode::member(std::string_view key) {
    std::string name(key);
    if (const auto found = memberIndex.find(name); found != memberIndex.end()) return *members[found->second].second;
    memberIndex.emplace(name, members.size());
    members.emplace_back(std::move(name), std::make_unique<OutNode>());
    return *members.back().second;
}

OutNode& OutNode::append() {
    elements.push_back(std::make_unique<OutNode>());
    return *elements.back();
}

void assign(OutNode& node, const AnyValue& value) {
    switch (value.kind()) {
        case AnyValue::Kind::absent:
        case AnyValue::Kind::null:
            node.reset(OutNode::Type::null);
            return;
        case AnyValue::Kind::boolean:
            node.reset(OutNode::Type::boolean);
            node.boolean = *value.asBool();
            return;
        case AnyValue::Kind::integer:
            node.reset(OutNode::Type::integer);
            node.integer = *value.asInteger();
            return;
        case AnyValue::Kind::real:
            node.reset(OutNode::Type::real);
            node.real = *value.asDouble();
            return;
        case AnyValue::Kind::string:
            node.reset(OutNode::Type::string);
            node.string = *value.asString();
            return;
        case AnyValue::Kind::array:
            node.reset(OutNode::Type::array);
            for (const AnyValue& element : *value.asArray()) assign(node.append(), element);
            return;
        case AnyValue::Kind::dictionary:
            node.reset(OutNode::Type::object);
            for (const auto& [key, element] : *value.asDictionary()) {
                if (!element.isAbsent()) assign(node.member(key), element);
            }
            return;
    }
}

std::string writeJson(const OutNode& node, WriteOptions options) {
    std::string out;
    write(out, node, options, 0);
    return out;
}

}  // namespace Foundation::detail
