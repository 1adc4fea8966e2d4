// What the vector renderer is given: the document as our own reading wrote it out again, without what
// lies outside it, the rest of it (style sheets included) as it was.
#include "image/SvgDocument.h"

#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "image/SvgRendering.h"
#include "support/TempDir.h"

namespace UIKit::image {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string documentOf(const std::string& inside) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">" + inside + "</svg>";
}

std::string written(const std::string& document) {
    const auto kept = withoutOutsideReferences(bytesOf(document));
    return kept ? std::string(kept->begin(), kept->end()) : std::string("(refused)");
}

// Only the document's bytes are bounded here (the renderer's process bounds what drawing it costs):
// a well-formed document whose root is <svg> is read whatever it holds.
TEST(SvgDocument, ADocumentIsReadUpToItsBytesBound) {
    const struct {
        const char* name;
        std::string document;
        bool read;
    } cases[] = {
        {"8 MiB", documentOf("<!--" + std::string(kMostSvgBytes - 200, ' ') + "-->"), true},
        {"past 8 MiB", documentOf("<!--" + std::string(kMostSvgBytes, ' ') + "-->"), false},
        {"60,000 elements", documentOf([] {
             std::string many;
             for (int i = 0; i < 60'000; ++i) many += "<g/>";
             return many;
         }()),
         true},
        {"no SVG document", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>", false},
        {"not well formed", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withoutOutsideReferences(bytesOf(c.document)).has_value(), c.read);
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
        "<rect filter=\"URL( '/etc/f.svg#f' )\" cursor=\"u\\72l(pointer.cur)\"/>"
        "<image href=\"http://example.invalid/p.png\"/><image xlink:href=\"/etc/p.png\"/>"
        "<image href=\"data:image/png;base64,iVBORw0KGgo=\"/><feImage xlink:href=\"  #square\"/>"
        "<style>@import url(file:///etc/style.css);</style><style>rect { stroke: red; }</style>"
        "<xi:include href=\"file:///etc/other.svg\"/></svg>";
    const std::string out = written(document);
    for (const char* gone : {"DOCTYPE", "ENTITY", "xml-stylesheet", "file:", "example.invalid", "other.svg", "/etc",
                             "pointer.cur", "@import", "xi:include", "&red;", "&outside;"}) {
        EXPECT_EQ(out.find(gone), std::string::npos) << gone << " in " << out;
    }
    for (const char* kept : {"fill=\"#ff0000\"", "href=\"#square\"", "stroke=\"url(#square)\"", "stroke: red",
                             "href=\"data:image/png;base64,iVBORw0KGgo=\"", "xlink:href=\"  #square\""}) {
        EXPECT_NE(out.find(kept), std::string::npos) << kept << " not in " << out;
    }
    // An entity naming a file is never known: a document that uses it is no document.
    EXPECT_FALSE(
        withoutOutsideReferences(bytesOf("<!DOCTYPE svg [<!ENTITY outside SYSTEM \"file:///etc/hostname\">]>"
                                         "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&outside;</text></svg>")));
}

// Illustration tools declare the namespaces and the style text they use as internal entities of
// the document type (whose external part is never loaded): they are expanded where they stand.
TEST(SvgDocument, TheEntitiesIllustrationToolsDeclareAreExpanded) {
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
        "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
        "  <!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n"
        "  <!ENTITY st0 \"fill:#FF0000;\">\n"
        "]>\n"
        "<svg version=\"1.1\" xmlns=\"&ns_svg;\" xmlns:xlink=\"&ns_xlink;\" width=\"10\" height=\"10\">"
        "<style type=\"text/css\">.st0{&st0;}</style><rect class=\"st0\" width=\"10\" height=\"10\"/></svg>";
    const std::string out = written(document);
    for (const char* kept : {"xmlns=\"http://www.w3.org/2000/svg\"", "xmlns:xlink=\"http://www.w3.org/1999/xlink\"",
                             ".st0{fill:#FF0000;}"}) {
        EXPECT_NE(out.find(kept), std::string::npos) << kept << " not in " << out;
    }
}

// A style sheet or style attribute loses only the rules and declarations that refer outside the
// document, one at a time, read as CSS reads them: comments and strings are no calls, escapes are
// resolved, a data: URI is the document's own.
TEST(SvgDocument, AStyleSheetLosesOnlyTheRulesAndDeclarationsThatReferOutside) {
    const struct {
        const char* name;
        std::string css;
        std::string kept;
    } cases[] = {
        {"an import of a web font", "@import url(https://fonts.example/css?family=Inter);\n.r{fill:red}",
         "\n.r{fill:red}"},
        {"an import of a quoted name", "@IMPORT 'x.css' screen;.g{fill:green}", ".g{fill:green}"},
        {"an import spelt with an escape", "@\\69mport 'x.css';.g{fill:green}", ".g{fill:green}"},
        {"a font face with a data: font",
         "@font-face{font-family:F;src:url(data:font/woff2;base64,d09GMgAB) format('woff2')}.r{fill:red}",
         "@font-face{font-family:F;src:url(data:font/woff2;base64,d09GMgAB) format('woff2')}.r{fill:red}"},
        {"a font face with a remote font", "@font-face{font-family:F;src:url(https://x.example/f.woff2)}.r{fill:red}",
         "@font-face{font-family:F;}.r{fill:red}"},
        {"a Windows path in a comment", "/* C:\\Users\\me\\art(1).ai */ .r{fill:red}",
         "/* C:\\Users\\me\\art(1).ai */ .r{fill:red}"},
        {"the word @import in a comment", "/* no @import here */ .r{fill:red}", "/* no @import here */ .r{fill:red}"},
        {"a cursor in a style attribute", "fill:red;cursor:url(pointer.cur), auto", "fill:red;"},
        // A paint that refers to another document is drawn as without the reference.
        {"a paint in another document", ".a{fill:url(#g)} .b{stroke:red;fill:url(other.svg#g)} .c{fill:red}",
         ".a{fill:url(#g)} .b{stroke:red;fill:none} .c{fill:red}"},
        {"a url spelt with escapes", ".b{fill:u\\72l(x.svg#g);stroke:red}", ".b{fill:none;stroke:red}"},
        {"a url in capitals and quotes", "fill:URL( 'x.svg#g' );stroke:red", "fill:none;stroke:red"},
        {"a url whose quoted name holds an escape", "fill:url(\"\\78.svg#g\");stroke:red", "fill:none;stroke:red"},
        {"a paint with a fallback", "stroke:url(x.svg#g) #e33 ; fill: red", "stroke:#e33 ; fill: red"},
        {"a paint naming no element", "fill:url(x.svg);stroke:url(x.svg#) red", ""},
        {"a url in a string", "font-family:\"url(x)\";fill:red", "font-family:\"url(x)\";fill:red"},
        {"a url in a comment", "fill:red/* url(x) */", "fill:red/* url(x) */"},
        {"a semicolon inside a url", "cursor:url(x;y);stroke:red", "stroke:red"},
        {"src()", "fill:src('x.svg#g');stroke:red", "stroke:red"},
        {"rules inside @media", "@media screen{.a{fill:url(x#p)} .b{fill:red}}",
         "@media screen{.a{fill:none} .b{fill:red}}"},
        {"a selector calling url", "a:has(url(x)){fill:red}.g{fill:green}", ".g{fill:green}"},
        {"a namespace", "@namespace svg url(http://www.w3.org/2000/svg);svg|rect{fill:red}",
         "@namespace svg url(http://www.w3.org/2000/svg);svg|rect{fill:red}"},
        {"an empty url", "fill:url();stroke:red", "stroke:red"},
        {"an unclosed rule", ".a{marker:url(x.svg#g)", ".a{"},
        // Inside an unquoted url( a quote or comment mark opens nothing, so what follows is read as
        // the reader reads it: here a declaration, not a string.
        {"a comment mark inside an unquoted url", "fill:url(#a/*); x:\"*/ ); \"; filter:url(x.svg#q); \"; y:z",
         "fill:url(#a/*); x:\"*/ ); \"; \"; y:z"},
        {"a quote inside an unquoted url", "fill:url(#a'); filter:url(x.svg#q); x:'", "fill:url(#a'); x:'"},
        // After # or @, or as a number's unit, url( is no call, and what follows is read as such.
        {"names that are no calls", "a:#url(x) 1url(y) @url(z);fill:red", "a:#url(x) 1url(y) @url(z);fill:red"},
        {"a string after a hash named url", "a:#url(#a\"); b:c; \"; d:url(x.svg#q); e:\"", ""},
        {"an image set", "background:image-set(\"x.png\" 1x, url(#p) 2x);fill:red", "fill:red"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cssWithoutOutsideReferences(c.css), c.kept);
    }
    // What blocks nested past what a sheet holds hold is left out.
    const std::string deep = std::string(40, '{') + "fill:blue" + std::string(40, '}');
    const std::string kept = cssWithoutOutsideReferences(".a{fill:red}" + deep);
    EXPECT_TRUE(kept.starts_with(".a{fill:red}")) << kept;
    EXPECT_EQ(kept.find("blue"), std::string::npos) << kept;
}

// The pixels librsvg draws of a document at its own size (none when it does not draw it). Read from
// `file` (written there first), librsvg resolves what it names beside the file, as it would with a
// base; read from memory it has no base and resolves nothing outside.
std::vector<std::uint32_t> drawnByLibrsvg(const std::string& document, int side,
                                          const std::filesystem::path& file = {}) {
    RsvgHandle* svg = nullptr;
    if (file.empty()) {
        svg = parseSVG(bytesOf(document));
    } else {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << document;
        svg = rsvg_handle_new_from_file(file.c_str(), nullptr);
    }
    if (!svg) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side, 0);
    const bool drawn = drawSVG(svg, side, side, {0, 0, side, side}, pixels.data());
    g_object_unref(svg);
    return drawn ? pixels : std::vector<std::uint32_t>{};
}

// A paint that refers outside the document is drawn as librsvg draws it where it cannot use the
// reference: in its fallback colour, or not at all without one; where the paint is no paint at all to
// librsvg (a second reference, a keyword after the reference, two colours), as if it were not there.
TEST(SvgDocument, APaintReferringOutsideIsDrawnAsWithoutItsReference) {
    const struct {
        const char* name;
        std::string attributes;  // of a 16-pixel square, with a stroke 4 wide, inside a group filling
                                 // blue, its colour green
        std::string sheet = {};
    } cases[] = {
        {"fill with a fallback", "fill=\"url('https://x/y.svg#g') #e33\""},
        {"fill in style with a fallback", "style=\"fill:url('https://x/y.svg#g') #e33\""},
        {"fill with none", "fill=\"url(https://x/y.svg#g) none\""},
        {"fill with the current colour", "fill=\"url(y.svg#g) currentColor\""},
        {"fill with a colour function", "fill=\"URL( 'y.svg#g' ) rgb(200, 100, 0)\""},
        {"fill without a fallback", "fill=\"url(https://x/y.svg#g)\""},
        {"fill in style without a fallback over an attribute", "fill=\"#e33\" style=\"fill:url(y.svg#g)\""},
        {"fill in style that matters", "style=\"fill:url(y.svg#g) #e33 !important;stroke:#00f\""},
        {"fill in style without a fallback that matters", "style=\"fill:url(y.svg#g)!important\""},
        {"stroke with a fallback", "fill=\"none\" stroke=\"url(https://x/y.svg#g) #3e3\""},
        {"stroke without a fallback", "stroke=\"url(https://x/y.svg#g)\""},
        {"stroke in style with the current colour", "style=\"stroke:url(y.svg#g) currentColor\""},
        {"a sheet's fill with a fallback", "class=\"p\"", ".p{fill:url(y.svg#g) #e33;stroke:url(y.svg#g)}"},
        // No paint at all to librsvg: the group's fill is inherited.
        {"a keyword after the reference", "style=\"fill:url(y.svg#g) context-fill\""},
        {"a keyword every property takes after the reference", "fill=\"url(y.svg#g) inherit\""},
        {"a second reference", "fill=\"url(y.svg#g) url('#local')\""},
        {"two colours", "fill=\"url(y.svg#g) #e33 #3e3\""},
        {"a name that is no colour", "fill=\"url(y.svg#g) reddish\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string document =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
            "<linearGradient id=\"local\"><stop stop-color=\"#ff0\"/></linearGradient><style>" +
            c.sheet + "</style><g fill=\"#00f\" color=\"#0a0\"><rect x=\"2\" y=\"2\" width=\"16\" height=\"16\" " +
            "stroke-width=\"4\" " + c.attributes + "/></g></svg>";
        const std::string out = written(document);
        EXPECT_EQ(out.find("y.svg"), std::string::npos) << out;
        const auto theirs = drawnByLibrsvg(document, 20);
        ASSERT_FALSE(theirs.empty());
        EXPECT_EQ(drawnByLibrsvg(out, 20), theirs) << out;
    }
    // A square filled with an outside paint and a red fallback is drawn red, where it was drawn black.
    const auto square = drawnByLibrsvg(
        written(documentOf("<rect width=\"100\" height=\"100\" fill=\"url('https://x/y.svg#g') #e33\"/>")), 100);
    ASSERT_FALSE(square.empty());
    EXPECT_EQ(square[50 * 100 + 50], 0xffee3333u);
}

// Every spelling CSS allows of a reference outside the document is taken out, as librsvg reads it:
// each document names files beside it that librsvg loads when it follows the reference (a sheet that
// paints the square green, a document whose gradient, filter and clip do). librsvg follows the
// reference of the document as written, and does not follow anything of what our reading of it
// writes. A spelling librsvg does not follow (a font's src, an image set) must not be kept either.
TEST(SvgDocument, NoSpellingOfAnOutsideReferenceIsFollowedOnceTakenOut) {
    const UIKitTest::TempDir folder;
    std::ofstream(folder.path() / "x.css") << "rect { fill: #00ff00 }";
    std::ofstream(folder.path() / "x.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><linearGradient id=\"g\"><stop stop-color=\"#00ff00\"/>"
           "</linearGradient><filter id=\"f\" x=\"0\" y=\"0\" width=\"1\" height=\"1\">"
           "<feFlood flood-color=\"#00ff00\"/></filter></svg>";
    enum class Place { sheet, styleAttribute, fillAttribute, filterAttribute };
    const struct {
        Place place;
        std::string css;
        bool followed = true;  // whether librsvg follows the reference as written
    } cases[] = {
        {Place::sheet, "@import \"x.css\";"},
        {Place::sheet, "@import 'x.css';"},
        {Place::sheet, "@import url(x.css);"},
        {Place::sheet, "@import url(  x.css\t);"},
        {Place::sheet, "@import url( \"x.css\" );"},
        {Place::sheet, "@import URL(x.css);"},
        {Place::sheet, "@IMPORT \"x.css\";"},
        {Place::sheet, "@ImPoRt \"x.css\";"},
        {Place::sheet, "@\\69mport \"x.css\";"},
        {Place::sheet, "@\\49 MPORT \"x.css\";"},
        {Place::sheet, "@import \"\\78.css\";"},
        {Place::sheet, "@import u\\rl(x.css);"},
        {Place::sheet, "@import \\75 rl(x.css);"},
        {Place::sheet, "@import/**/\"x.css\";"},
        {Place::sheet, "@import\"x.css\";"},
        {Place::sheet, ".a{fill:blue}\n@import url(\n x.css\n)"},
        {Place::sheet, "/* @import \"y.css\"; */@import \"x.css\";"},
        {Place::sheet, "<!--@import \"x.css\";-->"},
        {Place::sheet, "-->@import \"x.css\";"},
        {Place::sheet, "<!-- --> <!--/**/@import \"x.css\";"},
        {Place::sheet, ".a{fill:blue}@import \"x.css\";"},
        {Place::sheet, ".a{x:f(}) }@import \"x.css\";"},
        {Place::sheet, ".a{x:[}] }@import \"x.css\";"},
        {Place::sheet, ".a{x:\"}\" }@import \"x.css\";"},
        {Place::sheet, "rect{fill:url(x.svg#g)}"},
        {Place::sheet, "rect{fill:URL(x.svg#g)}"},
        {Place::sheet, "rect{fill:uRl( x.svg#g )}"},
        {Place::sheet, "rect{fill:url(\"x.svg#g\")}"},
        {Place::sheet, "rect{fill:URL( 'x.svg#g' )}"},
        {Place::sheet, "rect{fill:u\\rl(x.svg#g)}"},
        {Place::sheet, "rect{fill:\\75 rl(x.svg#g)}"},
        {Place::sheet, "rect{fill:\\55\\52\\4c(x.svg#g)}"},
        {Place::sheet, "rect{fill:url(\\78.svg\\23 g)}"},
        {Place::sheet, "rect{fill:url(x.svg#g) !important}", false},
        {Place::sheet, "rect{fill:/**/url(x.svg#g)/**/}"},
        {Place::sheet, "@media all{rect{fill:url(x.svg#g)}}", false},
        {Place::sheet, "rect{stroke:red;fill:url(x.svg#g)}"},
        {Place::sheet, "@font-face{font-family:F;src:url(x.css)}", false},
        {Place::sheet, "rect{fill:image-set(\"x.svg#g\" 1x)}", false},
        {Place::sheet, "rect{fill:src(\"x.svg#g\")}", false},
        {Place::styleAttribute, "fill:url(x.svg#g)"},
        {Place::styleAttribute, "fill:URL( x.svg#g )"},
        {Place::styleAttribute, "fill:Url('x.svg#g')"},
        {Place::styleAttribute, "FILL:url('x.svg#g')", false},
        {Place::styleAttribute, "fill:\\55 RL(x.svg#g)"},
        {Place::styleAttribute, "fill:u\\72l(x.svg#g)"},
        {Place::styleAttribute, "fill:url(x.svg#g)!important", false},
        {Place::styleAttribute, "fill:url(x.svg#g) red!important"},
        {Place::styleAttribute, "filter:url(x.svg#f)"},
        {Place::styleAttribute, "<!--;fill:url(x.svg#g)"},
        {Place::fillAttribute, "url(x.svg#g)"},
        {Place::fillAttribute, "URL(x.svg#g)"},
        {Place::fillAttribute, "\\75 rl(x.svg#g)"},
        {Place::fillAttribute, "url( 'x.svg#g' )"},
        {Place::filterAttribute, "URL( x.svg#f )"},
        {Place::filterAttribute, "u\\rl(\"x.svg#f\")"},
    };
    const auto escaped = [](const std::string& text) {
        std::string xml;
        for (const char c : text) xml += c == '<' ? std::string("&lt;") : c == '"' ? "&quot;" : std::string(1, c);
        return xml;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.css);
        std::string square = "<rect width=\"10\" height=\"10\" fill=\"red\"/>";
        std::string sheet;
        if (c.place == Place::sheet) sheet = "<style>" + escaped(c.css) + "</style>";
        if (c.place == Place::styleAttribute) square.insert(5, " style=\"" + escaped(c.css) + "\"");
        if (c.place == Place::fillAttribute)
            square = "<rect width=\"10\" height=\"10\" fill=\"" + escaped(c.css) + "\"/>";
        if (c.place == Place::filterAttribute) square.insert(5, " filter=\"" + escaped(c.css) + "\"");
        const std::string document =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">" + sheet + square + "</svg>";
        const auto green = [&](const std::string& text) {
            const auto pixels = drawnByLibrsvg(text, 10, folder.path() / "d.svg");
            EXPECT_FALSE(pixels.empty());
            return !pixels.empty() && pixels[5 * 10 + 5] == 0xff00ff00u;
        };
        EXPECT_EQ(green(document), c.followed) << document;
        const std::string out = written(document);
        EXPECT_FALSE(green(out)) << out;
        for (const char* name : {"x.css", "x.svg"}) EXPECT_EQ(out.find(name), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace UIKit::image
