// What the vector renderer is given: the document as our own reading wrote it out again, within
// its bounds.
#include "image/SvgDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UIKit::image {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string repeated(int count, const std::string& element) {
    std::string out;
    for (int i = 0; i < count; ++i) out += element;
    return out;
}

std::string documentOf(const std::string& inside, const std::string& size = "width=\"100\" height=\"100\"") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + inside + "</svg>";
}

// The document itself is bounded: its bytes, the elements it draws (each counted again wherever a
// <use>, a filter, a pattern, a marker, a mask or a clipping path draws it again, and each href a
// paint follows) and the filter work it asks for (its declared pixels times the primitives of
// every filtered element).
TEST(SvgDocument, ADocumentIsBoundedInBytesElementsAndFilterWork) {
    // Each level repeats the one below ten times: the last of `levels` repeats a square 10^(levels - 1)
    // times.
    const auto nestedUses = [](int levels) {
        std::string out = "<defs><g id=\"u0\"><rect width=\"1\" height=\"1\"/></g>";
        for (int level = 1; level < levels; ++level) {
            out += "<g id=\"u" + std::to_string(level) + "\">" +
                   repeated(10, "<use href=\"#u" + std::to_string(level - 1) + "\"/>") + "</g>";
        }
        return out + "</defs><use href=\"#u" + std::to_string(levels - 1) + "\"/>";
    };
    const std::string blur = "<filter id=\"b\"><feOffset dx=\"1\"/><feGaussianBlur stdDeviation=\"2\"/></filter>";
    const std::string blurred = "<rect width=\"10\" height=\"10\" filter=\"url(#b)\"/>";
    // A filter whose picture is a group of `squares` squares, applied to `filtered` squares.
    const auto drawnAgain = [&](int squares, int filtered) {
        return documentOf("<defs><g id=\"g\">" + repeated(squares, "<rect width=\"5\" height=\"5\"/>") +
                          "</g><filter id=\"f\"><feImage href=\"#g\"/></filter></defs>" +
                          repeated(filtered, "<rect width=\"10\" height=\"10\" filter=\"url(#f)\"/>"));
    };
    // A group of `squares` squares drawn again for each of `drawing` elements, through `reference`
    // (a <pattern>, <marker>, <mask> or <clipPath> named "r") and `drawer` (an element naming it);
    // `before` stands first.
    const auto referenced = [](const std::string& reference, int squares, int drawing, const std::string& drawer,
                               const std::string& before = "") {
        return documentOf(before + "<defs><" + reference + " id=\"r\">" +
                          repeated(squares, "<rect width=\"5\" height=\"5\"/>") + "</" + reference + "></defs>" +
                          repeated(drawing, drawer));
    };
    const std::string filled = "<rect width=\"10\" height=\"10\" fill=\"url(#r)\"/>";
    const std::string marked = "<path d=\"M0 0 L10 10\" style=\"marker-start: url(#r)\"/>";
    const std::string masked = "<rect width=\"10\" height=\"10\" mask=\"url(#r)\"/>";
    const std::string clipped = "<rect width=\"10\" height=\"10\" clip-path=\"url(#r)\"/>";
    // A chain of `length` gradients, each inheriting the one before, painting `painted` squares.
    const auto gradientChain = [](int length, int painted) {
        std::string chain = "<linearGradient id=\"g0\"><stop offset=\"1\" stop-color=\"red\"/></linearGradient>";
        for (int i = 1; i < length; ++i) {
            chain += "<linearGradient id=\"g" + std::to_string(i) + "\" href=\"#g" + std::to_string(i - 1) + "\"/>";
        }
        return documentOf(chain + repeated(painted, "<rect width=\"10\" height=\"10\" fill=\"url(#g" +
                                                        std::to_string(length - 1) + ")\"/>"));
    };
    // One style value naming `named` patterns, whose property we cannot tell, on a group of
    // `elements` elements that each set a property of their own.
    const auto manyNamed = [](int named, int elements) {
        std::string patterns, urls;
        for (int i = 0; i < named; ++i) {
            patterns += "<pattern id=\"p" + std::to_string(i) + "\"/>";
            urls += "url(#p" + std::to_string(i) + ") ";
        }
        return documentOf("<defs>" + patterns + "</defs><g style=\"x: " + urls + "\">" +
                          repeated(elements, "<g style=\"fill: red\"/>") + "</g>");
    };
    // Uses `levels` deep, each level repeating a group of `elements` elements in a context of its
    // own (a fill naming the level): every level has the group weighed again.
    const auto levelsOfUses = [](int levels, int elements) {
        std::string out = "<use href=\"#l" + std::to_string(levels - 1) + "\"/><defs><g id=\"h\">" +
                          repeated(elements, "<g/>") + "</g><g id=\"l0\"/>";
        for (int level = 1; level < levels; ++level) {
            const std::string id = std::to_string(level);
            out += "<g id=\"l" + id + "\"><use href=\"#h\"/><use href=\"#l" + std::to_string(level - 1) +
                   "\" fill=\"url(#l" + id + ")\"/></g>";
        }
        return documentOf(out + "</defs>");
    };
    const int mostBlurred = static_cast<int>(kMostSvgFilterPixels / (100 * 100) / 2);  // two primitives each
    const struct {
        const char* name;
        std::string document;
        bool checked;
    } cases[] = {
        {"a shadow on two squares", documentOf(blur + repeated(2, blurred)), true},
        {"50,000 elements", documentOf(repeated(static_cast<int>(kMostSvgElements) - 1, "<g/>")), true},
        {"50,001 elements", documentOf(repeated(static_cast<int>(kMostSvgElements), "<g/>")), false},
        {"uses repeating a square a billion times", documentOf(nestedUses(10)), false},
        {"uses repeating it 1,000 times", documentOf(nestedUses(4)), true},
        {"30,000 elements repeated by the href the renderer follows",
         documentOf("<defs><g id=\"none\"/><g id=\"many\">" + repeated(30'000, "<g/>") +
                    "</g></defs><use xmlns:xlink=\"http://www.w3.org/1999/xlink\" xlink:href=\"#none\" "
                    "href=\"#many\"/>"),
         false},
        {"a filter drawing 100 squares again for each of 100 squares", drawnAgain(100, 100), true},
        {"a filter drawing 1,000 squares again for each of 1,000 squares", drawnAgain(1000, 1000), false},
        {"a filter drawing the element it is applied to",
         documentOf("<filter id=\"f\"><feImage href=\"#g\"/></filter><g id=\"g\" filter=\"url(#f)\"/>"), false},
        {"a pattern of 100 squares filling 100 squares", referenced("pattern", 100, 100, filled), true},
        {"a pattern of 1,000 squares filling 1,000 squares", referenced("pattern", 1000, 1000, filled), false},
        {"a pattern of 1,000 squares filling 1,000 squares, named between quoted comment marks",
         referenced("pattern", 1000, 1000,
                    "<rect width=\"10\" height=\"10\" style=\"x: '/*'; fill: url(#r); y: '*/'\"/>"),
         false},
        {"a pattern inheriting 1,000 squares filling 1,000 squares",
         referenced("pattern", 1000, 1000, "<rect width=\"10\" height=\"10\" fill=\"url(#p)\"/>",
                    "<pattern id=\"p\" href=\"#r\"/>"),
         false},
        {"a group passing a pattern of 1,000 squares to 1,000 squares",
         referenced("pattern", 1000, 1, "<g fill=\"url(#r)\">" + repeated(1000, "<rect/>") + "</g>"), false},
        {"a pattern filling its own squares",
         documentOf("<pattern id=\"r\"><rect width=\"5\" height=\"5\" fill=\"url(#r)\"/></pattern>"), false},
        {"two patterns inheriting each other",
         documentOf("<pattern id=\"a\" href=\"#b\"/><pattern id=\"b\" href=\"#a\"/><rect fill=\"url(#a)\"/>"), false},
        {"a marker of 100 squares on 100 lines", referenced("marker", 100, 100, marked), true},
        {"a marker of 1,000 squares on 1,000 lines", referenced("marker", 1000, 1000, marked), false},
        {"a marker of one square at 100,000 vertices",
         referenced("marker", 1, 1, "<path marker-mid=\"url(#r)\" d=\"M0 0" + repeated(100'000, "l1 0") + "\"/>"),
         false},
        {"a marker of one square at the 30,000 points of a polyline, through a style sheet",
         referenced("marker", 1, 1, "<polyline points=\"" + repeated(30'000, "1,1 ") + "\"/>",
                    "<style>polyline { marker: url(#r); }</style>"),
         false},
        {"a mask of 100 squares on 100 squares", referenced("mask", 100, 100, masked), true},
        {"a mask of 1,000 squares on 1,000 squares", referenced("mask", 1000, 1000, masked), false},
        {"a clipping path of 1,000 squares on 1,000 squares", referenced("clipPath", 1000, 1000, clipped), false},
        {"clipping paths named by a style sheet, whose squares it styles too",
         referenced("clipPath", 100, 100, "<rect class=\"c s\" width=\"10\" height=\"10\"/>",
                    "<style>.c { clip-path: url(#r); } .s { fill: #f00; }</style>"),
         true},
        {"a gradient inheriting another's stops, on 10,000 squares", gradientChain(2, 10'000), true},
        {"a chain of 5,000 gradients on 5,000 squares", gradientChain(5000, 5000), false},
        {"one style value naming 2,000 patterns, on 10,000 elements each setting a property", manyNamed(2000, 10'000),
         true},
        {"uses 100 levels deep, each weighing 5,000 elements again", levelsOfUses(100, 5000), false},
        {"a use repeating itself", documentOf("<g id=\"self\"><use href=\"#self\"/></g>"), false},
        {"two uses repeating each other",
         documentOf("<g id=\"a\"><use href=\"#b\"/></g><g id=\"b\"><use href=\"#a\"/></g>"), false},
        {"the most blurred squares", documentOf(blur + repeated(mostBlurred, blurred)), true},
        {"one more", documentOf(blur + repeated(mostBlurred + 1, blurred)), false},
        {"one more at a tenth of the size",
         documentOf(blur + repeated(mostBlurred + 1, blurred), "viewBox=\"0 0 10 100\""), true},
        {"blurred squares through a style sheet",
         documentOf("<style>rect { filter: url(#b); }</style>" + blur + repeated(mostBlurred, "<rect/>")), false},
        {"8 MiB", documentOf(repeated(1, "<!--" + std::string(kMostSvgBytes - 200, ' ') + "-->")), true},
        {"past 8 MiB", documentOf("<!--" + std::string(kMostSvgBytes, ' ') + "-->"), false},
        {"no SVG document", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>", false},
        {"not well formed", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkedSVG(bytesOf(c.document), {}).has_value(), c.checked);
    }
}

// The renderer is given no document type, no processing instruction and no reference outside the
// document; an entity the document declares itself is expanded into it, one it names outside is not
// loaded.
TEST(SvgDocument, TheDocumentIsWrittenOutWithoutWhatLiesOutsideIt) {
    const std::string document =
        "<?xml version=\"1.0\"?>\n"
        "<?xml-stylesheet type=\"text/css\" href=\"file:///etc/style.css\"?>\n"
        "<!DOCTYPE svg [<!ENTITY red \"#ff0000\"><!ENTITY outside SYSTEM \"file:///etc/hostname\">]>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "xmlns:xi=\"http://www.w3.org/2001/XInclude\" width=\"10\" height=\"10\">"
        "<rect id=\"square\" width=\"10\" height=\"10\" fill=\"&red;\"/>"
        "<use href=\"#square\"/><use xlink:href=\"other.svg#square\"/>"
        "<rect fill=\"url(http://example.invalid/p.svg#g)\" stroke=\"url(#square)\"/>"
        "<image href=\"http://example.invalid/p.png\"/><image xlink:href=\"/etc/p.png\"/>"
        "<style>@import url(file:///etc/style.css);</style><style>rect { stroke: red; }</style>"
        "<xi:include href=\"file:///etc/other.svg\"/></svg>";
    const auto checked = checkedSVG(bytesOf(document), {});
    ASSERT_TRUE(checked);
    const std::string written(checked->begin(), checked->end());
    for (const char* gone : {"DOCTYPE", "ENTITY", "xml-stylesheet", "file:", "example.invalid", "other.svg", "/etc",
                             "@import", "xi:include", "&red;", "&outside;"}) {
        EXPECT_EQ(written.find(gone), std::string::npos) << gone << " in " << written;
    }
    for (const char* kept : {"fill=\"#ff0000\"", "href=\"#square\"", "stroke=\"url(#square)\"", "stroke: red"}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept << " not in " << written;
    }
    // An entity naming a file is never known: a document that uses it is no document.
    EXPECT_FALSE(checkedSVG(bytesOf("<!DOCTYPE svg [<!ENTITY outside SYSTEM \"file:///etc/hostname\">]>"
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&outside;</text></svg>"),
                            {}));
}

}  // namespace
}  // namespace UIKit::image
