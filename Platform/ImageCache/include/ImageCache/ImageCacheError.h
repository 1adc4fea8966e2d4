// ImageCacheError: why the image cache could not hand back an image.
//
// A value with a `kind` and a human-readable message (never containing response bodies). Loads
// report it through their completion; `ImageCacheException` carries it where an error is thrown.
//   if (!result.isSuccess() && result.error().kind() == ImageCacheError::Kind::cancelled) { ... }
#pragma once

#include <exception>
#include <optional>
#include <string>

namespace ImageCache {

class ImageCacheError {
public:
    enum class Kind {
        invalidSource,     // the URL's scheme is neither http, https nor file
        requestFailed,     // the connection failed or timed out
        badStatus,         // the server answered with a status outside 200–299
        responseTooLarge,  // the response body passed the size cap
        fileUnreadable,    // a local file could not be read
        processingFailed,  // the processor gave no image (undecodable or refused data)
        notCached,         // a cache-only look-up found nothing
        cancelled,         // the load was cancelled before it ended
        superseded,        // a newer load on the same view replaced this one
    };

    static ImageCacheError invalidSource(std::string message) { return {Kind::invalidSource, std::move(message)}; }
    static ImageCacheError requestFailed(std::string message) { return {Kind::requestFailed, std::move(message)}; }
    static ImageCacheError badStatus(long status) {
        return {Kind::badStatus, "the server answered with status " + std::to_string(status), status};
    }
    static ImageCacheError responseTooLarge(std::string message) {
        return {Kind::responseTooLarge, std::move(message)};
    }
    static ImageCacheError fileUnreadable(std::string message) { return {Kind::fileUnreadable, std::move(message)}; }
    static ImageCacheError processingFailed(std::string message) {
        return {Kind::processingFailed, std::move(message)};
    }
    static ImageCacheError notCached() { return {Kind::notCached, "the image is not cached"}; }
    static ImageCacheError cancelled() { return {Kind::cancelled, "the load was cancelled"}; }
    static ImageCacheError superseded() { return {Kind::superseded, "a newer load on the view replaced this one"}; }

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    // Returns the HTTP status of a `badStatus` error.
    std::optional<long> status() const { return status_; }
    // Returns whether the load ended because it was cancelled or superseded (not a failure of the image).
    bool isTaskEnded() const { return kind_ == Kind::cancelled || kind_ == Kind::superseded; }

    friend bool operator==(const ImageCacheError&, const ImageCacheError&) = default;

private:
    ImageCacheError(Kind kind, std::string message, std::optional<long> status = std::nullopt)
        : kind_(kind), message_(std::move(message)), status_(status) {}
    Kind kind_;
    std::string message_;
    std::optional<long> status_;
};

// The exception that carries an `ImageCacheError`.
class ImageCacheException : public std::exception {
public:
    explicit ImageCacheException(ImageCacheError error) : error_(std::move(error)) {}
    const ImageCacheError& error() const noexcept { return error_; }
    const char* what() const noexcept override { return error_.message().c_str(); }

private:
    ImageCacheError error_;
};

}  // namespace ImageCache
