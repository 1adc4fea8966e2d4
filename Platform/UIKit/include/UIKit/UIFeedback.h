// Haptic feedback and accessibility announcements. Linux has neither a haptic engine nor a screen
// reader to speak to, so both are recorded in order for tests (and nothing else happens).
//   UIKit::UINotificationFeedbackGenerator().notificationOccurred(UIKit::UINotificationFeedbackType::success);
//   UIKit::UIAccessibility::post(UIKit::UIAccessibility::Notification::announcement, "Copied Build");
#pragma once

#include <string>
#include <vector>

namespace UIKit {

enum class UINotificationFeedbackType {
    success,
    warning,
    error,
};

class UINotificationFeedbackGenerator {
public:
    // Readies the (absent) engine; recorded as a preparation.
    void prepare();
    // Plays the feedback of `type`; recorded.
    void notificationOccurred(UINotificationFeedbackType type);
};

// One recorded feedback: a preparation, or a played notification feedback.
struct RecordedFeedback {
    bool isPreparation = false;
    UINotificationFeedbackType type = UINotificationFeedbackType::success;
    friend bool operator==(const RecordedFeedback&, const RecordedFeedback&) = default;
};

// Returns the feedback recorded so far, oldest first, and (with `clear`) forgets it.
std::vector<RecordedFeedback> recordedFeedback(bool clear = false);

namespace UIAccessibility {

enum class Notification {
    announcement,
    screenChanged,
    layoutChanged,
};

// Posts an accessibility notification with its argument (the text of an announcement); recorded.
void post(Notification notification, std::string argument);

struct RecordedPost {
    Notification notification;
    std::string argument;
    friend bool operator==(const RecordedPost&, const RecordedPost&) = default;
};

// Returns the posts recorded so far, oldest first, and (with `clear`) forgets them.
std::vector<RecordedPost> recordedPosts(bool clear = false);

}  // namespace UIAccessibility

}  // namespace UIKit
