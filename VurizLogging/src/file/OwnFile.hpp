// The files of the log and of the crash spool in a folder of the user's data: files of the data
// root owner's own, which no other name reaches, so that nothing written lands in a file somebody
// linked into the folder (of another user's, whose file would grow by it), and nothing read comes
// from one.
#pragma once

#include <string>
#include <string_view>

#include "Foundation/FileManager.h"

namespace VurizLogging::detail {

// Opens the file `name` in `folder` for reading, or returns -1 with errno set: never through a
// symbolic link in its place (ELOOP), and only a regular file that has no other name (EPERM
// otherwise). The open does not block: a pipe put there is refused by the type check.
int openSoleNamedFile(const Foundation::DataFolder& folder, const std::string& name);

// Opens the file `name` in `folder` for appending, as a file of the data root owner's own: a
// regular file of the folder's `newItemsOwner()` (else of the running user's) with no other name.
// A regular file in its place that is not one (with another name: a hard link that a tool merging
// duplicates, a snapshot of the home folder or the folder's owner made; or another user's, root's
// of an earlier run too) is never written: it is set aside as it is (`DataFolder::keepAside`, told
// on standard error as `who`'s) and a fresh file takes its place, made as the owner's own run makes
// it (0600, given to the owner before it has its name). With `create`, a missing file is made too;
// otherwise that is ENOENT. Anything else in its place (a symbolic link, a pipe, a device, a folder)
// is left as it is and refused: ELOOP for a symbolic link, EPERM for the others. Returns the
// descriptor, or -1 with errno set.
//
// Programs writing one folder at once each do this: a file is made or set aside only with the
// folder's lock held (`Foundation::lockFile` on the folder, waited for at most two seconds:
// ETIMEDOUT), judged again under it, so that a fresh file another program has just made (and
// written to) is never set aside in its turn.
int openOwnFileForAppending(const Foundation::DataFolder& folder, const std::string& name, bool create,
                            std::string_view who);

}  // namespace VurizLogging::detail
