/*
 * Checks the texts an NSError gives for itself, and how other errors and standard exceptions are
 * turned into one. The small error types below each supply a different part of what the bridging
 * reads: nothing, the texts, or a code.
 */
#include "Foundation/NSError.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Overrides nothing, so its bridged error shows the defaults.
struct PlainError : Foundation::Error {};

struct TextError : Foundation::Error {
    std::string description() const override { return "same"; }
    std::string debugDescription() const override { return "same"; }
    std::string localizedDescription() const override { return "same"; }
};

// Has two bases, so it can be caught as a standard exception and still carry a code of its own.
struct ThrownError : std::runtime_error, Foundation::Error {
    ThrownError() : std::runtime_error("boom") {}
    std::int64_t errorCode() const override { return 7; }
};

}  // namespace

TEST(NSError, TextsFollowTheUserInfo) {
    Foundation::NSError plain("D", 4);
    // Without user info the sentence is built from the domain and the code.
    EXPECT_EQ(plain.localizedDescription(), "The operation couldn\u2019t be completed. (D error 4.)");
    EXPECT_EQ(plain.description(), "Error Domain=D Code=4 \"The operation couldn\u2019t be completed. (D error 4.)\"");
    EXPECT_EQ(plain.debugDescription(), plain.description());

    // The user info is printed with its keys in sorted order, so the debug text comes first
    // although it is given second.
    Foundation::NSError rich("D", -1009,
                             {{std::string(Foundation::NSLocalizedDescriptionKey), "Offline"},
                              {std::string(Foundation::NSDebugDescriptionErrorKey), "no route"}});
    EXPECT_EQ(rich.localizedDescription(), "Offline");
    EXPECT_EQ(rich.description(),
              "Error Domain=D Code=-1009 \"Offline\" UserInfo={NSDebugDescription=no route, "
              "NSLocalizedDescription=Offline}");
    EXPECT_EQ(rich.debugDescription(), "no route");
}

TEST(NSError, BridgesOtherErrorsByTheirTypeName) {
    const auto plain = Foundation::NSError::bridging(PlainError{});
    // The domain is the name of the type with its scopes joined by dots, and the code is 1 when
    // the error sets none.
    EXPECT_EQ(plain.domain(), "(anonymous namespace).PlainError");
    EXPECT_EQ(plain.code(), 1);
    EXPECT_TRUE(plain.underlyingErrors().empty());

    const auto texts = Foundation::NSError::bridging(TextError{});
    EXPECT_EQ(texts.description(), "same");
    EXPECT_EQ(texts.debugDescription(), "same");
    EXPECT_EQ(texts.localizedDescription(), "same");

    const Foundation::NSError object("X", 2, {}, {Foundation::NSError("Y", 3)});
    // An NSError passes through equal to itself, with its underlying error, and is not wrapped
    // again.
    EXPECT_EQ(Foundation::NSError::bridging(object), object);
}

TEST(NSError, BridgesExceptions) {
    // This exception is no Foundation error, so its what() text becomes the localized description.
    const auto foreign = Foundation::NSError::bridging(std::out_of_range("index 9"));
    EXPECT_EQ(foreign.domain(), "std.out_of_range");
    EXPECT_EQ(foreign.code(), 1);
    EXPECT_EQ(foreign.localizedDescription(), "index 9");

    // Catching by the standard base hides the real type from the compiler. The bridging must find
    // it at run time to give the name ThrownError and the code 7, not the default 1.
    try {
        throw ThrownError();
    } catch (const std::exception& exception) {
        const auto bridged = Foundation::NSError::bridging(exception);
        EXPECT_EQ(bridged.domain(), "(anonymous namespace).ThrownError");
        EXPECT_EQ(bridged.code(), 7);
    }
}
