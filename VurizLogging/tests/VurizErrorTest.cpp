/*
 * Checks that VurizError derives a server reachability failure from the error it reports and not
 * from the underlying one. The test defines its own error family, TransportError, with a raw value
 * table and an ErrorTypeConformance specialization that maps two of its three cases to a failure.
 * A table of reports is then queried through the ServerReachabilityError interface.
 */
#include "VurizLogging/VurizError.hpp"

#include <gtest/gtest.h>

#include "VurizLogging/ErrorFamilies.hpp"

namespace reachability_test {

// A family of transport failures, two of which mean that the server was unreachable.
enum class TransportError { offline, hostNotFound, timedOut };

inline constexpr Foundation::RawValueEntry<TransportError> kTransportErrorRawValues[] = {
    {TransportError::offline, "Offline"},
    {TransportError::hostNotFound, "Host not found"},
    {TransportError::timedOut, "Timed out"},
};
// The argument is unused: its type selects the overload, which argument-dependent lookup finds
// because the function shares the enum's namespace.
constexpr std::span<const Foundation::RawValueEntry<TransportError>> rawValueTable(TransportError) {
    return kTransportErrorRawValues;
}

}  // namespace reachability_test

// The specialization has to be declared before the first use that would instantiate the template
// for TransportError, so it stands ahead of the tests.
template <>
struct VurizLogging::ErrorTypeConformance<reachability_test::TransportError> {
    static constexpr std::string_view domain = "Transport";
    static std::optional<VurizFoundation::ServerReachabilityFailure> serverReachabilityFailure(
        reachability_test::TransportError error) {
        switch (error) {
            case reachability_test::TransportError::offline:
                return VurizFoundation::ServerReachabilityFailure::offline;
            case reachability_test::TransportError::hostNotFound:
                return VurizFoundation::ServerReachabilityFailure::hostNotFound;
            case reachability_test::TransportError::timedOut:
                return std::nullopt;
        }
        // Reached only by a value outside the named enumerators; without it, such a value would
        // run off the end of the function.
        return std::nullopt;
    }
};

namespace {

using reachability_test::TransportError;
using VurizFoundation::ServerReachabilityFailure;
using VurizLogging::ErrorValue;
using VurizLogging::LessonError;
using VurizLogging::VurizError;

TEST(VurizError, ServerReachabilityFailureComesFromTheReportedErrorOnly) {
    struct Case {
        const char* name;
        VurizError report;
        std::optional<ServerReachabilityFailure> expected;
    };
    // In the last row the offline failure sits only in the underlying error, so the outer
    // LessonError decides and the answer is empty.
    const Case cases[] = {
        {"reportedOffline", VurizError::make(TransportError::offline), ServerReachabilityFailure::offline},
        {"reportedHostNotFound", VurizError::make(TransportError::hostNotFound),
         ServerReachabilityFailure::hostNotFound},
        {"reportedOtherFailure", VurizError::make(TransportError::timedOut), std::nullopt},
        {"familyWithoutReachability", VurizError::make(LessonError::delegateNotSet), std::nullopt},
        {"onlyTheUnderlyingErrorIsOffline",
         VurizError::make(LessonError::delegateNotSet,
                          std::make_shared<const ErrorValue<TransportError>>(TransportError::offline)),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VurizFoundation::ServerReachabilityError& error = c.report;
        EXPECT_EQ(error.serverReachabilityFailure(), c.expected);
    }
}

}  // namespace
