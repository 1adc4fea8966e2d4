// What the renderer programs share of talking to the kit: their arguments, and whole reads and
// writes of their standard input and output.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace VectorRenderer {

enum class Read { whole, ended, broken };

// Waits until `fd` has something to read, or its other end closed (what a read then tells).
//
// The kit's end of the socket is both the renderer's input and its output: a thread asleep in a read
// of it is woken each time the kit takes an answer from it (which makes room to write), only to sleep
// again: a wake and a sleep more for each request. One asleep here is woken only by what it waits for.
void awaitInput(int fd);

// Reads `size` bytes (waiting as `awaitInput` does); `ended` when the other end closed before the
// first of them.
Read readWhole(int fd, void* buffer, std::size_t size);

// Writes `size` bytes; false when they could not all be written.
bool writeWhole(int fd, const void* buffer, std::size_t size);

// Returns the number after the argument `name`; none when it is missing or not a number above 0.
std::optional<long long> numberArgument(int argc, char** argv, std::string_view name);

// Returns whether the argument `name` was given.
bool hasArgument(int argc, char** argv, std::string_view name);

}  // namespace VectorRenderer
