// Animations in flight: values before an animated change, and the state shown at a given time.
#include <algorithm>
#include <cmath>
#include <map>
#include <limits>

#include "DeclarativeUI/MatchedGeometry.h"
#include "DeclarativeUI/Modifiers.h"
#include "core/HostImpl.h"

namespace DeclarativeUI {

namespace detail {

namespace {

// Stands for "no value here". NaN compares unequal even to itself, so tests against it must go
// through std::isnan, as sameValue and presentedValue do.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Modifiers without a number to animate still yield a pair of kNone, so a list built from an
// element's modifiers keeps one entry per modifier and positions stay comparable. Opacity and
// rotation fill only the first component, scale fills both.
std::array<double, 2> animatableValues(const Modifier* m) {
    if (auto* o = detail::as<OpacityModifier>(m)) return {o->opacity, kNone};
    if (auto* s = detail::as<ScaleEffectModifier>(m)) return {s->x, s->y};
    if (auto* r = detail::as<RotationEffectModifier>(m)) return {r->angle.radians, kNone};
    return {kNone, kNone};
}

// Two missing values count as equal; otherwise every modifier without a number would look changed.
// A number against kNone gives a NaN difference, which fails the comparison and so counts as a
// change.
bool sameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) < 1e-9; }

// `p` is not clamped here: 0 gives `a`, 1 gives `b`, and 1.1 between 10 and 20 gives 21. Callers
// that need a bounded result clamp first.
double lerp(double a, double b, double p) { return a + (b - a) * p; }
CGRect lerp(const CGRect& a, const CGRect& b, double p) {
    return CGRect({lerp(a.origin.x, b.origin.x, p), lerp(a.origin.y, b.origin.y, p)},
                  {lerp(a.size.width, b.size.width, p), lerp(a.size.height, b.size.height, p)});
}

// How an inserted view is drawn when its transition is `p` of the way in.
void applyInsertion(const Transition& t, double p, const CGRect& frame, ViewHost::TransitionEffect& fx) {
    // `amount` is the share of the frame's own size the view is displaced by: 1 puts it a full
    // width or height away, 0 in place. For a frame 200 wide entering from the leading edge at p =
    // 0.25, amount is 0.75 and the x offset -150.
    auto moveFrom = [&](EdgeSet edge, double amount) {
        if (edge.contains(EdgeSet::top())) fx.offset.y -= frame.size.height * amount;
        if (edge.contains(EdgeSet::bottom())) fx.offset.y += frame.size.height * amount;
        if (edge.contains(EdgeSet::leading())) fx.offset.x -= frame.size.width * amount;
        if (edge.contains(EdgeSet::trailing())) fx.offset.x += frame.size.width * amount;
    };
    // Each case adds to what `fx` already holds: opacity and scale multiply, offsets add. That is
    // what lets a combined transition apply its parts one after another to the same effect. The
    // anchor is overwritten instead, so the last scale part decides it.
    switch (t.kind) {
        case Transition::Kind::identity:
            break;
        case Transition::Kind::opacity:
            fx.opacity *= p;
            break;
        case Transition::Kind::scale:
            // A start scale of 0.5 gives 0.75 halfway in and 1 at the end.
            fx.scale *= lerp(t.scale, 1, p);
            fx.anchor = t.anchor;
            break;
        case Transition::Kind::slide:
            moveFrom(EdgeSet::leading(), 1 - p);
            break;
        case Transition::Kind::move:
            moveFrom(t.edge, 1 - p);
            break;
        case Transition::Kind::push:
            moveFrom(t.edge, 1 - p);
            fx.opacity *= p;
            break;
        case Transition::Kind::offset:
            fx.offset.x += t.offset.x * (1 - p);
            fx.offset.y += t.offset.y * (1 - p);
            break;
        case Transition::Kind::combined:
            for (const auto& part : t.parts) applyInsertion(part, p, frame, fx);
            break;
        case Transition::Kind::asymmetric:
            // Part 0 is the way in; removalHalf picks part 1 for the way out. Without parts the
            // effect is left as it was.
            if (!t.parts.empty()) applyInsertion(t.parts[0], p, frame, fx);
            break;
    }
}

std::optional<std::pair<std::string, std::uint64_t>> matchedOf(const Element& e) {
    // The namespace value belongs to the key, so equal ids in different namespaces do not match
    // each other.
    if (auto* m = e.modifier<MatchedGeometryEffectModifier>()) return std::make_pair(m->id, m->ns.value);
    return std::nullopt;
}

// Returns the layer whose frame a matched-geometry effect of `e` matches (the outermost effect's).
std::size_t matchedLayer(const Element& e) {
    const auto& mods = e.modifiers();
    // Layer 0 is the view itself and layer i + 1 its frame after modifier i, so an effect at index
    // 1 of three modifiers gives layer 2. Without an effect the outermost layer is returned.
    for (std::size_t i = mods.size(); i-- > 0;) {
        if (detail::as<MatchedGeometryEffectModifier>(mods[i].modifier.get())) return i + 1;
    }
    return mods.size();
}

// The half of a transition that applies when its view is removed.
Transition removalHalf(const Transition& t) {
    // An asymmetric transition lacking a second part turns into identity, which computeRemovals
    // treats as nothing to show.
    if (t.kind == Transition::Kind::asymmetric) return t.parts.size() > 1 ? t.parts[1] : Transition::identity();
    if (t.kind != Transition::Kind::combined) return t;
    // Working on a copy keeps the combined transition's other fields, such as its animation, while
    // each part is replaced by its removal half.
    Transition out = t;
    for (auto& part : out.parts) part = removalHalf(part);
    return out;
}

// Whether a transition changes nothing (a view removed with it goes at once).
bool changesNothing(const Transition& t) {
    if (t.kind == Transition::Kind::identity) return true;
    if (t.kind != Transition::Kind::combined) return false;
    // A combined transition without parts also changes nothing, since all_of is true for an empty
    // range.
    return std::all_of(t.parts.begin(), t.parts.end(), changesNothing);
}

// Whether an element of a removed tree was shown: placed itself or through what is inside it.
bool removedTreeShows(const LayoutResult& result, const Element& e) {
    if (result.frame(e, 0)) return true;
    for (const Element* c : e.children()) {
        if (removedTreeShows(result, *c)) return true;
    }
    return false;
}

// How long a removal stays on screen: its animation's whole length (one pass when it repeats forever).
double removalSeconds(const Animation& a) {
    // An endless animation has no finite total, so its delay and a single pass are used: a delay
    // of 0.2 s and a pass of 0.5 s give 0.7 s. computeRemovals and presentedRemovals share this
    // length, so they agree on when a removal is over.
    const double total = a.totalDuration();
    return std::isfinite(total) ? total : a.delay + a.passDuration();
}

}  // namespace

// Compares the old tree with the current one by identity, ends removals that are done and records
// a new one for each view that leaves with a visible transition. Each record holds `old` by shared
// pointer, which keeps the arena alive that its raw element pointer refers to.
void HostImpl::computeRemovals(const std::shared_ptr<RemovedTree>& old) {
    // Only views with a transition can leave with one: without such a view and without a removal
    // under way, the identities of the shown views need not be gathered.
    if (removals.empty() && !old->modifierKinds.holdsAny<TransitionModifier>()) return;
    std::vector<const Element*> leaving;
    for (const auto& e : old->arena) {
        if (e->modifier<TransitionModifier>()) leaving.push_back(e.get());
    }
    // With nothing leaving, removals under way still need the pass below, which is where they are
    // ended.
    if (leaving.empty() && removals.empty()) return;
    const Dispatch::Instant now = queue->scheduler()->now();
    // Elements of the two trees are different objects, so they can only be paired by identity, not
    // by pointer.
    std::unordered_map<std::string, const Element*> shown;
    for (const auto& e : arena) {
        if (live[e->index()]) shown.emplace(e->identity(), e.get());
    }
    // Removals end when their animation is over or their view is back.
    std::erase_if(removals, [&](const Removal& r) {
        return shown.contains(r.element->identity()) ||
               Dispatch::toSeconds(now - r.start) >= removalSeconds(r.animation);
    });
    for (const Element* e : leaving) {
        // Not null: only elements with this modifier were put into `leaving`.
        const auto* tm = e->modifier<TransitionModifier>();
        if (shown.contains(e->identity()) || !removedTreeShows(old->result, *e)) continue;
        // Drawn over the nearest ancestor still shown, when only pass-through wrappers (conditional
        // content, groups, ForEach) left with it; inside anything else removed it goes with that.
        const Element* anchor = e->parent();
        bool inRemovedView = false;
        // Climbs the old tree until an ancestor's identity is found among the shown views. For a
        // text in a ForEach in a stack that stays, the ForEach is passed and the stack becomes the
        // anchor. A wrapper carrying modifiers stops the climb like any other removed view.
        while (anchor && !shown.contains(anchor->identity())) {
            if (anchor->kind() != ElementKind::wrapper || !anchor->modifiers().empty()) {
                inRemovedView = true;
                break;
            }
            anchor = anchor->parent();
        }
        // Running past the root without meeting a shown ancestor leaves nothing to draw over, so
        // no removal is recorded.
        if (!anchor || inRemovedView) continue;
        Transition removal = removalHalf(tm->transition);
        if (changesNothing(removal)) continue;
        // The animation is looked for in order: on the removal half, on the whole transition, then
        // in the transaction. When none is found or its length is zero, the view disappears at
        // once.
        std::optional<Animation> animation = removal.animation ? removal.animation : tm->transition.animation;
        if (!animation) animation = transactionAnimation(*e);
        if (!animation || removalSeconds(*animation) <= 0) continue;
        // Keeps at most one removal per identity, so a view is not drawn leaving twice.
        std::erase_if(removals, [&](const Removal& r) { return r.element->identity() == e->identity(); });
        removals.push_back({old, e, anchor->identity(), std::move(removal), *animation, now});
    }
}

// Moves followers onto the frames of their sources by rewriting result.frames in place, so later
// readers of the layout see the matched geometry. Sources are gathered in a full pass first,
// because a follower may come before its source in the arena.
void HostImpl::applyMatchedGeometry() {
    // A tree without the effect has nothing to match: no element need be looked at.
    if (!memory.modifierKinds.holdsAny<MatchedGeometryEffectModifier>()) return;
    std::map<std::pair<std::string, std::uint64_t>, CGRect> sources;
    std::vector<const Element*> followers;
    for (const auto& e : arena) {
        // Only placed elements go on, because their frames are dereferenced below without a null
        // test.
        if (!live[e->index()] || !result.elements[e->index()].placed) continue;
        const auto* m = e->modifier<MatchedGeometryEffectModifier>();
        if (!m) continue;
        if (m->role == MatchedGeometryRole::follower) {
            followers.push_back(e.get());
        } else {
            // When several sources share a key, the first in arena order is kept; try_emplace
            // ignores the rest.
            sources.try_emplace({m->id, m->ns.value}, *result.frame(*e, matchedLayer(*e)));
        }
    }
    for (const Element* e : followers) {
        const auto* m = e->modifier<MatchedGeometryEffectModifier>();
        const auto source = sources.find({m->id, m->ns.value});
        // A follower without a source stays where layout put it.
        if (source == sources.end()) continue;
        const std::size_t top = matchedLayer(*e);
        // Copied, not referenced: the layer loop below overwrites this very frame while still
        // measuring against its old size.
        const CGRect current = *result.frame(*e, top);
        // The map holds copies made before any follower moved, so a source that lies inside a
        // follower is still matched at its earlier place.
        const CGRect& target = source->second;
        // Size and centre are taken over separately. With a follower of 100 by 50 centred at (50,
        // 25) and a target of 200 by 80 centred at (300, 100), matching position alone keeps 100
        // by 50 and shifts by (250, 75); matching size alone gives 200 by 80 and no shift.
        CGSize size = current.size;
        if (m->properties != MatchedGeometryProperties::position) size = target.size;
        CGPoint centre{current.midX(), current.midY()};
        if (m->properties != MatchedGeometryProperties::size) centre = {target.midX(), target.midY()};
        const CGFloat dx = centre.x - current.midX();
        const CGFloat dy = centre.y - current.midY();
        // The view's layers up to the effect take the new geometry; what is inside moves with it.
        const ElementFrames& f = result.elements[e->index()];
        // Inner layers change by the same amount as the effect's layer, so the differences between
        // layers, such as padding, are kept. If that layer goes from 120 by 60 to 200 by 100, an
        // inner one of 100 by 40 becomes 180 by 80. Layers outside the effect are not touched.
        for (std::size_t layer = 0; layer <= top && layer < f.layers; ++layer) {
            CGRect& r = result.frames[f.offset + layer];
            const CGSize s = layer == top ? size
                                          : CGSize{r.size.width + size.width - current.size.width,
                                                   r.size.height + size.height - current.size.height};
            // Built around the moved centre, so a change of size spreads evenly to both sides.
            r = CGRect({r.midX() + dx - s.width / 2, r.midY() + dy - s.height / 2}, s);
        }
        // A lambda cannot name itself, so it is passed in as `self` to recurse. Contents are moved
        // only, not resized.
        auto shift = [&](auto&& self, const Element& inner) -> void {
            const ElementFrames& g = result.elements[inner.index()];
            // An element that is not placed has no frames to move, but its children and
            // attachments are still visited.
            if (g.placed) {
                for (std::size_t layer = 0; layer < g.layers; ++layer) {
                    CGRect& r = result.frames[g.offset + layer];
                    r.origin.x += dx;
                    r.origin.y += dy;
                }
            }
            for (const AppliedModifier& am : inner.modifiers()) {
                for (const Element* a : am.attachments) self(self, *a);
            }
            for (const Element* c : inner.children()) self(self, *c);
        };
        for (const Element* c : e->children()) shift(shift, *c);
        // Attachments of modifiers up to and including the effect move along; those of modifiers
        // further out stay. For an effect at index 1, `top` is 2 and modifiers 0 and 1 are
        // covered.
        for (std::size_t i = 0; i < top && i < e->modifiers().size(); ++i) {
            for (const Element* a : e->modifiers()[i].attachments) shift(shift, *a);
        }
    }
}

// Copies frames and animatable values of the shown, placed elements under their identities, so
// computeFlights can compare them with a new tree whose elements are different objects.
std::unordered_map<std::string, HostImpl::Snapshot> HostImpl::snapshot(const RemovedTree& tree,
                                                                       const std::vector<bool>& live) {
    const LayoutResult& result = tree.result;
    std::unordered_map<std::string, Snapshot> out;
    for (const auto& e : tree.arena) {
        if (e->index() >= live.size() || !live[e->index()]) continue;
        const ElementFrames& f = result.elements[e->index()];
        if (!f.placed) continue;
        Snapshot s;
        s.frames.assign(result.frames.begin() + static_cast<std::ptrdiff_t>(f.offset),
                        result.frames.begin() + static_cast<std::ptrdiff_t>(f.offset + f.layers));
        // Entry 0 stands for the view itself, so entry k belongs to layer k, the one modifier k -
        // 1 makes. computeFlights builds its list the same way and presentedValue indexes by
        // layer; all three must keep this shift.
        s.values.push_back({kNone, kNone});
        for (const auto& m : e->modifiers()) s.values.push_back(animatableValues(m.modifier.get()));
        s.matched = matchedOf(*e);
        // The bound keeps the index inside the frames that were copied.
        if (s.matched) s.matchedFrame = s.frames[std::min(matchedLayer(*e), s.frames.size() - 1)];
        out.emplace(e->identity(), std::move(s));
    }
    return out;
}

// Starts, continues or drops the animation of each shown element by comparing it with `before`.
// The result is built in `next` while the running flights in `flights` are still needed for
// lookup, and replaces them at the end.
void HostImpl::computeFlights(const std::unordered_map<std::string, Snapshot>& before) {
    if (before.empty() && flights.empty()) return;
    const Dispatch::Instant now = queue->scheduler()->now();
    // Elements whose `.animation(_, value)` value changed: that animation (or none) applies to them
    // and to everything inside them.
    std::unordered_map<const Element*, std::optional<Animation>> valueAnimations;
    for (const auto& e : arena) {
        if (!live[e->index()]) continue;
        // Change observers and animation modifiers share one count, so an animation after one
        // observer is looked up under "#anim1". The numbering must agree with the keys
        // animationValues was filled under, or changes go unnoticed.
        std::size_t ordinal = 0;
        for (const AppliedModifier& m : e->modifiers()) {
            if (detail::as<OnChangeModifier>(m.modifier.get())) {
                ++ordinal;
            } else if (auto* an = detail::as<AnimationModifier>(m.modifier.get())) {
                const auto it = animationValues.find(e->identity() + "#anim" + std::to_string(ordinal++));
                // The types are compared first, so `equal` only gets two values of the same type.
                // A value with no earlier entry, or one of another type, does not start an
                // animation.
                if (it != animationValues.end() && it->second.type() == an->value.type() &&
                    !an->equal(it->second, an->value)) {
                    // The first modifier whose value changed wins for this element; later ones do
                    // not replace it.
                    valueAnimations.try_emplace(e.get(), an->animation);
                }
            }
        }
    }
    auto animationFor = [&](const Element& e) -> std::optional<Animation> {
        // The nearest element with a changed value decides, starting with `e` itself. A stored
        // empty animation is returned as it is, so it switches animation off for the subtree
        // instead of falling back to the transaction.
        for (const Element* p = &e; p; p = p->parent()) {
            if (auto it = valueAnimations.find(p); it != valueAnimations.end()) return it->second;
        }
        return transactionAnimation(e);
    };
    std::unordered_map<std::string, std::pair<std::string, std::uint64_t>> matchedBefore;
    std::map<std::pair<std::string, std::uint64_t>, const Snapshot*> matchedSources;
    for (const auto& [identity, s] : before) {
        if (s.matched) matchedSources[*s.matched] = &s;
    }
    std::unordered_map<std::string, Flight> next;
    for (const auto& e : arena) {
        if (!live[e->index()]) continue;
        const ElementFrames& f = result.elements[e->index()];
        if (!f.placed) continue;
        const std::string& identity = e->identity();
        const auto it = before.find(identity);
        if (it == before.end()) {
            // Views of the first update appear without an insertion animation.
            if (firstUpdate) continue;
            // Inserted: with a transition, or flying from where its matched view was.
            auto* tm = e->modifier<TransitionModifier>();
            const auto matched = matchedOf(*e);
            const auto source = matched ? matchedSources.find(*matched) : matchedSources.end();
            if (!tm && source == matchedSources.end()) continue;
            std::optional<Animation> animation =
                tm && tm->transition.animation ? tm->transition.animation : animationFor(*e);
            if (!animation) continue;
            // A flight carries either starting frames or an insertion here. presentedResult reads
            // the frames and presentedTransition the insertion, and a matched source takes
            // precedence over the transition.
            Flight flight{*animation, now, {}, {}, std::nullopt};
            if (source != matchedSources.end()) {
                // Every layer starts moved and sized so that the outermost matches the old frame.
                const CGRect& from = source->second->matchedFrame;
                const CGRect& to = result.frames[f.offset + std::min(matchedLayer(*e), f.layers - 1)];
                for (std::size_t layer = 0; layer < f.layers; ++layer) {
                    const CGRect& r = result.frames[f.offset + layer];
                    // With an old frame at (10, 20) of 50 by 50 and a new one at (110, 20) of 150
                    // by 100, an inner layer at (120, 30) of 130 by 80 starts at (20, 30) with 30
                    // by 30. The matched layer itself starts exactly at the old frame.
                    flight.fromFrames.push_back(
                        CGRect({r.origin.x + from.origin.x - to.origin.x, r.origin.y + from.origin.y - to.origin.y},
                               {r.size.width + from.size.width - to.size.width,
                                r.size.height + from.size.height - to.size.height}));
                }
            } else {
                // `tm` is set here: without it and without a source the loop has already gone on
                // to the next element.
                flight.insertion = tm->transition;
            }
            next.emplace(identity, std::move(flight));
            continue;
        }
        const Snapshot& old = it->second;
        // A different number of layers counts as a change by itself and skips the comparison,
        // which would otherwise index past the old frames.
        bool changed = old.frames.size() != f.layers;
        for (std::size_t layer = 0; !changed && layer < f.layers; ++layer) {
            changed = !nearlyEqual(old.frames[layer], result.frames[f.offset + layer]);
        }
        std::vector<std::array<double, 2>> values{{kNone, kNone}};
        for (const auto& m : e->modifiers()) values.push_back(animatableValues(m.modifier.get()));
        if (old.values.size() != values.size()) {
            changed = true;
        } else {
            for (std::size_t k = 0; !changed && k < values.size(); ++k) {
                changed = !sameValue(old.values[k][0], values[k][0]) || !sameValue(old.values[k][1], values[k][1]);
            }
        }
        if (!changed) {
            // A flight still under way continues.
            if (auto running = flights.find(identity); running != flights.end())
                next.emplace(identity, running->second);
            continue;
        }
        const std::optional<Animation> animation = animationFor(*e);
        // Layers and values can only be blended pairwise. When the counts differ, or no animation
        // applies, the view takes its new state at once and a flight it had is dropped too.
        if (!animation || old.frames.size() != f.layers || old.values.size() != values.size()) continue;
        next.emplace(identity, Flight{*animation, now, old.frames, old.values, std::nullopt});
    }
    flights = std::move(next);
}

// `progress` is written only when a flight is returned, so callers set it to 1 beforehand. Without
// a presentation time no flight is reported and the final state shows.
const HostImpl::Flight* HostImpl::flightAt(const std::string& identity, double& progress) const {
    if (!presentationTime) return nullptr;
    auto it = flights.find(identity);
    if (it == flights.end()) return nullptr;
    progress = it->second.animation.progress(Dispatch::toSeconds(*presentationTime - it->second.start));
    return &it->second;
}

// Builds the blended layout on first use and keeps it until presentedValid is cleared. The
// reference is to a member that the next rebuild overwrites.
const LayoutResult& HostImpl::presentedResult() {
    if (presentedValid) return presented;
    presented = result;
    for (const auto& e : arena) {
        if (e->index() >= presented.elements.size()) continue;
        double p = 1;
        const Flight* flight = flightAt(e->identity(), p);
        // Insertions by transition have no starting frames; their frames stay final and
        // presentedTransition supplies the effect.
        if (!flight || flight->fromFrames.empty()) continue;
        const ElementFrames& f = presented.elements[e->index()];
        for (std::size_t layer = 0; layer < f.layers && layer < flight->fromFrames.size(); ++layer) {
            CGRect& frame = presented.frames[f.offset + layer];
            frame = lerp(flight->fromFrames[layer], frame, p);
        }
    }
    presentedValid = true;
    return presented;
}

}  // namespace detail

void ViewHost::setPresentationTime(std::optional<Dispatch::Instant> instant) {
    impl_->presentationTime = instant;
    // Without this, presentedResult would go on returning the frames blended for the previous
    // instant.
    impl_->presentedValid = false;
}

// `value` is the final value and comes back unchanged when nothing animates it. Going from 0 to 1
// at progress 0.25 returns 0.25. Layer 0 has no values of its own, so it also returns `value`.
double ViewHost::presentedValue(const Element& element, std::size_t layer, std::size_t component, double value) const {
    double p = 1;
    const auto* flight = impl_->flightAt(element.identity(), p);
    if (!flight || layer >= flight->fromValues.size() || component > 1) return value;
    const double from = flight->fromValues[layer][component];
    return std::isnan(from) ? value : detail::lerp(from, value, p);
}

// The element and layout pointers handed out belong to the removal's old tree, so they must not be
// used once that removal has been dropped.
std::vector<ViewHost::LeavingView> ViewHost::presentedRemovals() const {
    std::vector<LeavingView> out;
    if (!impl_->presentationTime) return out;
    for (const auto& r : impl_->removals) {
        const double elapsed = Dispatch::toSeconds(*impl_->presentationTime - r.start);
        if (elapsed < 0 || elapsed >= detail::removalSeconds(r.animation)) continue;
        LeavingView view{r.element, &r.tree->result, r.anchorIdentity, {}};
        // The outermost frame; without one an empty rectangle is used, and moves by an edge then
        // shift by zero.
        const CGRect* frame = r.tree->result.frame(*r.element, r.element->modifiers().size());
        // Leaving runs the transition backwards: fully in at the start, fully out at the end.
        detail::applyInsertion(r.transition, 1 - std::clamp(r.animation.progress(elapsed), 0.0, 1.0),
                               frame ? *frame : CGRect{}, view.effect);
        out.push_back(std::move(view));
    }
    return out;
}

std::optional<ViewHost::TransitionEffect> ViewHost::presentedTransition(const Element& element) const {
    double p = 1;
    const auto* flight = impl_->flightAt(element.identity(), p);
    if (!flight || !flight->insertion) return std::nullopt;
    const auto frame = ViewRef(this, &element).frame();
    TransitionEffect fx;
    detail::applyInsertion(*flight->insertion, std::clamp(p, 0.0, 1.0), frame.value_or(CGRect{}), fx);
    return fx;
}

}  // namespace DeclarativeUI
