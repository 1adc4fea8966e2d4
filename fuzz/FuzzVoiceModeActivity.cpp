// Fuzzes the voice-mode activity's wire form as a start or remote update delivers it: the input is
// a content state (or, when it starts with "A", the attributes that follow), decoded and
// round-tripped; what decodes must build the activity's presentations with the other part valid.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.hpp"
#include "VurizWidgetExtension/LiveActivities/VoiceModeLiveActivity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using VurizWidgetExtension::VoiceModeLiveActivity::Attributes;
    const VurizWidgetExtension::VoiceModeLiveActivityWidget widget;
    if (size > 0 && data[0] == 'A') {
        if (VurizFuzz::decodeAndRoundTrip<Attributes>(data + 1, size - 1)) {
            const std::string_view attributes(reinterpret_cast<const char*>(data + 1), size - 1);
            (void)widget.body().presentations(attributes, R"({"labelText":"Voice mode"})");
        }
        return 0;
    }
    if (VurizFuzz::decodeAndRoundTrip<Attributes::ContentState>(data, size)) {
        (void)widget.body().presentations("{}", std::string_view(reinterpret_cast<const char*>(data), size));
    }
    return 0;
}
