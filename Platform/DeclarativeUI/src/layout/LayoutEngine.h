// LayoutEngine: one layout pass over a host's element tree (private).
//
// Sizes are asked per (element, layer): layer 0 is the element's own node, layer k the node wrapped
// in its first k modifiers. Answers are cached for the pass. Placement records one frame per layer
// in root coordinates.
#pragma once

#include <any>
#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "DeclarativeUI/Element.h"
#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/Views.h"
#include "core/HostCore.h"

namespace DeclarativeUI::detail {

// Where each element ended up.
struct ElementFrames {
    std::size_t offset = 0;  // first entry in LayoutResult::frames
    std::size_t layers = 0;  // modifiers + 1
    bool placed = false;
};

struct LayoutResult {
    std::vector<ElementFrames> elements;  // by element index
    std::vector<CGRect> frames;           // by offset + layer
    // The child a ViewThatFits chose, by element index.
    std::vector<std::pair<std::size_t, std::size_t>> chosen;

    // Returns the frame of a layer, or null when the element was not placed.
    const CGRect* frame(const Element& e, std::size_t layer) const;
};

class LayoutEngine {
public:
    // `evaluate` evaluates geometry-reader content into the element during placement.
    using DeferredEvaluation = std::function<void(Element& reader, const GeometryProxy& proxy)>;
    // `evaluateCandidate` evaluates the next candidate of a ViewThatFits element when layout first
    // tries it; it returns false when there is none left.
    using CandidateEvaluation = std::function<bool(Element& fits)>;

    LayoutEngine(const TextMeasurer& measurer, HostMemory& memory, LayoutResult& result, DeferredEvaluation evaluate,
                 CandidateEvaluation evaluateCandidate, const std::vector<std::unique_ptr<Element>>& arena)
        : measurer_(measurer),
          memory_(memory),
          result_(result),
          evaluate_(std::move(evaluate)),
          evaluateCandidate_(std::move(evaluateCandidate)),
          arena_(arena) {}

    // Sizes the root for `proposal` less the safe-area insets and places it inside them; returns the
    // root's size plus the insets.
    CGSize run(const Element& root, const ProposedViewSize& proposal, const EdgeInsets& safeArea = {});
    // The safe area and the whole host area of the current pass, in root coordinates.
    const CGRect& safeRect() const { return safeRect_; }
    const CGRect& containerRect() const { return containerRect_; }

    CGSize sizeThatFits(const Element& e, int layer, const ProposedViewSize& p);
    ViewDimensions dimensions(const Element& e, int layer, const ProposedViewSize& p);
    // Returns one guide's position: an explicit one (`.alignmentGuide`), a baseline, or the default.
    CGFloat guide(const Element& e, int layer, const ProposedViewSize& p, HorizontalAlignment g);
    CGFloat guide(const Element& e, int layer, const ProposedViewSize& p, VerticalAlignment g);
    // Returns whether the element (or the one view it wraps) moves an alignment guide.
    bool hasExplicitGuides(const Element& e);
    void place(const Element& e, int layer, const CGRect& frame, const ProposedViewSize& p);
    void placeSubview(const LayoutSubview& s, CGPoint position, UnitPoint anchor, const ProposedViewSize& p);
    // Returns the subviews a container or wrapper lays out (transparent wrappers flattened).
    std::vector<LayoutSubview> subviewsOf(const Element& e) { return scratch(e).subviews; }
    // Gives every layer of `e` the frame `frame` without placing its children (a grid row).
    void setFrame(const Element& e, const CGRect& frame);
    // Sets the safe area seen while placing until the next call; returns the one it replaces.
    CGRect exchangeSafeRect(const CGRect& safe) { return std::exchange(safeRect_, safe); }
    double priority(const Element& e) const;
    ViewSpacing spacing(const Element& e, int layer);
    bool isSpacer(const Element& e) const;

private:
    struct CacheEntry {
        int layer = 0;
        ProposedViewSize proposal;
        CGSize size;
    };
    struct Captured {
        const Element* element;
        int layer;
        CGRect frame;
        ProposedViewSize proposal;
    };
    struct ContainerScratch {
        unsigned generation = 0;
        std::vector<LayoutSubview> subviews;
        std::any* cache = nullptr;
    };

    void ensureCapacity();
    CGSize baseSize(const Element& e, const ProposedViewSize& p);
    void placeBase(const Element& e, const CGRect& frame, const ProposedViewSize& p);
    // Returns the baselines and explicit guides of a layer laid out at `size` for `p`.
    ViewDimensions resolveDimensions(const Element& e, int layer, const ProposedViewSize& p, CGSize size);

    ContainerScratch& scratch(const Element& e);
    // The views a modifier attaches, as subviews: up to two (a background and an overlay, say) held
    // inline, so measuring or placing a layer does not allocate a list for them.
    class AttachmentSubviews {
    public:
        AttachmentSubviews(LayoutEngine* engine, const AppliedModifier& m);
        operator std::span<const LayoutSubview>() const {
            return heap_.empty() ? std::span<const LayoutSubview>(inline_.data(), count_)
                                 : std::span<const LayoutSubview>(heap_);
        }

    private:
        std::array<LayoutSubview, 2> inline_;
        std::size_t count_ = 0;
        std::vector<LayoutSubview> heap_;
    };
    AttachmentSubviews attachmentSubviews(const AppliedModifier& m) { return AttachmentSubviews(this, m); }
    // Returns the index of the subview a ViewThatFits shows for `p` (none when it has no candidate),
    // evaluating the candidates it tries that were not evaluated yet.
    std::optional<std::size_t> chooseThatFits(const Element& e, const ProposedViewSize& p);
    // Returns the ViewThatFits' subview `i`, evaluating candidates until it exists; none when the
    // candidates end before it.
    std::optional<LayoutSubview> candidate(const Element& e, std::size_t i);
    void recordNamedSpaces(const Element& e, const CGRect& frame);
    // Mirrors the frames of right-to-left subtrees horizontally within their own frame.
    void mirrorRightToLeft(const Element& root);

    const TextMeasurer& measurer_;
    HostMemory& memory_;
    LayoutResult& result_;
    DeferredEvaluation evaluate_;
    CandidateEvaluation evaluateCandidate_;
    const std::vector<std::unique_ptr<Element>>& arena_;
    std::vector<CacheEntry> cache_;
    std::vector<ContainerScratch> scratch_;
    // What the built-in layouts are handed as their cache, which none of them uses.
    std::any builtinCache_;
    // Per element: the pass its cached sizes belong to, how many of its slots that pass filled, and
    // the slot the next size replaces once all are full.
    struct CacheState {
        unsigned generation = 0;
        unsigned count = 0;
        unsigned next = 0;
    };
    std::vector<CacheState> cacheState_;
    std::vector<std::pair<unsigned, bool>> explicitGuides_;  // (generation, answer) by element index
    unsigned generation_ = 1;
    std::optional<Axis> axis_;
    std::vector<Captured>* capture_ = nullptr;
    // One list of captured placements per depth of nested guide resolutions (a deque: a deeper one
    // added does not move the lists of the resolutions under way).
    std::deque<std::vector<Captured>> capturedByDepth_;
    std::size_t captureDepth_ = 0;
    std::vector<std::pair<std::string, CGRect>> named_;  // coordinate spaces along the placement path
    CGRect safeRect_;
    CGRect containerRect_;
};

}  // namespace DeclarativeUI::detail
