/*
 * Evaluates a navigation stack into a flat list of child elements: the root, one level for each
 * shown path value, one for each view pushed by a link, one for each presented destination, and
 * last the bar. NavigationLayout depends on that order, since it places only the last two
 * children. Links reach the stack through a NavigationContext in the environment. Pushing or
 * popping just edits the path, the pushed list or a binding, which the next evaluation reads.
 * navigateBack runs the closure stored on the bar's holder.
 */
#include "DeclarativeUI/Navigation.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TextInput.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "DeclarativeUI/Views.h"
#include "core/Evaluator.h"
#include "core/Nodes.h"

namespace DeclarativeUI {

namespace detail {
namespace {

// The platform's bar metrics.
constexpr CGFloat kBarHeight = 44;
constexpr CGFloat kLargeTitleHeight = 52;
constexpr CGFloat kBarMargin = 16;
constexpr CGFloat kSearchFieldHeight = 36;

// Holds one level of a stack, or its bar, as one unit of the stack's layout.
class NavigationHolderNode final : public WrapperNode {
public:
    NavigationHolderNode(std::string_view name, View content, std::function<void()> back = {})
        : WrapperNode(name, {{"c", std::move(content)}}), back(std::move(back)) {
        transparent = false;
    }
    // On the bar: leaves the top level (empty at the root, or when going back is not allowed).
    std::function<void()> back;
};

// The bar at the top, the top level under it; the levels below are not laid out.
class NavigationLayout final : public Layout {
public:
    CGSize sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any&) const override {
        if (subviews.size() < 2) return p.replacingUnspecifiedDimensions({0, 0});
        const CGSize bar = subviews.back().sizeThatFits({p.width, std::nullopt});
        std::optional<CGFloat> below;
        // The level is offered what the bar leaves, held at 0 when the bar is taller than the
        // proposal.
        if (p.height) below = std::max<CGFloat>(0, *p.height - bar.height);
        // A finite proposal is accepted whole, so the level is not measured. Otherwise the open
        // axis comes from the content: width 320 with no height, a 96 high bar and a 300 high
        // level give 320 by 396.
        if (p.width && p.height && std::isfinite(*p.width) && std::isfinite(*p.height)) return {*p.width, *p.height};
        const CGSize top = subviews[subviews.size() - 2].sizeThatFits({p.width, below});
        return {p.width && std::isfinite(*p.width) ? *p.width : std::max(bar.width, top.width),
                p.height && std::isfinite(*p.height) ? *p.height : bar.height + top.height};
    }
    void placeSubviews(const CGRect& b, const ProposedViewSize&, LayoutSubviews subviews, std::any&) const override {
        if (subviews.size() < 2) return;
        const auto& bar = subviews.back();
        // The bar gets its own height at the full width and the level gets the rest: in bounds 600
        // high, a 96 high bar leaves 504, starting at y + 96.
        const CGFloat barHeight = bar.sizeThatFits({b.size.width, std::nullopt}).height;
        bar.place(b.origin, UnitPoint::topLeading(), {b.size.width, barHeight});
        subviews[subviews.size() - 2].place({b.minX(), b.minY() + barHeight}, UnitPoint::topLeading(),
                                            {b.size.width, std::max<CGFloat>(0, b.size.height - barHeight)});
    }
    ViewSpacing spacing(LayoutSubviews, std::any&) const override { return ViewSpacing::zero(); }
    std::string_view typeName() const override { return "NavigationStack"; }
};

class NavigationStackNode;

// A view pushed by a link, told apart by the serial number it was pushed with.
struct Pushed {
    int serial = 0;
    std::function<View()> build;
    // Compares serials because std::function has no equality between two callables.
    friend bool operator==(const Pushed& a, const Pushed& b) { return a.serial == b.serial; }
};

// Lists the elements of one level (attachments included, nested stacks left out).
void collect(const Element& e, std::vector<const Element*>& out);

class NavigationStackNode final : public ContainerNode {
public:
    NavigationStackNode(std::optional<ErasedPath> path, View root)
        : ContainerNode(std::make_shared<NavigationLayout>(), {}), path(std::move(path)), root(std::move(root)) {}
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    std::optional<ErasedPath> path;
    View root;
};

// Visits an element first, then its modifiers' attachments, then its children, so outer elements
// come before inner ones in out. The bar's lookups depend on this order.
void collect(const Element& e, std::vector<const Element*>& out) {
    out.push_back(&e);
    for (const AppliedModifier& m : e.modifiers()) {
        for (const Element* a : m.attachments) collect(*a, out);
    }
    for (const Element* c : e.children()) {
        if (c->nodeAs<NavigationStackNode>()) continue;
        collect(*c, out);
    }
}

template <class M>
const M* first(const std::vector<const Element*>& elements) {
    for (const Element* e : elements) {
        if (auto* m = e->modifier<M>()) return m;
    }
    return nullptr;
}

struct Bar {
    std::string title;
    TitleDisplayMode mode = TitleDisplayMode::automatic;
    std::size_t depth = 0;
    std::function<void()> back;
    std::vector<ToolbarItem> items;
    const SearchableModifier* search = nullptr;
};

View searchField(const SearchableModifier& s) {
    View field = HStack({.spacing = 6}, {Image::systemName("magnifyingglass").foregroundColor(Color::secondary()),
                                         TextField(s.prompt.empty() ? std::string("Search") : s.prompt, s.text)
                                             .accessibilityIdentifier("SearchField")})
                     .padding(EdgeSet::horizontal(), 8)
                     .frame(std::nullopt, kSearchFieldHeight)
                     .background(RoundedRectangle(10).fill(
                         Color::adaptive(Color(0.46, 0.46, 0.5, 0.12), Color(0.46, 0.46, 0.5, 0.24))));
    return field.padding(EdgeInsets{0, kBarMargin, 8, kBarMargin});
}

// Stacks up to three rows: the 44 point button row, a 52 point large title and the search field
// with its 8 point bottom inset. A root with a title and search in automatic mode comes to 44 + 52
// + 44 = 140.
View barView(const Bar& bar) {
    std::vector<View> leading, trailing;
    std::optional<View> principal;
    if (bar.back) {
        leading.push_back(
            Button(bar.back, HStack({.spacing = 3},
                                    {Image::systemName("chevron.left").font(Font::system(17, Font::Weight::semibold)),
                                     Text("Back")}))
                .foregroundColor(Color::blue())
                .accessibilityLabel("Back")
                .accessibilityIdentifier("BackButton"));
    }
    for (const ToolbarItem& item : bar.items) {
        switch (item.placement) {
            case ToolbarItemPlacement::principal:
                // If several items ask for the principal place, the last one is kept.
                principal = item.content;
                break;
            case ToolbarItemPlacement::topBarLeading:
            case ToolbarItemPlacement::cancellationAction:
                leading.push_back(item.content);
                break;
            case ToolbarItemPlacement::automatic:
            case ToolbarItemPlacement::topBarTrailing:
            case ToolbarItemPlacement::confirmationAction:
            case ToolbarItemPlacement::primaryAction:
                trailing.push_back(item.content);
                break;
            case ToolbarItemPlacement::bottomBar:
            case ToolbarItemPlacement::keyboard:
                break;
        }
    }
    TitleDisplayMode mode = bar.mode;
    // Automatic means a large title at the root and an inline one on deeper levels.
    if (mode == TitleDisplayMode::automatic)
        mode = bar.depth == 0 ? TitleDisplayMode::large : TitleDisplayMode::inlineTitle;
    std::vector<View> row = std::move(leading);
    row.push_back(Spacer(0));
    for (auto& t : trailing) row.push_back(std::move(t));
    View rowView = HStack({.spacing = 16}, std::move(row))
                       .foregroundColor(Color::blue())
                       .padding(EdgeSet::horizontal(), kBarMargin)
                       .frame(std::nullopt, kBarHeight);
    // The middle content is an overlay, so it does not move the buttons or change the row's size.
    // A principal item takes the place of an inline title.
    if (principal) {
        rowView = rowView.overlay(*principal);
    } else if (!bar.title.empty() && mode != TitleDisplayMode::large) {
        rowView = rowView.overlay(Text(bar.title)
                                      .font(mode == TitleDisplayMode::inlineLarge ? Font::title3() : Font::headline())
                                      .bold()
                                      .lineLimit(1));
    }
    std::vector<View> rows{rowView};
    if (mode == TitleDisplayMode::large && !bar.title.empty()) {
        FlexibleFrame f;
        // The unlimited width lets the leading alignment push the title to the edge; without it
        // the frame would hug the text.
        f.maxWidth = INFINITY;
        f.alignment = Alignment::leading();
        rows.push_back(Text(bar.title)
                           .font(Font::largeTitle())
                           .bold()
                           .lineLimit(1)
                           .frame(f)
                           .padding(EdgeSet::horizontal(), kBarMargin)
                           .frame(std::nullopt, kLargeTitleHeight));
    }
    if (bar.search) rows.push_back(searchField(*bar.search));
    return VStack({.spacing = 0}, std::move(rows));
}

}  // namespace

// Builds the levels from bottom to top, then the bar from the last one. State lives in slots found
// by this element's identity, so the path and the pushed views carry over between evaluations
// under the same identity.
void NavigationStackNode::evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const {
    Element* e = evaluator.addElement(ElementKind::container, self);
    ComponentSlots& slots = evaluator.slotsFor(e->identity());
    Context context(evaluator, slots, e->environment(), e->identity());
    // Without a path binding the stack keeps its path; views pushed by links live beside it.
    State<std::vector<NavigationPathValue>> ownPath = context.state(std::vector<NavigationPathValue>{});
    State<std::vector<Pushed>> pushed = context.state(std::vector<Pushed>{});
    State<int> serial = context.state(0);

    ErasedPath io = path ? *path
                         : ErasedPath{[ownPath] { return ownPath.get(); },
                                      [ownPath](std::vector<NavigationPathValue> v) { ownPath.set(std::move(v)); }};
    const std::vector<NavigationPathValue> values = io.get();

    // holders, pops and contexts grow together, one entry per level, so back() of each describes
    // the top level. registry holds destinations looked up by type, presented those driven by a
    // binding.
    std::vector<Element*> holders;
    std::vector<std::function<void()>> pops;
    std::vector<std::shared_ptr<const NavigationDestinationModifier>> registry;
    std::vector<std::pair<std::string, std::shared_ptr<const NavigationDestinationModifier>>> presented;
    std::vector<std::shared_ptr<const NavigationContext>> contexts;

    // Evaluates one level at once and records it. An empty pop marks the root, which cannot be
    // left.
    auto evaluateLevel = [&](const View& view, const std::string& segment, std::function<void()> pop) {
        auto nav = std::make_shared<NavigationContext>();
        // Reads the path at the time of the push, not the values copied for this evaluation, so a
        // link appends to the current path.
        nav->pushValue = [io](NavigationPathValue v) {
            auto current = io.get();
            current.push_back(std::move(v));
            io.set(std::move(current));
        };
        nav->pushView = [pushed, serial](std::function<View()> build) {
            auto list = pushed.get();
            // Serials go up even after pops: after pushing 1 and 2 and popping 2, the next view
            // gets 3 and so a new segment, not that of the popped one.
            const int n = serial.get() + 1;
            serial.set(n);
            list.push_back({n, std::move(build)});
            pushed.set(std::move(list));
        };
        nav->depth = holders.size();
        std::shared_ptr<const NavigationContext> shared = nav;
        // Content in the level sees its context, and dismiss leaves this level. At the root
        // dismiss is not replaced, so one set outside the stack stays in force.
        View content = view.transformEnvironment([shared, pop](EnvironmentValues& env) {
            env.set<NavigationContextKey>(shared);
            if (pop) env.dismiss = DismissAction(pop);
        });
        evaluator.evaluateChild(e, View(std::make_shared<NavigationHolderNode>("NavigationLevel", content)), segment);
        Element* holder = e->children().back();
        holders.push_back(holder);
        pops.push_back(pop);
        contexts.push_back(shared);
        // The level's elements exist only after evaluateChild, so destinations are gathered here;
        // this lets a level register types for the values shown above it.
        std::vector<const Element*> elements;
        collect(*holder, elements);
        for (const Element* el : elements) {
            std::size_t ordinal = 0;
            for (const AppliedModifier& applied : el->modifiers()) {
                auto m = std::dynamic_pointer_cast<const NavigationDestinationModifier>(applied.modifier);
                if (!m) continue;
                if (m->isPresented) {
                    // The ordinal tells apart several bound destinations on one element, giving
                    // keys that end in #0, #1 and so on.
                    presented.emplace_back(el->identity() + "#" + std::to_string(ordinal++), m);
                } else {
                    registry.push_back(m);
                }
            }
        }
    };

    evaluateLevel(root, "r", {});
    // The path's values, each shown by the destination registered for its type.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The first registration wins, so a lower level's destination is chosen over a later one
        // for the same type. The search runs anew for each value because the level just built may
        // have added entries.
        auto it =
            std::find_if(registry.begin(), registry.end(), [&](const auto& m) { return m->type == values[i].type; });
        if (it == registry.end()) break;  // no destination for the type: the platform shows nothing more
        auto pop = [io, i] {
            auto current = io.get();
            // Leaving level i drops its value and those above: of three values, i = 1 keeps one.
            // The size check stops resize from growing a path that has already become shorter.
            if (current.size() > i) current.resize(i);
            io.set(std::move(current));
        };
        // The segment joins position and key, so index 0 with key x gives p0:x, and a value with
        // another key at that position gets another segment.
        evaluateLevel((*it)->build(values[i].value), "p" + std::to_string(i) + ":" + values[i].key, pop);
    }
    for (const Pushed& p : pushed.get()) {
        const int s = p.serial;
        auto pop = [pushed, s] {
            auto list = pushed.get();
            // Removes this view and those pushed after it: with serials 1, 3 and 4, leaving 3
            // keeps 1.
            std::erase_if(list, [s](const Pushed& q) { return q.serial >= s; });
            pushed.set(std::move(list));
        };
        evaluateLevel(p.build ? p.build() : EmptyView(), "v" + std::to_string(s), pop);
    }
    for (std::size_t k = 0; k < presented.size(); ++k) {  // grows as pushed levels present more
        // A copy, not a reference, because evaluateLevel can append to presented and move its
        // storage.
        auto [key, m] = presented[k];
        if (!m->isPresented->get()) continue;
        auto pop = [binding = *m->isPresented] { binding.set(false); };
        evaluateLevel(m->destination ? m->destination() : EmptyView(), "d:" + key, pop);
    }

    // The bar shows what the top level asks for.
    std::vector<const Element*> top;
    collect(*holders.back(), top);
    Bar bar;
    bar.depth = holders.size() - 1;
    if (auto* t = first<NavigationTitleModifier>(top)) bar.title = t->title;
    if (auto* m = first<TitleDisplayModeModifier>(top)) bar.mode = m->mode;
    for (const Element* el : top) {
        for (const auto* t : el->modifiersOf<ToolbarModifier>()) {
            bar.items.insert(bar.items.end(), t->items.begin(), t->items.end());
        }
    }
    bar.search = first<SearchableModifier>(top);
    bool hidden = false;
    for (const Element* el : top) {
        for (const auto* v : el->modifiersOf<ToolbarVisibilityModifier>()) {
            if (v->bar == ToolbarPlacement::navigationBar || v->bar == ToolbarPlacement::automatic) {
                // The last matching modifier in collect order decides, so an inner one can show a
                // bar that an outer one hid.
                hidden = v->visibility == Visibility::hidden;
            }
        }
    }
    auto* backHidden = first<BackButtonHiddenModifier>(top);
    // Hiding the back button clears the closure, which also stops navigateBack. Hiding the whole
    // bar removes just the button: back still goes to the holder below.
    std::function<void()> back = (backHidden && backHidden->hidden) ? nullptr : pops.back();
    if (!hidden) bar.back = back;
    const auto& nav = contexts.back();
    const auto& topPop = pops.back();
    // Bar items sit outside the level, so they are given the top level's context and dismiss;
    // links and dismiss in the toolbar then act on that level.
    View barContent = (hidden ? EmptyView() : barView(bar)).transformEnvironment([nav, topPop](EnvironmentValues& env) {
        env.set<NavigationContextKey>(nav);
        if (topPop) env.dismiss = DismissAction(topPop);
    });
    // Added last because NavigationLayout takes the last child as the bar and the one before it as
    // the level.
    evaluator.evaluateChild(e, View(std::make_shared<NavigationHolderNode>("NavigationBar", barContent, back)), "bar");
}

View makeNavigationStack(std::optional<ErasedPath> path, View root) {
    return View(std::make_shared<NavigationStackNode>(std::move(path), std::move(root)));
}

}  // namespace detail

View NavigationStack(View root) { return detail::makeNavigationStack(std::nullopt, std::move(root)); }

View detail::NavigationLink::body(Context& context) const {
    auto nav = context.environment().get<detail::NavigationContextKey>();
    return Button(
        [nav, destination = destination, value = value] {
            if (!nav) return;  // outside a stack a link does nothing
            if (value) {
                nav->pushValue(*value);
            } else if (destination) {
                nav->pushView(destination);
            }
        },
        label);
}

// Leaves the top level of the most deeply nested live stack. Depth is counted along the parent
// chain, and a tie keeps the first found. Returns false when there is no bar or its back is empty,
// as at the root.
bool navigateBack(ViewHost& host) {
    const detail::NavigationHolderNode* deepest = nullptr;
    std::size_t deepestDepth = 0;
    for (const ViewRef& r : host.root().findAll([](const ViewRef& r) { return r.typeName() == "NavigationBar"; })) {
        if (!r.isLive()) continue;
        auto* bar = r.element().nodeAs<detail::NavigationHolderNode>();
        std::size_t depth = 0;
        for (const Element* p = r.element().parent(); p; p = p->parent()) ++depth;
        if (bar && (!deepest || depth > deepestDepth)) {
            deepest = bar;
            deepestDepth = depth;
        }
    }
    if (!deepest || !deepest->back) return false;
    // The copy keeps the closure alive if running it causes the bar's node to be replaced.
    auto back = deepest->back;
    back();
    return true;
}

// Setting isPresented is what makes evaluate treat this as a bound destination rather than one
// looked up by type.
View View::navigationDestination(Binding<bool> isPresented, std::function<View()> destination) const {
    auto m = std::make_shared<NavigationDestinationModifier>();
    m->isPresented = std::move(isPresented);
    m->destination = std::move(destination);
    return modified(std::move(m));
}

View View::navigationTitle(std::string title) const {
    return modified(std::make_shared<NavigationTitleModifier>(std::move(title)));
}

View View::navigationBarTitleDisplayMode(TitleDisplayMode mode) const {
    return modified(std::make_shared<TitleDisplayModeModifier>(mode));
}

View View::toolbar(std::vector<ToolbarItem> items) const {
    return modified(std::make_shared<ToolbarModifier>(std::move(items)));
}

View View::toolbar(Visibility visibility, ToolbarPlacement bar) const {
    return modified(std::make_shared<ToolbarVisibilityModifier>(visibility, bar));
}

View View::navigationBarBackButtonHidden(bool hidden) const {
    return modified(std::make_shared<BackButtonHiddenModifier>(hidden));
}

View View::searchable(Binding<std::string> text, SearchFieldPlacement placement, std::string prompt) const {
    return modified(std::make_shared<SearchableModifier>(std::move(text), placement, std::move(prompt)));
}

}  // namespace DeclarativeUI
