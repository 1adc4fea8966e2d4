/*
 * Checks how errorReportContext flattens a network snapshot into error-report key-value pairs. A
 * table pairs each connectivity state with the complete map expected for it, and one loop builds a
 * snapshot from that state and a shared capture time. A last check covers the initial snapshot.
 * The time zone override is set before anything is formatted and lasts to the end of the test.
 */
#include "VurizLogging/NetworkContextSnapshotExt.hpp"

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"

using VurizFoundation::NetworkContextSnapshot;
using VurizLogging::ErrorInfo;
using VurizLogging::NetworkContextSnapshotExt::errorReportContext;
using Connectivity = NetworkContextSnapshot::Connectivity;
using Interface = NetworkContextSnapshot::Interface;

TEST(NetworkContextSnapshotExt, ErrorReportContextByConnectivity) {
    // 2026-03-05T14:07:09.75Z; the zone of the machine must not matter.
    Foundation::ScopedEnvironmentVariable zone("TZ", "Asia/Tokyo");
    // The .75 is cut off, not rounded: the expected text ends in 09Z, not 10Z. A conversion to
    // local time would give 23:07:09 in Tokyo and fail.
    const auto capturedAt = Foundation::Date::withTimeIntervalSince1970(1772719629.75);
    struct Case {
        const char* name;
        Connectivity connectivity;
        ErrorInfo expected;
    };
    const Case cases[] = {
        {"satisfied",
         Connectivity::satisfied({.interface = Interface::cellular, .isExpensive = true, .isConstrained = false}),
         {{"network.nw_path_status", std::string("satisfied")},
          {"network.captured_at", std::string("2026-03-05T14:07:09Z")},
          {"network.interface", std::string("cellular")},
          {"network.is_expensive", true},
          {"network.is_constrained", false}}},
        {"satisfiedWired",
         Connectivity::satisfied({.interface = Interface::wiredEthernet, .isExpensive = false, .isConstrained = true}),
         {{"network.nw_path_status", std::string("satisfied")},
          {"network.captured_at", std::string("2026-03-05T14:07:09Z")},
          {"network.interface", std::string("wiredEthernet")},
          {"network.is_expensive", false},
          {"network.is_constrained", true}}},
        {"unknown",
         Connectivity::unknown(),
         {{"network.nw_path_status", std::string("unknown")},
          {"network.captured_at", std::string("2026-03-05T14:07:09Z")}}},
        {"unsatisfied",
         Connectivity::unsatisfied(),
         {{"network.nw_path_status", std::string("unsatisfied")},
          {"network.captured_at", std::string("2026-03-05T14:07:09Z")}}},
        {"requiresConnection",
         Connectivity::requiresConnection(),
         {{"network.nw_path_status", std::string("requires_connection")},
          {"network.captured_at", std::string("2026-03-05T14:07:09Z")}}},
    };
    // Whole maps are compared, so an extra key fails as surely as a missing one: the three states
    // without interface details must yield just the status and the time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorReportContext({c.connectivity, capturedAt}), c.expected);
    }
    // The initial snapshot's time must print as the Unix epoch in UTC, still under the Tokyo zone.
    EXPECT_EQ(errorReportContext(NetworkContextSnapshot::initial()).at("network.captured_at"),
              VurizLogging::Serializable(std::string("1970-01-01T00:00:00Z")));
}
