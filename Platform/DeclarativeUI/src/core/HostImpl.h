// The ViewHost's private state.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/ScrollViewReader.h"
#include "DeclarativeUI/ViewHost.h"
#include "Dispatch/Cancellation.h"
#include "Dispatch/Queue.h"
#include "core/HostCore.h"
#include "layout/LayoutEngine.h"

namespace DeclarativeUI::detail {

struct HostImpl : std::enable_shared_from_this<HostImpl> {
    View rootView;
    ViewHost::Options options;
    std::shared_ptr<const TextMeasurer> measurer;
    std::shared_ptr<Dispatch::Queue> queue;

    HostMemory memory;
    std::vector<std::unique_ptr<Element>> arena;
    Element* root = nullptr;
    LayoutResult result;
    std::unique_ptr<LayoutEngine> engine;
    CGSize size;
    std::vector<bool> live;
    bool dirty = true;
    bool scheduled = false;

    // Lifecycle memory between updates, keyed by identity + ordinal.
    std::map<std::string, std::function<void()>> appeared;  // key -> onDisappear action (may be empty)
    std::map<std::string, std::any> changeValues;
    struct RunningTask {
        std::string id;
        std::shared_ptr<Dispatch::CancellationSource> source;
    };
    std::map<std::string, RunningTask> tasks;
    std::map<std::string, std::any> preferenceValues;
    std::vector<std::string> openedURLs;
    std::vector<AnimationRecord> animations;
    std::optional<Transaction> lastTransaction;
    std::map<std::string, std::any> animationValues;
    std::map<std::string, Transition> transitions;
    bool firstUpdate = true;
    std::function<void()> updateHandler;
    std::vector<ScrollRequest> scrollRequests;

    void evaluate();
    void runLayout();
    void computeLive();
    void diffLifecycle();
    void deliverPreferences();
    // Evaluates, lays out (again while preference readers see new values), diffs and delivers.
    void refresh();
    // Collects the values preference readers are built from; returns whether any changed.
    bool updatePreferenceReads();
    void scrollTo(const ViewID& id, std::optional<UnitPoint> anchor);
    void post(std::function<void()> action);
    std::optional<Animation> transactionAnimation(const Element& element) const;
};

}  // namespace DeclarativeUI::detail
