// What one decode may hold and read, judged from a picture's header before any pixel is decoded.
// Each decoder states what it will hold (its canvas, coefficients, rows and the bitmaps it hands
// over) and how many stored pixels it will read; past either bound the decode is refused.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "Dispatch/Cancellation.h"
#include "UIKit/ImageDecoding.h"

namespace UIKit::ImageDecoding::detail {

// What a decode needs, in bytes held at once and stored pixels read.
struct DecodeNeeds {
    std::int64_t bytes = 0;
    std::int64_t sourcePixels = 0;
};

// Returns the bytes of a bitmap of `width` × `height` pixels at `bytesPerPixel`, saturating rather
// than overflowing for sizes no header can honestly claim.
inline std::int64_t bitmapBytes(std::int64_t width, std::int64_t height, std::int64_t bytesPerPixel = 4) {
    constexpr std::int64_t kLarge = std::int64_t{1} << 60;
    if (width <= 0 || height <= 0) return 0;
    if (width > kLarge / height || width * height > kLarge / bytesPerPixel) return kLarge;
    return width * height * bytesPerPixel;
}

// Returns whether `needs` stays within the limits' bytes and source pixels.
inline bool withinBudget(const DecodeNeeds& needs, const DecodeLimits& limits) {
    return needs.bytes <= limits.maximumDecodeBytes && needs.sourcePixels <= limits.maximumSourcePixels;
}

// The bytes the process's decodes hold at once. Each decode enters with what it was judged to hold
// and leaves when it ends; one that would take the decodes inside past the room's size waits for
// them to leave (alone, a decode always enters: its own budget bounds it). So decodes on several
// threads together hold no more than the room's size, whatever budgets their callers gave them. A
// waiting decode gives up when its caller's load is cancelled (the caller's deadline passed).
class DecodeRoom {
public:
    // A decode's place in the room, given back when it goes.
    class Place {
    public:
        Place(Place&& other) noexcept : room_(other.room_), bytes_(other.bytes_) { other.room_ = nullptr; }
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        Place& operator=(Place&&) = delete;
        ~Place() {
            if (room_) room_->leave(bytes_);
        }

    private:
        friend class DecodeRoom;
        Place(DecodeRoom* room, std::int64_t bytes) : room_(room), bytes_(bytes) {}
        DecodeRoom* room_;
        std::int64_t bytes_;
    };

    explicit DecodeRoom(std::int64_t size) : size_(size) {}
    DecodeRoom(const DecodeRoom&) = delete;
    DecodeRoom& operator=(const DecodeRoom&) = delete;

    // The room every decode of the process shares: `processDecodeBytes`.
    static DecodeRoom& shared() {
        static DecodeRoom room(processDecodeBytes);
        return room;
    }

    // Enters with `bytes` once the decodes inside hold at most the room's size − `bytes` (at once when
    // none is inside); none when `cancellation` (if any) is cancelled, or `deadline` (if any) passes,
    // while the decode waits.
    std::optional<Place> enter(std::int64_t bytes, const Dispatch::CancellationToken* cancellation = nullptr,
                               std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
        {
            std::lock_guard lock(mutex_);
            if (fits(bytes)) return admit(bytes);
        }
        // Woken by the cancellation as well as by a decode leaving. The handler holds the lock while
        // it wakes the room, so the wake cannot fall between the check below and the wait.
        Dispatch::CancellationRegistration wakes;
        if (cancellation) {
            wakes = cancellation->onCancel([this] {
                std::lock_guard lock(mutex_);
                left_.notify_all();
            });
        }
        std::unique_lock lock(mutex_);
        const auto given = [&] { return fits(bytes) || (cancellation && cancellation->isCancelled()); };
        if (deadline) {
            left_.wait_until(lock, *deadline, given);
        } else {
            left_.wait(lock, given);
        }
        if (!fits(bytes)) return std::nullopt;
        return admit(bytes);
    }
    // Enters as `enter` does when there is room now; none otherwise.
    std::optional<Place> tryEnter(std::int64_t bytes) {
        std::lock_guard lock(mutex_);
        if (!fits(bytes)) return std::nullopt;
        return admit(bytes);
    }

private:
    bool fits(std::int64_t bytes) const { return held_ == 0 || bytes <= size_ - held_; }
    Place admit(std::int64_t bytes) {
        held_ += bytes;
        return Place(this, bytes);
    }
    void leave(std::int64_t bytes) {
        {
            std::lock_guard lock(mutex_);
            held_ -= bytes;
        }
        left_.notify_all();
    }

    const std::int64_t size_;
    std::mutex mutex_;
    std::condition_variable left_;
    std::int64_t held_ = 0;
};

// A picture as a decoder is given it: parts of its data in order (or fixed bytes such as an end
// marker), the parts the decoder need not see left out. The parts are not copied.
using DataPieces = std::vector<std::span<const std::uint8_t>>;

// Appends `piece` to `pieces`, lengthening the last one where `piece` follows it in the data.
inline void appendPiece(DataPieces& pieces, std::span<const std::uint8_t> piece) {
    if (!pieces.empty() && pieces.back().data() + pieces.back().size() == piece.data()) {
        pieces.back() = std::span(pieces.back().data(), pieces.back().size() + piece.size());
    } else {
        pieces.push_back(piece);
    }
}

// Chooses the decoded size from the stored size and format the decoder reports, before it decodes:
// the size (stored orientation), or none to stop the decode.
using TargetChooser = std::function<std::optional<std::pair<int, int>>(int width, int height, std::string_view format)>;

}  // namespace UIKit::ImageDecoding::detail
