// The ViewHost's private state.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <map>
#include <optional>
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
    // Emptied elements and frame storage of trees no longer shown, reused by the next evaluation.
    SpareElements spareElements;
    LayoutResult spareResult;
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
    // What animatable values an element had before an update: frames per layer, and per layer the
    // animatable numbers of its modifier (opacity; scale x and y; rotation), NaN where there are none.
    struct Snapshot {
        std::vector<CGRect> frames;
        std::vector<std::array<double, 2>> values;
        std::optional<std::pair<std::string, std::uint64_t>> matched;  // matched-geometry id and namespace
        CGRect matchedFrame;  // the frame where the matched-geometry effect applies
    };
    // A change in flight: where its values came from, and how and since when they move.
    struct Flight {
        Animation animation;
        Dispatch::Instant start;
        std::vector<CGRect> fromFrames;
        std::vector<std::array<double, 2>> fromValues;
        std::optional<Transition> insertion;
    };
    std::unordered_map<std::string, Flight> flights;
    // The elements and frames of the tree before an update, kept while views removed from it leave.
    struct RemovedTree {
        std::vector<std::unique_ptr<Element>> arena;
        LayoutResult result;
        ModifierCensus modifierKinds;
    };
    // A view removed with a transition, drawn leaving over the nearest ancestor still shown.
    struct Removal {
        std::shared_ptr<const RemovedTree> tree;
        const Element* element = nullptr;
        std::string anchorIdentity;
        Transition transition;  // the removal half
        Animation animation;
        Dispatch::Instant start;
    };
    std::vector<Removal> removals;
    std::optional<Dispatch::Instant> presentationTime;
    LayoutResult presented;
    bool presentedValid = false;
    // Gives views that follow a matched-geometry source the source's frame, position or size.
    void applyMatchedGeometry();
    // Returns what the views `live` marks in `tree` showed, by identity.
    static std::unordered_map<std::string, Snapshot> snapshot(const RemovedTree& tree, const std::vector<bool>& live);
    void computeFlights(const std::unordered_map<std::string, Snapshot>& before);
    // Starts the removals of views of `old` that left the tree with a transition under an animation,
    // and ends those whose animation is over (or whose view came back).
    void computeRemovals(const std::shared_ptr<RemovedTree>& old);
    const LayoutResult& presentedResult();
    // Returns the progress of the flight of `identity` at the presentation time, if it has one.
    const Flight* flightAt(const std::string& identity, double& progress) const;

    // The pending update at the next timeline entry.
    std::shared_ptr<Dispatch::WorkItem> timelineTimer;
    // The timeline entry whose timer fired: the next evaluation shows at least this date.
    std::optional<Foundation::Date> timelineDue;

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
    // Schedules an update at the next entry of the live timeline views (hosts with a clock only).
    void scheduleTimelines();
    void post(std::function<void()> action);
    std::optional<Animation> transactionAnimation(const Element& element) const;
};

// Returns the next entry date after `now` of a timeline view element (none for other elements).
std::optional<Foundation::Date> nextTimelineDate(const Element& e, Foundation::Date now);

}  // namespace DeclarativeUI::detail
