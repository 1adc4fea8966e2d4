/*
 * Keeps a stack of presented layers in step with the presentation modifiers in the live views. A
 * sync walks upwards from the root host: what a host's content asks for is compared by key with
 * the layer above it, which is then refreshed, replaced or removed, and the new top is searched in
 * its turn. User gestures end in a write to the presentation's binding, removal of the layer and
 * another sync. The `syncing` flag keeps host updates made during such work from starting a nested
 * sync, and work that must outlast the current call is posted to the queue.
 */
#include "DeclarativeUI/PresentationHost.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Navigation.h"
#include "DeclarativeUI/Views.h"
#include "presentation/PresentationHostImpl.h"

namespace DeclarativeUI {

// Starts `controller`'s appearance change towards `appearing` (animated, as a presentation's
// transition) and ends it when the transition is over on the host's queue; `then` runs after
// that end, or at once when nothing changes. The end is dropped when another change begins
// first, or when the screen goes.
void PresentationHost::Impl::transition(const std::shared_ptr<PresentationLevelController>& controller, bool appearing,
                                        std::function<void()> then) {
    const auto before = controller->appearanceState();
    controller->beginAppearanceTransition(appearing, UIKit::Animated::yes);
    if (controller->appearanceState() == before) {
        if (then) then();
        return;
    }
    // Cancelling also drops the earlier change's `then`, because the cancelled block is what holds
    // it.
    if (controller->pendingEnd) controller->pendingEnd->cancel();
    // The end keeps the controller (a dismissed layer's one included) until it has run.
    controller->pendingEnd =
        queue()->asyncAfter(UIKit::UIViewController::kDefaultTransitionDuration, [controller, then = std::move(then)] {
            // Cleared first, so that a transition begun by the end or by `then` does not cancel
            // the block that is running.
            controller->pendingEnd.reset();
            controller->endAppearanceTransition();
            if (then) then();
        });
    // Keeps one entry per controller and drops those that are gone. The entries are weak, so this
    // list, which the destructor walks, does not prolong a controller's life.
    std::erase_if(transitionsUnderWay,
                  [&](const auto& level) { return level.expired() || level.lock() == controller; });
    transitionsUnderWay.push_back(controller);
}

// Every level is shown unless a full-screen cover lies above it: a level that becomes shown
// appears, one that becomes covered disappears, each over a presentation's transition.
void PresentationHost::Impl::updateAppearance() {
    using State = UIKit::UIViewControllerAppearanceState;
    auto show = [&](Level& level, bool shown) {
        // A level already on its way to the wanted state counts as being there, so repeated syncs
        // do not restart its transition.
        const State state = level.controller->appearanceState();
        const bool showing = state == State::appeared || state == State::appearing;
        if (showing != shown) transition(level.controller, shown);
    };
    // Goes from the top down, and a cover sets the flag only after it has been shown itself. With
    // a sheet, a cover and a popover stacked in that order, the popover and the cover are shown,
    // while the sheet and the root disappear.
    bool covered = false;
    for (std::size_t i = layers.size(); i-- > 0;) {
        show(layers[i].level, !covered);
        if (layers[i].modifier->kind == PresentationKind::fullScreenCover) covered = true;
    }
    show(rootLevel, !covered);
}

void PresentationHost::Impl::adopt(const ViewHost& host, Level& level) {
    detail::adoptRepresented(host, *level.controller->view(), level.controller, level.represented);
}

// The handler holds the Impl weakly, so a host that owns it does not keep the Impl alive; the lock
// does so for the length of the sync. Updates that a sync causes in its own hosts are ignored
// here, as they would otherwise recurse.
std::function<void()> PresentationHost::Impl::updateHandler() {
    std::weak_ptr<Impl> weak = weak_from_this();
    return [weak] {
        if (auto self = weak.lock(); self && !self->syncing) self->sync();
    };
}

// Returns the first presentation in search order whose binding is true and which is not waiting
// for false. A host thus presents one at a time; a second one has its turn when the first no
// longer qualifies. The search goes on after a hit, because bindings that read false further on
// must still clear their waiting keys.
std::optional<PresentationHost::Impl::Found> PresentationHost::Impl::findPresented(const ViewHost& host) {
    std::optional<Found> found;
    const auto refs = host.root().findAll(
        [](const ViewRef& r) { return r.isLive() && r.modifier<PresentationModifier>() != nullptr; });
    for (const ViewRef& ref : refs) {
        std::size_t ordinal = 0;
        for (const AppliedModifier& applied : ref.element().modifiers()) {
            auto m = std::dynamic_pointer_cast<const PresentationModifier>(applied.modifier);
            if (!m) continue;
            // The ordinal counts the presentation modifiers of one element whatever their kind, so
            // a sheet followed by an alert get 0 and 1. Two of the same kind on one element
            // therefore have different keys.
            const std::string base =
                ref.element().identity() + "#" + presentationKindName(m->kind) + std::to_string(ordinal++);
            const bool presented = m->isPresented.get();
            if (!presented) {
                // A false binding ends the wait, so the next true presents again. The "@" in the
                // prefix covers keys with any item, yet keeps a base ending in 1 from matching one
                // that ends in 10.
                std::erase_if(awaitingFalse,
                              [&](const std::string& k) { return k == base || k.starts_with(base + "@"); });
                continue;
            }
            // Presentations of an item are of that item: another one replaces the layer.
            std::string key = base;
            if (m->itemID) {
                if (auto id = m->itemID()) key += "@" + id->text();
            }
            // The user has dismissed this one but its binding still reads true. Without the skip
            // the next sync would bring it straight back.
            if (awaitingFalse.contains(key)) continue;
            if (!found) {
                found = Found{std::move(key), m, ref.environment(), ref.element().identity(),
                              ref.frame().value_or(CGRect())};
            }
        }
    }
    return found;
}

// Each round settles one level. With layers A and B, if the root still asks for A but A's content
// now asks for C, then A is refreshed, B is dismissed, C is presented at B's index and C's content
// is searched next. The loop ends at the first host that asks for nothing, with no layer left
// above it.
void PresentationHost::Impl::sync() {
    syncing = true;
    ViewHost* presenter = root.get();
    for (std::size_t level = 0;; ++level) {
        auto found = findPresented(*presenter);
        if (level < layers.size()) {
            if (found && found->key == layers[level].key) {
                // A kept layer takes over the new modifier and anchor frame, while its environment
                // stays the one it was presented with.
                layers[level].modifier = found->modifier;
                layers[level].presenterFrame = found->frame;
                refresh(layers[level]);
                presenter = layers[level].host.get();
                continue;
            }
            // Leaves exactly `level` layers, so the layer presented below lands at that index. The
            // empty text marks a dismissal that came from state rather than from the user.
            dismissFrom(level, "");
        }
        if (!found) break;
        present(std::move(*found));
        presenter = layers.back().host.get();
    }
    // Done once the stack has settled, so that only the layers that stay are adopted.
    adopt(*root, rootLevel);
    for (Layer& layer : layers) adopt(*layer.host, layer.level);
    updateAppearance();
    syncing = false;
}

// Removes the layers from `level` up, top first: their content disappears, then onDismiss runs.
void PresentationHost::Impl::dismissFrom(std::size_t level, const std::string& how) {
    while (layers.size() > level) {
        // Taken off the stack before its content is emptied, so that code run by onDisappear no
        // longer finds it among the layers.
        Layer layer = std::move(layers.back());
        layers.pop_back();
        // The layer's representables disappear with it, then leave.
        transition(layer.level.controller, false, [controller = layer.level.controller] {
            // Iterates over a copy, since removeFromParent changes the controller's own list. The
            // order of the calls is the one UIKit asks for when a child leaves its container.
            const auto children = controller->children();
            for (const auto& child : children) {
                child->willMoveToParentViewController(nullptr);
                if (const auto& view = child->viewIfLoaded()) view->removeFromSuperview();
                child->removeFromParent();
            }
        });
        // Silenced before the content is emptied, so that this last update does not call back into
        // sync.
        layer.host->setUpdateHandler(nullptr);
        layer.host->setRootView(EmptyView());
        layer.host->update();  // runs the content's onDisappear actions
        events.push_back(std::string("dismiss ") + presentationKindName(layer.modifier->kind) + how);
        if (layer.modifier->onDismiss) {
            std::weak_ptr<Impl> weak = weak_from_this();
            // Posted, so that onDismiss runs after the current pass and may change state freely.
            // The action runs even if the Impl has gone by then; only the event record needs it.
            post([weak, action = layer.modifier->onDismiss, kind = layer.modifier->kind] {
                if (auto self = weak.lock())
                    self->events.push_back(std::string("onDismiss ") + presentationKindName(kind));
                action();
            });
        }
        // The hosts are kept until a later turn of the queue, so a call still running inside one
        // when it is dismissed returns to a live object. The first posted block clears them all,
        // and those posted for further layers then find the list empty.
        retired.push_back(std::move(layer.host));
        if (layer.background) retired.push_back(std::move(layer.background));
        std::weak_ptr<Impl> weak = weak_from_this();
        post([weak] {
            if (auto self = weak.lock()) self->retired.clear();
        });
    }
}

// The user dismisses the layer with `key`: false is written into its binding and the layer goes
// at once, whatever the binding does with the write.
bool PresentationHost::Impl::userDismiss(std::string key,
                                         const std::string& how) {  // by value: the layer holding it goes
    auto it = std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.key == key; });
    if (it == layers.end()) return false;
    const std::size_t level = static_cast<std::size_t>(it - layers.begin());
    // Shares ownership of the modifier, since its binding is read again after the layer has been
    // removed.
    auto modifier = it->modifier;
    const bool wasSyncing = syncing;
    // While this is set, the update handlers leave the stack alone, so `level` still points at the
    // right layer after the write.
    syncing = true;  // the write may update hosts; follow them once the layer is gone
    modifier->isPresented.set(false);
    dismissFrom(level, how);
    // The binding refused the write, as a constant true would. The key is remembered so that the
    // sync below does not present the layer again; for an item, another id makes another key and
    // is presented.
    if (modifier->isPresented.get()) awaitingFalse.insert(key);
    // Restored rather than cleared: inside a running sync the flag must stay set, and that sync
    // does the following up.
    syncing = wasSyncing;
    if (!syncing) sync();
    return true;
}

void PresentationHost::Impl::present(Found found) {
    Layer layer;
    layer.key = std::move(found.key);
    layer.modifier = std::move(found.modifier);
    layer.environment = std::move(found.environment);
    layer.presenterIdentity = std::move(found.identity);
    layer.presenterFrame = found.frame;
    std::weak_ptr<Impl> weak = weak_from_this();
    // Posted, so that the content calling dismiss finishes before its host is taken down. The
    // action knows its layer by key and holds the Impl weakly, so a late call finds nothing to do.
    layer.environment.dismiss = DismissAction([weak, key = layer.key] {
        if (auto self = weak.lock()) {
            self->post([weak, key] {
                if (auto s = weak.lock()) s->userDismiss(key, " by dismiss action");
            });
        }
    });
    const PresentationKind kind = layer.modifier->kind;
    ViewHost::Options o;
    o.proposal = ProposedViewSize::from(screen());
    o.environment = layer.environment;
    o.textMeasurer = options.textMeasurer;
    o.queue = options.queue;
    o.date = options.date;
    // A cover fills the screen and meets every inset. A sheet touches only the bottom edge, so it
    // gets that inset alone.
    if (kind == PresentationKind::fullScreenCover) o.safeAreaInsets = options.safeAreaInsets;
    if (kind == PresentationKind::sheet) { o.safeAreaInsets.bottom = options.safeAreaInsets.bottom; }
    // Starts empty; the real content is built by refresh, which needs the host to exist.
    layer.host = std::make_unique<ViewHost>(EmptyView(), std::move(o));
    events.push_back(std::string("present ") + presentationKindName(kind));
    refresh(layer);
    layer.host->setUpdateHandler(updateHandler());
    // The record already points at the host. Moving the layer leaves that pointer valid, because
    // the host itself lives on the heap.
    layers.push_back(std::move(layer));
}

// Tells whether a popover is shown as a sheet. An unset size class counts as compact, and so does
// an unset adaptation as automatic, so a plain popover adapts unless its environment has another
// width class or its content asks for another adaptation.
bool PresentationHost::Impl::adaptsToSheet(const Layer& layer) const {
    if (layer.modifier->kind != PresentationKind::popover) return false;
    PresentationAdaptation adaptation = PresentationAdaptation::automatic;
    if (layer.host) {
        if (auto* a = setting<PresentationCompactAdaptationModifier>(*layer.host)) adaptation = a->adaptation;
    }
    const bool compact = layer.environment.horizontalSizeClass.value_or(UserInterfaceSizeClass::compact) ==
                         UserInterfaceSizeClass::compact;
    return compact && (adaptation == PresentationAdaptation::automatic || adaptation == PresentationAdaptation::sheet ||
                       adaptation == PresentationAdaptation::fullScreenCover);
}

// Builds the layer's content again from its modifier and lays it out where it is shown.
void PresentationHost::Impl::refresh(Layer& layer) {
    layer.host->setRootView(content(layer));
    // Must come before place, which reads detents, radius and similar settings from the content
    // just built.
    layer.host->update();
    place(layer);
}

// Lays a sheet out at its detent: the selection binding's when offered, else where the user left it,
// else the smallest; records the detents and the drag indicator.
CGRect PresentationHost::Impl::sheetFrame(Layer& layer) {
    const CGSize s = screen();
    PresentedLayer& r = layer.record;
    ViewHost& host = *layer.host;
    auto* detents = setting<PresentationDetentsModifier>(host);
    r.detents = detents && !detents->detents.empty() ? detents->detents
                                                     : std::vector<PresentationDetent>{PresentationDetent::large()};
    // The height of the large detent: the screen less the top inset and the gap above a sheet,
    // never negative. The other detents are resolved against it as well.
    const CGFloat large = std::max<CGFloat>(0, s.height - options.safeAreaInsets.top - kSheetTopGap);
    auto offered = [&](const PresentationDetent& d) {
        return std::find(r.detents.begin(), r.detents.end(), d) != r.detents.end();
    };
    std::optional<PresentationDetent> chosen;
    if (detents && detents->selection) {
        const PresentationDetent wanted = detents->selection->get();
        // A selection that is not among the detents is passed over, and the next source decides.
        if (offered(wanted)) chosen = wanted;
    }
    if (!chosen && layer.selected && offered(*layer.selected)) chosen = layer.selected;
    if (!chosen) {
        // On a screen 800 high with detents that resolve to 400 and 700, this takes 400, and the
        // sheet's top lies at 800 - 400 = 400.
        chosen = *std::min_element(r.detents.begin(), r.detents.end(), [&](const auto& a, const auto& b) {
            return a.resolve(s.height, large) < b.resolve(s.height, large);
        });
    }
    r.selectedDetent = chosen;
    const CGFloat height = chosen->resolve(s.height, large);
    auto* indicator = setting<PresentationDragIndicatorModifier>(host);
    r.dragIndicator = indicator ? indicator->visibility : Visibility::automatic;
    // Left automatic, the indicator shows only when there is more than one detent to drag between.
    r.showsDragIndicator =
        r.dragIndicator == Visibility::visible || (r.dragIndicator == Visibility::automatic && r.detents.size() > 1);
    return CGRect({0, s.height - height}, {s.width, height});
}

// Lays a popover, an alert or a confirmation dialog out at its own size: a popover below its anchor
// (above it when there is no room), an alert centred, a dialog at the bottom.
CGRect PresentationHost::Impl::fittedFrame(Layer& layer) {
    const CGSize s = screen();
    ViewHost& host = *layer.host;
    const PresentationKind kind = layer.modifier->kind;
    if (kind == PresentationKind::popover) {
        // With neither dimension proposed, the content reports the size it would like, which is
        // then cut to the screen less its margins.
        host.setProposal({std::nullopt, std::nullopt});
        host.layout();
        CGSize size = host.size();
        size.width = std::min(size.width, s.width - 2 * kScreenMargin);
        size.height = std::min(size.height, s.height - 2 * kScreenMargin);
        const CGRect& anchor = layer.presenterFrame;
        // Centred on the anchor, then pushed inside the margins. On a screen 400 wide with a
        // margin of 10, a popover 200 wide on an anchor centred at 380 would start at 280 and is
        // moved to 190. The max keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow.
        const CGFloat x = std::clamp(anchor.midX() - size.width / 2, kScreenMargin,
                                     std::max(kScreenMargin, s.width - kScreenMargin - size.width));
        CGFloat y = anchor.maxY() + kScreenMargin;
        // If it does not fit above the anchor either, it is held at the top margin and may overlap
        // the anchor.
        if (y + size.height > s.height - kScreenMargin)
            y = std::max(kScreenMargin, anchor.minY() - kScreenMargin - size.height);
        return CGRect({x, y}, size);
    }
    if (kind == PresentationKind::alert) {
        host.setProposal({kAlertWidth, std::nullopt});
        host.layout();
        const CGSize size = host.size();
        return CGRect({(s.width - size.width) / 2, (s.height - size.height) / 2}, size);
    }
    // A dialog takes the screen's width less both margins and only its height comes from the
    // content.
    const CGFloat width = std::max<CGFloat>(0, s.width - 2 * kScreenMargin);
    host.setProposal({width, std::nullopt});
    host.layout();
    const CGSize size = host.size();
    return CGRect({kScreenMargin, s.height - options.safeAreaInsets.bottom - kScreenMargin - size.height}, size);
}

// Reads a sheet's, cover's or popover's corner radius, interactive-dismiss setting and custom
// background (built in a host of its own at the layer's size).
void PresentationHost::Impl::placeDecorations(Layer& layer, const CGRect& frame) {
    PresentedLayer& r = layer.record;
    ViewHost& host = *layer.host;
    auto* radius = setting<PresentationCornerRadiusModifier>(host);
    r.cornerRadius = radius ? radius->radius : std::nullopt;
    auto* dismissDisabled = setting<InteractiveDismissDisabledModifier>(host);
    r.interactiveDismissDisabled = dismissDisabled && dismissDisabled->disabled;
    auto* background = setting<PresentationBackgroundModifier>(host);
    r.hasCustomBackground = background != nullptr;
    if (!background) {
        // The modifier may have gone since the last placement, so the old background's host goes
        // with it.
        layer.background.reset();
        return;
    }
    ViewHost::Options o;
    o.proposal = ProposedViewSize::from(frame.size);
    o.environment = layer.environment;
    o.textMeasurer = options.textMeasurer;
    o.queue = options.queue;
    // Unlimited maxima stretch the background to the whole layer, and content smaller than that
    // sits at the given alignment.
    View v = background->background.frame(
        FlexibleFrame{.maxWidth = INFINITY, .maxHeight = INFINITY, .alignment = background->alignment});
    // An existing host is reused and only given the new view and size.
    if (layer.background) {
        layer.background->setRootView(v);
        layer.background->setProposal(o.proposal);
        layer.background->update();
    } else {
        layer.background = std::make_unique<ViewHost>(v, std::move(o));
    }
}

// Chooses the frame and fills in the record that layers() hands out and the gestures consult. The
// host must already be updated, because the settings are read from its content.
void PresentationHost::Impl::place(Layer& layer) {
    PresentedLayer& r = layer.record;
    const PresentationKind kind = layer.modifier->kind;
    r.kind = kind;
    r.presenterIdentity = layer.presenterIdentity;
    r.adaptedToSheet = adaptsToSheet(layer);
    ViewHost& host = *layer.host;
    const bool asSheet = kind == PresentationKind::sheet || r.adaptedToSheet;
    // A popover whose content asks for a full-screen cover when compact gets the whole screen,
    // though its recorded kind remains popover.
    const bool asCover =
        kind == PresentationKind::fullScreenCover ||
        (r.adaptedToSheet && setting<PresentationCompactAdaptationModifier>(host) &&
         setting<PresentationCompactAdaptationModifier>(host)->adaptation == PresentationAdaptation::fullScreenCover);
    const CGRect frame = asCover ? CGRect({0, 0}, screen()) : asSheet ? sheetFrame(layer) : fittedFrame(layer);
    if (!isAlertLike(kind)) placeDecorations(layer, frame);
    // Lay the content out (and run its lifecycle) at the size it is shown.
    host.setProposal(ProposedViewSize::from(frame.size));
    host.update();
    r.frame = frame;
    r.host = &host;
}

// The action and label are copied first, because userDismiss removes the layer that owns them. The
// action runs last, when the binding has been written and the layer is off the stack. An unknown
// key or an index past the end does nothing.
void PresentationHost::Impl::pressButton(std::string key, std::size_t index) {
    auto it = std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.key == key; });
    if (it == layers.end() || index >= it->buttons.size()) return;
    auto action = it->buttons[index].action;
    const std::string label = it->buttons[index].info.label;
    userDismiss(key, " by button " + label);
    if (action) action();
}

PresentationHost::PresentationHost(View root, ViewHost::Options options) : impl_(std::make_shared<Impl>()) {
    // Filled in before the options are stored, so that the root and every later layer measure text
    // with the same measurer.
    if (!options.textMeasurer) options.textMeasurer = makePangoTextMeasurer();
    impl_->options = options;
    // The screen is shown from the start.
    impl_->rootLevel.controller->beginAppearanceTransition(true, UIKit::Animated::no);
    impl_->rootLevel.controller->endAppearanceTransition();
    impl_->root = std::make_unique<ViewHost>(std::move(root), std::move(options));
    impl_->root->setUpdateHandler(impl_->updateHandler());
    // Presentations whose bindings are true from the outset are shown before the constructor
    // returns.
    impl_->sync();
}

// A pending end owns its controller and would still run later on the queue, so it is cancelled
// here. The handlers are removed because a call in progress may hold the Impl a little longer than
// this object lives.
PresentationHost::~PresentationHost() {
    // Transitions still under way end with the screen.
    for (const auto& weak : impl_->transitionsUnderWay) {
        auto level = weak.lock();
        if (!level || !level->pendingEnd) continue;
        level->pendingEnd->cancel();
        level->pendingEnd.reset();
    }
    impl_->root->setUpdateHandler(nullptr);
    for (auto& layer : impl_->layers) layer.host->setUpdateHandler(nullptr);
}

ViewHost& PresentationHost::presenter() { return *impl_->root; }
const ViewHost& PresentationHost::presenter() const { return *impl_->root; }

void PresentationHost::update() { impl_->root->update(); }

// Returns copies from the bottom layer to the top one. The host pointer in each is borrowed and
// does not outlast its layer's host.
std::vector<PresentedLayer> PresentationHost::layers() const {
    std::vector<PresentedLayer> out;
    for (const auto& layer : impl_->layers) out.push_back(layer.record);
    return out;
}

ViewHost& PresentationHost::top() { return impl_->layers.empty() ? *impl_->root : *impl_->layers.back().host; }
const ViewHost& PresentationHost::top() const {
    return impl_->layers.empty() ? *impl_->root : *impl_->layers.back().host;
}

const std::vector<std::string>& PresentationHost::events() const { return impl_->events; }

CGSize PresentationHost::size() const { return impl_->screen(); }

// Steps a sheet down or, from its smallest detent, dismisses it. Returns false when there is no
// sheet on top or when interactive dismissal is disabled, which also blocks the step between
// detents.
bool PresentationHost::swipeDown() {
    auto* layer = impl_->topLayer();
    if (!layer) return false;
    const PresentedLayer& r = layer->record;
    const bool sheetLike =
        r.kind == PresentationKind::sheet || (r.kind == PresentationKind::popover && r.adaptedToSheet);
    if (!sheetLike) return false;
    if (r.interactiveDismissDisabled) {
        impl_->events.push_back(std::string("swipe refused ") + presentationKindName(r.kind));
        return false;
    }
    // A sheet above its smallest detent settles on the next smaller one.
    const CGSize s = impl_->screen();
    // The same height as in sheetFrame, so the detents compare here as they were laid out.
    const CGFloat large = std::max<CGFloat>(0, s.height - impl_->options.safeAreaInsets.top - Impl::kSheetTopGap);
    const CGFloat current = r.selectedDetent ? r.selectedDetent->resolve(s.height, large) : large;
    std::optional<PresentationDetent> lower;
    // Finds the tallest detent strictly below the current one. With heights 300, 500 and 700,
    // swipes from 700 go to 500, then to 300, and the next one dismisses.
    for (const auto& d : r.detents) {
        const CGFloat h = d.resolve(s.height, large);
        if (h < current && (!lower || h > lower->resolve(s.height, large))) lower = d;
    }
    if (lower) return dragToDetent(*lower);
    return impl_->userDismiss(layer->key, " by swipe");
}

bool PresentationHost::tapOutside() {
    auto* layer = impl_->topLayer();
    if (!layer) return false;
    switch (layer->record.kind) {
        case PresentationKind::alert:
        case PresentationKind::fullScreenCover:
            return false;
        case PresentationKind::confirmationDialog: {
            for (std::size_t i = 0; i < layer->buttons.size(); ++i) {
                if (layer->buttons[i].info.role == ButtonRole::cancel) {
                    // The tap counts as pressing cancel, so that button's action runs too. Without
                    // such a button the dialog is simply dismissed.
                    impl_->pressButton(layer->key, i);
                    return true;
                }
            }
            return impl_->userDismiss(layer->key, " by tap outside");
        }
        case PresentationKind::sheet:
        case PresentationKind::popover:
            if (layer->record.interactiveDismissDisabled) {
                impl_->events.push_back(std::string("tap outside refused ") + presentationKindName(layer->record.kind));
                return false;
            }
            return impl_->userDismiss(layer->key, " by tap outside");
    }
    return false;
}

// Presses the first button with this label in the top layer; false means that none matched.
bool PresentationHost::tapButton(std::string_view label) {
    auto* layer = impl_->topLayer();
    if (!layer) return false;
    for (std::size_t i = 0; i < layer->buttons.size(); ++i) {
        if (layer->buttons[i].info.label == label) {
            impl_->pressButton(layer->key, i);
            return true;
        }
    }
    return false;
}

bool PresentationHost::dragToDetent(const PresentationDetent& detent) {
    auto* layer = impl_->topLayer();
    if (!layer) return false;
    const auto& detents = layer->record.detents;
    if (std::find(detents.begin(), detents.end(), detent) == detents.end()) return false;
    // Remembered for sheets without a selection binding. Where an offered selection exists,
    // sheetFrame follows the binding, even if it refuses this write.
    layer->selected = detent;
    impl_->events.push_back(std::string("drag ") + presentationKindName(layer->record.kind) + " to detent");
    auto* m = Impl::setting<PresentationDetentsModifier>(*layer->host);
    if (m && m->selection) m->selection->set(detent);
    // The write may have run a sync and changed the stack, so the layer is placed only if it is
    // still the last one. Without a binding nothing else would move the sheet.
    if (!impl_->layers.empty() && &impl_->layers.back() == layer) impl_->place(*layer);
    return true;
}

// While a layer is up, taps do not reach what lies below it. A point inside is converted to the
// layer's coordinates: with the frame's origin at (0, 400), a tap at (50, 450) arrives as (50,
// 50).
bool PresentationHost::tap(CGPoint point) {
    auto* layer = impl_->topLayer();
    if (!layer) return impl_->root->tap(point);
    const CGRect& f = layer->record.frame;
    if (!f.contains(point)) return tapOutside();
    return layer->host->tap({point.x - f.minX(), point.y - f.minY()});
}

// Goes back only within the topmost host; it does not dismiss a layer.
bool PresentationHost::back() { return navigateBack(top()); }

}  // namespace DeclarativeUI
