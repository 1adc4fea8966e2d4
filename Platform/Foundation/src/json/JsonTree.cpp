#include "json/JsonTree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "Foundation/Description.h"

namespace Foundation::detail {
namespace {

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
// the others are written by nlohmann through one text value kept for them.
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
        scratch_.get_ref<std::string&>().assign(value);  // reuses the one text value's buffer
        out_ += scratch_.dump(-1, ' ', false, Json::error_handler_t::replace);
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

// A number token of the text beyond a double's range: which number of the text it is (counting
// from 0 in reading order) and its sign.
struct Overflow {
    std::size_t ordinal = 0;
    bool negative = false;
};

// Builds the tree through nlohmann's SAX interface, refusing nesting past the limit as each array or
// object opens. (A parser callback would do the same check, but with one nlohmann scans the enclosing
// container for discarded values each time an object ends: an array of n objects cost n²/2 steps.)
// The numbers listed in `overflows` become infinities of their sign: the text was given with a 0 in
// their place, as nlohmann refuses a number it cannot hold.
class TreeBuilder final : public nlohmann::json_sax<Json> {
public:
    TreeBuilder(Json& root, int maximumDepth, const std::vector<Overflow>& overflows)
        : root_(root), maximumDepth_(maximumDepth), overflows_(overflows) {}

    bool tooDeep() const { return tooDeep_; }
    // The error nlohmann reported, when it did.
    const std::optional<std::string>& error() const { return error_; }
    // Whether the error was a number beyond a double's range.
    bool overflowed() const { return overflowed_; }

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return number(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return number(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return number(Json(value)); }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t& value) override { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(Json::value_t::object); }
    bool key(string_t& value) override {
        member_ = &open_.back()->get_ref<Json::object_t&>()[std::move(value)];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::value_t::array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception& error) override {
        error_ = error.what();
        overflowed_ = error.id == 406;  // "number overflow parsing"
        return false;
    }

private:
    // Puts a value where the text is: the root, the next element of the open array, or the member
    // whose key came last. Returns where it went.
    Json* place(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        if (Json& container = *open_.back(); container.is_array()) {
            auto& elements = container.get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *member_ = std::move(value);
        return member_;
    }
    bool put(Json value) {
        place(std::move(value));
        return true;
    }
    bool number(Json value) {
        const std::size_t ordinal = numbers_++;
        if (nextOverflow_ < overflows_.size() && overflows_[nextOverflow_].ordinal == ordinal) {
            const double infinity = std::numeric_limits<double>::infinity();
            value = overflows_[nextOverflow_++].negative ? -infinity : infinity;
        }
        return put(std::move(value));
    }
    bool open(Json::value_t type) {
        if (open_.size() >= static_cast<std::size_t>(maximumDepth_)) {
            tooDeep_ = true;
            return false;
        }
        // The containers open are the last of their parents': the pointers stay valid until closed.
        open_.push_back(place(Json(type)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    int maximumDepth_;
    const std::vector<Overflow>& overflows_;
    std::size_t nextOverflow_ = 0;
    std::size_t numbers_ = 0;
    std::vector<Json*> open_;
    Json* member_ = nullptr;
    bool tooDeep_ = false;
    bool overflowed_ = false;
    std::optional<std::string> error_;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the end of the JSON number starting at `at` (a minus or a digit), as nlohmann's reader
// takes it: the longest prefix that the grammar allows.
std::size_t numberEnd(std::string_view text, std::size_t at) {
    const auto digits = [&](std::size_t from) {
        while (from < text.size() && isDigit(text[from])) ++from;
        return from;
    };
    std::size_t end = at;
    if (text[end] == '-') ++end;
    if (end == text.size() || !isDigit(text[end])) return end;
    end = text[end] == '0' ? end + 1 : digits(end);
    if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) end = digits(end + 1);
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && isDigit(text[exponent])) end = digits(exponent);
    }
    return end;
}

// Returns whether the number `token` (JSON's grammar) is beyond a double's range. A number too
// small for a double is not: it reads as 0 or a subnormal, as nlohmann reads it.
bool isBeyondDouble(std::string_view token) {
    double value = 0;
    if (std::from_chars(token.data(), token.data() + token.size(), value).ec != std::errc::result_out_of_range) {
        return false;
    }
    // Too large or too small: told by the power of ten of its first digit other than 0 (the exponent
    // saturated), which is above 300 for the one and below -300 for the other.
    if (token.front() == '-') token.remove_prefix(1);
    const std::size_t exponentAt = std::min(token.find_first_of("eE"), token.size());
    const std::string_view mantissa = token.substr(0, exponentAt);
    std::int64_t exponent = 0;
    if (exponentAt < token.size()) {
        std::string_view digits = token.substr(exponentAt + 1);
        const bool negative = digits.front() == '-';
        if (digits.front() == '-' || digits.front() == '+') digits.remove_prefix(1);
        for (const char c : digits) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    const auto point = static_cast<std::int64_t>(std::min(mantissa.find('.'), mantissa.size()));
    const auto first = static_cast<std::int64_t>(std::min(mantissa.find_first_not_of("0."), mantissa.size()));
    return exponent + (first < point ? point - first - 1 : point - first) > 0;
}

// Returns `text` with each number beyond a double's range (outside strings) replaced by 0, and those
// numbers, in reading order.
std::pair<std::string, std::vector<Overflow>> withoutOverflows(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::vector<Overflow> overflows;
    std::size_t numbers = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            std::size_t end = at + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            result.append(text.substr(at, end - at));
            at = end;
        } else if (c == '-' || isDigit(c)) {
            const std::size_t end = numberEnd(text, at);
            const std::string_view token = text.substr(at, end - at);
            if (isBeyondDouble(token)) {
                overflows.push_back({numbers, c == '-'});
                result += '0';
            } else {
                result.append(token);
            }
            ++numbers;
            at = std::max(end, at + 1);
        } else {
            result += c;
            ++at;
        }
    }
    return {std::move(result), std::move(overflows)};
}

}  // namespace

std::optional<ParseFailure> parseJson(std::string_view text, int maximumDepth, Json& out) {
    const auto parse = [&](std::string_view input, const std::vector<Overflow>& overflows,
                           bool& overflowed) -> std::optional<ParseFailure> {
        Json result;
        TreeBuilder builder(result, maximumDepth, overflows);
        overflowed = false;
        if (Json::sax_parse(input.begin(), input.end(), &builder)) {
            out = std::move(result);
            return std::nullopt;
        }
        if (builder.tooDeep()) {
            return ParseFailure{ParseFailure::Reason::tooDeep, "The JSON nests arrays and objects deeper than " +
                                                                   std::to_string(maximumDepth) + " levels."};
        }
        overflowed = builder.overflowed();
        return ParseFailure{ParseFailure::Reason::invalidJSON, builder.error().value_or("The JSON is not valid.")};
    };
    bool overflowed = false;
    auto failure = parse(text, {}, overflowed);
    if (!failure || !overflowed) return failure;
    // A number beyond a double's range is read as out of range (an infinity), not as a reason to
    // refuse the whole text: read again with each such number set aside.
    const auto [rewritten, overflows] = withoutOverflows(text);
    if (overflows.empty()) return failure;
    return parse(rewritten, overflows, overflowed);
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
            // A number beyond a double's range is read as an infinity: no value, left out of its object.
            if (!std::isfinite(json.get<double>())) return AnyValue();
            return AnyValue(json.get<double>());
        case Json::value_t::string:
            return AnyValue(json.get<std::string>());
        case Json::value_t::array: {
            AnyValue::Array array;
            array.reserve(json.size());
            for (const auto& element : json) {
                AnyValue value = toAnyValue(element);
                array.push_back(value.isAbsent() ? AnyValue(AnyValue::null) : std::move(value));
            }
            return AnyValue(std::move(array));
        }
        case Json::value_t::object: {
            AnyValue::Dictionary dictionary;
            for (const auto& [key, element] : json.items()) {
                if (AnyValue value = toAnyValue(element); !value.isAbsent()) dictionary.emplace(key, std::move(value));
            }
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
