#include <cstdint>
#include <string_view>
#include <vector>

#include "plist/PlistShape.h"

namespace Foundation::detail {
namespace {

// Follows libplist's XML reader through `bytes` as it reads them: the same scans (to a character, to
// a marker, over quoted runs where it honours quotes), the same stops, and the values it creates at
// the depths it attaches them. Where libplist refuses the list, the walk stops too: libplist builds
// nothing after that, and frees what it built.
class XMLPlistWalk {
public:
    XMLPlistWalk(std::string_view bytes, PlistBounds bounds) : bytes_(bytes), bounds_(bounds) {}

    PlistShapeFault run();

private:
    // Why the walk stopped: the list ended (read or refused by libplist), or a value broke a bound.
    enum class Step { go, stop };

    bool atEnd() const { return at_ >= bytes_.size(); }
    char current() const { return bytes_[at_]; }
    bool startsWith(std::string_view text) const { return bytes_.substr(at_).starts_with(text); }
    std::size_t left() const { return bytes_.size() - at_; }

    void skipSpace() {
        while (!atEnd() && (current() == ' ' || current() == '\t' || current() == '\r' || current() == '\n')) ++at_;
    }

    void findChar(char c) {
        while (!atEnd() && current() != c) ++at_;
    }

    // Moves over a quoted run from its opening quote to its closing one; false at the end of the bytes.
    bool skipQuoted() {
        ++at_;
        findChar('"');
        return !atEnd();
    }

    // Moves to the next `text`, over quoted runs when `skipQuotes`; true when it is there.
    bool findText(std::string_view text, bool skipQuotes) {
        while (at_ + text.size() < bytes_.size()) {
            if (startsWith(text)) break;
            if (skipQuotes && current() == '"' && !skipQuoted()) return false;
            ++at_;
        }
        return at_ + text.size() <= bytes_.size() && startsWith(text);
    }

    // Moves to the next of `stops`, over quoted runs when `skipQuotes`.
    void findNext(std::string_view stops, bool skipQuotes) {
        while (!atEnd()) {
            if (skipQuotes && current() == '"' && !skipQuoted()) return;
            if (stops.find(current()) != std::string_view::npos) return;
            ++at_;
        }
    }

    // Moves over a text value's content and closing tag as libplist's text reader does: optional
    // space (not for strings and keys), then any number of comments and character-data sections
    // among the text, up to a closing tag, which must be the value's own. False when libplist
    // refuses the text.
    bool skipText(std::string_view tag, bool skipLeadingSpace);

    // Counts a value of the tree libplist builds at `depth`; and its key's value when it enters a
    // dictionary.
    bool countValue(std::size_t depth, bool withKey) {
        if (depth > static_cast<std::size_t>(bounds_.maximumDepth)) {
            fault_ = PlistShapeFault::tooDeep;
            return false;
        }
        values_ += withKey ? 2 : 1;
        if (values_ > bounds_.maximumValues) {
            fault_ = PlistShapeFault::tooLarge;
            return false;
        }
        return true;
    }

    Step tag();
    Step element(std::string_view tag, bool isEmpty);

    std::string_view bytes_;
    PlistBounds bounds_;
    std::size_t at_ = 0;
    PlistShapeFault fault_ = PlistShapeFault::none;
    std::uint64_t values_ = 0;

    // The elements libplist holds open, innermost last ('p' for plist, 'a' for array, 'd' for
    // dictionary), and of them the arrays and dictionaries alone.
    std::vector<char> path_;
    std::vector<char> containers_;
    bool haveTop_ = false;
    // libplist makes an empty top array or dictionary the parent of what follows without opening it.
    bool topIsEmptyContainer_ = false;
    char topKind_ = '\0';
    bool hasContent_ = false;
    bool keyPending_ = false;
};

bool XMLPlistWalk::skipText(std::string_view tag, bool skipLeadingSpace) {
    if (skipLeadingSpace) skipSpace();
    while (true) {
        findChar('<');
        if (atEnd()) return false;
        ++at_;
        if (atEnd()) return false;
        if (current() == '/') break;
        if (current() != '!') return false;
        ++at_;
        if (at_ + 1 >= bytes_.size()) return false;
        if (startsWith("--")) {
            at_ += 2;
            if (!findText("-->", false)) return false;
            at_ += 3;
        } else if (current() == '[') {
            ++at_;
            if (at_ + 8 >= bytes_.size() || !startsWith("CDATA[")) return false;
            at_ += 6;
            if (!findText("]]>", false)) return false;
            at_ += 3;
        } else {
            return false;
        }
    }
    ++at_;
    if (at_ + tag.size() >= bytes_.size() || !startsWith(tag)) return false;
    at_ += tag.size();
    skipSpace();
    if (atEnd() || current() != '>') return false;
    ++at_;
    return true;
}

XMLPlistWalk::Step XMLPlistWalk::tag() {
    if (current() == '?') {
        if (!findText("?>", true)) return Step::stop;
        at_ += 2;
        return Step::go;
    }
    if (current() == '!') {
        if (left() > 3 && startsWith("!--")) {
            at_ += 3;
            if (!findText("-->", false)) return Step::stop;
            at_ += 3;
        } else if (left() > 8 && startsWith("!DOCTYPE")) {
            at_ += 8;
            bool embedded = false;
            while (!atEnd()) {
                findNext(" \t\r\n[>", true);
                if (atEnd()) return Step::stop;
                if (current() == '[') {
                    embedded = true;
                    break;
                }
                if (current() == '>') {
                    ++at_;
                    break;
                }
                skipSpace();
            }
            if (embedded) {
                if (!findText("]>", true)) return Step::stop;
                at_ += 2;
            }
        } else {
            return Step::stop;
        }
        return Step::go;
    }
    // The tag's name runs to a space or bracket; the tag itself to '>', over quoted attributes.
    const std::size_t nameStart = at_;
    findNext(" \r\n\t<>", false);
    if (atEnd()) return Step::stop;
    std::string_view name = bytes_.substr(nameStart, at_ - nameStart);
    if (current() != '>') findNext("<>", true);
    if (atEnd() || current() != '>') return Step::stop;
    bool isEmpty = false;
    if (bytes_[at_ - 1] == '/') {
        const std::size_t slash = at_ - nameStart - 1;
        if (slash < name.size()) name = name.substr(0, slash);
        isEmpty = true;
    }
    ++at_;
    return element(name, isEmpty);
}

XMLPlistWalk::Step XMLPlistWalk::element(std::string_view name, bool isEmpty) {
    if (name == "plist") {
        hasContent_ = false;
        if (path_.empty() && haveTop_) return Step::stop;  // a second top-level plist element ends the list
        if (isEmpty) return Step::stop;
        path_.push_back('p');
        return Step::go;
    }
    if (name == "/plist") {
        if (!hasContent_ || path_.empty() || path_.back() != 'p') return Step::stop;
        path_.pop_back();
        return Step::go;
    }
    hasContent_ = true;
    if (name.starts_with('/')) {
        const char kind = name == "/array" ? 'a' : name == "/dict" ? 'd' : '\0';
        // libplist refuses a closing tag that does not close the innermost open element.
        if (path_.empty() || path_.back() != kind) return Step::stop;
        path_.pop_back();
        containers_.pop_back();
        keyPending_ = false;
        // Closing the top container ends the list.
        return containers_.empty() && !topIsEmptyContainer_ ? Step::stop : Step::go;
    }
    const bool isContainer = name == "array" || name == "dict";
    if (!isContainer) {
        const bool isText = name == "string" || name == "key" || name == "integer" || name == "real" ||
                            name == "data" || name == "date" || name == "true" || name == "false";
        if (!isText) return Step::stop;  // libplist refuses an element it does not know
        if (!isEmpty && !skipText(name, name != "string" && name != "key")) return Step::stop;
    }
    // The innermost container, to which libplist attaches the value.
    const char parent = !containers_.empty() ? containers_.back() : topIsEmptyContainer_ ? topKind_ : '\0';
    if (name == "key" && !keyPending_ && parent == 'd') {
        keyPending_ = true;  // the next value's key
        return Step::go;
    }
    if (!haveTop_) {
        haveTop_ = true;
        if (!countValue(0, false)) return Step::stop;
        if (!isContainer) return Step::stop;  // a top value that is no container is the whole list
        if (isEmpty) {
            topIsEmptyContainer_ = true;
            topKind_ = name == "dict" ? 'd' : 'a';
        }
    } else {
        if (parent == 'd' && !keyPending_) return Step::stop;  // a dictionary's value needs a key
        const std::size_t depth = containers_.size() + (topIsEmptyContainer_ ? 1 : 0);
        if (!countValue(depth, parent == 'd')) return Step::stop;
    }
    keyPending_ = false;
    if (isContainer && !isEmpty) {
        const char kind = name == "dict" ? 'd' : 'a';
        path_.push_back(kind);
        containers_.push_back(kind);
    }
    return Step::go;
}

PlistShapeFault XMLPlistWalk::run() {
    while (!atEnd()) {
        skipSpace();
        if (atEnd()) break;
        if (current() != '<') break;  // libplist refuses text outside a value
        ++at_;
        if (atEnd() || tag() == Step::stop) break;
    }
    return fault_;
}

}  // namespace

PlistShapeFault xmlPlistShapeFault(std::string_view bytes, PlistBounds bounds) {
    return XMLPlistWalk(bytes, bounds).run();
}

}  // namespace Foundation::detail
