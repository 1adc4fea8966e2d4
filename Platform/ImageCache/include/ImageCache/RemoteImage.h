// RemoteImage: the declarative view that shows an image loaded through the image cache.
//
// Made from an optional URL (a file URL is read from disk, any other downloaded), configured with
// chained setters. While the image loads the view shows the placeholder builder's view; an image
// already in memory for the URL and processor is shown at once. A loaded image is shown as an
// `Image` (with the rendering mode and resizing given), passed through the content configuration
// hook with `true`; after a failure the hook gets an empty view and `false`, and the failure hook is
// called (not for cancellation). The load starts when the view appears and, with
// `cancelOnDisappear`, is cancelled when it disappears. The animated variant loads the same way
// and records whether the data holds several frames. The manager comes from the environment key
// `ImageManagerKey` (null: the shared manager). Hooks run on the main queue.
//   RemoteImage(url).processor(p).placeholder([](const auto&) { return View(Color::gray()); })
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"
#include "Foundation/URL.h"
#include "ImageCache/ImageCacheError.h"
#include "ImageCache/ImageManager.h"
#include "ImageCache/ImageProcessor.h"

namespace DeclarativeUI {
class ViewRef;
}

namespace ImageCache {

// The environment key of the manager remote images load through.
struct ImageManagerKey {
    using Value = std::shared_ptr<ImageManager>;
    static Value defaultValue() { return nullptr; }
};

// How far a load got.
struct LoadProgress {
    std::int64_t receivedBytes = 0;
    std::int64_t totalBytes = 0;
};

class RemoteImage {
public:
    using PlaceholderBuilder = std::function<DeclarativeUI::View(const LoadProgress&)>;
    using FailureHandler = std::function<void(const ImageCacheError&)>;
    using ContentConfiguration = std::function<DeclarativeUI::View(DeclarativeUI::View content, bool isLoadedImage)>;

    struct Configuration {
        std::optional<Foundation::URL> url;
        bool isAnimated = false;
        ImageProcessorRef processor;  // null: the default processor
        bool cancelOnDisappear = false;
        PlaceholderBuilder placeholder;
        FailureHandler onFailure;
        ContentConfiguration contentConfiguration;
        std::optional<DeclarativeUI::TemplateRenderingMode> renderingMode;
        bool isResizable = false;
        DeclarativeUI::EdgeInsets capInsets;
        DeclarativeUI::ResizingMode resizingMode = DeclarativeUI::ResizingMode::stretch;
    };

    // The remote-image view (static images).
    explicit RemoteImage(std::optional<Foundation::URL> url);
    // The animated-image view: rendering mode and resizing are not offered.
    static RemoteImage animated(std::optional<Foundation::URL> url);

    RemoteImage processor(ImageProcessorRef processor) const;
    RemoteImage cancelOnDisappear(bool cancel) const;
    RemoteImage placeholder(PlaceholderBuilder builder) const;
    RemoteImage onFailure(FailureHandler handler) const;
    RemoteImage contentConfigure(ContentConfiguration configure) const;
    RemoteImage renderingMode(DeclarativeUI::TemplateRenderingMode mode) const;
    RemoteImage resizable(DeclarativeUI::EdgeInsets capInsets = {},
                          DeclarativeUI::ResizingMode mode = DeclarativeUI::ResizingMode::stretch) const;

    const Configuration& configuration() const { return configuration_; }
    // Returns the processor identifier the view loads with ("" for the default processor).
    std::string processorIdentifier() const;

    // Returns the configuration of the RemoteImage element `ref` points at, else null.
    static const Configuration* configurationOf(const DeclarativeUI::ViewRef& ref);

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

private:
    Configuration configuration_;
};

// Recorded on the image an animated-image view shows (its first frame): whether the data holds
// several frames.
struct AnimatedImageModifier final : DeclarativeUI::Modifier {
    bool hasSeveralFrames = false;
    explicit AnimatedImageModifier(bool several) : hasSeveralFrames(several) {}
    std::string_view name() const override { return "animatedImage"; }
};

}  // namespace ImageCache
