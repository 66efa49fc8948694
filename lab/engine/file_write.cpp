// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace procsim::lab {

namespace {

std::string failure(std::string_view verb, const std::string& path, int error) {
  return "cannot " + std::string(verb) + " " + path + ": " + std::strerror(error);
}

// Writes all of `bytes` to `fd`; the errno of a failure, or 0.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return std::string("cannot write an empty file name");
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return failure("write", path, EISDIR);

  if (exists && !S_ISREG(st.st_mode)) {
    // A device or FIFO is written as it stands; it must never be replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failure("write", path, errno);
    const int error = writeAll(fd, bytes);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (error != 0 || closed != 0) return failure("write", path, error != 0 ? error : closed);
    return std::nullopt;
  }

  // A temporary file beside the target, renamed over it once it is complete.
  std::string pattern = folderOf(path) + "/.procsim-lab.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return failure("write", path, errno);
  const std::string temporary(name.data());
  mode_t mode = 0666;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  int error = writeAll(fd, bytes);
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return failure("write", path, error);
  }
  return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& error) {
  // O_NONBLOCK: opening a FIFO must not hang the window; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = failure("read", path, errno);
    return std::nullopt;
  }
  struct stat st {};
  int failed = ::fstat(fd, &st) != 0 ? errno : 0;
  if (failed == 0 && S_ISDIR(st.st_mode)) failed = EISDIR;
  if (failed == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "cannot read " + path + ": not a regular file";
    return std::nullopt;
  }
  std::string bytes;
  if (failed == 0) {
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0) break;
      if (errno == EINTR) continue;
      failed = errno;
      break;
    }
  }
  ::close(fd);
  if (failed != 0) {
    error = failure("read", path, failed);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace procsim::lab
