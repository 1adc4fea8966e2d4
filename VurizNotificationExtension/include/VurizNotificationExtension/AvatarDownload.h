// AvatarDownload: reads a chat sender's avatar from the address a push names.
//
// The address comes from the push, so it is not trusted: only https is read (plain http only from a
// loopback host), redirects stay on https, each hop is judged by the loopback rule of HTTP/Loopback.h
// before any connection to it (a hop to this machine never goes through a proxy), the body may be at most
// `maximumAvatarBytes`, and the whole transfer at most `timeout`. No content encoding is asked for:
// an answer in one is refused, and so is one that does not start as an image file does (PNG, JPEG,
// GIF, WebP, HEIF or AVIF). Any failure (refused address, connection, status outside 200–299, too
// large, too slow, not an image) gives none. Blocks the calling thread. Thread-safe.
//
//   auto bytes = downloadAvatar(url, std::chrono::seconds(10));
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "Foundation/URL.h"

namespace VurizNotificationExtension {

inline constexpr std::size_t maximumAvatarBytes = 4 * 1024 * 1024;

// Reads the avatar at `url` within `timeout` (see the file comment).
std::optional<std::vector<std::uint8_t>> downloadAvatar(const Foundation::URL& url, Dispatch::Duration timeout);

// The avatar reader the builder uses (injectable for tests).
using AvatarLoader =
    std::function<std::optional<std::vector<std::uint8_t>>(const Foundation::URL&, Dispatch::Duration)>;

}  // namespace VurizNotificationExtension
