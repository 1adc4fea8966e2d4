// What the vector renderer is given: the document as our own reading wrote it out again, without what
// lies outside it, the rest of it (style sheets included) as it was.
#include "image/SvgDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {"a paint in another document", ".a{fill:url(#g)} .b{stroke:red;fill:url(other.svg#g)} .c{fill:red}",
         ".a{fill:url(#g)} .b{stroke:red;} .c{fill:red}"},
        {"a url spelt with escapes", ".b{fill:u\\72l(x.svg#g);stroke:red}", ".b{stroke:red}"},
        {"a url in capitals and quotes", "fill:URL( 'x.svg#g' );stroke:red", "stroke:red"},
        {"a url whose quoted name holds an escape", "fill:url(\"\\78.svg#g\");stroke:red", "stroke:red"},
        {"a url in a string", "font-family:\"url(x)\";fill:red", "font-family:\"url(x)\";fill:red"},
        {"a url in a comment", "fill:red/* url(x) */", "fill:red/* url(x) */"},
        {"a semicolon inside a url", "fill:url(x;y);stroke:red", "stroke:red"},
        {"src()", "fill:src('x.svg#g');stroke:red", "stroke:red"},
        {"rules inside @media", "@media screen{.a{fill:url(x)} .b{fill:red}}", "@media screen{.a{} .b{fill:red}}"},
        {"a selector calling url", "a:has(url(x)){fill:red}.g{fill:green}", ".g{fill:green}"},
        {"a namespace", "@namespace svg url(http://www.w3.org/2000/svg);svg|rect{fill:red}",
         "@namespace svg url(http://www.w3.org/2000/svg);svg|rect{fill:red}"},
        {"an empty url", "fill:url();stroke:red", "stroke:red"},
        {"an unclosed rule", ".a{fill:url(x.svg#g)", ".a{"},
        // Inside an unquoted url( a quote or comment mark opens nothing, so what follows is read as
        // the reader reads it: here a declaration, not a string.
        {"a comment mark inside an unquoted url", "fill:url(#a/*); x:\"*/ ); \"; fill:url(x.svg#q); \"; y:z",
         "fill:url(#a/*); x:\"*/ ); \"; \"; y:z"},
        {"a quote inside an unquoted url", "fill:url(#a'); stroke:url(x.svg#q); x:'", "fill:url(#a'); x:'"},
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

}  // namespace
}  // namespace UIKit::image
