// Parallax motion: a view drifts a few points with the tilt of the device.
//
// `ParallaxMotionManager` turns device-motion samples (roll and pitch, radians) from a `MotionSource`
// into a damped offset in points, clamped to ±maxOffset on each axis (a tilt of one radian reaches the
// limit); each sample moves the offset by (1 − damping) of the way to its target. It starts nothing
// while Reduce Motion is on or device motion is unavailable. `ViewExt::parallax` moves a view by that
// offset times an intensity, animating each change with a spring, starting the updates when the view
// appears and stopping them (back to zero) when it disappears. A negative maxOffset counts as 0.
// Linux has no motion sensor: the default source reports device motion as unavailable;
// `ScriptedMotionSource` delivers samples and errors by hand. Main thread only.
//   View card = ViewExt::parallax(content, 1.0, 12, 0.85, 1.0 / 60, nullptr);
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "Foundation/NSError.h"

namespace VurizUI {

// One device-motion sample: the attitude's roll and pitch, in radians.
struct DeviceMotionSample {
    double roll = 0;
    double pitch = 0;
};

// Where device-motion samples come from. Samples and errors are delivered on the main thread.
class MotionSource {
public:
    using Handler =
        std::function<void(const std::optional<DeviceMotionSample>&, const std::optional<Foundation::NSError>&)>;
    virtual ~MotionSource() = default;
    virtual bool isDeviceMotionAvailable() const = 0;
    virtual bool isDeviceMotionActive() const = 0;
    // Sets the interval between samples, in seconds.
    virtual void setDeviceMotionUpdateInterval(double seconds) = 0;
    // Starts delivering samples (or errors) to `handler`.
    virtual void startDeviceMotionUpdates(Handler handler) = 0;
    virtual void stopDeviceMotionUpdates() = 0;
};

// A motion source driven by hand: set whether motion is available, then deliver samples or errors.
class ScriptedMotionSource final : public MotionSource {
public:
    explicit ScriptedMotionSource(bool available = true) : available_(available) {}
    bool isDeviceMotionAvailable() const override { return available_; }
    bool isDeviceMotionActive() const override { return static_cast<bool>(handler_); }
    void setDeviceMotionUpdateInterval(double seconds) override { updateInterval_ = seconds; }
    void startDeviceMotionUpdates(Handler handler) override;
    void stopDeviceMotionUpdates() override { handler_ = nullptr; }

    // Delivers a sample or an error to the running handler; nothing happens while stopped.
    void deliver(DeviceMotionSample sample);
    void deliver(const Foundation::NSError& error);

    double updateInterval() const { return updateInterval_; }
    // Returns how often updates were started.
    int startCount() const { return startCount_; }

private:
    bool available_;
    double updateInterval_ = 0;
    int startCount_ = 0;
    Handler handler_;
};

class ParallaxMotionManager final : public DeclarativeUI::ObservableObject,
                                    public std::enable_shared_from_this<ParallaxMotionManager> {
public:
    // What the manager reads of the device.
    struct Dependencies {
        std::shared_ptr<MotionSource> motionSource;  // null: a source without device motion
    };
    // The accessibility setting Reduce Motion at a start.
    enum class ReduceMotion {
        off,  // motion may run
        on,   // no motion starts
    };

    ParallaxMotionManager(DeclarativeUI::CGFloat maxOffset, DeclarativeUI::CGFloat damping, double updateInterval,
                          std::function<void(const Foundation::NSError&)> onError, Dependencies dependencies = {});
    // Stops running updates (the offset is left as it is).
    ~ParallaxMotionManager() override;

    // Starts device-motion updates, unless `reduceMotion` is on (logged at info level), device motion
    // is unavailable, or updates already run. The modifier passes the environment's setting, read
    // at each appearance.
    void startMotionUpdates(ReduceMotion reduceMotion = ReduceMotion::off);
    // Stops running updates and puts the offset back to zero; does nothing when none run.
    void stopMotionUpdates();
    // Applies one sample to the offset.
    void update(const DeviceMotionSample& sample);

    // The current offset, in points: x follows the roll, y the pitch.
    DeclarativeUI::CGPoint offset() const { return offset_.get(); }

    DeclarativeUI::CGFloat maxOffset;
    DeclarativeUI::CGFloat damping;
    double updateInterval;
    std::function<void(const Foundation::NSError&)> onError;
    std::shared_ptr<MotionSource> motionManager;

private:
    DeclarativeUI::Published<DeclarativeUI::CGPoint> offset_{*this, {0, 0}};
};

// Moves its content by the manager's offset times `intensity`, animated with `animation`.
struct ParallaxModifier {
    std::function<std::shared_ptr<ParallaxMotionManager>()> makeMotionManager;
    DeclarativeUI::CGFloat intensity;
    DeclarativeUI::Animation animation;

    DeclarativeUI::View body(const DeclarativeUI::View& content, DeclarativeUI::Context& context) const;
};

namespace ViewExt {

// Returns `view` in a `ParallaxModifier` whose manager (made once per view identity) has the given
// values, animated with a spring of response 0.3 s and damping fraction 0.8.
DeclarativeUI::View parallax(const DeclarativeUI::View& view, DeclarativeUI::CGFloat intensity,
                             DeclarativeUI::CGFloat maxOffset, DeclarativeUI::CGFloat damping, double updateInterval,
                             std::function<void(const Foundation::NSError&)> onError,
                             ParallaxMotionManager::Dependencies dependencies = {});

}  // namespace ViewExt

}  // namespace VurizUI
