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
// <use> repeats it) and the filter work it asks for (its declared pixels times the primitives of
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
