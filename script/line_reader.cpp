// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace procsim::script {

bool LineReader::refill() {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno == EINTR) continue;
    error_ = errno;
    return false;
  }
}

LineReader::Status LineReader::next(std::string& line) {
  line.clear();
  // One byte more than the limit is kept, so that a CR before the LF does not
  // count against it.
  constexpr std::size_t kKept = kMaxLine + 1;
  bool tooLong = false;
  bool any = false;  // bytes of this line were seen (an unterminated last line counts)
  bool ended = false;

  while (!ended) {
    if (pos_ == end_) {
      if (eof_ || error_ != 0 || !refill()) {
        if (error_ != 0) return Status::Error;
        if (!any) return Status::End;
        break;  // a last line without LF
      }
    }
    const char* begin = buffer_.data() + pos_;
    const std::size_t avail = end_ - pos_;
    const void* nl = std::memchr(begin, '\n', avail);
    const std::size_t take =
        nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - begin) : avail;
    any = true;
    if (!tooLong) {
      if (line.size() + take > kKept) {
        tooLong = true;
        line.clear();
        line.shrink_to_fit();
      } else {
        line.append(begin, take);
      }
    }
    pos_ += take;
    if (nl) {
      ++pos_;  // the LF
      ended = true;
    }
  }

  if (tooLong) return Status::TooLong;
  if (ended && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLine) {
    line.clear();
    return Status::TooLong;
  }
  return Status::Line;
}

}  // namespace procsim::script
