// Making files and folders in a folder of the user's data, given to whom they belong (private to
// Foundation; others make them through `DataFolder::createFile`).
//
// What a program makes in a data root is the root's owner's. A program run by another user (root on
// a user's data) gives each thing to that owner and group as it makes it, before it has its name:
// a file is made unnamed and linked into place once given, a folder is made under a temporary name
// and renamed into place once given. So nobody ever sees it as the running user's, and a thing that
// cannot be given is not made at all (what was made on the way is removed again). A file system
// that cannot hold unnamed files, or rename without replacing, gets the thing made in place and
// given at once instead (and removed again when it cannot be given). With no owner to give to,
// things are made in place, as the user's own process makes them, but for a file that must be
// finished (its group, its exact permissions) before others open it, which is made unnamed too.
#pragma once

#include "Foundation/FileManager.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace Foundation::detail {

// Makes the regular file `name` in the folder open at `folder` and opens it with `flags` (O_WRONLY
// or O_RDWR, with O_APPEND, O_NONBLOCK… as wanted; it is never opened through a link and is closed
// on exec), with the permissions `mode` less the umask, given to `owner` when there is one. With
// `finish`, that is called with the new file's descriptor once it is given, before it has its name
// (where the file system holds unnamed files), to set what else it must have before others may open
// it. Returns the descriptor, or -1 with `error` set: EEXIST when something has that name, why the
// file could not be made, or `notGivenError` when it could not be given (then nothing is made).
int createFileFor(int folder, const std::string& name, int flags, mode_t mode, const std::optional<ItemOwner>& owner,
                  std::error_code& error, const std::function<void(int)>& finish = {});

// Makes the folder `name` in the folder open at `parent` (which may be an O_PATH descriptor), with the
// permissions `mode` less the umask, given to `owner` when there is one. Never replaces anything
// there. Returns none, or the error: EEXIST when something has that name, why the folder could not
// be made, or `notGivenError` when it could not be given (then nothing is made).
[[nodiscard]] std::error_code makeFolderFor(int parent, const std::string& name, mode_t mode,
                                            const std::optional<ItemOwner>& owner);

// Removes from the folder open at `folder` (which may be an O_PATH descriptor) what `makeFolderFor`
// left there when its process ended between making a folder and naming it: a folder under the
// temporary name it makes (".new-folder.tmp.<process id>.<number>"), only while it is empty (nothing
// is ever put in it before it is named), never through a link, only when its process is gone (a
// live one, or one of that id since, keeps it), and only when it is the running user's, root's or
// the folder's owner's (a folder of another user's stays). The folder must be one of the user's own,
// which no one else may write. A pass reads at most 65536 of the folder's entries and handles at most
// 64 names of that form (the folder's owner may fill it with them): a later pass takes what is left.
// Returns how many were removed.
std::size_t removeLeftoverFolders(int folder);

// Returns whether `rest`, what follows the prefix in the name of a temporary this program makes
// (".<name>.tmp." for a file being written, ".new-folder.tmp." for a folder being made), is
// "<process id>.<number>" of a process that is gone, so that nothing makes it any more. A process of
// that id that lives (its maker, or one that has the id since) keeps it, until that one is gone too.
bool isOfAnEndedProcess(std::string_view rest);

// The error of a file or folder that was not made because it could not be given to the data root's
// owner, for the system's reason `error` (an errno value, which the error compares equal to); its
// message says so.
std::error_code notGivenError(int error);

}  // namespace Foundation::detail
