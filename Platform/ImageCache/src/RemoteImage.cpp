/*
 * Shows an image fetched by URL inside a declarative view, with a placeholder while it waits.
 * `body` ties the view's configuration to a loader kept as view state: a changed URL or processor
 * resets the loader, and a hit in the memory cache makes it loaded at once. Otherwise the appear
 * hook starts a load, whose callback records the outcome in the loader and announces the change,
 * so that `body` can run again and show it. The loader's `phase` decides both what is shown and
 * whether a load may start.
 */
#include "ImageCache/RemoteImage.h"

#include "DeclarativeUI/State.h"
#include "DeclarativeUI/ViewRef.h"
#include "DeclarativeUI/Views.h"
#include "ImageCache/ImageIO.h"

namespace ImageCache {
namespace {

using DeclarativeUI::View;

// The load behind one RemoteImage identity. Main-thread only.
class RemoteImageLoader final : public DeclarativeUI::ObservableObject {
public:
    // Only `idle` lets a load start. `failed` stays until the key changes, so a view that
    // reappears does not repeat a failed request.
    enum class Phase { idle, loading, loaded, failed };

    Phase phase = Phase::idle;
    std::optional<UIKit::UIImage> image;
    bool hasSeveralFrames = false;
    std::string key;

    void reset(std::string newKey) {
        cancel();
        key = std::move(newKey);
        phase = Phase::idle;
        image.reset();
        hasSeveralFrames = false;
    }

    // Drops the request and goes back to `idle`, from which `start` can run again. A loaded or
    // failed phase is kept, so disappearing after the load does not lose the image.
    void cancel() {
        if (task_) task_->cancel();
        task_ = nullptr;
        if (phase == Phase::loading) phase = Phase::idle;
    }

    void start(const std::shared_ptr<ImageManager>& manager, const RemoteImage::Configuration& configuration) {
        if (phase != Phase::idle || !configuration.url) return;
        phase = Phase::loading;
        LoadOptions options;
        if (configuration.processor) options.push_back(LoadOption::processor(configuration.processor));
        // Held weakly, so a pending request does not keep the loader alive once its view state is
        // gone.
        std::weak_ptr<RemoteImageLoader> weak = std::static_pointer_cast<RemoteImageLoader>(shared());
        task_ = manager->retrieveImage(ImageResource(*configuration.url).asSource(), options,
                                       [weak, startedKey = key, onFailure = configuration.onFailure,
                                        animated = configuration.isAnimated](const RetrieveResultOrError& result) {
                                           const auto self = weak.lock();
                                           // A result can come after a cancel (phase `idle`) or
                                           // after the view moved to another URL (another key); it
                                           // must not overwrite the newer state.
                                           if (!self || self->key != startedKey || self->phase != Phase::loading)
                                               return;
                                           self->objectWillChange();
                                           self->task_ = nullptr;
                                           if (const auto* value = result.asSuccess()) {
                                               self->phase = Phase::loaded;
                                               self->image = value->image;
                                               if (animated && value->originalData)
                                                   self->hasSeveralFrames = ImageIO::isAnimated(*value->originalData);
                                               return;
                                           }
                                           const ImageCacheError& error = *result.asFailure();
                                           // A load that was ended is not treated as a failure:
                                           // the handler is not called, and `idle` allows another
                                           // start.
                                           if (error.isTaskEnded()) {
                                               self->phase = Phase::idle;
                                               return;
                                           }
                                           self->phase = Phase::failed;
                                           if (onFailure) onFailure(error);
                                       });
    }

    std::shared_ptr<RemoteImageLoader> shared() { return self_.lock(); }
    // Set by the creator right after construction; without it `shared` returns null and the load
    // callback would find no loader.
    std::weak_ptr<RemoteImageLoader> self_;

private:
    std::shared_ptr<DownloadTask> task_;
};

}  // namespace

RemoteImage::RemoteImage(std::optional<Foundation::URL> url) { configuration_.url = std::move(url); }

RemoteImage RemoteImage::animated(std::optional<Foundation::URL> url) {
    RemoteImage view(std::move(url));
    view.configuration_.isAnimated = true;
    return view;
}

// A call such as `view.processor(p)` leaves `view` as it was and returns a changed copy, so calls
// chain. The last setter joins three assignments with commas inside parentheses, since bare commas
// would split the macro's arguments.
#define VURIZ_REMOTE_IMAGE_SETTER(signature, statement) \
    RemoteImage RemoteImage::signature const {          \
        RemoteImage copy = *this;                       \
        statement;                                      \
        return copy;                                    \
    }

VURIZ_REMOTE_IMAGE_SETTER(processor(ImageProcessorRef p), copy.configuration_.processor = std::move(p))
VURIZ_REMOTE_IMAGE_SETTER(cancelOnDisappear(bool cancel), copy.configuration_.cancelOnDisappear = cancel)
VURIZ_REMOTE_IMAGE_SETTER(placeholder(PlaceholderBuilder builder), copy.configuration_.placeholder = std::move(builder))
VURIZ_REMOTE_IMAGE_SETTER(onFailure(FailureHandler handler), copy.configuration_.onFailure = std::move(handler))
VURIZ_REMOTE_IMAGE_SETTER(contentConfigure(ContentConfiguration configure),
                          copy.configuration_.contentConfiguration = std::move(configure))
VURIZ_REMOTE_IMAGE_SETTER(renderingMode(DeclarativeUI::TemplateRenderingMode mode),
                          copy.configuration_.renderingMode = mode)
VURIZ_REMOTE_IMAGE_SETTER(resizable(DeclarativeUI::EdgeInsets insets, DeclarativeUI::ResizingMode mode),
                          (copy.configuration_.isResizable = true, copy.configuration_.capInsets = insets,
                           copy.configuration_.resizingMode = mode))

#undef VURIZ_REMOTE_IMAGE_SETTER

std::string RemoteImage::processorIdentifier() const {
    return configuration_.processor ? configuration_.processor->identifier() : std::string();
}

// The pointer leads into the node and is valid only as long as the node is; null when the node
// belongs to another kind of view.
const RemoteImage::Configuration* RemoteImage::configurationOf(const DeclarativeUI::ViewRef& ref) {
    const auto* node = ref.element().nodeAs<DeclarativeUI::detail::ComponentNode<RemoteImage>>();
    return node ? &node->component.configuration() : nullptr;
}

View RemoteImage::body(DeclarativeUI::Context& context) const {
    auto loader = context.stateObject<RemoteImageLoader>([] {
        auto made = std::make_shared<RemoteImageLoader>();
        made->self_ = made;
        return made;
    });
    auto manager = context.environment().get<ImageManagerKey>();
    if (!manager) manager = ImageManager::shared();
    const Configuration& c = configuration_;
    const std::string identifier = processorIdentifier();
    // The processor is part of the key, so one URL with two processors counts as two images, and
    // switching between them resets the loader.
    const std::string key = c.url ? c.url->absoluteString() + "\n" + identifier : std::string();
    if (loader->key != key) loader->reset(key);
    // Looked up while the content is built, so an image already in memory shows without a
    // placeholder first; a later `start` then sees `loaded` and does nothing.
    if (loader->phase == RemoteImageLoader::Phase::idle && c.url) {
        if (auto image = manager->cache()->retrieveImageInMemoryCache(c.url->absoluteString(), identifier)) {
            loader->phase = RemoteImageLoader::Phase::loaded;
            loader->image = std::move(image);
        }
    }

    View content;
    switch (loader->phase) {
        // `image` has a value here: both places that set `loaded` also set it.
        case RemoteImageLoader::Phase::loaded: {
            DeclarativeUI::Image image = DeclarativeUI::Image::uiImage(*loader->image);
            // Rendering mode and resizing apply to still views; an animated view passes its image
            // through the modifier and ignores them.
            if (!c.isAnimated) {
                if (c.renderingMode) image = image.renderingMode(*c.renderingMode);
                if (c.isResizable) image = image.resizable(c.capInsets, c.resizingMode);
                content = image;
            } else {
                content = View(image).modified(std::make_shared<AnimatedImageModifier>(loader->hasSeveralFrames));
            }
            if (c.contentConfiguration) content = c.contentConfiguration(content, true);
            break;
        }
        case RemoteImageLoader::Phase::failed:
            content = DeclarativeUI::EmptyView();
            if (c.contentConfiguration) content = c.contentConfiguration(content, false);
            break;
        case RemoteImageLoader::Phase::idle:
        case RemoteImageLoader::Phase::loading:
            content = c.placeholder ? c.placeholder(LoadProgress{}) : DeclarativeUI::EmptyView();
            break;
    }
    // One stable container, so the lifecycle hooks belong to the view and not to what it shows.
    return DeclarativeUI::ZStack({content})
        .onAppear([loader, manager, c] { loader->start(manager, c); })
        .onDisappear([loader, cancel = c.cancelOnDisappear] {
            if (cancel) loader->cancel();
        });
}

}  // namespace ImageCache
