#include "DeclarativeUI/PresentationHost.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Navigation.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/WorkItem.h"
#include "UIKit/UIViewController.h"
#include "core/Evaluator.h"
#include "core/HostingView.h"
#include "core/Leaves.h"
#include "render/Painter.h"

namespace DeclarativeUI {

namespace {

// The platform's look of presented layers.
constexpr CGFloat kSheetTopGap = 10;        // between the safe area's top and a large sheet
constexpr CGFloat kSheetCornerRadius = 10;  // sheets without presentationCornerRadius
constexpr CGFloat kAlertWidth = 270;
constexpr CGFloat kAlertCornerRadius = 14;
constexpr CGFloat kDialogCornerRadius = 13;
constexpr CGFloat kPopoverCornerRadius = 13;
constexpr CGFloat kScreenMargin = 8;
constexpr CGFloat kButtonHeight = 44;
constexpr CGSize kDragIndicator{36, 5};
constexpr CGFloat kDragIndicatorTop = 5;

bool isAlertLike(PresentationKind kind) {
    return kind == PresentationKind::alert || kind == PresentationKind::confirmationDialog;
}

Color systemBlue() { return Color::blue(); }
Color cardColor() { return Color::adaptive(Color(0.95, 0.95, 0.96), Color(0.17, 0.17, 0.18)); }
Color sheetColor() { return Color::adaptive(Color::white(), Color(0.11, 0.11, 0.12)); }
Color separatorColor() { return Color::adaptive(Color(0.24, 0.24, 0.26, 0.29), Color(0.33, 0.33, 0.35, 0.6)); }

struct ButtonInfo {
    PresentedButton info;
    std::function<void()> action;
};

// Evaluates `view` on scratch memory (no host, no lifecycle) and calls `visit` for every element.
void scan(const View& view, const EnvironmentValues& environment, const std::function<void(const Element&)>& visit) {
    detail::HostMemory memory;
    std::vector<std::unique_ptr<Element>> arena;
    detail::Evaluator evaluator(memory, arena);
    evaluator.evaluateRoot(view, std::make_shared<const EnvironmentValues>(environment));
    for (const auto& e : arena) visit(*e);
}

void textsUnder(const Element& e, std::string& out) {
    if (auto* t = e.nodeAs<detail::TextNode>()) {
        if (!out.empty()) out += ' ';
        out += t->text;
    }
    for (const Element* child : e.children()) textsUnder(*child, out);
}

std::vector<ButtonInfo> collectButtons(const View& actions, const EnvironmentValues& environment) {
    std::vector<ButtonInfo> out;
    scan(actions, environment, [&](const Element& e) {
        auto* button = e.nodeAs<detail::ButtonNode>();
        if (!button) return;
        ButtonInfo b;
        textsUnder(e, b.info.label);
        if (auto* role = e.modifier<ButtonRoleModifier>()) b.info.role = role->role;
        if (auto* id = e.modifier<AccessibilityIdentifierModifier>()) b.info.identifier = id->identifier;
        for (const auto* k : e.modifiersOf<KeyboardShortcutModifier>()) {
            if (k->shortcut == KeyboardShortcut::defaultAction) b.info.isDefault = true;
        }
        b.action = button->action;
        out.push_back(std::move(b));
    });
    return out;
}

std::string collectText(const View& view, const EnvironmentValues& environment) {
    std::string out;
    scan(view, environment, [&](const Element& e) {
        if (auto* t = e.nodeAs<detail::TextNode>()) {
            if (!out.empty()) out += ' ';
            out += t->text;
        }
    });
    return out;
}

// Returns the first setting of type M in a layer's content (depth first, drawing order).
template <class M>
const M* setting(const ViewHost& host) {
    auto ref = host.root().find([](const ViewRef& r) { return r.isLive() && r.template modifier<M>() != nullptr; });
    return ref ? ref->template modifier<M>() : nullptr;
}

View fillingFrame(View content) {
    FlexibleFrame f;
    f.maxWidth = INFINITY;
    f.maxHeight = INFINITY;
    return content.frame(f);
}

}  // namespace

// Stands for the controller that shows one level of the screen (the presenter, or a layer): the
// controllers of the representables in that level are its children and hear its appearance.
class PresentationLevelController final : public UIKit::UIViewController {
public:
    // The end of the appearance change under way (a new change replaces it).
    std::shared_ptr<Dispatch::WorkItem> pendingEnd;
};

struct PresentationHost::Impl : std::enable_shared_from_this<Impl> {
    // The representables of one level and the controller they are children of.
    struct Level {
        std::shared_ptr<PresentationLevelController> controller = std::make_shared<PresentationLevelController>();
        std::vector<detail::Represented> represented;
    };
    struct Found {
        std::string key;
        std::shared_ptr<const PresentationModifier> modifier;
        EnvironmentValues environment;
        std::string identity;
        CGRect frame;
    };
    struct Layer {
        std::string key;
        std::shared_ptr<const PresentationModifier> modifier;
        EnvironmentValues environment;
        std::string presenterIdentity;
        CGRect presenterFrame;
        std::unique_ptr<ViewHost> host;
        std::unique_ptr<ViewHost> background;
        std::optional<PresentationDetent> selected;  // where the user left a sheet without a selection binding
        std::vector<ButtonInfo> buttons;
        PresentedLayer record;
        Level level;
    };

    ViewHost::Options options;
    std::unique_ptr<ViewHost> root;
    Level rootLevel;
    std::vector<Layer> layers;
    // Presentations the user dismissed while their binding still read true: shown again only after
    // the binding has read false.
    std::set<std::string> awaitingFalse;
    // Hosts of dismissed layers, kept until the next turn (a layer may be dismissed from inside its
    // own host's tap).
    std::vector<std::unique_ptr<ViewHost>> retired;
    std::vector<std::string> events;
    bool syncing = false;
    // Levels whose appearance change may still be under way (dismissed layers' ones included).
    std::vector<std::weak_ptr<PresentationLevelController>> transitionsUnderWay;

    // The screen: the size the presenter is offered (its own size on an unspecified axis).
    CGSize screen() const {
        const CGSize own = root->size();
        auto axis = [](std::optional<CGFloat> offered, CGFloat fallback) {
            return offered && std::isfinite(*offered) ? *offered : fallback;
        };
        return {axis(options.proposal.width, own.width), axis(options.proposal.height, own.height)};
    }

    std::shared_ptr<Dispatch::Queue> queue() const {
        return options.queue ? options.queue : std::shared_ptr<Dispatch::Queue>(Dispatch::MainQueue::shared());
    }

    void post(std::function<void()> action) { queue()->async(std::move(action)); }

    // Starts `controller`'s appearance change towards `appearing` (animated, as a presentation's
    // transition) and ends it when the transition is over on the host's queue; `then` runs after
    // that end, or at once when nothing changes. The end is dropped when another change begins
    // first, or when the screen goes.
    void transition(const std::shared_ptr<PresentationLevelController>& controller, bool appearing,
                    std::function<void()> then = {}) {
        const auto before = controller->appearanceState();
        controller->beginAppearanceTransition(appearing, UIKit::Animated::yes);
        if (controller->appearanceState() == before) {
            if (then) then();
            return;
        }
        if (controller->pendingEnd) controller->pendingEnd->cancel();
        // The end keeps the controller (a dismissed layer's one included) until it has run.
        controller->pendingEnd = queue()->asyncAfter(UIKit::UIViewController::kDefaultTransitionDuration,
                                                     [controller, then = std::move(then)] {
                                                         controller->pendingEnd.reset();
                                                         controller->endAppearanceTransition();
                                                         if (then) then();
                                                     });
        std::erase_if(transitionsUnderWay, [&](const auto& level) { return level.expired() || level.lock() == controller; });
        transitionsUnderWay.push_back(controller);
    }

    // Every level is shown unless a full-screen cover lies above it: a level that becomes shown
    // appears, one that becomes covered disappears, each over a presentation's transition.
    void updateAppearance() {
        using State = UIKit::UIViewControllerAppearanceState;
        auto show = [&](Level& level, bool shown) {
            const State state = level.controller->appearanceState();
            const bool showing = state == State::appeared || state == State::appearing;
            if (showing != shown) transition(level.controller, shown);
        };
        bool covered = false;
        for (std::size_t i = layers.size(); i-- > 0;) {
            show(layers[i].level, !covered);
            if (layers[i].modifier->kind == PresentationKind::fullScreenCover) covered = true;
        }
        show(rootLevel, !covered);
    }

    void adopt(const ViewHost& host, Level& level) {
        detail::adoptRepresented(host, *level.controller->view(), level.controller, level.represented);
    }

    std::function<void()> updateHandler() {
        std::weak_ptr<Impl> weak = weak_from_this();
        return [weak] {
            if (auto self = weak.lock(); self && !self->syncing) self->sync();
        };
    }

    std::optional<Found> findPresented(const ViewHost& host) {
        std::optional<Found> found;
        const auto refs = host.root().findAll(
            [](const ViewRef& r) { return r.isLive() && r.modifier<PresentationModifier>() != nullptr; });
        for (const ViewRef& ref : refs) {
            std::size_t ordinal = 0;
            for (const AppliedModifier& applied : ref.element().modifiers()) {
                auto m = std::dynamic_pointer_cast<const PresentationModifier>(applied.modifier);
                if (!m) continue;
                const std::string base =
                    ref.element().identity() + "#" + presentationKindName(m->kind) + std::to_string(ordinal++);
                const bool presented = m->isPresented.get();
                if (!presented) {
                    std::erase_if(awaitingFalse, [&](const std::string& k) { return k == base || k.starts_with(base + "@"); });
                    continue;
                }
                // Presentations of an item are of that item: another one replaces the layer.
                std::string key = base;
                if (m->itemID) {
                    if (auto id = m->itemID()) key += "@" + id->text();
                }
                if (awaitingFalse.contains(key)) continue;
                if (!found) {
                    found = Found{std::move(key), m, ref.environment(), ref.element().identity(),
                                  ref.frame().value_or(CGRect())};
                }
            }
        }
        return found;
    }

    void sync() {
        syncing = true;
        ViewHost* presenter = root.get();
        for (std::size_t level = 0;; ++level) {
            auto found = findPresented(*presenter);
            if (level < layers.size()) {
                if (found && found->key == layers[level].key) {
                    layers[level].modifier = found->modifier;
                    layers[level].presenterFrame = found->frame;
                    refresh(layers[level]);
                    presenter = layers[level].host.get();
                    continue;
                }
                dismissFrom(level, "");
            }
            if (!found) break;
            present(std::move(*found));
            presenter = layers.back().host.get();
        }
        adopt(*root, rootLevel);
        for (Layer& layer : layers) adopt(*layer.host, layer.level);
        updateAppearance();
        syncing = false;
    }

    // Removes the layers from `level` up, top first: their content disappears, then onDismiss runs.
    void dismissFrom(std::size_t level, const std::string& how) {
        while (layers.size() > level) {
            Layer layer = std::move(layers.back());
            layers.pop_back();
            // The layer's representables disappear with it, then leave.
            transition(layer.level.controller, false, [controller = layer.level.controller] {
                const auto children = controller->children();
                for (const auto& child : children) {
                    child->willMoveToParentViewController(nullptr);
                    if (const auto& view = child->viewIfLoaded()) view->removeFromSuperview();
                    child->removeFromParent();
                }
            });
            layer.host->setUpdateHandler(nullptr);
            layer.host->setRootView(EmptyView());
            layer.host->update();  // runs the content's onDisappear actions
            events.push_back(std::string("dismiss ") + presentationKindName(layer.modifier->kind) + how);
            if (layer.modifier->onDismiss) {
                std::weak_ptr<Impl> weak = weak_from_this();
                post([weak, action = layer.modifier->onDismiss, kind = layer.modifier->kind] {
                    if (auto self = weak.lock()) self->events.push_back(std::string("onDismiss ") + presentationKindName(kind));
                    action();
                });
            }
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
    bool userDismiss(std::string key, const std::string& how) {  // by value: the layer holding it goes
        auto it = std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.key == key; });
        if (it == layers.end()) return false;
        const std::size_t level = static_cast<std::size_t>(it - layers.begin());
        auto modifier = it->modifier;
        const bool wasSyncing = syncing;
        syncing = true;  // the write may update hosts; follow them once the layer is gone
        modifier->isPresented.set(false);
        dismissFrom(level, how);
        if (modifier->isPresented.get()) awaitingFalse.insert(key);
        syncing = wasSyncing;
        if (!syncing) sync();
        return true;
    }

    void present(Found found) {
        Layer layer;
        layer.key = std::move(found.key);
        layer.modifier = std::move(found.modifier);
        layer.environment = std::move(found.environment);
        layer.presenterIdentity = std::move(found.identity);
        layer.presenterFrame = found.frame;
        std::weak_ptr<Impl> weak = weak_from_this();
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
        if (kind == PresentationKind::fullScreenCover) o.safeAreaInsets = options.safeAreaInsets;
        if (kind == PresentationKind::sheet) {
            o.safeAreaInsets.bottom = options.safeAreaInsets.bottom;
        }
        layer.host = std::make_unique<ViewHost>(EmptyView(), std::move(o));
        events.push_back(std::string("present ") + presentationKindName(kind));
        refresh(layer);
        layer.host->setUpdateHandler(updateHandler());
        layers.push_back(std::move(layer));
    }

    View content(Layer& layer) {
        const auto& m = *layer.modifier;
        if (!isAlertLike(m.kind)) {
            View v = m.content ? m.content() : EmptyView();
            return m.kind == PresentationKind::popover && !adaptsToSheet(layer) ? v : fillingFrame(v);
        }
        layer.buttons = collectButtons(m.actions, layer.environment);
        const bool dialog = m.kind == PresentationKind::confirmationDialog;
        if (!dialog && layer.buttons.empty()) {
            layer.buttons.push_back({{"OK", ButtonRole::cancel, "", false, true}, {}});
        }
        const bool hasCancel = std::any_of(layer.buttons.begin(), layer.buttons.end(),
                                           [](const ButtonInfo& b) { return b.info.role == ButtonRole::cancel; });
        if (dialog && !hasCancel) layer.buttons.push_back({{"Cancel", ButtonRole::cancel, "", false, true}, {}});
        layer.record.title = m.title;
        layer.record.showsTitle = !dialog || m.titleVisibility == Visibility::visible;
        layer.record.message.reset();
        if (m.message) layer.record.message = collectText(*m.message, layer.environment);
        layer.record.buttons.clear();
        for (const auto& b : layer.buttons) layer.record.buttons.push_back(b.info);
        return dialog ? dialogView(layer) : alertView(layer);
    }

    View buttonView(const Layer& layer, std::size_t i, bool bold) {
        const PresentedButton& b = layer.buttons[i].info;
        std::weak_ptr<Impl> weak = weak_from_this();
        const Color color = b.role == ButtonRole::destructive ? Color::red() : systemBlue();
        FlexibleFrame f;
        f.maxWidth = INFINITY;
        f.minHeight = kButtonHeight;
        View label = Text(b.label).font(bold ? Font::headline() : Font::body()).foregroundColor(color).frame(f);
        View button = Button(
            [weak, key = layer.key, i] {
                if (auto self = weak.lock()) self->pressButton(key, i);
            },
            label.background(Color::clear()));
        if (!b.identifier.empty()) button = button.accessibilityIdentifier(b.identifier);
        return button;
    }

    View header(const Layer& layer, bool dialog) {
        std::vector<View> lines;
        if (layer.record.showsTitle && !layer.record.title.empty()) {
            lines.push_back(Text(layer.record.title)
                                .font(dialog ? Font::system(13, Font::Weight::semibold) : Font::headline())
                                .foregroundColor(dialog ? Color::secondary() : Color::primary())
                                .multilineTextAlignment(TextAlignment::center));
        }
        if (layer.record.message) {
            lines.push_back(Text(*layer.record.message)
                                .font(Font::footnote())
                                .foregroundColor(dialog ? Color::secondary() : Color::primary())
                                .multilineTextAlignment(TextAlignment::center));
        }
        if (lines.empty()) return EmptyView();
        FlexibleFrame f;
        f.maxWidth = INFINITY;
        return VStack({.spacing = 2}, std::move(lines)).padding(16).frame(f);
    }

    static View separator(Axis axis) {
        return axis == Axis::horizontal ? View(Rectangle().fill(separatorColor())).frame(std::nullopt, 0.5)
                                        : View(Rectangle().fill(separatorColor())).frame(0.5, std::nullopt);
    }

    View alertView(const Layer& layer) {
        std::vector<View> rows{header(layer, false)};
        const auto& buttons = layer.buttons;
        auto bold = [&](std::size_t i) { return buttons[i].info.isDefault; };
        if (buttons.size() == 2) {
            // Two buttons sit side by side, the cancel button leading.
            std::size_t first = buttons[1].info.role == ButtonRole::cancel ? 1 : 0;
            rows.push_back(separator(Axis::horizontal));
            rows.push_back(HStack({.spacing = 0}, {buttonView(layer, first, bold(first)), separator(Axis::vertical),
                                                   buttonView(layer, 1 - first, bold(1 - first))})
                               .fixedSize({.horizontal = false, .vertical = true}));
        } else {
            // Otherwise they stack, the cancel button last.
            std::vector<std::size_t> order;
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                if (buttons[i].info.role != ButtonRole::cancel) order.push_back(i);
            }
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                if (buttons[i].info.role == ButtonRole::cancel) order.push_back(i);
            }
            for (std::size_t i : order) {
                rows.push_back(separator(Axis::horizontal));
                rows.push_back(buttonView(layer, i, bold(i) || (buttons.size() == 1)));
            }
        }
        return VStack({.spacing = 0}, std::move(rows))
            .frame(kAlertWidth, std::nullopt)
            .background(cardColor())
            .clipShape(RoundedRectangle(kAlertCornerRadius));
    }

    View dialogView(const Layer& layer) {
        std::vector<View> rows;
        if (layer.record.showsTitle || layer.record.message) rows.push_back(header(layer, true));
        std::vector<View> cancel;
        for (std::size_t i = 0; i < layer.buttons.size(); ++i) {
            if (layer.buttons[i].info.role == ButtonRole::cancel) {
                cancel.push_back(buttonView(layer, i, true).frame(std::nullopt, 57));
                continue;
            }
            if (!rows.empty()) rows.push_back(separator(Axis::horizontal));
            rows.push_back(buttonView(layer, i, layer.buttons[i].info.isDefault).frame(std::nullopt, 57));
        }
        std::vector<View> cards;
        if (!rows.empty()) {
            cards.push_back(VStack({.spacing = 0}, std::move(rows))
                                .background(cardColor())
                                .clipShape(RoundedRectangle(kDialogCornerRadius)));
        }
        for (auto& c : cancel) {
            cards.push_back(c.background(sheetColor()).clipShape(RoundedRectangle(kDialogCornerRadius)));
        }
        return VStack({.spacing = 8}, std::move(cards));
    }

    bool adaptsToSheet(const Layer& layer) const {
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
    void refresh(Layer& layer) {
        layer.host->setRootView(content(layer));
        layer.host->update();
        place(layer);
    }

    void place(Layer& layer) {
        const CGSize s = screen();
        const EdgeInsets& safe = options.safeAreaInsets;
        PresentedLayer& r = layer.record;
        const PresentationKind kind = layer.modifier->kind;
        r.kind = kind;
        r.presenterIdentity = layer.presenterIdentity;
        r.adaptedToSheet = adaptsToSheet(layer);
        ViewHost& host = *layer.host;
        CGRect frame;
        const bool asSheet = kind == PresentationKind::sheet || r.adaptedToSheet;
        const bool asCover = kind == PresentationKind::fullScreenCover ||
                             (r.adaptedToSheet && setting<PresentationCompactAdaptationModifier>(host) &&
                              setting<PresentationCompactAdaptationModifier>(host)->adaptation ==
                                  PresentationAdaptation::fullScreenCover);
        if (asCover) {
            frame = CGRect({0, 0}, s);
        } else if (asSheet) {
            auto* detents = setting<PresentationDetentsModifier>(host);
            r.detents = detents && !detents->detents.empty() ? detents->detents
                                                             : std::vector<PresentationDetent>{PresentationDetent::large()};
            const CGFloat large = std::max<CGFloat>(0, s.height - safe.top - kSheetTopGap);
            auto offered = [&](const PresentationDetent& d) {
                return std::find(r.detents.begin(), r.detents.end(), d) != r.detents.end();
            };
            std::optional<PresentationDetent> chosen;
            if (detents && detents->selection) {
                const PresentationDetent wanted = detents->selection->get();
                if (offered(wanted)) chosen = wanted;
            }
            if (!chosen && layer.selected && offered(*layer.selected)) chosen = layer.selected;
            if (!chosen) {
                chosen = *std::min_element(r.detents.begin(), r.detents.end(), [&](const auto& a, const auto& b) {
                    return a.resolve(s.height, large) < b.resolve(s.height, large);
                });
            }
            r.selectedDetent = chosen;
            const CGFloat height = chosen->resolve(s.height, large);
            frame = CGRect({0, s.height - height}, {s.width, height});
            auto* indicator = setting<PresentationDragIndicatorModifier>(host);
            r.dragIndicator = indicator ? indicator->visibility : Visibility::automatic;
            r.showsDragIndicator = r.dragIndicator == Visibility::visible ||
                                   (r.dragIndicator == Visibility::automatic && r.detents.size() > 1);
        } else if (kind == PresentationKind::popover) {
            host.setProposal({std::nullopt, std::nullopt});
            host.layout();
            CGSize size = host.size();
            size.width = std::min(size.width, s.width - 2 * kScreenMargin);
            size.height = std::min(size.height, s.height - 2 * kScreenMargin);
            const CGRect& anchor = layer.presenterFrame;
            const CGFloat x = std::clamp(anchor.midX() - size.width / 2, kScreenMargin,
                                         std::max(kScreenMargin, s.width - kScreenMargin - size.width));
            CGFloat y = anchor.maxY() + kScreenMargin;
            if (y + size.height > s.height - kScreenMargin) y = std::max(kScreenMargin, anchor.minY() - kScreenMargin - size.height);
            frame = CGRect({x, y}, size);
        } else if (kind == PresentationKind::alert) {
            host.setProposal({kAlertWidth, std::nullopt});
            host.layout();
            const CGSize size = host.size();
            frame = CGRect({(s.width - size.width) / 2, (s.height - size.height) / 2}, size);
        } else {
            const CGFloat width = std::max<CGFloat>(0, s.width - 2 * kScreenMargin);
            host.setProposal({width, std::nullopt});
            host.layout();
            const CGSize size = host.size();
            frame = CGRect({kScreenMargin, s.height - safe.bottom - kScreenMargin - size.height}, size);
        }
        if (!isAlertLike(kind)) {
            auto* radius = setting<PresentationCornerRadiusModifier>(host);
            r.cornerRadius = radius ? radius->radius : std::nullopt;
            auto* dismissDisabled = setting<InteractiveDismissDisabledModifier>(host);
            r.interactiveDismissDisabled = dismissDisabled && dismissDisabled->disabled;
            auto* background = setting<PresentationBackgroundModifier>(host);
            r.hasCustomBackground = background != nullptr;
            if (background) {
                ViewHost::Options o;
                o.proposal = ProposedViewSize::from(frame.size);
                o.environment = layer.environment;
                o.textMeasurer = options.textMeasurer;
                o.queue = options.queue;
                View v = background->background.frame(FlexibleFrame{.maxWidth = INFINITY, .maxHeight = INFINITY,
                                                                    .alignment = background->alignment});
                if (layer.background) {
                    layer.background->setRootView(v);
                    layer.background->setProposal(o.proposal);
                    layer.background->update();
                } else {
                    layer.background = std::make_unique<ViewHost>(v, std::move(o));
                }
            } else {
                layer.background.reset();
            }
        }
        // Lay the content out (and run its lifecycle) at the size it is shown.
        host.setProposal(ProposedViewSize::from(frame.size));
        host.update();
        r.frame = frame;
        r.host = &host;
    }

    void pressButton(std::string key, std::size_t index) {
        auto it = std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.key == key; });
        if (it == layers.end() || index >= it->buttons.size()) return;
        auto action = it->buttons[index].action;
        const std::string label = it->buttons[index].info.label;
        userDismiss(key, " by button " + label);
        if (action) action();
    }

    Layer* topLayer() { return layers.empty() ? nullptr : &layers.back(); }
};

PresentationHost::PresentationHost(View root, ViewHost::Options options) : impl_(std::make_shared<Impl>()) {
    if (!options.textMeasurer) options.textMeasurer = makePangoTextMeasurer();
    impl_->options = options;
    // The screen is shown from the start.
    impl_->rootLevel.controller->beginAppearanceTransition(true, UIKit::Animated::no);
    impl_->rootLevel.controller->endAppearanceTransition();
    impl_->root = std::make_unique<ViewHost>(std::move(root), std::move(options));
    impl_->root->setUpdateHandler(impl_->updateHandler());
    impl_->sync();
}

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

bool PresentationHost::swipeDown() {
    auto* layer = impl_->topLayer();
    if (!layer) return false;
    const PresentedLayer& r = layer->record;
    const bool sheetLike = r.kind == PresentationKind::sheet || (r.kind == PresentationKind::popover && r.adaptedToSheet);
    if (!sheetLike) return false;
    if (r.interactiveDismissDisabled) {
        impl_->events.push_back(std::string("swipe refused ") + presentationKindName(r.kind));
        return false;
    }
    // A sheet above its smallest detent settles on the next smaller one.
    const CGSize s = impl_->screen();
    const CGFloat large = std::max<CGFloat>(0, s.height - impl_->options.safeAreaInsets.top - kSheetTopGap);
    const CGFloat current = r.selectedDetent ? r.selectedDetent->resolve(s.height, large) : large;
    std::optional<PresentationDetent> lower;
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
        case PresentationKind::fullScreenCover: return false;
        case PresentationKind::confirmationDialog: {
            for (std::size_t i = 0; i < layer->buttons.size(); ++i) {
                if (layer->buttons[i].info.role == ButtonRole::cancel) {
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
    layer->selected = detent;
    impl_->events.push_back(std::string("drag ") + presentationKindName(layer->record.kind) + " to detent");
    auto* m = setting<PresentationDetentsModifier>(*layer->host);
    if (m && m->selection) m->selection->set(detent);
    if (!impl_->layers.empty() && &impl_->layers.back() == layer) impl_->place(*layer);
    return true;
}

bool PresentationHost::tap(CGPoint point) {
    auto* layer = impl_->topLayer();
    if (!layer) return impl_->root->tap(point);
    const CGRect& f = layer->record.frame;
    if (!f.contains(point)) return tapOutside();
    return layer->host->tap({point.x - f.minX(), point.y - f.minY()});
}

bool PresentationHost::back() { return navigateBack(top()); }

// ---- Drawing ------------------------------------------------------------------------------------

namespace {

void roundedRect(cairo_t* cr, const CGRect& r, CGFloat radius, bool bottomCorners) {
    const double x = r.minX(), y = r.minY(), w = r.size.width, h = r.size.height;
    radius = std::min<CGFloat>(radius, std::min(w, h) / 2);
    cairo_new_path(cr);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 1.5 * M_PI);
    cairo_arc(cr, x + w - radius, y + radius, radius, 1.5 * M_PI, 2 * M_PI);
    if (bottomCorners) {
        cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, 0.5 * M_PI);
        cairo_arc(cr, x + radius, y + h - radius, radius, 0.5 * M_PI, M_PI);
    } else {
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x, y + h);
    }
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& color, ColorScheme scheme) {
    const Color::Resolved c = color.resolve(scheme);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.opacity);
}

void drawHost(cairo_t* cr, const ViewHost& host, CGPoint origin) {
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    detail::Painter painter{host, cr};
    painter.leaving = host.presentedRemovals();
    painter.drawElement(host.root().element());
    cairo_restore(cr);
}

}  // namespace

UIKit::UIImagePixels renderToPixels(const PresentationHost& host, const RenderOptions& options) {
    const CGSize size = host.size();
    auto px = [&](double v) {
        return std::isfinite(v) ? std::max(1, static_cast<int>(std::ceil(v * options.scale - 1e-9))) : 1;
    };
    const int w = px(size.width), h = px(size.height);
    UIKit::UIImagePixels pixels = UIKit::UIImagePixels::transparent(w, h);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.argb.data()),
                                                                   CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, options.scale, options.scale);
    const ViewHost& presenter = host.presenter();
    const ColorScheme scheme = presenter.environment().colorScheme;
    if (options.background) {
        setColor(cr, *options.background, scheme);
        cairo_paint(cr);
    }
    drawHost(cr, presenter, {0, 0});
    for (const auto& layer : host.impl_->layers) {
        const PresentedLayer& r = layer.record;
        const ColorScheme layerScheme = layer.environment.colorScheme;
        const bool asCover = r.frame.size == size && r.frame.origin == CGPoint{0, 0};
        const bool asSheet = !asCover && (r.kind == PresentationKind::sheet || r.adaptedToSheet);
        // The dimming over what lies below.
        if (asSheet || isAlertLike(r.kind)) {
            cairo_set_source_rgba(cr, 0, 0, 0, asSheet ? 0.3 : 0.2);
            cairo_paint(cr);
        }
        cairo_save(cr);
        if (!isAlertLike(r.kind)) {
            const CGFloat radius = asCover ? 0
                                   : r.cornerRadius ? *r.cornerRadius
                                   : asSheet       ? kSheetCornerRadius
                                                   : kPopoverCornerRadius;
            roundedRect(cr, r.frame, radius, !asSheet);
            cairo_clip(cr);
            if (layer.background) {
                drawHost(cr, *layer.background, r.frame.origin);
            } else {
                setColor(cr, sheetColor(), layerScheme);
                cairo_paint(cr);
            }
        }
        drawHost(cr, *layer.host, r.frame.origin);
        if (r.showsDragIndicator) {
            const CGRect grabber({r.frame.midX() - kDragIndicator.width / 2, r.frame.minY() + kDragIndicatorTop},
                                 kDragIndicator);
            roundedRect(cr, grabber, kDragIndicator.height / 2, true);
            setColor(cr, Color::adaptive(Color(0.24, 0.24, 0.26, 0.3), Color(0.92, 0.92, 0.96, 0.3)), layerScheme);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

void renderToPNG(const PresentationHost& host, const std::filesystem::path& path, const RenderOptions& options) {
    UIKit::UIImagePixels pixels = renderToPixels(host, options);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.argb.data()), CAIRO_FORMAT_ARGB32,
                                            pixels.width, pixels.height, pixels.width * 4);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
    }
}

}  // namespace DeclarativeUI
