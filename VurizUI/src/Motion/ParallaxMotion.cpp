/*
 * Shifts a view as the device tilts. The modifier starts its manager when the view appears and
 * stops it when the view disappears; in between, the motion source delivers samples, which the
 * manager clamps, smooths and stores as an offset that the modifier scales and animates. A
 * scripted source lets samples and errors be delivered by hand, and a source that reports no
 * sensor fills in when none is given.
 */
#include "VurizUI/Motion/ParallaxMotion.h"

#include <algorithm>

#include "DeclarativeUI/Context.h"
#include "VurizLogging/Logger.hpp"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizLogging::Logger;

namespace {

// A device without a motion sensor.
class UnavailableMotionSource final : public MotionSource {
public:
    // This answer makes startMotionUpdates return early, so the empty methods below have nothing
    // to do.
    bool isDeviceMotionAvailable() const override { return false; }
    bool isDeviceMotionActive() const override { return false; }
    void setDeviceMotionUpdateInterval(double) override {}
    void startDeviceMotionUpdates(Handler) override {}
    void stopDeviceMotionUpdates() override {}
};

}  // namespace

void ScriptedMotionSource::startDeviceMotionUpdates(Handler handler) {
    ++startCount_;
    handler_ = std::move(handler);
}

void ScriptedMotionSource::deliver(DeviceMotionSample sample) {
    // The handler is called through a copy, so it may install another one while it runs. Without a
    // handler the sample is dropped.
    if (auto handler = handler_) handler(sample, std::nullopt);
}

void ScriptedMotionSource::deliver(const Foundation::NSError& error) {
    if (auto handler = handler_) handler(std::nullopt, error);
}

// A negative maximum becomes 0, which keeps the lower bound of the clamps in update from exceeding
// the upper one. A null source is replaced, so the other methods use the pointer without checking
// it.
ParallaxMotionManager::ParallaxMotionManager(CGFloat maxOffset, CGFloat damping, double updateInterval,
                                             std::function<void(const Foundation::NSError&)> onError,
                                             Dependencies dependencies)
    : maxOffset(std::max<CGFloat>(maxOffset, 0)),
      damping(damping),
      updateInterval(updateInterval),
      onError(std::move(onError)),
      motionManager(dependencies.motionSource ? std::move(dependencies.motionSource)
                                              : std::make_shared<UnavailableMotionSource>()) {}

ParallaxMotionManager::~ParallaxMotionManager() {
    if (motionManager->isDeviceMotionActive()) motionManager->stopDeviceMotionUpdates();
}

void ParallaxMotionManager::startMotionUpdates(ReduceMotion reduceMotion) {
    if (reduceMotion == ReduceMotion::on) {
        Logger::info("Parallax motion disabled due to Reduce Motion accessibility setting", Logger::Category::general,
                     VurizLogging::AddsBreadcrumb::yes);
        return;
    }
    // A second start while updates run changes nothing, so repeated appearances do not install
    // another handler.
    if (!motionManager->isDeviceMotionAvailable() || motionManager->isDeviceMotionActive()) return;
    motionManager->setDeviceMotionUpdateInterval(updateInterval);
    // The manager owns the source and the source holds the handler, so a strong pointer here would
    // keep both alive for good. The manager must be owned by a shared_ptr, or the lock fails and
    // samples are ignored.
    std::weak_ptr<ParallaxMotionManager> weakSelf = weak_from_this();
    motionManager->startDeviceMotionUpdates(
        [weakSelf](const std::optional<DeviceMotionSample>& sample, const std::optional<Foundation::NSError>& error) {
            const auto self = weakSelf.lock();
            if (!self) return;
            // An error takes precedence over a sample. It leaves the offset as it is and does not
            // stop the updates.
            if (error) {
                Logger::warning("Parallax motion update failed: " + error->localizedDescription(),
                                Logger::Category::general);
                if (self->onError) self->onError(*error);
                return;
            }
            if (sample) self->update(*sample);
        });
}

void ParallaxMotionManager::stopMotionUpdates() {
    if (!motionManager->isDeviceMotionActive()) return;
    motionManager->stopDeviceMotionUpdates();
    // Back to the center, so that the view does not keep its last tilt.
    offset_.set({0, 0});
}

// Roll drives x and pitch drives y. With a maximum of 20, a roll of 0.5 aims at 10 and a roll of 2
// is held at 20.
void ParallaxMotionManager::update(const DeviceMotionSample& sample) {
    const CGFloat targetX = std::clamp<CGFloat>(sample.roll * maxOffset, -maxOffset, maxOffset);
    const CGFloat targetY = std::clamp<CGFloat>(sample.pitch * maxOffset, -maxOffset, maxOffset);
    const CGPoint current = offset_.get();
    // Each sample covers the share 1 - damping of the remaining way: with damping 0.9 and a target
    // of 10, x goes from 0 to 1, then to 1.9. Damping 0 jumps straight to the target and 1 never
    // moves.
    offset_.set({current.x + (targetX - current.x) * (1 - damping), current.y + (targetY - current.y) * (1 - damping)});
}

View ParallaxModifier::body(const View& content, Context& context) const {
    // Held as a state object, so the manager and its offset survive rebuilds of the body.
    const auto manager = context.stateObject<ParallaxMotionManager>(makeMotionManager);
    const CGPoint offset = manager->offset();
    // Reduce Motion is read from the environment, as the kit's other motions read it.
    const auto reduceMotion = context.environment().accessibilityReduceMotion
                                  ? ParallaxMotionManager::ReduceMotion::on
                                  : ParallaxMotionManager::ReduceMotion::off;
    // Intensity applies after the clamp, so the view can move by up to the maximum times the
    // intensity.
    return content.offset(offset.x * intensity, offset.y * intensity)
        .animation(animation, offset)
        .onAppear([manager, reduceMotion] { manager->startMotionUpdates(reduceMotion); })
        .onDisappear([manager] { manager->stopMotionUpdates(); });
}

namespace ViewExt {

View parallax(const View& view, CGFloat intensity, CGFloat maxOffset, CGFloat damping, double updateInterval,
              std::function<void(const Foundation::NSError&)> onError,
              ParallaxMotionManager::Dependencies dependencies) {
    // The factory runs later than this call, so it captures the arguments by copy. Managers made
    // by it share the one motion source in the dependencies, if there is one.
    return view.modifier(ParallaxModifier{[=] {
                                              return std::make_shared<ParallaxMotionManager>(
                                                  maxOffset, damping, updateInterval, onError, dependencies);
                                          },
                                          intensity, Animation::spring(0.3, 0.8, 0)});
}

}  // namespace ViewExt

}  // namespace VurizUI
