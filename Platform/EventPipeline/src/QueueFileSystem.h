// QueueFileSystem: the calls of the event queue that a full, failing or read-only disk makes fail,
// behind an interface so tests can script those failures (a write that stops short, a folder that
// cannot be created). `posixQueueFileSystem()` is the real one. Every call reports failure by its
// errno value (the folder's opening by its error) and never throws; implementations must be callable
// from any thread.
//
//   auto files = EventPipeline::detail::posixQueueFileSystem();
//   const int fd = files->createExclusive(folder.fd(), name);  // a descriptor, or -errno
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "Foundation/FileManager.h"

namespace EventPipeline::detail {

class QueueFileSystem {
public:
    virtual ~QueueFileSystem() = default;
    // Opens the folder `directory`, a folder of the user's data, creating it and its missing parents
    // (mode 0700) (`FileManager::openDataFolder`); none, with `error` set, when it cannot be made or
    // is not the user's own.
    virtual Foundation::DataFolder openDirectory(const std::string& directory, std::error_code& error) = 0;
    // Creates the file `name` in `folder`, which must not exist yet, for appending (mode 0600,
    // close-on-exec), as the folder's new files are owned (`DataFolder::createFile`); returns its
    // descriptor, or the errno value negated.
    virtual int createExclusive(const Foundation::DataFolder& folder, const std::string& name) = 0;
    // Writes at most `bytes.size()` bytes at the end of `fd`; returns how many were written, or the
    // errno value negated.
    virtual long write(int fd, std::string_view bytes) = 0;
    // Cuts the file `fd` back to `size` bytes; returns 0 or the errno value.
    virtual int truncate(int fd, std::uint64_t size) = 0;
    // Writes the data of the file `fd` to disk (not the times of its last changes); returns 0 or the
    // errno value.
    virtual int syncData(int fd) = 0;
    // Writes the entries of the folder open at `folder` (the names made, renamed and removed in it) to
    // disk; returns 0 or the errno value.
    virtual int syncDirectory(int folder) = 0;
};

// Returns the real file system (POSIX calls).
std::shared_ptr<QueueFileSystem> posixQueueFileSystem();

}  // namespace EventPipeline::detail
