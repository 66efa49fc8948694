// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "protocol/posix_file.h"

namespace procsim::lab {

namespace {

// Takes the error number as an argument, so a caller can save errno before later calls change it;
// "read", "a.txt" and ENOENT give "cannot read a.txt: No such file or directory".
std::string failure(std::string_view verb, const std::string& path, int error) {
  return "cannot " + std::string(verb) + " " + path + ": " + std::strerror(error);
}

}  // namespace

std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return std::string("cannot write an empty file name");
  if (const int error = posix::writeWholeFile(path, bytes); error != 0)
    return failure("write", path, error);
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
  // Holds the first error number until after the close below, which could itself overwrite errno.
  int failed = ::fstat(fd, &st) != 0 ? errno : 0;
  // A directory opens read-only without error, so it is caught here and reported with the system's
  // own text.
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
        // A read may fill only part of the buffer, so just the n bytes received are added.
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
  // Bytes gathered before a failed read are dropped; an empty file yields an empty string, not
  // none.
  if (failed != 0) {
    error = failure("read", path, failed);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace procsim::lab
