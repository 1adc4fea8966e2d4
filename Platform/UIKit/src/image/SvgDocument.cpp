#include "image/SvgDocument.h"

#include <glib.h>
#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <iterator>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "image/Codec.h"

namespace UIKit::image {
namespace {

constexpr std::string_view kXIncludeNamespace = "http://www.w3.org/2001/XInclude";
constexpr std::string_view kXLinkNamespace = "http://www.w3.org/1999/xlink";
// How much larger than its declared size a document is drawn: the densest screens draw 3 pixels a
// point.
constexpr double kMostDrawnScale = 3;
// Past this many steps through elements and the elements <use> repeats, a document is weighed as
// too costly (libxml2 keeps a document's own nesting to 256).
constexpr int kDeepestWeighing = 512;
// Past this many steps (an element weighed in one context, a context or a chain of references
// worked out) the weighing itself is too costly: a document drawn within the bounds takes a step
// for each element it holds, each it draws again and each context it gives them, and each step
// less time than the renderer takes to draw an element. Without a bound, nested uses each
// repeating a large group in a context of its own would have every level weigh the group again.
constexpr std::int64_t kMostWeighingSteps = 5 * kMostSvgElements;

std::string_view text(const xmlChar* value) {
    return value ? std::string_view(reinterpret_cast<const char*>(value)) : std::string_view();
}

bool named(const xmlNode* node, std::string_view name) { return text(node->name) == name; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::size_t findIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from = 0) {
    for (std::size_t at = from; at + needle.size() <= haystack.size(); ++at) {
        if (equalsIgnoringCase(haystack.substr(at, needle.size()), needle)) return at;
    }
    return std::string_view::npos;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    return a > std::numeric_limits<std::int64_t>::max() - b ? std::numeric_limits<std::int64_t>::max() : a + b;
}

std::int64_t saturatingTimes(std::int64_t a, std::int64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > std::numeric_limits<std::int64_t>::max() / b ? std::numeric_limits<std::int64_t>::max() : a * b;
}

// The vertices a path's data, or a polyline's points (`points`), has the renderer draw markers at:
// one for each segment, each moveto and each closepath. Read generously: numbers written run
// together count as one, and an arc as five numbers (its flags may run into its end point), so
// that no data holds more vertices than counted.
std::int64_t verticesOf(std::string_view data, bool points = false) {
    std::int64_t vertices = 0, numbers = 0;
    int arity = points ? 2 : 0;  // the numbers of one segment of the current command
    const auto endRun = [&] {
        if (arity > 0) vertices += (numbers + arity - 1) / arity;
        numbers = 0;
    };
    const auto digits = [&](std::size_t at) {
        while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) ++at;
        return at;
    };
    for (std::size_t at = 0; at < data.size();) {
        const char c = data[at];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+') {
            at = digits(at + (c == '-' || c == '+' ? 1 : 0));
            if (at < data.size() && data[at] == '.') at = digits(at + 1);
            if (at + 1 < data.size() && (data[at] == 'e' || data[at] == 'E')) {
                const std::size_t exponent = at + 1 + (data[at + 1] == '-' || data[at + 1] == '+' ? 1 : 0);
                if (exponent < data.size() && std::isdigit(static_cast<unsigned char>(data[exponent]))) {
                    at = digits(exponent);
                }
            }
            ++numbers;
        } else if (!points && std::isalpha(static_cast<unsigned char>(c))) {
            endRun();
            switch (std::tolower(static_cast<unsigned char>(c))) {
                case 'z':
                    ++vertices;
                    arity = 0;
                    break;
                case 'h':
                case 'v':
                    arity = 1;
                    break;
                case 'm':
                case 'l':
                case 't':
                    arity = 2;
                    break;
                case 's':
                case 'q':
                    arity = 4;
                    break;
                case 'a':
                    arity = 5;
                    break;
                case 'c':
                    arity = 6;
                    break;
                default:
                    arity = 1;
            }
            ++at;
        } else {
            ++at;
        }
    }
    endRun();
    return vertices;
}

// Returns the element ids every url(...) of a value names (the text after "#"); none when one of
// them names anything but an element of the document, or when the value holds an escape, which a
// style sheet's reader would turn into other text than ours.
std::optional<std::vector<std::string>> fragmentsOf(std::string_view value) {
    std::vector<std::string> ids;
    const bool mayCall = value.find('(') != std::string_view::npos;
    if (mayCall && value.find('\\') != std::string_view::npos) return std::nullopt;
    for (std::size_t at = findIgnoringCase(value, "url("); at != std::string_view::npos;
         at = findIgnoringCase(value, "url(", at)) {
        at += 4;
        while (at < value.size() &&
               (std::isspace(static_cast<unsigned char>(value[at])) || value[at] == '"' || value[at] == '\'')) {
            ++at;
        }
        if (at >= value.size() || value[at] != '#') return std::nullopt;
        const std::size_t end = value.find_first_of(")\"' \t\r\n", at);
        ids.emplace_back(value.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1));
    }
    return ids;
}

// A length of the root element in CSS pixels; none for units relative to what the document does
// not know (em, ex, %).
std::optional<double> pixelsOf(std::string_view length) {
    const std::string copy(length);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || !std::isfinite(value) || value <= 0) return std::nullopt;
    std::string_view unit(end);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.front()))) unit.remove_prefix(1);
    if (unit.empty() || unit == "px") return value;
    if (unit == "in") return value * 96;
    if (unit == "cm") return value * 96 / 2.54;
    if (unit == "mm") return value * 96 / 25.4;
    if (unit == "pt") return value * 96 / 72;
    if (unit == "pc") return value * 16;
    return std::nullopt;
}

std::optional<std::string> attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return std::nullopt;
    std::string out(text(value));
    xmlFree(value);
    return out;
}

// The root's declared size in pixels (its width and height, else its view box); none when unknown.
std::optional<std::pair<double, double>> declaredSize(const xmlNode* root) {
    const auto width = attribute(root, "width"), height = attribute(root, "height");
    if (width && height) {
        const auto w = pixelsOf(*width), h = pixelsOf(*height);
        if (w && h) return std::pair{*w, *h};
    }
    if (const auto box = attribute(root, "viewBox")) {
        std::string numbers = *box;
        std::replace(numbers.begin(), numbers.end(), ',', ' ');
        double parts[4] = {};
        const char* at = numbers.c_str();
        for (double& part : parts) {
            char* end = nullptr;
            part = std::strtod(at, &end);
            if (end == at) return std::nullopt;
            at = end;
        }
        if (std::isfinite(parts[2]) && std::isfinite(parts[3]) && parts[2] > 0 && parts[3] > 0) {
            return std::pair{parts[2], parts[3]};
        }
    }
    return std::nullopt;
}

// Decodes a data: URI's bytes (base64 or percent-encoded); none when it is no data: URI.
std::optional<std::vector<std::uint8_t>> dataOf(std::string_view uri) {
    while (!uri.empty() && std::isspace(static_cast<unsigned char>(uri.front()))) uri.remove_prefix(1);
    if (uri.size() < 5 || !equalsIgnoringCase(uri.substr(0, 5), "data:")) return std::nullopt;
    const std::size_t comma = uri.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view meta = uri.substr(5, comma - 5), payload = uri.substr(comma + 1);
    std::vector<std::uint8_t> bytes;
    if (meta.size() >= 7 && equalsIgnoringCase(meta.substr(meta.size() - 7), ";base64")) {
        bytes.reserve(payload.size() / 4 * 3);
        std::uint32_t bits = 0;
        int count = 0;
        for (const char c : payload) {
            int value = -1;
            if (c >= 'A' && c <= 'Z') value = c - 'A';
            if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
            if (c >= '0' && c <= '9') value = c - '0' + 52;
            if (c == '+' || c == '-') value = 62;
            if (c == '/' || c == '_') value = 63;
            if (c == '=') break;
            if (value < 0) {
                if (std::isspace(static_cast<unsigned char>(c))) continue;
                return std::nullopt;
            }
            bits = bits << 6 | static_cast<std::uint32_t>(value);
            if (++count == 4) {
                bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
                bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
                bytes.push_back(static_cast<std::uint8_t>(bits));
                bits = 0;
                count = 0;
            }
        }
        if (count == 2) bytes.push_back(static_cast<std::uint8_t>(bits >> 4));
        if (count == 3) {
            bytes.push_back(static_cast<std::uint8_t>(bits >> 10));
            bytes.push_back(static_cast<std::uint8_t>(bits >> 2));
        }
        return bytes;
    }
    for (std::size_t at = 0; at < payload.size(); ++at) {
        if (payload[at] == '%' && at + 2 < payload.size() &&
            std::isxdigit(static_cast<unsigned char>(payload[at + 1])) &&
            std::isxdigit(static_cast<unsigned char>(payload[at + 2]))) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(payload.substr(at + 1, 2)), nullptr, 16)));
            at += 2;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(payload[at]));
        }
    }
    return bytes;
}

// libxml2's reading under our bounds: entities are expanded only when the document holds them
// itself (libxml2 bounds their growth), nothing outside the document is loaded (no document type,
// no entity), and the reading stops past the element bound, before the tree grows further.
struct ReadState {
    std::int64_t elements = 0;
    bool tooLarge = false;
};

void onStartElement(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri, int namespaces,
                    const xmlChar** namespaceList, int attributes, int defaulted, const xmlChar** attributeList) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    auto* state = static_cast<ReadState*>(parser->_private);
    if (++state->elements > kMostSvgElements) {
        state->tooLarge = true;
        xmlStopParser(parser);
        return;
    }
    xmlSAX2StartElementNs(context, name, prefix, uri, namespaces, namespaceList, attributes, defaulted, attributeList);
}

// Only entities the document holds itself are declared: one naming a file or a URL is never known,
// so never loaded (libxml2 loads an external entity it knows of wherever it is named).
void onEntityDeclaration(void* context, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                         xmlChar* content) {
    if (type != XML_INTERNAL_GENERAL_ENTITY && type != XML_INTERNAL_PARAMETER_ENTITY) return;
    xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
}

void onUnparsedEntityDeclaration(void*, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void onExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void onError(void*, xmlErrorPtr) {}

struct DocumentDeleter {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

Document readDocument(std::span<const std::uint8_t> data) {
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
    xmlSAXHandler handler{};
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = onStartElement;
    handler.entityDecl = onEntityDeclaration;
    handler.unparsedEntityDecl = onUnparsedEntityDeclaration;
    handler.externalSubset = onExternalSubset;
    handler.warning = nullptr;
    handler.error = nullptr;
    handler.fatalError = nullptr;
    handler.serror = onError;
    ReadState state;
    struct ParserDeleter {
        void operator()(xmlParserCtxtPtr parser) const {
            if (parser->myDoc) xmlFreeDoc(parser->myDoc);
            parser->myDoc = nullptr;
            xmlFreeParserCtxt(parser);
        }
    };
    const std::unique_ptr<xmlParserCtxt, ParserDeleter> parser(
        xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr));
    if (!parser) return nullptr;
    parser->_private = &state;
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
    xmlParseChunk(parser.get(), reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()), 1);
    if (!parser->wellFormed || state.tooLarge || !parser->myDoc) return nullptr;
    return Document(std::exchange(parser->myDoc, nullptr));
}

// The elements a document draws and the filter work it asks for.
struct Weight {
    std::int64_t elements = 0;
    std::int64_t filterPrimitives = 0;  // each filtered element's primitives, added up
};

// Checks one document, in place: what it leaves out, what its embedded pictures become, and what
// it weighs.
class Checker {
public:
    Checker(const ImageDecoding::DecodeLimits& limits, std::optional<std::pair<double, double>> size)
        : limits_(limits), bytesLeft_(limits.maximumDecodeBytes) {
        const double side = static_cast<double>(limits.maximumVectorSide);
        embeddedSide_ = size ? std::min(side, std::ceil(std::max(size->first, size->second) * kMostDrawnScale)) : side;
    }

    // Walks the element and its subtree: removes what refers outside the document and records ids,
    // filters and style sheets. libxml2 keeps the nesting to 256.
    void check(xmlNodePtr element) {
        for (xmlNodePtr child = element->children; child;) {
            xmlNodePtr next = child->next;
            if (child->type == XML_PI_NODE) {
                drop(child);
            } else if (child->type == XML_ELEMENT_NODE) {
                if (child->ns && text(child->ns->href) == kXIncludeNamespace) {
                    drop(child);
                } else if (named(child, "style") && !checkStyleSheet(child)) {
                    drop(child);
                } else if (named(child, "image") || named(child, "feImage")) {
                    if (checkPicture(child)) {
                        checkAttributes(child, true);
                        check(child);
                    } else {
                        drop(child);
                    }
                } else {
                    checkAttributes(child);
                    check(child);
                }
            }
            child = next;
        }
    }

    void checkRoot(xmlNodePtr root) {
        checkAttributes(root);
        check(root);
        // What each element declares is kept once, as sets of the elements it names: the many
        // elements that declare the same share it, and so do their contexts and weights.
        for (const auto& [element, declared] : declared_) {
            Declaration declaration;
            for (int p = 0; p < kProperties; ++p) {
                declaration.named[p] = declared.ids[p] ? setOf(*declared.ids[p]) : -1;
            }
            declaration.untold = setOf(declared.unattributed);
            const auto [at, added] = declarationIndex_.emplace(declaration, static_cast<int>(declarations_.size()));
            if (added) declarations_.push_back(declaration);
            declarationOf_[element] = at->second;
        }
        declared_.clear();
    }

    // The weight of the element, its subtree and the elements it has the renderer draw again: what
    // its <use> elements repeat, what its filters' <feImage> elements draw, the patterns it is
    // filled and stroked with, its markers at each vertex, its mask and its clipping path. Past the
    // bounds when the drawing loops or nests too deep. `inherited` holds the references its parent
    // passes on to it (those of a <use> for the elements it repeats).
    Weight weigh(const xmlNode* element, int inherited = 0, int depth = 0) {
        if (depth > kDeepestWeighing) return kPast;
        const std::pair key{element, inherited};
        if (const auto known = weights_.find(key); known != weights_.end()) return known->second;
        if (++steps_ > kMostWeighingSteps) return kPast;
        if (!weighing_.insert(key).second) return kPast;  // an element that draws itself again
        const int own = contextOf(element, inherited);
        Weight weight{1, 0};
        const auto add = [&](const Weight& part) { weight = sum(weight, part); };
        for (const xmlNode* child = element->children; child && weight.elements <= kMostSvgElements;
             child = child->next) {
            if (child->type == XML_ELEMENT_NODE) add(weigh(child, own, depth + 1));
        }
        if (const xmlNode* target = repeatedBy(element)) add(weigh(target, own, depth + 1));
        add(drawnByFilters(element, depth + 1));
        if (styleSheetFilters_) add(drawnByAnyFilter(depth + 1));
        add(drawnByReferences(element, own, depth + 1));
        weighing_.erase(key);
        weights_[key] = weight;
        return weight;
    }

private:
    static constexpr Weight kPast{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};

    static Weight sum(const Weight& a, const Weight& b) {
        return {saturatingAdd(a.elements, b.elements), saturatingAdd(a.filterPrimitives, b.filterPrimitives)};
    }

    // The properties whose references have the renderer draw other elements for an element: the
    // first five are inherited.
    enum Property { kFill, kStroke, kMarkerStart, kMarkerMid, kMarkerEnd, kMask, kClipPath, kProperties };
    static constexpr int kInherited = kMask;
    // What an element declares, as it is written: none where it leaves a property to its parent.
    struct Declared {
        std::array<std::optional<std::vector<std::string>>, kProperties> ids;
        // The ids of a style declaration that names no property we read, counted for each.
        std::vector<std::string> unattributed;
    };
    // What an element declares, each set of elements it names an index into `sets_` (0 the empty
    // set): -1 where it leaves a property to its parent, or names no mask or clipping path.
    struct Declaration {
        std::array<int, kProperties> named{};
        // What a style declaration whose property we cannot tell names: it sets one property at
        // most, to one of these, so it weighs at most the heaviest of them for each property.
        int untold = 0;
        auto operator<=>(const Declaration&) const = default;
    };
    // What an inherited property names, as an element has it: the set its nearest declaration of
    // the property names, and the chain of sets (an index into `links_`, 0 the empty chain) that
    // declarations whose property we cannot tell name on the way from there.
    struct Inherited {
        int named = 0;
        int untold = 0;
        auto operator<=>(const Inherited&) const = default;
    };
    using Context = std::array<Inherited, kInherited>;
    // One more set of a chain of untold references: the chain before it and the set.
    struct Link {
        int before = 0;
        int set = 0;
    };

    static std::optional<Property> propertyNamed(std::string_view name) {
        static constexpr std::pair<std::string_view, Property> kNames[] = {{"fill", kFill},
                                                                           {"stroke", kStroke},
                                                                           {"marker-start", kMarkerStart},
                                                                           {"marker-mid", kMarkerMid},
                                                                           {"marker-end", kMarkerEnd},
                                                                           {"mask", kMask},
                                                                           {"clip-path", kClipPath}};
        for (const auto& [known, property] : kNames) {
            if (equalsIgnoringCase(name, known)) return property;
        }
        return std::nullopt;
    }

    // Records a property the element declares (`marker` declaring the three markers).
    static void declare(Declared& declared, std::string_view name, const std::vector<std::string>& ids) {
        if (equalsIgnoringCase(name, "marker")) {
            for (const Property p : {kMarkerStart, kMarkerMid, kMarkerEnd}) declared.ids[p] = ids;
        } else if (const auto property = propertyNamed(name)) {
            declared.ids[*property] = ids;
        }
    }

    // Records the properties of a style attribute, its comments left out; a declaration whose
    // property we cannot tell apart counts for every property, and so does a url our reading of
    // the declarations did not see (comment marks inside a quoted text would hide it from us, not
    // from the renderer's style reader).
    static void declareStyle(Declared& declared, std::string_view written) {
        std::vector<std::string> seen;
        std::string style;
        for (std::size_t at = 0; at < written.size();) {
            const std::size_t open = written.find("/*", at);
            style.append(written.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
            if (open == std::string_view::npos) break;
            const std::size_t close = written.find("*/", open + 2);
            style += ' ';
            at = close == std::string_view::npos ? written.size() : close + 2;
        }
        std::string_view rest(style);
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            const std::string_view piece = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const auto ids = fragmentsOf(piece);
            if (!ids) continue;  // the attribute goes
            const std::size_t colon = piece.find(':');
            std::string_view name = piece.substr(0, colon);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
            const bool known = colon != std::string_view::npos && (propertyNamed(name) || name == "marker");
            if (known) {
                declare(declared, name, *ids);
            } else {
                declared.unattributed.insert(declared.unattributed.end(), ids->begin(), ids->end());
            }
            seen.insert(seen.end(), ids->begin(), ids->end());
        }
        if (auto all = fragmentsOf(written)) {
            std::sort(all->begin(), all->end());
            std::sort(seen.begin(), seen.end());
            std::set_difference(all->begin(), all->end(), seen.begin(), seen.end(),
                                std::back_inserter(declared.unattributed));
        }
    }

    // The index of the set of the document's elements the ids name, each once.
    int setOf(const std::vector<std::string>& ids) {
        std::vector<const xmlNode*> elements;
        for (const auto& id : ids) {
            if (const auto found = ids_.find(id); found != ids_.end()) elements.push_back(found->second);
        }
        std::sort(elements.begin(), elements.end());
        elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
        const auto [at, added] = setIndex_.emplace(std::move(elements), static_cast<int>(sets_.size()));
        if (added) sets_.push_back(at->first);
        return at->second;
    }

    // The chain `before` with the set added; the same chain when the set is empty.
    int linked(int before, int set) {
        if (set == 0) return before;
        const auto [at, added] = linkIndex_.emplace(std::pair{before, set}, static_cast<int>(links_.size()));
        if (added) links_.push_back({before, set});
        return at->second;
    }

    // The index of the context an element has within its parent's (`inherited`), worked out once
    // for each context and declaration.
    int contextOf(const xmlNode* element, int inherited) {
        const auto declared = declarationOf_.find(element);
        if (declared == declarationOf_.end()) return inherited;
        const std::pair key{inherited, declared->second};
        if (const auto known = derivedContexts_.find(key); known != derivedContexts_.end()) return known->second;
        ++steps_;
        const Declaration& declaration = declarations_[declared->second];
        Context context = contexts_[inherited];
        for (int p = 0; p < kInherited; ++p) {
            if (declaration.named[p] >= 0) {
                context[p] = {declaration.named[p], linked(0, declaration.untold)};
            } else {
                context[p].untold = linked(context[p].untold, declaration.untold);
            }
        }
        const auto [at, added] = contextIndex_.emplace(context, static_cast<int>(contexts_.size()));
        if (added) contexts_.push_back(context);
        derivedContexts_[key] = at->second;
        return at->second;
    }

    // The context an element's parent in the document gives it.
    int treeContextOf(const xmlNode* element) {
        const xmlNode* parent = element->parent;
        if (!parent || parent->type != XML_ELEMENT_NODE) return 0;
        if (const auto known = treeContexts_.find(parent); known != treeContexts_.end()) {
            return contextOf(parent, known->second);
        }
        const int context = treeContextOf(parent);
        treeContexts_[parent] = context;
        return contextOf(parent, context);
    }

    // An element drawn where a reference names it: with the properties of its own parents.
    Weight weighWhereItStands(const xmlNode* element, int depth) {
        return weigh(element, treeContextOf(element), depth);
    }

    // What the element's paints, markers, mask and clipping path (`own` its context) have the
    // renderer draw each time it draws the element, a style sheet that names elements counting the
    // heaviest of them for each property.
    Weight drawnByReferences(const xmlNode* element, int own, int depth) {
        const bool painted = isOneOf(element, {"path", "line", "polyline", "polygon", "rect", "circle", "ellipse",
                                               "text", "tspan", "textPath", "tref"});
        const bool marked = isOneOf(element, {"path", "line", "polyline", "polygon"});
        const Context context = contexts_[own];
        const auto declared = declarationOf_.find(element);
        Weight weight;
        for (int p = 0; p < kProperties && weight.elements <= kMostSvgElements; ++p) {
            const auto property = static_cast<Property>(p);
            if (p < kInherited && !(p <= kStroke ? painted : marked)) continue;
            Weight drawn;
            if (p < kInherited) {
                drawn = sum(drawnByAll(property, context[p].named, depth),
                            drawnByChain(property, context[p].untold, depth));
            } else if (declared != declarationOf_.end()) {
                const Declaration& declaration = declarations_[declared->second];
                drawn = sum(drawnByAll(property, std::max(declaration.named[p], 0), depth),
                            drawnByHeaviest(property, declaration.untold, depth));
            }
            if (!styleSheetIds_.empty()) drawn = sum(drawn, drawnByAnyStyleSheet(property, depth));
            if (p == kMarkerMid && (drawn.elements > 0 || drawn.filterPrimitives > 0)) {
                drawn = times(drawn, verticesOf(element));
            }
            weight = sum(weight, drawn);
        }
        return weight;
    }

    static std::int64_t keyOf(int index, Property property) {
        return static_cast<std::int64_t>(index) * kProperties + property;
    }

    // What every element of a set draws for a property, once for each set: past the bounds when
    // drawing them comes back to the set.
    Weight drawnByAll(Property property, int set, int depth) {
        return drawnByEach(property, set, depth, allWeights_, sum);
    }

    // The heaviest of what the elements of a set draw for a property, once for each set.
    Weight drawnByHeaviest(Property property, int set, int depth) {
        return drawnByEach(property, set, depth, heaviestWeights_, heavier);
    }

    // What the elements of a set draw for a property, each weight `combine`d with the ones before,
    // kept in `weights` for the set.
    Weight drawnByEach(Property property, int set, int depth,
                       std::unordered_map<std::int64_t, std::optional<Weight>>& weights,
                       Weight (*combine)(const Weight&, const Weight&)) {
        if (set == 0) return {};
        const std::int64_t key = keyOf(set, property);
        if (const auto known = weights.find(key); known != weights.end()) return known->second.value_or(kPast);
        weights[key] = std::nullopt;  // being weighed
        Weight weight;
        for (std::size_t at = 0; at < sets_[set].size() && weight.elements <= kMostSvgElements; ++at) {
            weight = combine(weight, drawnBy(property, sets_[set][at], depth));
        }
        weights[key] = weight;
        return weight;
    }

    // The heaviest of what the elements of a chain of untold references draw for a property, once
    // for each chain.
    Weight drawnByChain(Property property, int link, int depth) {
        if (link == 0) return {};
        const std::int64_t key = keyOf(link, property);
        if (const auto known = chainWeights_.find(key); known != chainWeights_.end()) {
            return known->second.value_or(kPast);
        }
        if (++steps_ > kMostWeighingSteps) return kPast;
        chainWeights_[key] = std::nullopt;  // being weighed
        const Link at = links_[link];
        const Weight weight =
            heavier(drawnByChain(property, at.before, depth), drawnByHeaviest(property, at.set, depth));
        chainWeights_[key] = weight;
        return weight;
    }

    static Weight heavier(const Weight& a, const Weight& b) {
        return {std::max(a.elements, b.elements), std::max(a.filterPrimitives, b.filterPrimitives)};
    }

    static bool isOneOf(const xmlNode* element, std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), text(element->name)) != names.end();
    }

    // The vertices a marked element has markers drawn at between its first and its last, read once
    // for each element.
    std::int64_t verticesOf(const xmlNode* element) {
        if (named(element, "line")) return 2;
        if (const auto known = vertices_.find(element); known != vertices_.end()) return known->second;
        const bool points = !named(element, "path");
        const auto data = attribute(element, points ? "points" : "d");
        const std::int64_t vertices = data ? image::verticesOf(*data, points) + (named(element, "polygon") ? 1 : 0) : 0;
        vertices_[element] = vertices;
        return vertices;
    }

    // The element a <use> repeats, when it names one of the document; found once for each <use>.
    const xmlNode* repeatedBy(const xmlNode* element) {
        if (!named(element, "use")) return nullptr;
        if (const auto known = repeated_.find(element); known != repeated_.end()) return known->second;
        const auto target = reference(element);
        const auto found = target ? ids_.find(*target) : ids_.end();
        const xmlNode* repeated = found == ids_.end() ? nullptr : found->second;
        repeated_[element] = repeated;
        return repeated;
    }

    static Weight times(const Weight& weight, std::int64_t count) {
        return {saturatingTimes(weight.elements, count), saturatingTimes(weight.filterPrimitives, count)};
    }

    // What one reference of a property has the renderer draw: a pattern's content (its own or the
    // one it inherits through its hrefs), a marker's, a mask's or a clipping path's; each href a
    // pattern or a gradient follows counting as an element. Past the bounds when the hrefs loop.
    Weight drawnBy(Property property, const xmlNode* target, int depth) {
        switch (property) {
            case kFill:
            case kStroke:
                return paintedBy(target, depth);
            case kMarkerStart:
            case kMarkerMid:
            case kMarkerEnd:
                return named(target, "marker") ? weighWhereItStands(target, depth) : Weight{};
            case kMask:
                return named(target, "mask") ? weighWhereItStands(target, depth) : Weight{};
            case kClipPath:
                return named(target, "clipPath") ? weighWhereItStands(target, depth) : Weight{};
            case kProperties:
                break;
        }
        return {};
    }

    Weight paintedBy(const xmlNode* server, int depth) {
        if (const auto known = paintWeights_.find(server); known != paintWeights_.end()) {
            return known->second.value_or(kPast);
        }
        const bool pattern = named(server, "pattern");
        if (!pattern && !isOneOf(server, {"linearGradient", "radialGradient"})) return {};
        paintWeights_[server] = std::nullopt;  // being weighed
        const Chain chain = chainOf(server, pattern);
        Weight weight = chain.loops ? kPast : Weight{chain.hrefs, 0};
        if (chain.content) weight = sum(weight, weighWhereItStands(chain.content, depth));
        paintWeights_[server] = weight;
        return weight;
    }

    // The renderer follows every href of a paint's chain, and draws the children of the first
    // pattern along it that has any.
    struct Chain {
        std::int64_t hrefs = 0;
        const xmlNode* content = nullptr;
        bool loops = false;
    };

    // The chain from a paint, each paint's worked out once: the chains of many paints share their
    // ends.
    Chain chainOf(const xmlNode* server, bool pattern) {
        std::vector<const xmlNode*> path;
        std::unordered_set<const xmlNode*> followed;
        Chain end;
        for (const xmlNode* at = server;;) {
            if (const auto known = chains_.find(at); known != chains_.end()) {
                end = known->second;
                break;
            }
            path.push_back(at);
            followed.insert(at);
            const auto target = reference(at);
            const auto next = target ? ids_.find(*target) : ids_.end();
            if (next == ids_.end() || !(pattern ? named(next->second, "pattern")
                                                : isOneOf(next->second, {"linearGradient", "radialGradient"}))) {
                end = {-1, nullptr, false};  // the last paint follows no href
                break;
            }
            if (followed.count(next->second)) {
                end.loops = true;  // hrefs in a loop
                break;
            }
            at = next->second;
        }
        for (auto at = path.rbegin(); at != path.rend(); ++at) {
            end = {end.hrefs + 1, pattern && hasChildElements(*at) ? *at : end.content, end.loops};
            chains_[*at] = end;
        }
        return end;
    }

    static bool hasChildElements(const xmlNode* element) {
        for (const xmlNode* child = element->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) return true;
        }
        return false;
    }

    // The heaviest of what the elements a style sheet names draw for one property. A style sheet may
    // apply them to what they draw themselves: there the renderer stops at the loop, drawing nothing,
    // so what is being weighed counts nothing again.
    Weight drawnByAnyStyleSheet(Property property, int depth) {
        auto& pending = styleSheetPending_[property];
        if (!styleSheetStarted_[property]) {
            styleSheetStarted_[property] = true;
            std::unordered_set<std::string> seen;
            for (const auto& id : styleSheetIds_) {
                if (ids_.count(id) && seen.insert(id).second) pending.push_back(id);
            }
        }
        for (std::size_t at = 0; at < pending.size();) {
            if (beingDrawn(property, pending[at])) {
                ++at;
                continue;
            }
            const std::string id = std::move(pending[at]);
            pending[at] = std::move(pending.back());
            pending.pop_back();
            const Weight weight = drawnBy(property, ids_.at(id), depth);
            styleSheetWeights_[property] = heavier(styleSheetWeights_[property], weight);
            at = 0;  // what drawing it weighed may have taken others
        }
        return styleSheetWeights_[property];
    }

    bool beingDrawn(Property property, const std::string& id) {
        const xmlNode* target = ids_.at(id);
        if (property == kFill || property == kStroke) {
            const auto known = paintWeights_.find(target);
            return known != paintWeights_.end() && !known->second;
        }
        return weighing_.count({target, treeContextOf(target)}) > 0;
    }

    // The weight of the elements a filter's <feImage> elements draw, each time the filter is applied;
    // past the bounds when drawing them applies the filter again.
    Weight drawnByFilter(const std::string& id, int depth) {
        const auto pictures = filterPictures_.find(id);
        if (pictures == filterPictures_.end()) return {};
        if (const auto known = filterWeights_.find(id); known != filterWeights_.end()) {
            return known->second.value_or(kPast);
        }
        filterWeights_[id] = std::nullopt;  // being weighed
        Weight weight;
        for (const auto& target : pictures->second) {
            if (const auto drawn = ids_.find(target); drawn != ids_.end()) {
                weight = sum(weight, weighWhereItStands(drawn->second, depth));
            }
            if (weight.elements > kMostSvgElements) break;
        }
        filterWeights_[id] = weight;
        return weight;
    }

    Weight drawnByAnyFilter(int depth) {
        if (weighingAnyFilter_) return kPast;
        if (!drawnByAnyFilter_) {
            weighingAnyFilter_ = true;
            Weight most;
            for (const auto& [id, pictures] : filterPictures_) { most = heavier(most, drawnByFilter(id, depth)); }
            weighingAnyFilter_ = false;
            drawnByAnyFilter_ = most;
        }
        return *drawnByAnyFilter_;
    }

    void drop(xmlNodePtr node) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }

    // Where the href the renderer follows points, when it names an element of the document.
    std::optional<std::string> reference(const xmlNode* element) const {
        const xmlAttr* a = followedHref(element);
        if (!a) return std::nullopt;
        xmlChar* value = xmlNodeListGetString(element->doc, a->children, 1);
        std::string href(text(value));
        xmlFree(value);
        if (href.starts_with('#')) return href.substr(1);
        return std::nullopt;
    }

    static bool isHref(const xmlAttr* a) {
        return named(reinterpret_cast<const xmlNode*>(a), "href") && (!a->ns || text(a->ns->href) == kXLinkNamespace);
    }

    // The href the renderer follows: the plain one whenever the element has it, wherever it stands
    // among the attributes, else the XLink one.
    static xmlAttrPtr followedHref(const xmlNode* element) {
        xmlAttrPtr xlink = nullptr;
        for (xmlAttrPtr a = element->properties; a; a = a->next) {
            if (!isHref(a)) continue;
            if (!a->ns) return a;
            xlink = a;
        }
        return xlink;
    }

    bool checkStyleSheet(const xmlNode* style) {
        xmlChar* content = xmlNodeGetContent(style);
        const std::string sheet(text(content));
        xmlFree(content);
        const auto ids = fragmentsOf(sheet);
        if (findIgnoringCase(sheet, "@import") != std::string::npos || !ids) return false;
        if (findIgnoringCase(sheet, "filter") != std::string::npos) styleSheetFilters_ = true;
        styleSheetIds_.insert(styleSheetIds_.end(), ids->begin(), ids->end());
        return true;
    }

    // Removes the attributes that refer outside the document (but for a picture's href, checked on
    // its own), and records the element's id, its filter references and, for a <filter>, its
    // primitives.
    void checkAttributes(xmlNodePtr element, bool hrefChecked = false) {
        for (xmlAttrPtr a = element->properties; a;) {
            xmlAttrPtr next = a->next;
            xmlChar* raw = xmlNodeListGetString(element->doc, a->children, 1);
            const std::string value(text(raw));
            xmlFree(raw);
            const auto fragments = fragmentsOf(value);
            if (!fragments || (isHref(a) && !hrefChecked && !value.starts_with('#'))) {
                xmlRemoveProp(a);
            } else {
                const std::string_view name = text(a->name);
                if (name == "id" && !a->ns) ids_.emplace(value, element);
                if ((name == "filter" || name == "style") && !a->ns) {
                    for (const auto& id : *fragments) filterReferences_[element].push_back(id);
                }
                if (!a->ns && name == "style") {
                    declareStyle(declared_[element], value);
                } else if (!a->ns && (propertyNamed(name) || name == "marker")) {
                    declare(declared_[element], name, *fragments);
                }
            }
            a = next;
        }
        if (named(element, "filter")) {
            std::int64_t primitives = 0;
            for (const xmlNode* child = element->children; child; child = child->next) {
                if (child->type == XML_ELEMENT_NODE && text(child->name).starts_with("fe")) ++primitives;
            }
            if (const auto id = attribute(element, "id")) {
                filterPrimitives_[*id] = primitives;
                for (const xmlNode* child = element->children; child; child = child->next) {
                    if (child->type != XML_ELEMENT_NODE || !named(child, "feImage")) continue;
                    if (const auto target = reference(child)) filterPictures_[*id].push_back(*target);
                }
            }
            mostPrimitives_ = std::max(mostPrimitives_, primitives);
        }
    }

    // The primitives the element's filters run, and what their <feImage> elements draw each time
    // they are applied to it (a style sheet may apply any filter to any element), once for each
    // element: past the bounds when drawing them comes back to the element.
    Weight drawnByFilters(const xmlNode* element, int depth) {
        const auto references = filterReferences_.find(element);
        if (references == filterReferences_.end()) return {0, styleSheetFilters_ ? mostPrimitives_ : 0};
        if (const auto known = filtersWeights_.find(element); known != filtersWeights_.end()) {
            return known->second.value_or(kPast);
        }
        filtersWeights_[element] = std::nullopt;  // being weighed
        Weight weight{0, styleSheetFilters_ ? mostPrimitives_ : 0};
        for (const auto& id : references->second) {
            if (const auto filter = filterPrimitives_.find(id); filter != filterPrimitives_.end()) {
                weight = sum(weight, {0, filter->second});
            }
            weight = sum(weight, drawnByFilter(id, depth));
            if (weight.elements > kMostSvgElements) break;
        }
        filtersWeights_[element] = weight;
        return weight;
    }

    // Decodes the picture an <image> or <feImage> embeds as data, and writes it back as PNG data at
    // most the size the document shows it at; false when it embeds none that decodes within the
    // limits, or refers to anything else.
    bool checkPicture(xmlNodePtr element) {
        xmlAttrPtr href = followedHref(element);
        if (!href) return true;
        // The href the renderer passes over goes unchecked, so it goes.
        for (xmlAttrPtr a = element->properties; a;) {
            xmlAttrPtr next = a->next;
            if (a != href && isHref(a)) xmlRemoveProp(a);
            a = next;
        }
        xmlChar* raw = xmlNodeListGetString(element->doc, href->children, 1);
        const std::string value(text(raw));
        xmlFree(raw);
        if (value.starts_with('#')) return true;  // an element of the document
        const auto bytes = dataOf(value);
        if (!bytes) return false;
        const ImageDecoding::ImageSource source(*bytes);
        const auto& properties = source.properties();
        if (!properties) return false;
        const auto thumbnail = source.downsample(embeddedSide_, 1, limits_);
        const UIImagePixels* pixels = thumbnail ? thumbnail->pixels() : nullptr;
        if (!pixels) return false;
        const std::int64_t cost = static_cast<std::int64_t>(pixels->argb.size()) * 4;
        if (cost > bytesLeft_) return false;
        bytesLeft_ -= cost;
        const auto png = encodePNG(*pixels);
        if (!png) return false;
        gchar* encoded = g_base64_encode(png->data(), png->size());
        const std::string uri = std::string("data:image/png;base64,") + encoded;
        g_free(encoded);
        const std::string name(text(href->name));
        xmlSetNsProp(element, href->ns, BAD_CAST name.c_str(), BAD_CAST uri.c_str());
        // Drawn at its own size when the element gives none: the size the picture was stored at.
        if (!attribute(element, "width") && !attribute(element, "height")) {
            const bool turned = properties->orientation && *properties->orientation > 4;
            const int width = turned ? properties->pixelHeight : properties->pixelWidth;
            const int height = turned ? properties->pixelWidth : properties->pixelHeight;
            xmlSetProp(element, BAD_CAST "width", BAD_CAST std::to_string(width).c_str());
            xmlSetProp(element, BAD_CAST "height", BAD_CAST std::to_string(height).c_str());
        }
        return true;
    }

    const ImageDecoding::DecodeLimits& limits_;
    double embeddedSide_ = 0;
    std::int64_t bytesLeft_ = 0;
    bool styleSheetFilters_ = false;
    std::int64_t mostPrimitives_ = 0;
    std::unordered_map<std::string, const xmlNode*> ids_;
    std::unordered_map<std::string, std::int64_t> filterPrimitives_;
    // The ids of the elements each filter's <feImage> elements draw.
    std::unordered_map<std::string, std::vector<std::string>> filterPictures_;
    std::unordered_map<std::string, std::optional<Weight>> filterWeights_;
    std::optional<Weight> drawnByAnyFilter_;
    bool weighingAnyFilter_ = false;
    std::unordered_map<const xmlNode*, std::vector<std::string>> filterReferences_;
    std::unordered_map<const xmlNode*, std::optional<Weight>> filtersWeights_;
    // What elements declare, as written while the document is read, then as sets of its elements.
    std::unordered_map<const xmlNode*, Declared> declared_;
    std::vector<std::vector<const xmlNode*>> sets_{{}};
    std::map<std::vector<const xmlNode*>, int> setIndex_{{{}, 0}};
    std::vector<Declaration> declarations_;
    std::map<Declaration, int> declarationIndex_;
    std::unordered_map<const xmlNode*, int> declarationOf_;
    std::vector<Link> links_{Link{}};
    std::map<std::pair<int, int>, int> linkIndex_;
    // What each property of a set, or of a chain, draws (by keyOf), none while it is being weighed.
    std::unordered_map<std::int64_t, std::optional<Weight>> allWeights_;
    std::unordered_map<std::int64_t, std::optional<Weight>> heaviestWeights_;
    std::unordered_map<std::int64_t, std::optional<Weight>> chainWeights_;
    std::unordered_map<const xmlNode*, std::int64_t> vertices_;
    std::unordered_map<const xmlNode*, const xmlNode*> repeated_;
    std::vector<std::string> styleSheetIds_;
    // For each property: whether its style sheet references are being weighed, those not yet
    // weighed, and the heaviest weighed.
    std::array<bool, kProperties> styleSheetStarted_{};
    std::array<std::vector<std::string>, kProperties> styleSheetPending_;
    std::array<Weight, kProperties> styleSheetWeights_;
    std::unordered_map<const xmlNode*, std::optional<Weight>> paintWeights_;
    std::unordered_map<const xmlNode*, Chain> chains_;
    // Every context elements are weighed in, the first the document's own.
    std::vector<Context> contexts_{Context{}};
    std::map<Context, int> contextIndex_{{Context{}, 0}};
    // The context an element has within each context and declaration.
    std::map<std::pair<int, int>, int> derivedContexts_;
    std::unordered_map<const xmlNode*, int> treeContexts_;
    struct KeyHash {
        std::size_t operator()(const std::pair<const xmlNode*, int>& key) const {
            return std::hash<const xmlNode*>()(key.first) ^ std::hash<int>()(key.second) * 31;
        }
    };
    std::unordered_map<std::pair<const xmlNode*, int>, Weight, KeyHash> weights_;
    std::unordered_set<std::pair<const xmlNode*, int>, KeyHash> weighing_;
    std::int64_t steps_ = 0;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> checkedSVG(std::span<const std::uint8_t> data,
                                                    const ImageDecoding::DecodeLimits& limits) {
    if (data.empty() || data.size() > kMostSvgBytes) return std::nullopt;
    const Document document = readDocument(data);
    if (!document) return std::nullopt;
    xmlNodePtr root = xmlDocGetRootElement(document.get());
    if (!root || !named(root, "svg")) return std::nullopt;
    // The document type goes (its entities are expanded), and so does whatever lies beside the
    // root: a style sheet named by a processing instruction among it.
    for (xmlNodePtr node = document->children; node;) {
        xmlNodePtr next = node->next;
        if (node != root) {
            xmlUnlinkNode(node);
            if (node->type == XML_DTD_NODE) {
                xmlFreeDtd(reinterpret_cast<xmlDtdPtr>(node));
            } else {
                xmlFreeNode(node);
            }
        }
        node = next;
    }
    const auto size = declaredSize(root);
    Checker checker(limits, size);
    checker.checkRoot(root);
    const Weight weight = checker.weigh(root);
    const double area = size ? std::min(size->first * size->second, static_cast<double>(limits.maximumVectorPixels))
                             : static_cast<double>(limits.maximumVectorPixels);
    if (weight.elements > kMostSvgElements || static_cast<double>(weight.filterPrimitives) * std::max(area, 1.0) >
                                                  static_cast<double>(kMostSvgFilterPixels)) {
        return std::nullopt;
    }
    xmlChar* written = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(document.get(), &written, &length, "UTF-8");
    if (!written || length <= 0) {
        if (written) xmlFree(written);
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(written, written + length);
    xmlFree(written);
    return out;
}

}  // namespace UIKit::image
