/*
 * Turns a network snapshot into key-value context for an error report. Path status and capture
 * time go in for every snapshot, while interface details are added only when the connectivity
 * offers a satisfied path.
 */
#include "VurizLogging/NetworkContextSnapshotExt.hpp"

#include <string>

#include "VurizFoundation/VurizJSONCoding.h"

namespace VurizLogging::NetworkContextSnapshotExt {
namespace {

using Kind = VurizFoundation::NetworkContextSnapshot::Connectivity::Kind;

std::string pathStatus(Kind kind) {
    switch (kind) {
        case Kind::satisfied:
            return "satisfied";
        case Kind::unknown:
            return "unknown";
        case Kind::unsatisfied:
            return "unsatisfied";
        case Kind::requiresConnection:
            return "requires_connection";
    }
    // Reached by a value that none of the cases lists.
    return "unknown";
}

}  // namespace

ErrorInfo errorReportContext(const VurizFoundation::NetworkContextSnapshot& snapshot) {
    ErrorInfo context{
        {"network.nw_path_status", pathStatus(snapshot.connectivity.kind())},
        {"network.captured_at",
         VurizFoundation::VurizJSONCoding::internetDateTimeFormatter().string(snapshot.capturedAt)},
    };
    // When this is null the three keys are left out altogether, so a missing key is distinct from
    // a false one.
    if (const auto* path = snapshot.connectivity.asSatisfied()) {
        context["network.interface"] = std::string(Foundation::rawValue(path->interface));
        context["network.is_expensive"] = path->isExpensive;
        context["network.is_constrained"] = path->isConstrained;
    }
    return context;
}

}  // namespace VurizLogging::NetworkContextSnapshotExt
