#include "UIKit/UIFeedback.h"

#include <mutex>

namespace UIKit {

namespace {

struct Records {
    std::mutex mutex;
    std::vector<RecordedFeedback> feedback;
    std::vector<UIAccessibility::RecordedPost> posts;
};

Records& records() {
    static Records instance;
    return instance;
}

template <class T>
std::vector<T> take(std::vector<T>& list, bool clear) {
    std::vector<T> out = list;
    if (clear) list.clear();
    return out;
}

}  // namespace

void UINotificationFeedbackGenerator::prepare() {
    std::lock_guard lock(records().mutex);
    records().feedback.push_back({true, UINotificationFeedbackType::success});
}

void UINotificationFeedbackGenerator::notificationOccurred(UINotificationFeedbackType type) {
    std::lock_guard lock(records().mutex);
    records().feedback.push_back({false, type});
}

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
