// Displayable errors for the alert tests: offline or online, a cancellation or not, with fixed
// online texts and analytics details.
#pragma once

#include <optional>
#include <string>

#include "VurizFoundation/DisplayableError.h"
#include "support/HostFixture.hpp"

namespace VurizUI::Testing {

class AlertTestError final : public VurizFoundation::DisplayableError {
public:
    struct Flags {
        bool offline = false;
        bool cancellation = false;
        std::string analyticsMessage = "server said no";
    };
    explicit AlertTestError(Flags flags) : flags_(std::move(flags)) {}
    bool isOffline() const override { return flags_.offline; }
    bool isCancellation() const override { return flags_.cancellation; }
    VurizFoundation::DisplayableErrorText onlineText() const override {
        return {literalKey("Lesson failed"), literalKey("The lesson could not load.")};
    }
    VurizFoundation::DisplayableErrorAnalyticsDetails analyticsDetails() const override {
        return {"42", flags_.analyticsMessage};
    }

private:
    Flags flags_;
};

}  // namespace VurizUI::Testing
