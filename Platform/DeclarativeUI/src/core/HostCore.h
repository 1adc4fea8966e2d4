// The state a ViewHost keeps between evaluations (private).
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "DeclarativeUI/Element.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "Foundation/Date.h"

namespace DeclarativeUI::detail {

class ScrollController;

// Where a scroll view is scrolled to, and what it showed at the last layout.
struct ScrollState {
    CGPoint offset;   // from the content's leading/top edge to the visible area's
    CGSize content;   // the content's size
    CGSize viewport;  // the scroll view's size
};

// The state values and observations of one component identity.
struct ComponentSlots {
    std::vector<std::shared_ptr<StateBoxBase>> values;
    std::vector<const std::type_info*> types;
    std::vector<std::shared_ptr<void>> subscriptions;
    bool visited = false;
};

// Receives state changes and asks its owner for a re-evaluation.
class HostSignal final : public ChangeSink {
public:
    void stateDidChange() override {
        if (onChange) onChange();
    }
    std::function<void()> onChange;
};

// The dynamic types of the modifiers one evaluated tree holds, so passes after layout can tell at once
// that no element carries a kind they look for instead of asking every modifier of every element.
class ModifierCensus {
public:
    // Notes the modifier's type. Returns whether it is of type `Identifying` (the evaluator asks that
    // of every modifier it applies), answered from the census rather than by comparing type names.
    template <class Identifying>
    bool note(const Modifier& modifier) {
        static_assert(std::is_final_v<Identifying>);
        const std::type_info* type = &typeid(modifier);
        if (type == last_) return lastIdentifies_;
        last_ = type;
        for (std::size_t i = 0; i < seen_.size(); ++i) {
            if (seen_[i] == type) return lastIdentifies_ = identifies_[i];
        }
        // A type met for the first time under this type identity: one comparison of names each.
        seen_.push_back(type);
        identifies_.push_back(*type == typeid(Identifying));
        bool known = false;
        for (const std::type_info* t : types_) known = known || *t == *type;
        if (!known) types_.push_back(type);
        return lastIdentifies_ = identifies_.back();
    }
    // Returns whether the tree may hold a modifier of one of the (final) types Ms.
    template <class... Ms>
    bool holdsAny() const {
        static_assert((std::is_final_v<Ms> && ...), "a census tells dynamic types, not bases");
        for (const std::type_info* t : types_) {
            if (((*t == typeid(Ms)) || ...)) return true;
        }
        return false;
    }
    void clear() {
        types_.clear();
        seen_.clear();
        identifies_.clear();
        last_ = nullptr;
        lastIdentifies_ = false;
    }

private:
    std::vector<const std::type_info*> types_;  // one per type
    // Every type identity met (a type may have several across shared objects), and whether it is the
    // identifying type.
    std::vector<const std::type_info*> seen_;
    std::vector<bool> identifies_;
    const std::type_info* last_ = nullptr;
    bool lastIdentifies_ = false;
};

// Emptied elements of trees no longer shown, kept for the next tree by the position each had in its
// tree: the next tree's element at a position gets the storage of the one there before, whose identity,
// modifier and child lists have the capacity a tree of the same shape needs there. Elements beyond one
// per position wait in a list and serve positions that have none.
class SpareElements {
public:
    // Returns storage for the element at `index`, or null when none is kept.
    std::unique_ptr<Element> take(std::size_t index);
    // Keeps an emptied element for the position it had.
    void keep(std::unique_ptr<Element> element);
    // Returns an empty list for the elements a modifier attaches, with the capacity of one an emptied
    // element held when there is one (a background's, say), so the next tree's does not allocate.
    std::vector<Element*> takeAttachmentList();
    void keepAttachmentList(std::vector<Element*> list);

private:
    std::vector<std::unique_ptr<Element>> byIndex_;
    std::vector<std::unique_ptr<Element>> extra_;
    std::vector<std::vector<Element*>> attachmentLists_;
};

struct HostMemory {
    // The kinds of modifier in the tree being built (and laid out).
    ModifierCensus modifierKinds;
    std::unordered_map<std::string, ComponentSlots> slots;
    // The ViewThatFits elements of the tree being built, whose untried candidates are not evaluated.
    std::vector<const Element*> fittingContainers;
    std::shared_ptr<HostSignal> signal = std::make_shared<HostSignal>();
    // A custom layout's cache and what it was made for: the subviews' identities (each followed by
    // '|') and a fingerprint of each subview's content.
    struct LayoutCache {
        std::string signature;
        std::vector<std::size_t> fingerprints;
        std::any cache;
    };
    // Custom-layout caches by container identity.
    std::unordered_map<std::string, LayoutCache> layoutCaches;
    // Identities of the buttons being pressed.
    std::set<std::string> pressedButtons;
    // The date timeline views see during this evaluation.
    Foundation::Date now;
    // The measurer the host lays text out with (bodies that place things inside text read it).
    std::shared_ptr<const TextMeasurer> measurer;
    // Scroll positions by scroll-view identity.
    std::unordered_map<std::string, ScrollState> scrolls;
    // The preference values preference readers were last built with, by reader identity.
    std::unordered_map<std::string, std::any> preferenceReads;
    // What scroll proxies talk to.
    std::shared_ptr<ScrollController> scrollController;
};

}  // namespace DeclarativeUI::detail
