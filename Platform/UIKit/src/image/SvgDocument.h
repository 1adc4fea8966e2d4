// Our own reading of an SVG document from outside before the vector renderer (librsvg) sees it. It
// runs in the renderer's process (VectorRenderer.h), whose limits bound what the document costs;
// what limits cannot stop, a reference to anything outside the document, is taken out here: the
// renderer is given the document as libxml2 read it, written out again without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace UIKit::image {

// The largest document read: the largest picture file the kit reads.
inline constexpr std::size_t kMostSvgBytes = 8 * 1024 * 1024;

// Returns the SVG document written out again without what lies outside it: the document type goes
// (the entities it declares itself are expanded, those naming a file or URL are never loaded), and
// so do processing instructions (a style sheet named by one), XInclude elements, every href that
// names neither an element of the document ("#id") nor data of its own (a data: URI), every other
// attribute whose value calls url() on anything else, and in style sheets and style attributes each
// rule or declaration that does, and each @import rule; the rest of a sheet or attribute is kept as
// written. A paint (fill or stroke, an attribute or a declaration) that refers outside is kept as
// SVG draws it when its reference cannot be used: the colour given after the reference, or none.
// None when the data is not a well-formed document whose root is <svg>, or is larger than
// kMostSvgBytes.
std::optional<std::vector<std::uint8_t>> withoutOutsideReferences(std::span<const std::uint8_t> data);

// Returns CSS text (a style sheet, or the declarations of a style attribute) without the @import
// rules, and without each rule or declaration whose own text names anything but an element of the
// document or data of its own (see `callsOutside`), but for a paint's, which keeps the colour it
// falls back to ("fill: url(x.svg#p) red" is kept as "fill: red", "fill: url(x.svg#p)" as
// "fill: none"); rules inside a block (@media) are weighed one by one. The text is split into tokens
// as CSS splits it (comments, strings, escapes, url(…), names, the marks "<!--" and "-->", blocks
// nested in brackets), so a rule or declaration ends where the reader ends it.
std::string cssWithoutOutsideReferences(std::string_view css);

// Returns whether a reference (an href, or the argument of url()) names something outside the
// document: anything but "#id" or a data: URI.
bool namesOutside(std::string_view reference);

// Returns whether CSS text (an attribute's value) names something outside the document, read as a
// style sheet's reader reads it: a url(…), or a string given to url(), src(), image() or
// image-set().
bool callsOutside(std::string_view css);

}  // namespace UIKit::image
