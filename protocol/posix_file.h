// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file operations that the profile writer is built from, on POSIX
// descriptors and paths, apart from any file format. None of them throws;
// each tells by its result whether it did its work.

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace procsim::posix {

// Writes all of `data`, going on after short writes and EINTR. False when the
// file takes no more (errno tells why; ENOSPC where write(2) returned 0).
bool writeAll(int fd, std::string_view data);
// The same at `offset`, with pwrite(2).
bool pwriteAll(int fd, std::string_view data, off_t offset);
// The whole content of the file, read from offset 0 whatever the descriptor's
// position; nullopt on a read error.
std::optional<std::string> readAll(int fd);
// Sets the file status flags `add` and clears `remove` (O_APPEND, O_NONBLOCK).
bool setFlags(int fd, int add, int remove = 0);

// The file that the path finally names: symbolic links in the last component
// followed (also to a file that does not exist yet), folders left as they are.
// A loop of links comes back as a path whose open fails with ELOOP.
std::string resolveLinks(const std::string& path);

// A node that is no regular file (device, FIFO, socket) and is still the same
// node as `then`: same type, device, inode and device number.
bool sameNode(const struct stat& now, const struct stat& then);

// Writes `data` through a fresh descriptor of a device, FIFO or socket, opened
// without O_CREAT or O_TRUNC and without waiting for a FIFO's reader; a block
// device takes it at `offset`.
enum class DeviceWrite { Written, Refused, RegularFile /* the path names a regular file now */ };
DeviceWrite writeToDevice(const std::string& path, std::string_view data, off_t offset);

// Replaces the regular file `target` (described by `original`) by a file of
// `text` in one step: a temporary file beside it, with the original's owner and
// permissions, flushed and renamed over it.
struct Replacement {
  enum class Outcome {
    Replaced,    // `fd` is the new file's descriptor (O_APPEND), the caller's now
    Impossible,  // nothing was changed: no temporary file, owner or mode not kept, or no rename
    Refused,     // the text did not fit (a full disk): nothing was changed
  };
  Outcome outcome = Outcome::Impossible;
  int fd = -1;
};
Replacement replaceByRename(const std::string& target, const struct stat& original,
                            std::string_view text);

// Writes `text` over the file's content `old` through `fd`, cutting off what is
// left of a longer old text. It drops O_APPEND, which the caller sets again to
// go on appending. False when that fails: the old text is then written back as
// well as it can be.
bool overwriteInPlace(int fd, std::string_view text, std::string_view old);

// Writes `data` as the whole content of the file that `path` finally names
// (symbolic links followed, so that the link stays and its target changes): a
// device, FIFO or socket takes it as it stands, never waiting for a FIFO's
// reader; a regular file is replaced by rename (owner and permissions kept),
// or overwritten where no rename keeps them or the file has other names too;
// a missing one is made with the permissions that the umask leaves. A failed
// write leaves a regular file as it was. Returns 0, or the errno of the failure.
int writeWholeFile(const std::string& path, std::string_view data);

}  // namespace procsim::posix
