// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a script line by line from a file descriptor. A line ends at LF; a CR
// just before the LF is dropped. It returns each line as soon as its LF has
// arrived, so a script can be fed through a pipe one line at a time.
//
// Lines of more than kMaxLine bytes are not kept: the reader skips to the next
// LF and reports the line as too long, so a huge line costs neither memory nor
// much time.

#include <cstddef>
#include <string>
#include <vector>

namespace procsim::script {

class LineReader {
 public:
  static constexpr std::size_t kMaxLine = std::size_t{1} << 20;  // 1 MiB

  explicit LineReader(int fd) : fd_(fd), buffer_(std::size_t{1} << 16) {}

  enum class Status { Line, TooLong, End, Error };
  // The next line into `line`. End: no more lines. Error: a read failed; see
  // error() for its errno.
  Status next(std::string& line);
  int error() const { return error_; }

 private:
  bool refill();

  int fd_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  int error_ = 0;
};

}  // namespace procsim::script
