// Renders one SVG document as a document from outside the app is rendered (the SVG image processor's
// path: ImageDecoding::renderVector, which starts a renderer process) and writes it as PNG: the kit's
// side of VectorRendererBench. It ends its background work before it returns, as the app's programs
// do, so that its renderer is ended and waited for with it (and counted with it).
// Usage: SvgToPng DOCUMENT.svg OUT.png
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Dispatch/BackgroundWork.h"
#include "UIKit/ImageDecoding.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DOCUMENT.svg OUT.png\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = UIKit::ImageDecoding::renderVector(document);
    Dispatch::endBackgroundWork();
    const auto png = image ? image->pngData() : std::nullopt;
    if (!png) return 1;
    std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(png->data()), png->size());
    return 0;
}
