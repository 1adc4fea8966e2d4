#include "DeclarativeUI/ViewHost.h"

#include <set>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/OpenURL.h"
#include "DeclarativeUI/SafeAreaInset.h"
#include "Dispatch/MainQueue.h"
#include "core/Evaluator.h"
#include "core/HostImpl.h"
#include "core/Leaves.h"
#include "core/Nodes.h"

namespace DeclarativeUI {

using detail::HostImpl;

namespace detail {

namespace {

// Returns whether `identity` lies in a candidate of one of the ViewThatFits elements `fitting` that
// layout did not try (candidates are named by their position, tried in order).
bool inUntriedCandidate(const std::vector<const Element*>& fitting, std::string_view identity) {
    for (const Element* fits : fitting) {
        const std::size_t count = fits->nodeAs<ViewThatFitsNode>()->children.size();
        const std::string& prefix = fits->identity();
        if (fits->evaluatedCandidates() >= count || identity.size() <= prefix.size() + 1 ||
            !identity.starts_with(prefix) || identity[prefix.size()] != '/') {
            continue;
        }
        std::size_t position = 0, i = prefix.size() + 1;
        const std::size_t digits = i;
        for (; i < identity.size() && identity[i] >= '0' && identity[i] <= '9'; ++i) {
            position = position * 10 + static_cast<std::size_t>(identity[i] - '0');
        }
        const bool whole = i == identity.size() || identity[i] == '/' || identity[i] == '#' || identity[i] == '@';
        if (i > digits && whole && position >= fits->evaluatedCandidates() && position < count) return true;
    }
    return false;
}

}  // namespace

void HostImpl::post(std::function<void()> action) { queue->async(std::move(action)); }

std::optional<Animation> HostImpl::transactionAnimation(const Element& element) const {
    Transaction t = lastTransaction.value_or(Transaction{});
    // Transaction modifiers apply from the outermost ancestor inwards.
    std::vector<const TransactionModifier*> transforms;
    for (const Element* e = &element; e; e = e->parent()) {
        const auto& mods = e->modifiers();
        for (auto it = mods.rbegin(); it != mods.rend(); ++it) {
            if (auto* m = detail::as<TransactionModifier>(it->modifier.get())) transforms.push_back(m);
        }
    }
    for (auto it = transforms.rbegin(); it != transforms.rend(); ++it) (*it)->transform(t);
    if (t.disablesAnimations) return std::nullopt;
    return t.animation;
}

void HostImpl::refresh() {
    auto old = std::make_shared<RemovedTree>();
    std::vector<bool> oldLive;
    if (!firstUpdate) {
        // The old tree stays whole (nodes may be shared while the new one is built) and is kept for
        // the views that leave with a transition, and for what animations start from.
        old->arena = std::move(arena);
        old->result = std::move(result);
        old->modifierKinds = memory.modifierKinds;
        oldLive = std::move(live);
        arena.clear();
        // What the old tree did not show (the candidates a fitting container tried and did not choose,
        // most of a shrinking text's elements) is read again only by views leaving with a transition,
        // which walk their subtrees. Without such a view its storage builds the new tree now, so an
        // update works in little more than one tree's memory instead of two, most of it just touched.
        if (!old->modifierKinds.holdsAny<TransitionModifier>()) {
            Evaluator::recycleUnshown(old->arena, oldLive, spareElements);
        }
    }
    evaluate();
    runLayout();
    // Views built from preferences may change what they are built from; a few passes settle it.
    for (int pass = 0; pass < 4 && updatePreferenceReads(); ++pass) {
        evaluate();
        runLayout();
    }
    // A view moves between the trees only under a flight under way, an animated transaction, or an
    // animation, transaction or transition modifier of the new tree: without any of them no flight can
    // start, and what the old tree showed need not be gathered.
    std::unordered_map<std::string, Snapshot> before;
    const bool mayAnimate = !flights.empty() || (lastTransaction && lastTransaction->animation) ||
                            memory.modifierKinds.holdsAny<AnimationModifier, TransactionModifier, TransitionModifier>();
    if (!firstUpdate && mayAnimate) before = snapshot(*old, oldLive);
    computeFlights(before);
    computeRemovals(old);
    // Unless views leave from it, the old tree's storage serves the next evaluation.
    if (old.use_count() == 1) {
        Evaluator::recycle(old->arena, spareElements);
        spareResult = std::move(old->result);
    }
    presentedValid = false;
    diffLifecycle();
    deliverPreferences();
    if (updateHandler) {
        auto handler = updateHandler;  // the handler may replace itself
        handler();
    }
    scheduleTimelines();
}

void HostImpl::scheduleTimelines() {
    if (timelineTimer) timelineTimer->cancel();
    timelineTimer.reset();
    if (!options.clock || options.date) return;
    std::optional<Foundation::Date> next;
    for (const auto& e : arena) {
        if (!live[e->index()]) continue;
        if (auto d = nextTimelineDate(*e, memory.now); d && (!next || *d < *next)) next = d;
    }
    if (!next) return;
    std::weak_ptr<HostImpl> weak = shared_from_this();
    const double delay = std::max(0.0, *next - options.clock->now());
    const Foundation::Date due = *next;
    timelineTimer = queue->asyncAfter(Dispatch::fromSeconds(delay), [weak, due] {
        if (auto self = weak.lock()) {
            // The wait is rounded to the scheduler's nanoseconds: the clock may still read a hair
            // before the entry, which must show nonetheless (or the same date would come again).
            self->timelineDue = due;
            self->dirty = true;
            self->refresh();
        }
    });
}

void HostImpl::evaluate() {
    for (auto& [identity, slots] : memory.slots) slots.visited = false;
    memory.now = options.date.value_or(options.clock ? options.clock->now() : Foundation::Date::now());
    if (!options.date && timelineDue && memory.now < *timelineDue) memory.now = *timelineDue;
    timelineDue.reset();
    // Keep the old elements alive while the new tree is built: nodes may be shared.
    std::vector<std::unique_ptr<Element>> old = std::move(arena);
    arena.clear();
    memory.modifierKinds.clear();
    memory.fittingContainers.clear();
    // The frames of the last tree no one keeps lend their storage to this one's.
    if (result.frames.capacity() < spareResult.frames.capacity()) std::swap(result, spareResult);
    result.elements.clear();
    result.frames.clear();
    result.chosen.clear();
    Evaluator evaluator(memory, arena, &spareElements);
    root = evaluator.evaluateRoot(rootView, std::make_shared<const EnvironmentValues>(options.environment));
    Evaluator::recycle(old, spareElements);
    // One engine for the host's life: its caches are by element index and stamped with the pass that
    // filled them, so a new tree reuses their storage instead of allocating and clearing it anew.
    if (!engine) {
        engine = std::make_unique<LayoutEngine>(
            *measurer, memory, result,
            [this](Element& reader, const GeometryProxy& proxy) {
                auto* node = reader.nodeAs<GeometryReaderNode>();
                Evaluator deferred(memory, arena, &spareElements);
                deferred.clearChildren(&reader);
                deferred.evaluateInto(&reader, node->content(proxy), "g");
            },
            [this](Element& fits) {
                Evaluator deferred(memory, arena, &spareElements);
                return deferred.evaluateNextCandidate(&fits);
            },
            arena);
    }
    dirty = false;
}

void HostImpl::runLayout() {
    size = engine->run(*root, options.proposal, options.safeAreaInsets);
    computeLive();
    applyMatchedGeometry();
    // Scroll positions of scroll views that left the tree are forgotten.
    if (!memory.scrolls.empty()) {
        std::set<std::string> shown;
        for (const auto& e : arena) {
            if (live[e->index()] && e->kind() == ElementKind::container) shown.insert(e->identity());
        }
        std::erase_if(memory.scrolls, [&](const auto& entry) { return !shown.contains(entry.first); });
    }
}

void HostImpl::computeLive() {
    live.assign(arena.size(), false);
    for (std::size_t i = arena.size(); i-- > 0;) {
        const Element& e = *arena[i];
        if (i < result.elements.size() && result.elements[i].placed) live[i] = true;
        if (live[i] && e.parent()) live[e.parent()->index()] = true;
    }
}

void HostImpl::diffLifecycle() {
    std::map<std::string, std::function<void()>> nowAppeared;
    std::vector<std::function<void()>> appearActions;
    std::set<std::string> seenChanges, seenTasks;
    std::vector<std::function<void()>> changeActions, taskActions;
    std::map<std::string, Transition> nowTransitions;
    // Without any modifier of these kinds, no element has anything to appear, change or start.
    const bool lifecycle = memory.modifierKinds.holdsAny<OnAppearModifier, OnDisappearModifier, OnChangeModifier,
                                                         AnimationModifier, TransitionModifier, TaskModifier>();
    // By position: the elements of candidates not shown are not even read.
    for (std::size_t i = 0; lifecycle && i < arena.size(); ++i) {
        if (!live[i]) continue;
        const auto& element = arena[i];
        std::size_t appear = 0, change = 0, task = 0, transitionOrdinal = 0;
        // An element's disappear actions are keyed by its identity and the onAppear/onDisappear ordinal.
        std::vector<std::function<void()>> disappear;
        for (const AppliedModifier& m : element->modifiers()) {
            if (auto* a = detail::as<OnAppearModifier>(m.modifier.get())) {
                const std::string key = element->identity() + "#appear" + std::to_string(appear++);
                nowAppeared[key];
                if (!appeared.contains(key)) appearActions.push_back(a->action);
            } else if (auto* d = detail::as<OnDisappearModifier>(m.modifier.get())) {
                const std::string key = element->identity() + "#disappear" + std::to_string(appear++);
                nowAppeared[key] = d->action;
            } else if (auto* c = detail::as<OnChangeModifier>(m.modifier.get())) {
                const std::string key = element->identity() + "#change" + std::to_string(change++);
                seenChanges.insert(key);
                auto it = changeValues.find(key);
                if (it != changeValues.end() && it->second.type() == c->value.type() &&
                    !c->equal(it->second, c->value)) {
                    changeActions.push_back([action = c->action, o = it->second, n = c->value] { action(o, n); });
                }
                changeValues[key] = c->value;
            } else if (auto* an = detail::as<AnimationModifier>(m.modifier.get())) {
                const std::string key = element->identity() + "#anim" + std::to_string(change++);
                seenChanges.insert(key);
                auto it = animationValues.find(key);
                if (it != animationValues.end() && it->second.type() == an->value.type() &&
                    !an->equal(it->second, an->value)) {
                    animations.push_back(
                        {AnimationRecord::Cause::valueChange, element->identity(), an->animation, std::nullopt});
                }
                animationValues[key] = an->value;
            } else if (auto* tr = detail::as<TransitionModifier>(m.modifier.get())) {
                const std::string key = element->identity() + "#transition" + std::to_string(transitionOrdinal++);
                nowTransitions[key] = tr->transition;
                if (!firstUpdate && !transitions.contains(key)) {
                    animations.push_back({AnimationRecord::Cause::insertion, element->identity(),
                                          transactionAnimation(*element), tr->transition});
                }
            } else if (auto* t = detail::as<TaskModifier>(m.modifier.get())) {
                const std::string key = element->identity() + "#task" + std::to_string(task++);
                seenTasks.insert(key);
                const std::string id = t->id ? t->id->text() : std::string();
                auto it = tasks.find(key);
                if (it != tasks.end() && it->second.id == id) continue;
                if (it != tasks.end()) it->second.source->cancel();
                auto source = std::make_shared<Dispatch::CancellationSource>();
                tasks[key] = {id, source};
                taskActions.push_back([action = t->action, token = source->token()] {
                    if (!token.isCancelled()) action(token);
                });
            }
        }
    }
    for (auto it = changeValues.begin(); it != changeValues.end();) {
        it = seenChanges.contains(it->first) ? std::next(it) : changeValues.erase(it);
    }
    for (auto it = animationValues.begin(); it != animationValues.end();) {
        it = seenChanges.contains(it->first) ? std::next(it) : animationValues.erase(it);
    }
    for (const auto& [key, transition] : transitions) {
        if (nowTransitions.contains(key)) continue;
        std::optional<Animation> animation;
        if (lastTransaction && !lastTransaction->disablesAnimations) animation = lastTransaction->animation;
        animations.push_back(
            {AnimationRecord::Cause::removal, key.substr(0, key.find("#transition")), animation, transition});
    }
    transitions = std::move(nowTransitions);
    lastTransaction.reset();
    firstUpdate = false;
    for (auto it = tasks.begin(); it != tasks.end();) {
        if (seenTasks.contains(it->first)) {
            ++it;
        } else {
            it->second.source->cancel();
            it = tasks.erase(it);
        }
    }
    for (const auto& [key, action] : appeared) {
        if (!nowAppeared.contains(key) && action) post(action);
    }
    appeared = std::move(nowAppeared);
    for (auto& a : appearActions) post(std::move(a));
    for (auto& a : changeActions) post(std::move(a));
    for (auto& a : taskActions) post(std::move(a));
    // State of components that left the tree is dropped; the candidates a ViewThatFits did not try
    // this time were not evaluated but are still in the tree, and keep theirs.
    std::erase_if(memory.slots, [&](const auto& entry) {
        return !entry.second.visited && !inUntriedCandidate(memory.fittingContainers, entry.first);
    });
}

}  // namespace detail

ViewHost::ViewHost(View root, Options options) : impl_(std::make_shared<HostImpl>()) {
    impl_->rootView = std::move(root);
    impl_->measurer = options.textMeasurer ? options.textMeasurer : makePangoTextMeasurer();
    impl_->memory.measurer = impl_->measurer;
    struct Controller final : detail::ScrollController {
        std::weak_ptr<HostImpl> host;
        void scrollTo(const ViewID& id, std::optional<UnitPoint> anchor) override {
            if (auto h = host.lock()) h->scrollTo(id, anchor);
        }
    };
    auto controller = std::make_shared<Controller>();
    controller->host = impl_;
    impl_->memory.scrollController = controller;
    impl_->queue = options.queue ? options.queue : std::shared_ptr<Dispatch::Queue>(Dispatch::MainQueue::shared());
    impl_->options = std::move(options);
    std::weak_ptr<HostImpl> weak = impl_;
    impl_->memory.signal->onChange = [weak] {
        auto impl = weak.lock();
        if (!impl) return;
        impl->dirty = true;
        const Transaction& t = currentTransaction();
        impl->lastTransaction = t;
        impl->animations.push_back(
            {AnimationRecord::Cause::stateChange, "", t.disablesAnimations ? std::nullopt : t.animation, std::nullopt});
        if (impl->scheduled) return;
        impl->scheduled = true;
        impl->post([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->scheduled = false;
            if (!self->dirty) return;
            self->refresh();
        });
    };
    update();
}

ViewHost::~ViewHost() {
    if (impl_->timelineTimer) impl_->timelineTimer->cancel();
    for (auto& [key, task] : impl_->tasks) task.source->cancel();
    impl_->memory.signal->onChange = nullptr;
    impl_->updateHandler = nullptr;
}

void ViewHost::setRootView(View root) {
    impl_->rootView = std::move(root);
    impl_->dirty = true;
}
void ViewHost::setProposal(const ProposedViewSize& proposal) {
    impl_->options.proposal = proposal;
    impl_->dirty = true;
}
void ViewHost::setEnvironment(const EnvironmentValues& environment) {
    impl_->options.environment = environment;
    impl_->dirty = true;
}
void ViewHost::setSafeAreaInsets(const EdgeInsets& insets) {
    impl_->options.safeAreaInsets = insets;
    impl_->dirty = true;
}
const EnvironmentValues& ViewHost::environment() const { return impl_->options.environment; }

void ViewHost::update() { impl_->refresh(); }

void ViewHost::layout() {
    impl_->runLayout();
    impl_->presentedValid = false;
}
bool ViewHost::needsUpdate() const { return impl_->dirty; }
void ViewHost::setUpdateHandler(std::function<void()> handler) { impl_->updateHandler = std::move(handler); }
ViewRef ViewHost::root() const { return ViewRef(this, impl_->root); }
CGSize ViewHost::size() const { return impl_->size; }
const std::vector<std::string>& ViewHost::openedURLs() const { return impl_->openedURLs; }
const std::vector<AnimationRecord>& ViewHost::animations() const { return impl_->animations; }
void ViewHost::clearAnimations() { impl_->animations.clear(); }
void ViewHost::setDate(std::optional<Foundation::Date> date) {
    impl_->options.date = date;
    impl_->dirty = true;
}
const TextMeasurer& ViewHost::textMeasurer() const { return *impl_->measurer; }
const detail::LayoutResult& ViewHost::layoutResult() const {
    return impl_->presentationTime ? impl_->presentedResult() : impl_->result;
}

namespace {

bool blocksHits(const Element& e) {
    if (e.modifier<HiddenModifier>()) return true;
    for (const auto* m : e.modifiersOf<AllowsHitTestingModifier>()) {
        if (!m->enabled) return true;
    }
    return false;
}

std::optional<ViewHost::HitTarget> hit(const ViewHost& host, const Element& e, CGPoint p) {
    const ViewRef ref(&host, &e);
    if (!ref.isLive() || blocksHits(e)) return std::nullopt;
    const auto& mods = e.modifiers();
    // Views on top first: overlays and safe-area inset bars (outermost first), then the content, then
    // backgrounds.
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) {
        if (!detail::as<OverlayModifier>(it->modifier.get()) &&
            !detail::as<SafeAreaInsetModifier>(it->modifier.get())) {
            continue;
        }
        for (const Element* a : it->attachments) {
            if (auto h = hit(host, *a, p)) return h;
        }
    }
    for (auto it = e.children().rbegin(); it != e.children().rend(); ++it) {
        if (auto h = hit(host, **it, p)) return h;
    }
    const auto frame = ref.frame();
    const bool inside = frame && frame->contains(p);
    if (inside) {
        if (auto* b = e.nodeAs<detail::ButtonNode>()) {
            if (!e.environment().isEnabled) return std::nullopt;
            (void)b;
            return ViewHost::HitTarget{ref, ViewHost::HitKind::button};
        }
        if (e.nodeAs<detail::LinkNode>()) return ViewHost::HitTarget{ref, ViewHost::HitKind::link};
    }
    // A tap gesture answers inside the frame it was attached to: padding added outside it does not,
    // nor does padding added outside a content shape below it (the shape's frame bounds the area).
    for (std::size_t layer = 0; layer < mods.size(); ++layer) {
        if (!detail::as<TapGestureModifier>(mods[layer].modifier.get())) continue;
        auto area = ref.frame(layer + 1);
        for (std::size_t below = layer; below-- > 0;) {
            if (detail::as<ContentShapeModifier>(mods[below].modifier.get())) {
                area = ref.frame(below + 1);
                break;
            }
        }
        if (area && area->contains(p)) return ViewHost::HitTarget{ref, ViewHost::HitKind::tapGesture};
        break;
    }
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) {
        if (!detail::as<BackgroundModifier>(it->modifier.get())) continue;
        for (const Element* a : it->attachments) {
            if (auto h = hit(host, *a, p)) return h;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ViewHost::HitTarget> ViewHost::hitTest(CGPoint point) const { return hit(*this, *impl_->root, point); }

bool ViewHost::tap(CGPoint point) {
    auto target = hitTest(point);
    if (!target) return false;
    const Element& e = target->view.element();
    switch (target->kind) {
        case HitKind::button: {
            auto action = e.nodeAs<detail::ButtonNode>()->action;
            if (action) action();
            break;
        }
        case HitKind::link: {
            // The link asks the environment's open-URL action; what it leaves to the system opens.
            const std::string& url = e.nodeAs<detail::LinkNode>()->destination;
            if (e.environment().get<OpenURLKey>()(url) == OpenURLAction::Result::systemAction) {
                impl_->openedURLs.push_back(url);
            }
            break;
        }
        case HitKind::tapGesture: {
            auto action = e.modifier<TapGestureModifier>()->action;
            if (action) action();
            break;
        }
    }
    return true;
}

bool ViewHost::beginPress(CGPoint point) {
    auto target = hitTest(point);
    if (!target || target->kind != HitKind::button) return false;
    impl_->memory.pressedButtons = {target->view.element().identity()};
    update();
    return true;
}

bool ViewHost::endPress(PressEnd end) {
    if (impl_->memory.pressedButtons.empty()) return false;
    const std::string identity = *impl_->memory.pressedButtons.begin();
    impl_->memory.pressedButtons.clear();
    update();
    if (end != PressEnd::activate) return true;
    for (const auto& e : impl_->arena) {
        auto* button = e->nodeAs<detail::ButtonNode>();
        if (button && e->identity() == identity && impl_->live[e->index()] && e->environment().isEnabled) {
            if (auto action = button->action) action();
            break;
        }
    }
    return true;
}

}  // namespace DeclarativeUI
