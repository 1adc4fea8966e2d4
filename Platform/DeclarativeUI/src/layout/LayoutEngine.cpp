/*
 * Measures and places the element tree, writing one frame per modifier layer of each element into
 * the result. A pass starts in run(), which measures the root, places it, and finally mirrors
 * right-to-left subtrees. Sizes are asked for through sizeThatFits() and placements go through
 * placeSubview(), each moving inwards one modifier at a time until the element's own layout at
 * layer 0 is reached. Per-element caches and scratch data are stamped with the pass's generation,
 * so a new pass drops them without clearing. Geometry readers and fitting containers evaluate
 * content during layout, so the per-element storage must be grown again after each such
 * evaluation. Alignment guides are found by placing subviews in capture mode, which records
 * placements instead of storing them.
 */
#include "layout/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "DeclarativeUI/Modifiers.h"
#include "Foundation/Hashing.h"
#include "core/Leaves.h"
#include "core/Nodes.h"
#include "layout/StackLayout.h"

namespace DeclarativeUI::detail {

namespace {
// How many measured sizes are remembered for one element in a pass, over all its layers and
// proposals.
constexpr std::size_t kSlots = 6;

// A wrapper with modifiers is never transparent, as its modifiers apply to it as one unit. A
// wrapper element whose node is not a WrapperNode counts as transparent.
bool isTransparentWrapper(const Element& e) {
    if (e.kind() != ElementKind::wrapper || !e.modifiers().empty()) return false;
    auto* w = e.nodeAs<WrapperNode>();
    return w == nullptr || w->transparent;
}

// Appends the subviews a container sees: transparent wrappers are replaced by their children, at
// any depth and in order, and other children enter at their outermost layer.
void flatten(LayoutEngine* engine, const Element& w, std::vector<LayoutSubview>& out) {
    for (const Element* child : w.children()) {
        if (isTransparentWrapper(*child)) {
            flatten(engine, *child, out);
        } else {
            out.emplace_back(engine, child, static_cast<int>(child->modifiers().size()));
        }
    }
}

std::size_t hashLengths(std::initializer_list<std::optional<CGFloat>> lengths) {
    std::size_t seed = 0;
    for (const auto& l : lengths) Foundation::hashCombine(seed, Foundation::hashOptional(l));
    return seed;
}

// Returns a hash of the sizes a modifier that sizes its content imposes (a padding's insets, a
// frame's lengths); 0 for the others.
std::size_t modifierFingerprint(const Modifier& m) {
    if (const auto* f = detail::as<FrameModifier>(&m)) return hashLengths({f->width, f->height});
    if (const auto* f = detail::as<FlexibleFrameModifier>(&m)) {
        const FlexibleFrame& r = f->frame;
        return hashLengths({r.minWidth, r.idealWidth, r.maxWidth, r.minHeight, r.idealHeight, r.maxHeight});
    }
    if (const auto* p = detail::as<PaddingModifier>(&m)) {
        const EdgeInsets& i = p->insets;
        return hashLengths({i.top, i.leading, i.bottom, i.trailing});
    }
    // One bit per axis, so horizontal, vertical and both give 1, 2 and 3.
    if (const auto* f = detail::as<FixedSizeModifier>(&m))
        return (f->axes.horizontal ? 1U : 0U) | (f->axes.vertical ? 2U : 0U);
    if (const auto* p = detail::as<LayoutPriorityModifier>(&m)) return std::hash<double>{}(p->priority);
    if (const auto* a = detail::as<AspectRatioModifier>(&m)) {
        return hashLengths({a->ratio}) ^ static_cast<std::size_t>(a->contentMode);
    }
    return 0;
}

// Returns a hash of what an element's size depends on besides the proposal: its kind and node type,
// its modifiers' kinds, its leaves' content and its children's, in order. Attached views (backgrounds,
// overlays) are sized by the element, so they are not part of it.
std::size_t contentFingerprint(const Element& e) {
    std::size_t seed = std::hash<std::string_view>{}(e.typeName());
    Foundation::hashCombine(seed, static_cast<std::size_t>(e.kind()));
    for (const AppliedModifier& m : e.modifiers()) {
        Foundation::hashCombine(seed, std::hash<std::string_view>{}(m.modifier->name()));
        Foundation::hashCombine(seed, modifierFingerprint(*m.modifier));
    }
    if (e.kind() == ElementKind::leaf) {
        // The environment is passed along because the same leaf content can measure differently
        // under another one, such as another font.
        Foundation::hashCombine(seed, static_cast<const LeafNode&>(e.node()).contentFingerprint(e.environment()));
    }
    // Mixing in the child count makes the tree's shape part of the hash, not just the sequence of
    // its nodes.
    Foundation::hashCombine(seed, e.children().size());
    for (const Element* child : e.children()) Foundation::hashCombine(seed, contentFingerprint(*child));
    return seed;
}
}  // namespace

// Layer 0 is the bare element and layer n the frame around its first n modifiers. Returns null for
// an element unknown to the result, not placed in the last pass, or without that layer. The
// pointer goes into `frames`, so it must not be kept across a call that may grow them.
const CGRect* LayoutResult::frame(const Element& e, std::size_t layer) const {
    if (e.index() >= elements.size()) return nullptr;
    const ElementFrames& f = elements[e.index()];
    if (!f.placed || layer >= f.layers) return nullptr;
    return &frames[f.offset + layer];
}

// Grows the per-element storage to the arena's size and never shrinks it. It has to run after
// anything that evaluates views during layout, because new elements index into these arrays.
void LayoutEngine::ensureCapacity() {
    const std::size_t n = arena_.size();
    if (result_.elements.size() < n) {
        const std::size_t old = result_.elements.size();
        result_.elements.resize(n);
        // One resize of the frames for all the new elements, not one per element.
        std::size_t frames = result_.frames.size();
        for (std::size_t i = old; i < n; ++i) {
            ElementFrames& f = result_.elements[i];
            // Each element gets a consecutive block of modifiers + 1 frames. With 10 frames in
            // use, elements with 2 and 0 modifiers get offsets 10 and 13, for a new total of 14.
            f.offset = frames;
            f.layers = arena_[i]->modifiers().size() + 1;
            frames += f.layers;
        }
        result_.frames.resize(frames);
    }
    if (cache_.size() < n * kSlots) cache_.resize(n * kSlots);
    if (scratch_.size() < n) scratch_.resize(n);
    if (cacheState_.size() < n) cacheState_.resize(n);
}

CGSize LayoutEngine::run(const Element& root, const ProposedViewSize& proposal, const EdgeInsets& safeArea) {
    // A new generation makes the size caches, scratch data and guide answers of earlier passes
    // stale in one step. It has to come before the first measurement.
    ++generation_;
    ensureCapacity();
    // Placement is not carried over, so an element that is not reached this time reports no frame
    // instead of its old one.
    for (auto& f : result_.elements) f.placed = false;
    result_.chosen.clear();
    const int top = static_cast<int>(root.modifiers().size());
    // An unspecified length stays unspecified, and margins larger than the proposal give 0, not a
    // negative length: 400 less 10 and 10 is 380.
    auto inset = [](std::optional<CGFloat> v, CGFloat by) -> std::optional<CGFloat> {
        if (!v) return v;
        return std::max<CGFloat>(0, *v - by);
    };
    const ProposedViewSize inner{inset(proposal.width, safeArea.leading + safeArea.trailing),
                                 inset(proposal.height, safeArea.top + safeArea.bottom)};
    const CGSize size = sizeThatFits(root, top, inner);
    // An unspecified or infinite proposal gives no usable edge, so the measured size stands in for
    // it.
    const CGSize safeSize{inner.width && std::isfinite(*inner.width) ? *inner.width : size.width,
                          inner.height && std::isfinite(*inner.height) ? *inner.height : size.height};
    safeRect_ = CGRect({safeArea.leading, safeArea.top}, safeSize);
    containerRect_ = CGRect({0, 0}, {safeSize.width + safeArea.leading + safeArea.trailing,
                                     safeSize.height + safeArea.top + safeArea.bottom});
    // The root goes at the safe area's top leading corner with its measured size. Mirroring must
    // come after, as it rewrites finished frames.
    place(root, top, CGRect({safeArea.leading, safeArea.top}, size), inner);
    mirrorRightToLeft(root);
    return {size.width + safeArea.leading + safeArea.trailing, size.height + safeArea.top + safeArea.bottom};
}

// Measures an element up to `layer`, remembering sizes by layer and proposal. Layers whose
// modifier doesn't affect layout are skipped first, so they share the entry of the content below
// them.
CGSize LayoutEngine::sizeThatFits(const Element& e, int layer, const ProposedViewSize& p) {
    while (layer > 0 && !e.modifiers()[layer - 1].modifier->affectsLayout()) --layer;
    const std::size_t base = e.index() * kSlots;
    // Only the entries of this pass are read: an element measured for the first time in a pass costs
    // one look at its small state, not a walk over all its slots.
    const CacheState& state = cacheState_[e.index()];
    // A state left from an earlier pass counts as having no entries.
    const std::size_t valid = state.generation == generation_ ? state.count : 0;
    for (std::size_t k = 0; k < valid; ++k) {
        const CacheEntry& c = cache_[base + k];
        if (c.layer == layer && c.proposal == p) return c.size;
    }
    CGSize size;
    if (layer == 0) {
        size = baseSize(e, p);
    } else {
        const AppliedModifier& m = e.modifiers()[layer - 1];
        const LayoutSubview content(this, &e, layer - 1);
        const auto attachments = attachmentSubviews(m);
        // The modifier sees its content as the same element one layer further in, so asking for
        // the content's size comes back here with layer - 1.
        size = m.modifier->sizeThatFits(p, {content, attachments});
    }
    // Measuring may have evaluated candidates, which grows the state: it is looked up again.
    CacheState& after = cacheState_[e.index()];
    if (after.generation != generation_) after = {generation_, 0, 0};
    std::size_t k = after.count;
    // Once all slots are full, the oldest entry is overwritten: the seventh size goes to slot 0,
    // the eighth to slot 1.
    if (k < kSlots) {
        ++after.count;
    } else {
        k = after.next;
        after.next = static_cast<unsigned>((after.next + 1) % kSlots);
    }
    // Indexed again from `base` rather than through an earlier reference, since measuring may have
    // grown the cache.
    cache_[base + k] = {layer, p, size};
    return size;
}

// Up to the inline capacity the subviews are stored in the object itself, which saves an
// allocation for each measured or placed modifier. The null elements are placeholders, overwritten
// by the loop.
LayoutEngine::AttachmentSubviews::AttachmentSubviews(LayoutEngine* engine, const AppliedModifier& m)
    : inline_{LayoutSubview(engine, nullptr, 0), LayoutSubview(engine, nullptr, 0)} {
    if (m.attachments.size() <= inline_.size()) {
        for (const Element* holder : m.attachments) inline_[count_++] = LayoutSubview(engine, holder, 0);
        return;
    }
    heap_.reserve(m.attachments.size());
    for (const Element* holder : m.attachments) heap_.emplace_back(engine, holder, 0);
}

// Returns the flattened subviews of an element and, for containers, the layout's cache, prepared
// once per pass. Code that adds children during the pass sets `generation` to 0 to have them
// flattened again.
LayoutEngine::ContainerScratch& LayoutEngine::scratch(const Element& e) {
    ContainerScratch& s = scratch_[e.index()];
    if (s.generation == generation_) return s;
    s.generation = generation_;
    s.subviews.clear();
    flatten(this, e, s.subviews);
    // Stays null for elements without a ContainerNode, such as wrappers, which have no layout to
    // keep a cache for.
    s.cache = nullptr;
    if (auto* container = e.nodeAs<ContainerNode>()) {
        if (detail::as<BuiltinLayout>(container->layout.get()) != nullptr) {
            // The built-in layouts keep nothing in a cache: no entry is looked up (nor left) under
            // the container's identity for each of them at every pass.
            s.cache = &builtinCache_;
        } else {
            // Custom layouts keep their cache in memory under the container's identity, so it
            // lasts from one pass to the next.
            auto& [signature, fingerprints, cache] = memory_.layoutCaches[e.identity()];
            // The subviews' identities, each followed by '|', compared in place with the signature the
            // cache was made for: a pass over the same subviews builds no string.
            std::size_t at = 0;
            bool same = true;
            for (const auto& sv : s.subviews) {
                const std::string& identity = sv.element().identity();
                // The strict size comparison guarantees that there is a character left to read as
                // the '|'. Subviews "a" and "bc" match the signature "a|bc|".
                same = signature.size() > at + identity.size() &&
                       signature.compare(at, identity.size(), identity) == 0 && signature[at + identity.size()] == '|';
                if (!same) break;
                at += identity.size() + 1;
            }
            // Anything left over in the signature means that subviews were removed from the end.
            same = same && at == signature.size();
            // The same subviews evaluated anew with other content (a text with other words, another
            // font) are a change too: a layout keeps their measurements in its cache.
            bool sameContent = same && fingerprints.size() == s.subviews.size();
            // Runs over all subviews even after a difference is found, because the new
            // fingerprints must be stored for the next pass.
            for (std::size_t i = 0; i < s.subviews.size(); ++i) {
                const std::size_t fingerprint = contentFingerprint(s.subviews[i].element());
                if (sameContent && fingerprints[i] != fingerprint) sameContent = false;
                if (i < fingerprints.size()) {
                    fingerprints[i] = fingerprint;
                } else {
                    fingerprints.push_back(fingerprint);
                }
            }
            // Drops the fingerprints of subviews that no longer exist.
            fingerprints.resize(s.subviews.size());
            // The cache is made when neither a value nor a signature exists. The signature test
            // lets a layout that keeps an empty cache for its subviews go through updateCache
            // instead of being made anew each time.
            if (!cache.has_value() && signature.empty()) {
                cache = container->layout->makeCache(s.subviews);
            } else if (!sameContent) {
                container->layout->updateCache(cache, s.subviews);
            }
            if (!same) {
                signature.clear();
                for (const auto& sv : s.subviews) {
                    signature += sv.element().identity();
                    signature += '|';
                }
            }
            s.cache = &cache;
        }
    }
    return s;
}

// Returns the i-th candidate of a fitting container, evaluating further ones only as they are
// asked for, or nothing once there are no more.
std::optional<LayoutSubview> LayoutEngine::candidate(const Element& e, std::size_t i) {
    while (scratch(e).subviews.size() <= i) {
        if (!evaluateCandidate_ || !evaluateCandidate_(const_cast<Element&>(e))) return std::nullopt;
        // The new candidate's elements must have storage before scratch() flattens them and
        // anything measures them.
        ensureCapacity();
        scratch_[e.index()].generation = 0;  // flattened again with the new candidate
    }
    // A copy: trying it may evaluate candidates of fitting containers inside it, which moves the
    // scratch storage.
    return scratch(e).subviews[i];
}

// Picks the first candidate whose ideal size fits the proposal on the checked axes. For a width of
// 100 and ideal widths 180, 90, 40 it returns index 1 and does not ask for the third. If none fits
// it returns the last one, and nothing when there are no candidates.
std::optional<std::size_t> LayoutEngine::chooseThatFits(const Element& e, const ProposedViewSize& p) {
    auto* node = e.nodeAs<ViewThatFitsNode>();
    ProposedViewSize ideal = p;
    // Clearing the length asks for the candidate's ideal size; with the real proposal a view could
    // shrink or wrap and seem to fit.
    if (node->axes.horizontal) ideal.width.reset();
    if (node->axes.vertical) ideal.height.reset();
    std::optional<std::size_t> last;
    for (std::size_t i = 0;; ++i) {
        const std::optional<LayoutSubview> subview = candidate(e, i);
        if (!subview) return last;
        const CGSize s = subview->sizeThatFits(ideal);
        // An axis that isn't checked, or has no proposed length, counts as fitting; the tolerance
        // absorbs rounding.
        const bool fitsW = !node->axes.horizontal || !p.width || s.width <= *p.width + 1e-9;
        const bool fitsH = !node->axes.vertical || !p.height || s.height <= *p.height + 1e-9;
        if (fitsW && fitsH) return i;
        last = i;
    }
}

CGSize LayoutEngine::baseSize(const Element& e, const ProposedViewSize& p) {
    switch (e.kind()) {
        case ElementKind::leaf: {
            const LeafContext context{e.environment(), measurer_, axis_};
            return static_cast<const LeafNode&>(e.node()).sizeThatFits(p, context);
        }
        case ElementKind::container: {
            // A geometry reader takes the proposed size, so it can be measured before its content
            // is evaluated.
            if (e.nodeAs<GeometryReaderNode>()) return p.replacingUnspecifiedDimensions();
            if (e.nodeAs<ViewThatFitsNode>()) {
                const std::optional<std::size_t> i = chooseThatFits(e, p);
                // The choice was made on ideal sizes; the size reported is the chosen candidate's
                // answer to the actual proposal.
                return i ? LayoutSubview(scratch(e).subviews[*i]).sizeThatFits(p) : CGSize{0, 0};
            }
            ContainerScratch& s = scratch(e);
            const Layout& layout = *e.nodeAs<ContainerNode>()->layout;
            // Leaves read the stack orientation around them through LeafContext, so it must be
            // this container's while its subviews are measured and the outer one again afterwards.
            const auto saved = axis_;
            axis_ = layout.layoutProperties().stackOrientation;
            const CGSize size = layout.sizeThatFits(p, s.subviews, *s.cache);
            axis_ = saved;
            return size;
        }
        case ElementKind::wrapper: {
            const ContainerScratch& s = scratch(e);
            // A wrapper around one view is as big as that view. Several views overlap, so the
            // wrapper takes the largest width and the largest height, and with no views it is
            // zero.
            if (s.subviews.size() == 1) return s.subviews[0].sizeThatFits(p);
            CGSize size{0, 0};
            for (const auto& sv : s.subviews) {
                const CGSize c = sv.sizeThatFits(p);
                size.width = std::max(size.width, c.width);
                size.height = std::max(size.height, c.height);
            }
            return size;
        }
    }
    return {0, 0};
}

// Stores the frame for each layer from `layer` inwards. Layers that don't affect layout share the
// frame and are handled in this loop; the first layout modifier or the base places what is inside
// and ends it.
void LayoutEngine::place(const Element& e, int layer, const CGRect& frame, const ProposedViewSize& p) {
    const std::size_t index = e.index();
    result_.elements[index].placed = true;
    // Coordinate spaces named on this element are visible only to what is placed inside it;
    // cutting the stack back at the end removes them before a sibling is placed.
    const std::size_t pushed = named_.size();
    while (true) {
        result_.frames[result_.elements[index].offset + layer] = frame;
        if (layer == 0) {
            placeBase(e, frame, p);
            break;
        }
        const AppliedModifier& m = e.modifiers()[layer - 1];
        if (auto* space = detail::as<CoordinateSpaceModifier>(m.modifier.get())) {
            named_.emplace_back(space->spaceName, frame);
        }
        if (!m.modifier->affectsLayout()) {
            --layer;
            continue;
        }
        const LayoutSubview content(this, &e, layer - 1);
        const auto attachments = attachmentSubviews(m);
        // The modifier places its content through placeSubview(), which returns to place() at
        // layer - 1 and continues from there.
        m.modifier->placeSubviews(frame, p, {content, attachments});
        break;
    }
    named_.resize(pushed);
}

// Puts the subview so that its `anchor` point falls on `position`: size 40 by 20 centred on (100,
// 50) gets its origin at (80, 40).
void LayoutEngine::placeSubview(const LayoutSubview& s, CGPoint position, UnitPoint anchor, const ProposedViewSize& p) {
    const CGSize size = sizeThatFits(s.element(), s.layer(), p);
    const CGRect frame({position.x - anchor.x * size.width, position.y - anchor.y * size.height}, size);
    // While guides are being resolved the placement is only noted, so no frames change and nothing
    // deeper is placed.
    if (capture_) {
        capture_->push_back({&s.element(), s.layer(), frame, p});
        return;
    }
    place(s.element(), s.layer(), frame, p);
}

void LayoutEngine::placeBase(const Element& e, const CGRect& frame, const ProposedViewSize& p) {
    switch (e.kind()) {
        case ElementKind::leaf:
            return;
        case ElementKind::container: {
            if (e.nodeAs<GeometryReaderNode>()) {
                // Reversed so that the innermost named space comes first.
                std::vector<std::pair<std::string, CGRect>> named(named_.rbegin(), named_.rend());
                // How far the safe-area margins reach into the reader.
                auto reach = [](CGFloat amount, CGFloat limit) {
                    return std::clamp<CGFloat>(amount, 0, std::max<CGFloat>(0, limit));
                };
                // Each inset is the overlap of the reader with that margin. With the safe area
                // starting at 47, a reader at 0 gets a top inset of 47, or its full height if it
                // is shorter, and one starting at 60 gets 0.
                const EdgeInsets safe{reach(safeRect_.minY() - frame.minY(), frame.size.height),
                                      reach(safeRect_.minX() - frame.minX(), frame.size.width),
                                      reach(frame.maxY() - safeRect_.maxY(), frame.size.height),
                                      reach(frame.maxX() - safeRect_.maxX(), frame.size.width)};
                GeometryProxy proxy(frame.size, frame, std::move(named), safe);
                // The content is evaluated here, not earlier, because it needs the reader's final
                // size and frame.
                evaluate_(const_cast<Element&>(e), proxy);
                ensureCapacity();
                // The subviews may have been flattened before the content existed, so they are
                // collected again.
                scratch_[e.index()].generation = 0;
                for (const auto& sv : scratch(e).subviews) {
                    sv.place(frame.origin, UnitPoint::topLeading(), ProposedViewSize::from(frame.size));
                }
                return;
            }
            if (e.nodeAs<ViewThatFitsNode>()) {
                // The choice is repeated with the proposal used for placing, which can differ from
                // the one measured with, and only this one is recorded as chosen.
                const std::optional<std::size_t> i = chooseThatFits(e, p);
                if (!i) return;
                result_.chosen.emplace_back(e.index(), *i);
                LayoutSubview(scratch(e).subviews[*i]).place({frame.midX(), frame.midY()}, UnitPoint::center(), p);
                return;
            }
            ContainerScratch& s = scratch(e);
            const Layout& layout = *e.nodeAs<ContainerNode>()->layout;
            const auto saved = axis_;
            axis_ = layout.layoutProperties().stackOrientation;
            if (auto* scroll = detail::as<ScrollLayout>(&layout)) {
                // A scroll layout is also handed its scroll state, stored under the element's
                // identity, from which the offset persists between passes.
                scroll->placeScrolled(frame, p, s.subviews, *s.cache, memory_.scrolls[e.identity()]);
            } else {
                layout.placeSubviews(frame, p, s.subviews, *s.cache);
            }
            axis_ = saved;
            return;
        }
        case ElementKind::wrapper: {
            const ContainerScratch& s = scratch(e);
            // All children share the wrapper's centre, which matches the overlapping size computed
            // in baseSize().
            for (const auto& sv : s.subviews) sv.place({frame.midX(), frame.midY()}, UnitPoint::center(), p);
            return;
        }
    }
}

ViewDimensions LayoutEngine::dimensions(const Element& e, int layer, const ProposedViewSize& p) {
    return resolveDimensions(e, layer, p, sizeThatFits(e, layer, p));
}

namespace {
// Index into the guide arrays of ViewDimensions, taken straight from the enumerator's value, so
// the enumeration's order matters here.
std::size_t slot(HorizontalAlignment g) { return static_cast<std::size_t>(g); }
// Baselines have fields of their own instead of an array slot, hence no index for them.
std::optional<std::size_t> slot(VerticalAlignment g) {
    switch (g) {
        case VerticalAlignment::top:
            return 0;
        case VerticalAlignment::center:
            return 1;
        case VerticalAlignment::bottom:
            return 2;
        case VerticalAlignment::firstTextBaseline:
        case VerticalAlignment::lastTextBaseline:
            return std::nullopt;
    }
    return std::nullopt;
}
bool isBaseline(VerticalAlignment g) {
    return g == VerticalAlignment::firstTextBaseline || g == VerticalAlignment::lastTextBaseline;
}

// Moves `d`'s guides by the offset of a child placed at `origin` inside it.
void adoptShifted(ViewDimensions& d, const ViewDimensions& child, CGPoint origin) {
    // Only guides the child really has are carried over; the rest keep their defaults, computed
    // from the outer size. A guide at 12 in a child placed at y 30 becomes 42.
    if (child.firstBaseline) d.firstBaseline = *child.firstBaseline + origin.y;
    if (child.lastBaseline) d.lastBaseline = *child.lastBaseline + origin.y;
    for (std::size_t i = 0; i < 3; ++i) {
        if (child.horizontalGuides[i]) d.horizontalGuides[i] = *child.horizontalGuides[i] + origin.x;
        if (child.verticalGuides[i]) d.verticalGuides[i] = *child.verticalGuides[i] + origin.y;
    }
}
}  // namespace

CGFloat LayoutEngine::guide(const Element& e, int layer, const ProposedViewSize& p, HorizontalAlignment g) {
    // Without explicit guides a horizontal guide follows from the width alone, so the costlier
    // capture of placements is avoided.
    if (!hasExplicitGuides(e)) return ViewDimensions{sizeThatFits(e, layer, p).width, 0}[g];
    return dimensions(e, layer, p)[g];
}

CGFloat LayoutEngine::guide(const Element& e, int layer, const ProposedViewSize& p, VerticalAlignment g) {
    // Baselines depend on the content, not only on the height, so they take the full path even
    // without explicit guides.
    if (!hasExplicitGuides(e) && !isBaseline(g)) return ViewDimensions{0, sizeThatFits(e, layer, p).height}[g];
    return dimensions(e, layer, p)[g];
}

// Tells whether an alignmentGuide modifier can affect this element's guides: one of its own, or
// one on the single view inside a wrapper, whose guides the wrapper adopts. The answer is
// remembered for the pass.
bool LayoutEngine::hasExplicitGuides(const Element& e) {
    if (explicitGuides_.size() < arena_.size()) explicitGuides_.resize(arena_.size());
    auto& [generation, answer] = explicitGuides_[e.index()];
    if (generation == generation_) return answer;
    bool found = false;
    for (const auto& m : e.modifiers()) {
        if (detail::as<AlignmentGuideModifier>(m.modifier.get())) found = true;
    }
    if (!found && e.kind() == ElementKind::wrapper) {
        const auto& subviews = scratch(e).subviews;
        if (subviews.size() == 1) found = hasExplicitGuides(subviews[0].element());
    }
    generation = generation_;
    answer = found;
    return found;
}

// Computes the guides and baselines of an element that has the given size at `layer`. It moves
// inwards to the next guide or layout modifier, or to the element itself, and takes over the
// guides found there, shifted to where the content is placed.
ViewDimensions LayoutEngine::resolveDimensions(const Element& e, int layer, const ProposedViewSize& p, CGSize size) {
    ViewDimensions d{size.width, size.height};
    // Layers that neither lay out nor move a guide see the same dimensions as their content.
    while (layer > 0) {
        const Modifier* m = e.modifiers()[layer - 1].modifier.get();
        if (auto* moved = detail::as<AlignmentGuideModifier>(m)) {
            // The closure is given the content's guides, and its result replaces just the one it
            // names; the others pass through.
            d = resolveDimensions(e, layer - 1, p, size);
            const CGFloat value = moved->compute(d);
            if (auto* h = std::get_if<HorizontalAlignment>(&moved->guide)) {
                d.horizontalGuides[slot(*h)] = value;
            } else {
                const VerticalAlignment v = std::get<VerticalAlignment>(moved->guide);
                if (auto i = slot(v)) {
                    d.verticalGuides[*i] = value;
                } else if (v == VerticalAlignment::firstTextBaseline) {
                    d.firstBaseline = value;
                } else {
                    d.lastBaseline = value;
                }
            }
            return d;
        }
        if (m->affectsLayout()) break;
        --layer;
    }
    // The placements captured at this depth of guide resolution go in the depth's list, kept for the
    // engine's life, instead of a list allocated for each resolution.
    if (capturedByDepth_.size() <= captureDepth_) capturedByDepth_.emplace_back();
    std::vector<Captured>& captured = capturedByDepth_[captureDepth_];
    captured.clear();
    ++captureDepth_;
    // Lowers the depth again on each of the return paths below.
    struct Leave {
        std::size_t& depth;
        ~Leave() { --depth; }
    } leave{captureDepth_};
    // Runs a placement with the engine in capture mode and puts the previous target back
    // afterwards, since one capture can start while another is under way.
    auto capture = [&](auto&& run) {
        auto* saved = capture_;
        capture_ = &captured;
        run();
        capture_ = saved;
    };
    const CGRect bounds({0, 0}, size);
    if (layer > 0) {
        // A layout modifier: the guides of its content, where the modifier puts it.
        const AppliedModifier& m = e.modifiers()[layer - 1];
        const LayoutSubview content(this, &e, layer - 1);
        const auto attachments = attachmentSubviews(m);
        capture([&] { m.modifier->placeSubviews(bounds, p, {content, attachments}); });
        for (const Captured& c : captured) {
            // Attachments are captured along with the content, so the content is picked out by
            // element and layer.
            if (c.element == &e && c.layer == layer - 1) {
                adoptShifted(d, resolveDimensions(e, layer - 1, c.proposal, c.frame.size), c.frame.origin);
                break;
            }
        }
        return d;
    }
    switch (e.kind()) {
        case ElementKind::leaf: {
            const LeafContext context{e.environment(), measurer_, axis_};
            if (auto b = static_cast<const LeafNode&>(e.node()).baselines(size, context)) {
                d.firstBaseline = b->first;
                d.lastBaseline = b->second;
            }
            return d;
        }
        case ElementKind::container: {
            // A reader's content is evaluated only during placing, so it offers no guides beyond
            // those from its size.
            if (e.nodeAs<GeometryReaderNode>()) return d;
            if (e.nodeAs<ViewThatFitsNode>()) {
                const std::optional<std::size_t> i = chooseThatFits(e, p);
                if (!i) return d;
                const LayoutSubview sv = scratch(e).subviews[*i];
                const CGSize cs = sv.sizeThatFits(p);
                const ViewDimensions child = resolveDimensions(sv.element(), sv.layer(), p, cs);
                d.firstBaseline = child.firstBaseline;
                d.lastBaseline = child.lastBaseline;
                // The candidate is centred when placed, so its baselines move down by half the
                // spare height: 10 for a candidate of 40 in 60.
                const CGFloat dy = (size.height - cs.height) / 2;
                if (d.firstBaseline) *d.firstBaseline += dy;
                if (d.lastBaseline) *d.lastBaseline += dy;
                return d;
            }
            ContainerScratch& s = scratch(e);
            const Layout& layout = *e.nodeAs<ContainerNode>()->layout;
            const auto saved = axis_;
            axis_ = layout.layoutProperties().stackOrientation;
            // A trial placement at the origin, which makes the captured frames relative to this
            // element.
            capture([&] { layout.placeSubviews(bounds, p, s.subviews, *s.cache); });
            axis_ = saved;
            break;
        }
        case ElementKind::wrapper: {
            const ContainerScratch& s = scratch(e);
            capture([&] {
                for (const auto& sv : s.subviews) sv.place({bounds.midX(), bounds.midY()}, UnitPoint::center(), p);
            });
            if (captured.size() == 1) {
                // One wrapped view: its guides are the wrapper's.
                const Captured& c = captured.front();
                adoptShifted(d, resolveDimensions(*c.element, c.layer, c.proposal, c.frame.size), c.frame.origin);
                return d;
            }
            break;
        }
    }
    // Containers: the first and last baselines of their children; other guides stay default.
    for (const Captured& c : captured) {
        const ViewDimensions child = resolveDimensions(*c.element, c.layer, c.proposal, c.frame.size);
        if (!child.firstBaseline) continue;
        // The first baseline comes from the first captured child that has one, the last from the
        // last such child. Lines of text at y 0 and 30 with baselines at 12 give 12 and 42.
        if (!d.firstBaseline) d.firstBaseline = *child.firstBaseline + c.frame.origin.y;
        d.lastBaseline = child.lastBaseline.value_or(*child.firstBaseline) + c.frame.origin.y;
    }
    return d;
}

// Turns the finished left-to-right frames into right-to-left ones where the environment asks for
// it, and does nothing if no element in the arena does.
void LayoutEngine::mirrorRightToLeft(const Element& root) {
    const bool any = std::any_of(arena_.begin(), arena_.end(), [](const auto& e) {
        return e->environment().layoutDirection == LayoutDirection::rightToLeft;
    });
    if (!any) return;
    // Layout runs left to right; a subtree whose direction differs from its parent's is then
    // reflected about the vertical centre line of its own frame. Reflections compose, so an inner
    // left-to-right subtree of a right-to-left one reads left to right again. A mirror maps a frame's
    // left edge x (width w) to x + t when `flipped` is false and to t - x - w when it is true.
    struct Mirror {
        bool flipped = false;
        CGFloat t = 0;
        CGRect apply(const CGRect& r) const {
            return CGRect({flipped ? t - r.origin.x - r.size.width : r.origin.x + t, r.origin.y}, r.size);
        }
    };
    auto visit = [&](auto&& self, const Element& e, Mirror mirror, LayoutDirection direction) -> void {
        const ElementFrames& f = result_.elements[e.index()];
        if (!f.placed) {
            // Wrappers that containers see through are never placed themselves; their children are.
            if (e.kind() == ElementKind::wrapper) {
                for (const Element* child : e.children()) self(self, *child, mirror, direction);
            }
            return;
        }
        if (e.environment().layoutDirection != direction) {
            // This element's stored frame is still unmirrored at this point, so applying the
            // mirror inherited from the parent gives the place to reflect it in.
            const CGRect outer = mirror.apply(result_.frames[f.offset + f.layers - 1]);
            // Reflecting about the centre m turns the offset t into 2m - t and toggles `flipped`,
            // whichever state it was in. For an outer frame from 0 to 200, t becomes 200, and a
            // child at 20 with width 50 moves to 200 - 20 - 50 = 130.
            mirror = {!mirror.flipped, 2 * outer.midX() - mirror.t};
            direction = e.environment().layoutDirection;
        }
        // Skipped for the identity mirror, which would leave the frames as they are.
        if (mirror.flipped || mirror.t != 0) {
            for (std::size_t layer = 0; layer < f.layers; ++layer) {
                CGRect& frame = result_.frames[f.offset + layer];
                frame = mirror.apply(frame);
            }
        }
        // Backgrounds, overlays and other attachments are not among the children, so they have to
        // be mirrored separately.
        for (const AppliedModifier& m : e.modifiers()) {
            for (const Element* a : m.attachments) self(self, *a, mirror, direction);
        }
        for (const Element* child : e.children()) self(self, *child, mirror, direction);
    };
    visit(visit, root, Mirror{}, LayoutDirection::leftToRight);
}

// Gives an element one frame for all its layers and marks it placed, without laying out its
// content. It is for elements whose subviews a container places itself, such as a GridRow.
void LayoutEngine::setFrame(const Element& e, const CGRect& frame) {
    ElementFrames& f = result_.elements[e.index()];
    f.placed = true;
    for (std::size_t layer = 0; layer < f.layers; ++layer) result_.frames[f.offset + layer] = frame;
}

double LayoutEngine::priority(const Element& e) const {
    if (auto* m = e.modifier<LayoutPriorityModifier>()) return m->priority;
    return 0;
}

// Sees through wrappers with a single child, so a wrapped spacer is still treated as one.
bool LayoutEngine::isSpacer(const Element& e) const {
    if (e.kind() == ElementKind::leaf) return e.nodeAs<SpacerNode>() != nullptr;
    if (e.kind() == ElementKind::wrapper && e.children().size() == 1) return isSpacer(*e.children()[0]);
    return false;
}

// Spacers ask for no spacing around them, leaves state their own, and other elements use the
// default.
ViewSpacing LayoutEngine::spacing(const Element& e, int) {
    if (isSpacer(e)) return ViewSpacing::zero();
    if (e.kind() == ElementKind::leaf) return static_cast<const LeafNode&>(e.node()).spacing();
    return {};
}

}  // namespace DeclarativeUI::detail
