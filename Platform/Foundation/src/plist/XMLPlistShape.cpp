#include <algorithm>
#include <array>
#include <string_view>

#include "plist/PlistShape.h"

namespace Foundation::detail {
namespace {

// Walks the XML form's tags in the order libplist's reader meets them. Where libplist skips text
// (up to a marker, or over a quoted run) the walk skips exactly that text, so a closing tag hidden
// there is not counted; where libplist gives up, the walk goes on to the next '<', which can only
// count more than libplist builds.
class TagWalk {
public:
    explicit TagWalk(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return at_ >= bytes_.size(); }
    bool startsWith(std::string_view text) const { return bytes_.substr(at_).starts_with(text); }
    void advance(std::size_t count) { at_ = std::min(bytes_.size(), at_ + count); }
    char current() const { return bytes_[at_]; }

    // Moves past the next `text`; to the end when there is none.
    void skipPast(std::string_view text) {
        const auto found = bytes_.find(text, at_);
        at_ = found == std::string_view::npos ? bytes_.size() : found + text.size();
    }

    // Moves to the next of `stops`; to the end when there is none.
    void find(std::string_view stops) {
        while (at_ < bytes_.size() && stops.find(bytes_[at_]) == std::string_view::npos) ++at_;
    }

    // Moves to the next of `stops`, skipping quoted runs ("…") as libplist does where it honours
    // quotes; to the end when there is none.
    void findOutsideQuotes(std::string_view stops) {
        while (at_ < bytes_.size() && stops.find(bytes_[at_]) == std::string_view::npos) {
            if (bytes_[at_] == '"') {
                const auto closing = bytes_.find('"', at_ + 1);
                if (closing == std::string_view::npos) {
                    at_ = bytes_.size();
                    return;
                }
                at_ = closing;
            }
            ++at_;
        }
    }

    // Moves past the next `text` outside quoted runs.
    void skipPastOutsideQuotes(std::string_view text) {
        while (at_ < bytes_.size() && !startsWith(text)) {
            if (bytes_[at_] == '"') {
                const auto closing = bytes_.find('"', at_ + 1);
                at_ = closing == std::string_view::npos ? bytes_.size() : closing;
            }
            ++at_;
        }
        advance(text.size());
    }

    void skipSpace() {
        while (at_ < bytes_.size() &&
               (bytes_[at_] == ' ' || bytes_[at_] == '\t' || bytes_[at_] == '\r' || bytes_[at_] == '\n')) {
            ++at_;
        }
    }

    // Moves to the next '<'; to the end when there is none.
    void toNextTag() {
        const auto found = bytes_.find('<', at_);
        at_ = found == std::string_view::npos ? bytes_.size() : found;
    }

    std::size_t position() const { return at_; }
    std::string_view between(std::size_t from, std::size_t to) const { return bytes_.substr(from, to - from); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Values whose content is text up to their closing tag, which the text reader takes itself.
constexpr std::array<std::string_view, 6> kTextTags = {"integer", "real", "string", "key", "data", "date"};

bool isTextTag(std::string_view name) {
    for (const auto tag : kTextTags) {
        if (name == tag) return true;
    }
    return false;
}

// Skips a text value's content and closing tag as libplist's text reader does: optional space
// (not for strings and keys), optional character data, then text up to the next '<', which must
// open the matching closing tag. When it does not, the walk stays at that '<'.
void skipTextContent(TagWalk& walk, std::string_view name) {
    if (name != "string" && name != "key") walk.skipSpace();
    if (walk.startsWith("<![CDATA[")) {
        walk.advance(9);
        walk.skipPast("]]>");
    }
    walk.toNextTag();
    if (walk.startsWith("</") && walk.between(walk.position() + 2, walk.position() + 2 + name.size()) == name) {
        walk.advance(2 + name.size());
        if (!walk.atEnd() && walk.current() == '>') walk.advance(1);
    }
}

}  // namespace

PlistShapeFault xmlPlistShapeFault(std::string_view bytes, PlistBounds bounds) {
    TagWalk walk(bytes);
    // Containers libplist has entered (arrays, dictionaries and plist elements); the outermost plist
    // element wraps the top value and is no level of its own.
    std::uint64_t open = 0;
    bool wrapped = false;
    std::uint64_t values = 0;
    const auto depth = [&] { return open - (wrapped ? 1 : 0); };
    while (true) {
        walk.toNextTag();
        if (walk.atEnd()) return PlistShapeFault::none;
        walk.advance(1);
        if (walk.startsWith("?")) {
            walk.skipPastOutsideQuotes("?>");
            continue;
        }
        if (walk.startsWith("!--")) {
            walk.advance(3);
            walk.skipPast("-->");
            continue;
        }
        if (walk.startsWith("!DOCTYPE")) {
            walk.advance(8);
            walk.findOutsideQuotes("[>");
            if (walk.startsWith("["))
                walk.skipPastOutsideQuotes("]>");
            else
                walk.advance(1);
            continue;
        }
        // The tag's name runs to a space or bracket; the tag itself to '>', over quoted attributes.
        const std::size_t nameStart = walk.position();
        walk.find(" \r\n\t<>");
        std::string_view name = walk.between(nameStart, walk.position());
        if (!walk.atEnd() && walk.current() != '>') walk.findOutsideQuotes("<>");
        if (walk.atEnd() || walk.current() != '>') continue;  // libplist stops at a tag without its '>'
        const bool isEmpty = walk.position() > nameStart && walk.between(walk.position() - 1, walk.position()) == "/";
        if (isEmpty && name.ends_with('/')) name.remove_suffix(1);
        walk.advance(1);

        if (name.starts_with('/')) {
            // Any closing tag ends the innermost container, as in libplist.
            if (open > 0 && --open == 0) wrapped = false;
            continue;
        }
        if (name == "plist") {
            if (isEmpty) {
                if (open > 0 && --open == 0) wrapped = false;
                continue;
            }
            if (open++ == 0) wrapped = true;
            if (depth() > static_cast<std::uint64_t>(bounds.maximumDepth) + 1) return PlistShapeFault::tooDeep;
            continue;
        }
        if (depth() > static_cast<std::uint64_t>(bounds.maximumDepth)) return PlistShapeFault::tooDeep;
        if (++values > bounds.maximumValues) return PlistShapeFault::tooLarge;
        if (name == "array" || name == "dict") {
            if (!isEmpty) ++open;
        } else if (!isEmpty && isTextTag(name)) {
            skipTextContent(walk, name);
        } else if (!isEmpty && (name == "true" || name == "false")) {
            // libplist skips to the next '<' over quoted runs here.
            walk.findOutsideQuotes("<");
            if (walk.startsWith("<") && walk.between(walk.position() + 1, walk.position() + 1 + name.size()) == name)
                walk.advance(1 + name.size());
        }
    }
}

}  // namespace Foundation::detail
