// PresentationHost: a screen that shows what its views present, and plays the user's gestures.
//
// It hosts the root view in a `ViewHost` (the presenter) and, after every update of any of its
// hosts, reads the presentation bindings: a binding that turns true presents its content in a layer
// of its own (a ViewHost sized to the sheet, cover, popover, alert or dialog), one layer per
// presenter, nested layers presenting in turn. A binding that turns false dismisses the layer: its
// content disappears, then `onDismiss` runs on the queue. The user's gestures do what the platform
// does: a swipe down first lowers a sheet to its next smaller detent, then writes false and
// dismisses; a tap outside dismisses sheets, popovers and dialogs (a dialog runs its cancel button);
// an alert button writes false, then runs its action; `back` pops the top navigation level.
// Content reads `environment().dismiss` to dismiss its own layer. Each level (the presenter, each
// layer) stands for a controller: the controllers of the view-controller representables in that level
// are its children and hear its appearance. A layer appears over its transition on the host's queue,
// a full-screen cover makes the levels under it disappear until it is dismissed, and a dismissed
// layer's controllers disappear, then leave. Main-thread only.
//   PresentationHost screen(RootView{}, fixedOptions({390, 844}));
//   screen.presenter().tap({20, 20});            // sets the sheet's binding
//   Dispatch::MainQueue::shared()->runUntilIdle();
//   screen.layers().back().kind == PresentationKind::sheet;
//   screen.swipeDown();
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewHost.h"

namespace DeclarativeUI {

// A button of a presented alert or dialog.
struct PresentedButton {
    std::string label;
    std::optional<ButtonRole> role;
    std::string identifier;  // its accessibility identifier, if any
    bool isDefault = false;  // marked with the default-action shortcut
    // Whether the alert added it (an alert without buttons gets "OK", a dialog without a cancel
    // button gets "Cancel").
    bool isImplicit = false;
};

// What one layer shows, as recorded after the last update.
struct PresentedLayer {
    PresentationKind kind = PresentationKind::sheet;
    // Whether a popover is shown as a sheet (compact width without popover adaptation).
    bool adaptedToSheet = false;
    // The identity of the presenting view in its host.
    std::string presenterIdentity;
    // The layer's frame on the screen.
    CGRect frame;
    // Sheets: the detents offered (by the content's presentationDetents; large by default) and the
    // one the sheet rests at.
    std::vector<PresentationDetent> detents;
    std::optional<PresentationDetent> selectedDetent;
    Visibility dragIndicator = Visibility::automatic;
    bool showsDragIndicator = false;
    std::optional<CGFloat> cornerRadius;  // as the content asked; nullopt: the platform's
    bool hasCustomBackground = false;
    bool interactiveDismissDisabled = false;
    // Alerts and dialogs.
    std::string title;
    bool showsTitle = true;
    std::optional<std::string> message;
    std::vector<PresentedButton> buttons;
    // The layer's own host (content of sheets, covers and popovers; the drawn alert or dialog).
    ViewHost* host = nullptr;
};

class PresentationHost {
public:
    explicit PresentationHost(View root, ViewHost::Options options = {});
    ~PresentationHost();
    PresentationHost(const PresentationHost&) = delete;
    PresentationHost& operator=(const PresentationHost&) = delete;

    ViewHost& presenter();
    const ViewHost& presenter() const;
    // Updates the presenter now, then the layers.
    void update();

    // Returns the layers shown, bottom first.
    std::vector<PresentedLayer> layers() const;
    // Returns the host of the top layer, or the presenter when nothing is presented.
    ViewHost& top();
    const ViewHost& top() const;
    // Returns what happened so far, in order ("present sheet", "dismiss sheet by swipe", "onDismiss sheet", ...).
    const std::vector<std::string>& events() const;

    // The user's gestures on the top layer. Each returns whether it did something.
    bool swipeDown();
    bool tapOutside();
    // Taps the alert or dialog button with this label.
    bool tapButton(std::string_view label);
    // Drags the top sheet to `detent` (one of its detents).
    bool dragToDetent(const PresentationDetent& detent);
    // Taps at a screen point: on the top layer when inside it, else outside it.
    bool tap(CGPoint point);
    // Goes back one navigation level in the top layer (or the presenter); see `navigateBack`.
    bool back();

    // Returns the screen size (the presenter's).
    CGSize size() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    friend UIKit::UIImagePixels renderToPixels(const PresentationHost& host, const RenderOptions& options);
};

// Draws the presenter with every layer over it: the dimming, each layer's card with its corner
// radius, background and drag indicator, and its content.
UIKit::UIImagePixels renderToPixels(const PresentationHost& host, const RenderOptions& options = {});
// Writes that drawing as a PNG file; throws `std::runtime_error` when the file cannot be written.
void renderToPNG(const PresentationHost& host, const std::filesystem::path& path, const RenderOptions& options = {});

}  // namespace DeclarativeUI
