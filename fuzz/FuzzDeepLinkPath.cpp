// Fuzzes the link readers and the link redaction with arbitrary link text: nothing may crash, a
// loggable link is never longer than the link, and no "deep_link_sub1" item survives redaction.
#include <string>
#include <string_view>

#include "AppLinkPaths/DeepLinkPath.h"
#include "AppLinkPaths/LinkRedaction.h"
#include "Foundation/PercentEncoding.h"
#include "FuzzSupport.hpp"

namespace {

// Decodes each query key before comparing it, so an escaped spelling counts too: in
// "?a=1&deep%5Flink%5Fsub1=x" the second piece gives true.
bool keepsSensitiveItem(std::string_view link) {
    const auto mark = link.find('?');
    if (mark == std::string_view::npos) return false;
    std::string_view query = link.substr(mark + 1);
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view piece = query.substr(0, end);
        // Without a '=' find gives npos and the whole piece becomes the key, so a bare key is
        // caught as well.
        const std::string_view rawKey = piece.substr(0, piece.find('='));
        const auto key = Foundation::removingPercentEncoding(rawKey);
        // A key that does not decode is compared as written.
        if ((key ? *key : std::string(rawKey)) == AppLinkPaths::DeepLinkPath::deepLinkSub1Key) return true;
        // Must come before the next step: npos + 1 wraps to 0, which would remove nothing and loop
        // forever.
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace DeepLinkPath = AppLinkPaths::DeepLinkPath;
    const std::string link(reinterpret_cast<const char*>(data), size);
    // The item readers need a link that splits into components; linkType and loggableLink take the
    // raw text, so they run for every input.
    if (const auto components = DeepLinkPath::pathComponents(link)) {
        (void)DeepLinkPath::courseParameters(components->queryItems());
        (void)DeepLinkPath::profileNavigation(components->pathItems());
    }
    (void)DeepLinkPath::linkType(link);
    const std::string loggable = DeepLinkPath::loggableLink(link);
    if (loggable.size() > link.size()) VurizFuzz::fail("the loggable link grew", link);
    if (keepsSensitiveItem(loggable)) VurizFuzz::fail("a sensitive item survived", link);
    if (const auto url = Foundation::URL::fromString(link)) (void)DeepLinkPath::logParameters(*url);
    return 0;
}
