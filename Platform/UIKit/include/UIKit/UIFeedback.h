// Haptic feedback and accessibility announcements. Linux has neither a haptic engine nor a screen
// reader to speak to, so both are recorded in order for tests (and nothing else happens). The three
// feedback generators (notification, impact with a style, selection) share one record.
//   UIKit::UINotificationFeedbackGenerator().notificationOccurred(UIKit::UINotificationFeedbackType::success);
//   UIKit::UIImpactFeedbackGenerator(UIKit::UIImpactFeedbackStyle::light).impactOccurred(0.35);
//   UIKit::UIAccessibility::post(UIKit::UIAccessibility::Notification::announcement, "Copied Build");
#pragma once

#include <optional>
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

// The strength and feel of an impact.
enum class UIImpactFeedbackStyle {
    light,
    medium,
    heavy,
    soft,
    rigid,
};

class UIImpactFeedbackGenerator {
public:
    explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style = UIImpactFeedbackStyle::medium) : style_(style) {}
    UIImpactFeedbackStyle style() const { return style_; }
    // Readies the (absent) engine; recorded as a preparation.
    void prepare();
    // Plays an impact of the generator's style; recorded.
    void impactOccurred();
    // Plays an impact of the generator's style at `intensity` (passed on as given); recorded.
    void impactOccurred(double intensity);

private:
    UIImpactFeedbackStyle style_;
};

class UISelectionFeedbackGenerator {
public:
    // Readies the (absent) engine; recorded as a preparation.
    void prepare();
    // Plays the selection-change tick; recorded.
    void selectionChanged();
};

// Which kind of generator a recorded feedback came from.
enum class FeedbackGeneratorKind {
    notification,
    impact,
    selection,
};

// One recorded feedback: a preparation, or a played feedback. `type` is meaningful for notification
// generators, `impactStyle` and `intensity` (none for a plain impact) for impact generators.
struct RecordedFeedback {
    bool isPreparation = false;
    UINotificationFeedbackType type = UINotificationFeedbackType::success;
    FeedbackGeneratorKind generator = FeedbackGeneratorKind::notification;
    UIImpactFeedbackStyle impactStyle = UIImpactFeedbackStyle::medium;
    std::optional<double> intensity;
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
