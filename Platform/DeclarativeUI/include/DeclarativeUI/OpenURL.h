// OpenURLAction: what views call to open a URL, read from the environment (`OpenURLKey`).
//
// Links call it when tapped. A handler decides: `handled` and `discarded` stop there, while
// `systemAction` hands the URL to the system. Without a handler every URL goes to the system. Here
// "the system" records the URL (`systemOpenedURLs()`, thread-safe); a host also records the links
// its taps opened that way (`ViewHost::openedURLs()`).
//   view.environment<OpenURLKey>(OpenURLAction([](const std::string& url) {
//       return url.starts_with("vuriz:") ? OpenURLAction::Result::handled : OpenURLAction::Result::systemAction;
//   }))
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DeclarativeUI {

class OpenURLAction {
public:
    enum class Result {
        handled,       // the handler opened it
        discarded,     // the handler dropped it
        systemAction,  // the system opens it
    };
    OpenURLAction() = default;
    explicit OpenURLAction(std::function<Result(const std::string& url)> handler)
        : handler_(std::make_shared<const std::function<Result(const std::string&)>>(std::move(handler))) {}

    // Asks the handler to open `url`, and the system when the handler leaves it to it (or there is
    // no handler); returns what happened.
    Result operator()(const std::string& url) const;

    // Returns the URLs the system was asked to open, oldest first; `clearSystemOpenedURLs` empties it.
    static std::vector<std::string> systemOpenedURLs();
    static void clearSystemOpenedURLs();

    friend bool operator==(const OpenURLAction& a, const OpenURLAction& b) { return a.handler_ == b.handler_; }

private:
    std::shared_ptr<const std::function<Result(const std::string&)>> handler_;
};

struct OpenURLKey {
    using Value = OpenURLAction;
    static Value defaultValue() { return {}; }
};

}  // namespace DeclarativeUI
