// TextStreamingAnimation: reveals text that arrives in pieces a few characters at a time.
//
// The owner appends each piece; the object keeps everything received (`originalText`) and, on a
// 16 ms tick of the main queue's clock, moves `displayedText` on by max(backlog, 8) / 8 characters
// (extended grapheme clusters, never split). `isAnimating` says a reveal runs or is expected. When
// the reveal ends, `displayedText` equals `originalText` exactly, also when a later piece only
// extended the last character (a combining mark, a modifier, a joiner tail). Main queue only; the
// tick holds the object weakly, so releasing it ends the reveal.
//   auto stream = TextStreamingAnimation::create();
//   stream->append("Hello", nullptr);   // displayedText grows "H", "He", … one tick at a time
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/State.h"
#include "Foundation/AttributedString.h"

namespace Dispatch {
class WorkItem;
}

namespace VurizUI {

class TextStreamingAnimation final : public DeclarativeUI::ObservableObject,
                                     public std::enable_shared_from_this<TextStreamingAnimation> {
public:
    // Returns a new idle object: both texts empty, not animating.
    static std::shared_ptr<TextStreamingAnimation> create();

    // The text revealed so far (a prefix of `originalText`, in characters, while a reveal runs).
    const std::string& displayedText() const { return displayedText_.get(); }
    // Whether a reveal runs or is expected (true after `clear`).
    bool isAnimating() const { return isAnimating_.get(); }
    // Everything received since the last set or clear.
    const std::string& originalText() const { return originalText_; }
    // Whether a reveal loop is scheduled.
    bool hasAnimationTask() const { return animationTask_ != nullptr; }

    // Appends `text`; starts a reveal when none runs. Calls `completion` before returning.
    void append(const std::string& text, const std::function<void()>& completion);
    // Shows `text` whole at once and ends any reveal.
    void set(const std::string& text);
    // Empties both texts for a new stream; `isAnimating` stays true until a reveal ends or set/stop.
    void clear();
    // Ends the reveal where it is; both texts stay.
    void stop();

    // The interval between two reveal steps.
    static constexpr int tickMilliseconds = 16;
    // Returns the number of characters one tick reveals for `backlog` waiting characters.
    static long stepSize(long backlog) { return std::max(backlog, 8L) / 8; }

    // Returns `text` without the asterisks of its bold words as an attributed string: `font` over
    // all of it when given, `boldFont` over each bold word; none for no text. The font attribute
    // holds a DeclarativeUI::Font.
    static std::optional<Foundation::AttributedString> boldStyledText(const std::optional<std::string>& text,
                                                                      const std::optional<DeclarativeUI::Font>& font,
                                                                      const DeclarativeUI::Font& boldFont);

private:
    struct RevealTask;
    TextStreamingAnimation() = default;
    void cancelTask();
    static void scheduleTick(const std::weak_ptr<TextStreamingAnimation>& weakSelf,
                             const std::shared_ptr<RevealTask>& task);
    static void tick(const std::weak_ptr<TextStreamingAnimation>& weakSelf, const std::shared_ptr<RevealTask>& task);

    DeclarativeUI::Published<std::string> displayedText_{*this, std::string()};
    DeclarativeUI::Published<bool> isAnimating_{*this, false};
    std::shared_ptr<RevealTask> animationTask_;
    std::string originalText_;
};

}  // namespace VurizUI
