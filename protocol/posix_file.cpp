// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/posix_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace procsim::posix {

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool pwriteAll(int fd, std::string_view data, off_t offset) {
  while (!data.empty()) {
    const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

std::optional<std::string> readAll(int fd) {
  std::string text;
  struct stat sb {};
  if (::fstat(fd, &sb) == 0 && sb.st_size > 0) text.reserve(static_cast<std::size_t>(sb.st_size));
  char buf[65536];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buf, static_cast<std::size_t>(n));
    offset += n;
  }
}

bool setFlags(int fd, int add, int remove) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, (flags | add) & ~remove) == 0;
}

std::string resolveLinks(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat sb {};
    if (::lstat(p.c_str(), &sb) != 0 || !S_ISLNK(sb.st_mode)) return p;
    std::string target(static_cast<std::size_t>(sb.st_size > 0 ? sb.st_size : 255) + 1, '\0');
    for (;;) {
      const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
      if (n < 0) return p;
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    if (target.empty()) return p;
    if (target.front() == '/') {
      p = target;
    } else {
      const std::size_t slash = p.rfind('/');
      p = slash == std::string::npos ? target : p.substr(0, slash + 1) + target;
    }
  }
  return p;
}

bool sameNode(const struct stat& now, const struct stat& then) {
  return !S_ISREG(now.st_mode) && (now.st_mode & S_IFMT) == (then.st_mode & S_IFMT) &&
         now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_rdev == then.st_rdev;
}

DeviceWrite writeToDevice(const std::string& path, std::string_view data, off_t offset) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return DeviceWrite::Refused;
  struct stat sb {};
  if (::fstat(fd, &sb) != 0) {
    ::close(fd);
    return DeviceWrite::Refused;
  }
  if (S_ISREG(sb.st_mode)) {
    ::close(fd);
    return DeviceWrite::RegularFile;
  }
  bool ok = setFlags(fd, 0, O_NONBLOCK);  // a FIFO with a reader takes every byte
  if (ok) ok = S_ISBLK(sb.st_mode) ? pwriteAll(fd, data, offset) : writeAll(fd, data);
  if (::close(fd) != 0 && errno != EINTR) ok = false;
  return ok ? DeviceWrite::Written : DeviceWrite::Refused;
}

Replacement replaceByRename(const std::string& target, const struct stat& original,
                            std::string_view text) {
  using Outcome = Replacement::Outcome;
  const std::size_t slash = target.rfind('/');
  const std::string dir =
      slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = dir + "/." + base + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return {};  // a folder without write permission
  const auto discard = [&](Outcome outcome) {
    const int error = errno;  // the caller's reason, not that of the cleaning up
    ::close(fd);
    ::unlink(temp.c_str());
    errno = error;
    return Replacement{outcome, -1};
  };
  // An owner that cannot be kept would change who may read the protocol.
  if (original.st_uid != ::geteuid() || original.st_gid != ::getegid())
    if (::fchown(fd, original.st_uid, original.st_gid) != 0) return discard(Outcome::Impossible);
  if (::fchmod(fd, original.st_mode & 07777) != 0) return discard(Outcome::Impossible);
  if (!writeAll(fd, text) || ::fdatasync(fd) != 0) return discard(Outcome::Refused);
  if (::rename(temp.c_str(), target.c_str()) != 0) return discard(Outcome::Impossible);
  if (!setFlags(fd, O_APPEND)) {
    // Replaced all the same; without O_APPEND the descriptor is of no use.
    ::close(fd);
    return {Outcome::Replaced, -1};
  }
  return {Outcome::Replaced, fd};
}

bool overwriteInPlace(int fd, std::string_view text, std::string_view old) {
  if (!setFlags(fd, 0, O_APPEND) || !pwriteAll(fd, text, 0) ||
      (text.size() < old.size() && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)) {
    (void)pwriteAll(fd, old, 0);
    (void)!::ftruncate(fd, static_cast<off_t>(old.size()));
    return false;
  }
  return true;
}

namespace {

// Overwrites the regular file at `target` with `data`, its old text put back
// where that fails. 0 or the errno of the failure.
int overwriteWhole(const std::string& target, std::string_view data) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat sb {};
  int error = ::fstat(fd, &sb) != 0 ? errno : (S_ISREG(sb.st_mode) ? 0 : EAGAIN);
  if (error == 0) {
    const std::optional<std::string> old = readAll(fd);
    if (!old)
      error = errno;
    else if (!overwriteInPlace(fd, data, *old) || ::fdatasync(fd) != 0)
      error = errno != 0 ? errno : EIO;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

int writeWholeFile(const std::string& path, std::string_view data) {
  // A node that turns into a regular file meanwhile is looked at once more.
  for (int look = 0; look < 2; ++look) {
    struct stat node {};
    // The kernel follows the links to a device, FIFO or socket, also those
    // that name no path (/dev/stdout on a pipe).
    if (::stat(path.c_str(), &node) == 0 && !S_ISREG(node.st_mode)) {
      if (S_ISDIR(node.st_mode)) return EISDIR;
      switch (writeToDevice(path, data, 0)) {
        case DeviceWrite::Written: return 0;
        case DeviceWrite::Refused: return errno != 0 ? errno : EIO;
        case DeviceWrite::RegularFile: continue;
      }
    }
    // A regular file, or none: replaced at the file that the links name, so
    // that the links stay.
    const std::string target = resolveLinks(path);
    bool exists = true;
    if (::stat(target.c_str(), &node) != 0) {
      if (errno != ENOENT) return errno;
      exists = false;
      // A new file: the owner and group that a file made here gets, the mode
      // that the umask leaves of 0666.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      node.st_uid = ::geteuid();
      node.st_gid = ::getegid();
      node.st_mode = S_IFREG | (0666 & ~mask);
    } else if (!S_ISREG(node.st_mode)) {
      continue;  // made meanwhile
    }
    // A file of several names is rewritten in place, so that every name sees it.
    if (!exists || node.st_nlink == 1) {
      errno = 0;
      const Replacement r = replaceByRename(target, node, data);
      if (r.outcome == Replacement::Outcome::Replaced) {
        if (r.fd >= 0) ::close(r.fd);
        return 0;
      }
      if (!exists || r.outcome == Replacement::Outcome::Refused) return errno != 0 ? errno : EIO;
    }
    // No rename that keeps the file as it was (a folder closed to writing, an
    // owner that cannot be kept): the file's own bytes are overwritten.
    return overwriteWhole(target, data);
  }
  return EAGAIN;
}

}  // namespace procsim::posix
