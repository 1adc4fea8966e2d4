/*
 * Turns feedback generator calls and accessibility posts into entries in two in-memory lists, kept
 * in call order. Readers get a copy of a list and may empty it in the same step. One mutex covers
 * both lists.
 */
#include "UIKit/UIFeedback.h"

#include <mutex>

namespace UIKit {

namespace {

struct Records {
    std::mutex mutex;
    std::vector<RecordedFeedback> feedback;
    std::vector<UIAccessibility::RecordedPost> posts;
};

// Built on first use; the language makes that first construction thread-safe.
Records& records() {
    static Records instance;
    return instance;
}

// Call with the mutex held: an entry added between the copy and the clear would be lost.
template <class T>
std::vector<T> take(std::vector<T>& list, bool clear) {
    std::vector<T> out = list;
    if (clear) list.clear();
    return out;
}

// Locks the mutex itself, so a caller must not hold it already: std::mutex is not recursive.
void record(RecordedFeedback feedback) {
    std::lock_guard lock(records().mutex);
    records().feedback.push_back(std::move(feedback));
}

}  // namespace

void UINotificationFeedbackGenerator::prepare() { record({.isPreparation = true}); }

// Names no generator kind, so the entry carries RecordedFeedback's default one.
void UINotificationFeedbackGenerator::notificationOccurred(UINotificationFeedbackType type) { record({.type = type}); }

void UIImpactFeedbackGenerator::prepare() {
    record({.isPreparation = true, .generator = FeedbackGeneratorKind::impact, .impactStyle = style_});
}

void UIImpactFeedbackGenerator::impactOccurred() {
    record({.generator = FeedbackGeneratorKind::impact, .impactStyle = style_});
}

// The intensity is stored as given, without clamping.
void UIImpactFeedbackGenerator::impactOccurred(double intensity) {
    record({.generator = FeedbackGeneratorKind::impact, .impactStyle = style_, .intensity = intensity});
}

void UISelectionFeedbackGenerator::prepare() {
    record({.isPreparation = true, .generator = FeedbackGeneratorKind::selection});
}

void UISelectionFeedbackGenerator::selectionChanged() { record({.generator = FeedbackGeneratorKind::selection}); }

std::vector<RecordedFeedback> recordedFeedback(bool clear) {
    std::lock_guard lock(records().mutex);
    return take(records().feedback, clear);
}

namespace UIAccessibility {

void post(Notification notification, std::string argument) {
    std::lock_guard lock(records().mutex);
    records().posts.push_back({notification, std::move(argument)});
}

std::vector<RecordedPost> recordedPosts(bool clear) {
    std::lock_guard lock(records().mutex);
    return take(records().posts, clear);
}

}  // namespace UIAccessibility

}  // namespace UIKit
