// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The regular file that the profile writer holds open after its own last
// write, and the check before an append that it is still the file the writer
// left: at that path, of that size, changed by nobody else since.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>

namespace procsim {

class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Takes `fd`, an O_APPEND descriptor of the regular file that the writer has
  // just written, in place of the one held, and starts watching it. False when
  // the file's identity cannot be read: the file must not be appended to then.
  bool adopt(int fd);
  // Closes the descriptor held, if any.
  void release();
  int fd() const { return fd_; }

  // Before an append to the file named `path`: true when it is still as the
  // writer left it. Thorough (by path) when the last write is a while ago and
  // now and then in a burst of writes, cheap otherwise (see held_file.cpp).
  bool unchangedBeforeAppend(const std::string& path);
  // After the writer appended `n` more bytes. False when another program wrote
  // at the same moment: the file must be read again before the next write.
  bool appended(std::size_t n);
  // After a failed append: cuts off what of it got in.
  void cutBack() const;

 private:
  bool drain() const;
  void arm();
  bool unchangedByPath(const std::string& path) const;
  bool unchangedByDescriptor() const;
  void recordTimes();

  int fd_ = -1;
  struct stat file_ {};        // the file's identity (and, with `timesExact_`, its times)
  off_t size_ = 0;             // its size after our last write
  bool timesExact_ = false;    // file_.st_mtim/st_ctim were read after our last write
  struct timespec stamp_ {};   // CLOCK_REALTIME after our last write
  unsigned burstAppends_ = 0;  // appends since the last thorough check
  bool lastThorough_ = false;  // the check before the append now being made was thorough
  // An inotify watch on the file we hold, for opens, attribute and link
  // changes and moves of it by anyone (our own appends raise none of them).
  int watchFd_ = -1;  // the inotify instance, or -1
  bool watchTried_ = false;
  int watch_ = -1;  // the watch on our file, or -1: the cheap check is then statx
};

}  // namespace procsim
