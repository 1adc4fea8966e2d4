// The vector renderer draws a document from outside in its own process, given it without what lies
// outside it: what it embeds it decodes within that process's limits, a costly document ends within
// them, nothing outside the document is followed, and style sheets keep the rest of what they say.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ImageCache/ImageIO.h"
#include "ImageCache/Testing/ImageFixtures.h"
#include "ImageCache/Testing/LoopbackServer.h"
#include "TestSupport/HeldBytes.h"
#include "UIKit/UIImage.h"

namespace ImageCache::ImageIO {
namespace {

using Testing::bytes;
using TestSupport::HeldBytes;

std::string base64(const std::vector<std::uint8_t>& data) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += 3) {
        const std::uint32_t bits =
            data[at] << 16 | (at + 1 < data.size() ? data[at + 1] << 8 : 0) | (at + 2 < data.size() ? data[at + 2] : 0);
        out += kDigits[bits >> 18 & 63];
        out += kDigits[bits >> 12 & 63];
        out += at + 1 < data.size() ? kDigits[bits >> 6 & 63] : '=';
        out += at + 2 < data.size() ? kDigits[bits & 63] : '=';
    }
    return out;
}

std::string dataURI(const char* type, const std::vector<std::uint8_t>& data) {
    return std::string("data:") + type + ";base64," + base64(data);
}

// A green 100 x 100 document holding `inside` after its green square.
std::string documentWith(const std::string& inside, const std::string& beforeRoot = "",
                         const std::string& size = "width=\"100\" height=\"100\"") {
    return "<?xml version=\"1.0\"?>" + beforeRoot +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + size +
           "><rect width=\"100\" height=\"100\" fill=\"#00ff00\"/>" + inside + "</svg>";
}

// The colour the document's renderings show at (x, y), both through `renderVector` and through a
// vector image drawn at its size; none when it is refused.
std::optional<UIKit::UIImagePixels::RGBA8> shownAt(const std::string& document, int x, int y) {
    const auto rendered = renderVector(bytes(document));
    const auto image = UIKit::UIImage::fromSVGData(bytes(document));
    EXPECT_EQ(rendered.has_value(), image.has_value());
    if (!rendered || !image) return std::nullopt;
    const auto drawn = image->rasterized(100, 100);
    const auto colour = rendered->pixels()->colorAt(x, y);
    EXPECT_EQ(drawn.colorAt(x, y), colour);
    return colour;
}

bool isGreen(const std::optional<UIKit::UIImagePixels::RGBA8>& c) {
    return c && c->red < 40 && c->green > 215 && c->blue < 40;
}
bool isRed(const std::optional<UIKit::UIImagePixels::RGBA8>& c) {
    return c && c->red > 215 && c->green < 40 && c->blue < 40;
}

// A picture embedded as data is the renderer's to decode, within its own process's limits: one that
// decodes is drawn, one past them is left out or the whole document refused, and the program that
// asked holds no more than the bitmap either way. (librsvg decoding a 1-bit 60000 x 60000 PNG in
// the program's own process took it past 5 GB.)
TEST(VectorDocument, AnEmbeddedPictureIsDecodedWithinTheRenderersLimits) {
    const struct {
        const char* name;
        std::string uri;
        bool shown;
    } cases[] = {
        {"a PNG, top half red", dataURI("image/png", Testing::makePNG(16, 16)), true},
        {"a JPEG, top half red", dataURI("image/jpeg", Testing::makeJPEG(16, 16)), true},
        {"an SVG document", dataURI("image/svg+xml", bytes(Testing::makeSVG(10, 10))), true},
        {"a 1-bit 60000 x 60000 PNG",
         dataURI("image/png", Testing::makePNGStart(60000, 60000, 1, PNG_COLOR_TYPE_GRAY, false)), false},
        {"a JPEG whose last scan is repeated 1,000 times",
         dataURI("image/jpeg", Testing::withLastScanRepeated(Testing::makeGreyJPEG(64, 64, true), 1000)), false},
        {"bytes that are no picture", dataURI("image/png", bytes("not a picture")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* attribute : {"href", "xlink:href"}) {
            const std::string document = documentWith("<image x=\"0\" y=\"0\" width=\"50\" height=\"50\" " +
                                                      std::string(attribute) + "=\"" + c.uri + "\"/>");
            const auto elsewhere = shownAt(document, 75, 75);
            if (c.shown) {
                EXPECT_TRUE(isGreen(elsewhere));
                EXPECT_TRUE(isRed(shownAt(document, 25, 5)));
            } else if (elsewhere) {
                EXPECT_TRUE(isGreen(elsewhere));
            }
            const auto data = bytes(document);
            EXPECT_LT(HeldBytes::peakOf([&] { (void)renderVector(data); }), 100 * 100 * 4 + 64 * 1024);
        }
    }
    // Without a size of its own, a picture is drawn at the size it was stored at.
    EXPECT_TRUE(isRed(shownAt(documentWith("<image href=\"" + cases[0].uri + "\"/>"), 15, 2)));
    EXPECT_TRUE(isGreen(shownAt(documentWith("<image href=\"" + cases[0].uri + "\"/>"), 17, 2)));
}

// Documents whose drawing costs more than a program can give (minutes of work, gigabytes, a crash of
// librsvg) end within the renderer's limits, drawn or refused, and the program that asked holds no
// more than the bitmap. Their time is held to a quarter of a second here: none of them ends by itself
// within it on any machine.
TEST(VectorDocument, CostlyDocumentsEndWithinTheRenderersLimits) {
    const auto repeated = [](int count, const std::string& text) {
        std::string out;
        for (int i = 0; i < count; ++i) out += text;
        return out;
    };
    std::string path = "M0 0", characters;
    std::uint32_t seed = 1;
    for (int i = 0; i < 30'000; ++i) {
        seed = seed * 1103515245 + 12345;
        path += " L" + std::to_string(seed >> 8 & 1023) + " " + std::to_string(seed >> 18 & 1023);
        characters += static_cast<char>('a' + i % 26);
    }
    const std::string png = dataURI("image/png", Testing::makeLargePNG(8000, 8000));
    const std::string jpeg = dataURI("image/jpeg", Testing::makeArithmeticJPEG(5000, 5000));
    const struct {
        const char* name;
        std::string document;
    } cases[] = {
        {"a convolution of order 25",
         documentWith("<filter id=\"f\"><feConvolveMatrix order=\"25\" kernelMatrix=\"" + repeated(625, "1 ") +
                      "\"/></filter><rect width=\"100\" height=\"100\" filter=\"url(#f)\"/>")},
        {"noise of 10,000 octaves",
         documentWith("<filter id=\"t\"><feTurbulence baseFrequency=\"0.01\" numOctaves=\"10000\"/></filter>"
                      "<rect width=\"100\" height=\"100\" filter=\"url(#t)\"/>")},
        {"a path of 30,000 points", documentWith("<path d=\"" + path + "z\" fill=\"red\" stroke=\"black\"/>")},
        {"a text of 30,000 characters",
         documentWith("<text x=\"0\" y=\"50\" font-size=\"10\">" + characters + "</text>")},
        {"an entity of 249 elements named 10,000 times",
         documentWith(repeated(10'000, "&e;"), "<!DOCTYPE svg [<!ENTITY e \"" + repeated(249, "<g/>") + "\">]>")},
        {"five large PNGs", documentWith(repeated(5, "<image width=\"10\" height=\"10\" href=\"" + png + "\"/>"))},
        {"100 arithmetic JPEGs of 5000 x 5000",
         documentWith(repeated(100, "<image width=\"10\" height=\"10\" href=\"" + jpeg + "\"/>"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = bytes(c.document);
        std::optional<UIKit::UIImage> drawn;
        const std::int64_t held =
            HeldBytes::peakOf([&] { drawn = renderVector(data, {.maximumVectorCPUSeconds = 0.25}); });
        if (drawn) EXPECT_EQ(drawn->size(), (CoreGraphics::CGSize{100, 100}));
        EXPECT_LT(held, 100 * 100 * 4 + 64 * 1024);
    }
}

// A style sheet keeps what refers to nothing outside the document, as design and web tools write
// them: the red and the green square keep their colours.
TEST(VectorDocument, TheStyleSheetsToolsWriteKeepTheirColours) {
    const std::string squares =
        "<rect class=\"r\" width=\"50\" height=\"100\"/><rect class=\"g\" x=\"50\" "
        "width=\"50\" height=\"100\"/>";
    const std::string colours = ".r{fill:#ff0000}.g{fill:#00ff00}";
    const struct {
        const char* name;
        std::string inside;
    } cases[] = {
        {"an import of a web font",
         "<style>@import url(https://fonts.example/css?family=Inter);" + colours + "</style>" + squares},
        {"a font face with a data: font",
         "<style>@font-face{font-family:\"F\";src:url(data:font/woff2;base64,d09GMgABAAAAAA) format(\"woff2\")}" +
             colours + "</style>" + squares},
        {"a Windows path in a comment", "<style>/* C:\\Users\\art\\logo(1).ai */" + colours + "</style>" + squares},
        {"the word @import in a comment", "<style>/* no @import here */" + colours + "</style>" + squares},
        {"a cursor in a style attribute",
         "<rect style=\"fill:#ff0000;cursor:url(hand.cur),pointer\" width=\"50\" height=\"100\"/>"
         "<rect style=\"fill:#00ff00\" x=\"50\" width=\"50\" height=\"100\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string document =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">" + c.inside + "</svg>";
        EXPECT_TRUE(isRed(shownAt(document, 25, 50)));
        EXPECT_TRUE(isGreen(shownAt(document, 75, 50)));
    }
}

// Whichever of its hrefs the renderer follows, a picture's href to anything outside the document is
// gone, and its other href still draws.
TEST(VectorDocument, APicturesOutsideHrefGoesWhicheverTheRendererFollows) {
    const std::string folder = ::testing::TempDir();
    const std::string outside = folder + "/vector-document-blue.png";
    {
        const auto png = Testing::makePNG(16, 16);
        std::ofstream(outside, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    const std::string taken = dataURI("image/png", Testing::makePNG(16, 16));
    const auto image = [](const std::string& first, const std::string& second) {
        return documentWith("<image width=\"50\" height=\"50\" " + first + " " + second + "/>");
    };
    EXPECT_TRUE(isRed(shownAt(image("href=\"" + outside + "\"", "xlink:href=\"" + taken + "\""), 25, 5)));
    EXPECT_TRUE(isRed(shownAt(image("xlink:href=\"" + taken + "\"", "href=\"file://" + outside + "\""), 25, 5)));
    EXPECT_TRUE(isGreen(shownAt(image("xlink:href=\"" + outside + "\"", "href=\"file://" + outside + "\""), 25, 5)));
}

// Nothing outside the document is followed: no file, no URL, no style sheet, no entity, no other
// document named by a reference; the rest of the document is drawn.
TEST(VectorDocument, NothingOutsideTheDocumentIsFollowed) {
    Testing::LoopbackServer server;
    server.serve("/red.png", Testing::makePNG(16, 16), "image/png");
    server.serve("/red.svg", bytes(Testing::makeSVG(100, 100)), "image/svg+xml");
    const std::string folder = ::testing::TempDir();
    const std::string picture = folder + "/vector-document-red.png";
    const std::string sheet = folder + "/vector-document-red.css";
    const std::string document = folder + "/vector-document-red.svg";
    {
        const auto png = Testing::makePNG(16, 16);
        std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        std::ofstream(sheet) << "rect { fill: #ff0000 !important; }";
        std::ofstream(document) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                                   "<rect id=\"red\" width=\"100\" height=\"100\" fill=\"#ff0000\"/></svg>";
    }
    const std::string remote = server.url("/red.png").absoluteString();
    const std::string remoteDocument = server.url("/red.svg").absoluteString();
    const struct {
        const char* name;
        std::string inside;
        std::string beforeRoot;
    } cases[] = {
        {"a picture's path", "<image width=\"50\" height=\"50\" href=\"" + picture + "\"/>", ""},
        {"a picture's file URL", "<image width=\"50\" height=\"50\" xlink:href=\"file://" + picture + "\"/>", ""},
        {"a picture's URL", "<image width=\"50\" height=\"50\" href=\"" + remote + "\"/>", ""},
        {"a document's element", "<use href=\"file://" + document + "#red\"/>", ""},
        {"a document's element by URL", "<use href=\"" + remoteDocument + "#red\"/>", ""},
        {"a paint in another document",
         "<rect width=\"50\" height=\"50\" fill=\"none\" stroke-width=\"40\" stroke=\"url(file://" + document +
             "#red)\"/>",
         ""},
        {"a style sheet's import", "<style>@import url(file://" + sheet + ");</style>", ""},
        {"a style sheet named before the root", "",
         "<?xml-stylesheet type=\"text/css\" href=\"file://" + sheet + "\"?>"},
        {"an included file",
         "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"file://" + document + "\"/>", ""},
        {"an entity of a file", "<text x=\"0\" y=\"20\" fill=\"#ff0000\" font-size=\"40\">&outside;</text>",
         "<!DOCTYPE svg [<!ENTITY outside SYSTEM \"file://" + document + "\">]>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = shownAt(documentWith(c.inside, c.beforeRoot), 10, 10);
        // Refused, or drawn without what lies outside.
        if (shown) EXPECT_TRUE(isGreen(shown));
    }
    EXPECT_EQ(server.hits("/red.png") + server.hits("/red.svg"), 0);
    // An entity the document declares itself is expanded, as drawing programs write them.
    EXPECT_TRUE(isRed(shownAt(
        documentWith("<rect width=\"50\" height=\"50\" fill=\"&red;\"/>", "<!DOCTYPE svg [<!ENTITY red \"#ff0000\">]>"),
        10, 10)));
}

}  // namespace
}  // namespace ImageCache::ImageIO
