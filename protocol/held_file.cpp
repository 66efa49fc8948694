// SPDX-License-Identifier: GPL-3.0-or-later
// Before an append the writer checks that the file is still the one it left:
// - thoroughly, by path (stat(2): the same file at that path, of the same size,
//   with no change time or modification time after our own last write), when
//   the previous write is 20 ms or more ago, which is every event line of a
//   user's run, and at least every 64th append of a burst;
// - cheaply in a burst of quicker writes (a script, a header, a benchmark): one
//   read(2) of an inotify watch on the file we hold, which any other program's
//   open of the file, change of its attributes or links (chmod, a removal, a
//   replacement by a rename) or move of it raises, and our own appends do not.
//   It cannot see a change by a program that had the file open before we took
//   it, a move of its folder or a new target of a symbolic link: the thorough
//   check does. Without inotify the cheap check is statx(2) on the descriptor
//   without the times (still linked, same size). Reading the times before
//   every append would double its cost on Linux with fine-grained time stamps,
//   where a read of the times makes the next write update the inode.

#include "protocol/held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/inotify.h>
#endif

#include <cerrno>
#include <cstdio>

namespace procsim {

namespace {

// Two appends less than this apart belong to one burst (a script, a
// benchmark, the keys of a header): the check before an append in a burst is
// the cheap one, but for every kThoroughEvery-th.
constexpr double kBurstGap = 0.020;  // seconds
constexpr unsigned kThoroughEvery = 64;

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool notLater(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

struct timespec realTimeNow() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return ts;
}

double secondsBetween(const struct timespec& from, const struct timespec& to) {
  return static_cast<double>(to.tv_sec - from.tv_sec) +
         static_cast<double>(to.tv_nsec - from.tv_nsec) * 1e-9;
}

}  // namespace

HeldFile::~HeldFile() {
  release();
  if (watchFd_ >= 0) ::close(watchFd_);
}

void HeldFile::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool HeldFile::adopt(int fd) {
  release();
  fd_ = fd;
  const bool known = ::fstat(fd_, &file_) == 0;
  size_ = file_.st_size;
  timesExact_ = true;
  burstAppends_ = 0;
  arm();
  stamp_ = realTimeNow();
  return known;
}

// In the browser there is no inotify and no statx: no watch is ever made, and
// the cheap check is fstat(2) on the descriptor.
#ifdef __EMSCRIPTEN__
bool HeldFile::drain() const { return true; }

void HeldFile::arm() { watchTried_ = true; }
#else
// Reads every pending event; true when there was none.
bool HeldFile::drain() const {
  alignas(struct inotify_event) char buf[4096];
  bool quiet = true;
  for (;;) {
    const ssize_t n = ::read(watchFd_, buf, sizeof buf);
    if (n > 0) {
      quiet = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return quiet && n < 0 && errno == EAGAIN;
  }
}

// Watches the file that `fd_` now holds (by its descriptor, so that it is this
// very file whatever its name is now).
void HeldFile::arm() {
  if (!watchTried_) {
    watchTried_ = true;
    watchFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  if (watchFd_ < 0) return;
  if (watch_ >= 0) ::inotify_rm_watch(watchFd_, watch_);
  watch_ = -1;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
  const int w =
      ::inotify_add_watch(watchFd_, self, IN_OPEN | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
  (void)drain();  // the old watch's IN_IGNORED
  watch_ = w;
}
#endif

bool HeldFile::unchangedBeforeAppend(const std::string& path) {
  // Thorough by path when the last write is a while ago (the common case: one
  // line per command of the user) and now and then in a burst; else cheap.
  lastThorough_ =
      secondsBetween(stamp_, realTimeNow()) >= kBurstGap || ++burstAppends_ >= kThoroughEvery;
  if (lastThorough_) {
    burstAppends_ = 0;
    return unchangedByPath(path) &&
           (watch_ < 0 || drain());  // and nothing seen by the watch either
  }
  // No other program has opened the file since we took it (which any change of
  // its content needs, unless that program had it open before), nor changed
  // its attributes or links, nor moved it. One read(2) of the watch, about as
  // cheap as a system call gets. (A reader's open counts too: it costs one
  // needless read of the file.)
  return watch_ >= 0 ? drain() : unchangedByDescriptor();
}

// The path still names our file, of the size we left, and nobody changed its
// content or attributes since (times no later than our own last write; where
// we read them after it, the same).
bool HeldFile::unchangedByPath(const std::string& path) const {
  struct stat now {};
  if (::stat(path.c_str(), &now) != 0) return false;
  if (!S_ISREG(now.st_mode) || now.st_dev != file_.st_dev || now.st_ino != file_.st_ino ||
      now.st_size != size_ || now.st_nlink == 0)
    return false;
  if (timesExact_)
    return sameTime(now.st_mtim, file_.st_mtim) && sameTime(now.st_ctim, file_.st_ctim);
  return notLater(now.st_mtim, stamp_) && notLater(now.st_ctim, stamp_);
}

// Without a watch: statx(2) on the descriptor without the times (on Linux
// with fine-grained time stamps, reading the times makes the next write update
// the inode as well, which would double the cost of every append): still our
// regular file, still linked (not removed, nor replaced by a rename), of the
// size we left (no append or truncation by another program). A change that
// keeps the size, or a move of the file to another name, waits for the next
// thorough check.
bool HeldFile::unchangedByDescriptor() const {
#ifdef __EMSCRIPTEN__
  struct stat sb {};
  if (::fstat(fd_, &sb) != 0) return false;
  return S_ISREG(sb.st_mode) && sb.st_nlink > 0 && sb.st_size == size_;
#else
  struct statx sx {};
  if (::statx(fd_, "", AT_EMPTY_PATH, STATX_TYPE | STATX_NLINK | STATX_SIZE, &sx) != 0)
    return false;
  return S_ISREG(sx.stx_mode) && sx.stx_nlink > 0 && static_cast<off_t>(sx.stx_size) == size_;
#endif
}

bool HeldFile::appended(std::size_t n) {
  size_ += static_cast<off_t>(n);
  bool known = true;
  // The times after a thorough check's write, and after the write before the
  // next one of a burst, so that a thorough check compares exact times (a file
  // system whose times come from another clock, such as a network one, then
  // never looks changed).
  if (lastThorough_ || burstAppends_ + 1 >= kThoroughEvery) {
    recordTimes();
    known = timesExact_;
  } else {
    timesExact_ = false;
  }
  stamp_ = realTimeNow();
  return known;
}

// The times of the file now (reading them also makes the kernel give the next
// change of the file a fresh, fine-grained time).
void HeldFile::recordTimes() {
  struct stat sb {};
  timesExact_ = ::fstat(fd_, &sb) == 0 && sb.st_size == size_ && sb.st_ino == file_.st_ino;
  if (timesExact_) file_ = sb;
}

void HeldFile::cutBack() const { (void)!::ftruncate(fd_, size_); }

}  // namespace procsim
