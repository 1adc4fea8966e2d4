// Small helpers of the pipeline's own: ids, encodings and endpoint URLs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace EventPipeline::detail {

// The settings and integrations key of the pipeline's own collector destination.
inline constexpr std::string_view collectorKey = "Vuriz Collector";
// The most bytes of settings read, from the settings endpoint (decoded) or the cached copy, and
// written to that copy: a real answer is a few hundred.
inline constexpr std::size_t kMaximumSettingsBytes = 64 * 1024;

// Returns a new random (version 4) UUID in upper-case 8-4-4-4-12 form.
std::string randomUUID();
// Returns the standard base64 form of `bytes`, padded.
std::string base64(std::string_view bytes);
// Returns "https://<hostAndPath><path>", "http://" for a loopback host (`HTTP::isLoopbackHost`, on the
// URL as the transfer library parses it), for a configured "host[:port][/path]". Returns an empty
// text, which no transfer sends, for a host with user info, a query or a fragment, an unspecified
// address (0.0.0.0, [::]), or one that makes no URL.
std::string endpointURL(std::string_view hostAndPath, std::string_view path);

}  // namespace EventPipeline::detail
