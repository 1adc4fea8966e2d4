// The network snapshot as crash-report fields.
//
// "network.nw_path_status" ("satisfied", "unknown", "unsatisfied", "requires_connection") and
// "network.captured_at" (ISO 8601 in UTC to the second, "2026-03-05T14:07:09Z") are always
// present; a satisfied path adds "network.interface" ("wifi", "cellular", "wiredEthernet",
// "loopback", "other") and the Boolean flags "network.is_expensive" and "network.is_constrained".
//
//   report.info.merge(NetworkContextSnapshotExt::errorReportContext(provider->snapshot()));
#pragma once

#include "VurizFoundation/NetworkContext.h"
#include "VurizLogging/Serializable.hpp"

namespace VurizLogging::NetworkContextSnapshotExt {

// Returns the report fields of `snapshot` (two entries, or five for a satisfied path).
ErrorInfo errorReportContext(const VurizFoundation::NetworkContextSnapshot& snapshot);

}  // namespace VurizLogging::NetworkContextSnapshotExt
