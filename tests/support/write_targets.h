// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paths besides a plain file that a writer of whole files meets: a
// symbolic link (to a file, or to one not made yet), a file of two names, and
// a FIFO, with and without a reader. One check for every file the workbench
// writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace procsim::test {

// Writes a file at the path; a message on failure.
using WholeFileWriter = std::function<std::optional<std::string>(const std::string& path)>;

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// `write` must write the same bytes through a link as to a plain file, leave
// every link a link (and both names of a file one file) and every FIFO a FIFO, and refuse a FIFO
// that nobody reads at once (instead of waiting for a reader), naming it. `ending` ends every name
// (".svg", say).
inline void expectWritesThroughLinksAndFifos(const WholeFileWriter& write, const TempDir& dir,
                                             const std::string& ending) {
  namespace fs = std::filesystem;
  const std::string plain = dir.file("plain" + ending);
  ASSERT_FALSE(write(plain));
  const std::string expected = fileText(plain);
  ASSERT_FALSE(expected.empty());

  // A link to a file: the file gets the bytes, the link stays.
  const std::string target = dir.file("target" + ending), link = dir.file("link" + ending);
  std::ofstream(target) << "old";
  fs::create_symlink("target" + ending, link);
  EXPECT_FALSE(write(link));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fileText(target), expected);

  // A link to a file not made yet: made at the link's target.
  const std::string later = dir.file("later" + ending), dangling = dir.file("dangling" + ending);
  fs::create_symlink(later, dangling);
  EXPECT_FALSE(write(dangling));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(fileText(later), expected);

  // A file of two names: both see the bytes.
  const std::string one = dir.file("one" + ending), other = dir.file("other" + ending);
  std::ofstream(one) << "old";
  fs::create_hard_link(one, other);
  EXPECT_FALSE(write(other));
  EXPECT_EQ(fileText(one), expected);
  EXPECT_EQ(fs::hard_link_count(one), 2u);

  // A FIFO without a reader refuses, naming it, and stays a FIFO.
  const std::string fifo = dir.file("fifo" + ending);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto refused = write(fifo);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->rfind("cannot write " + fifo + ": ", 0), 0u) << *refused;
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A FIFO with a reader gets the bytes (fewer than a pipe holds).
  if (expected.size() > 60000) return;
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(write(fifo));
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  ::close(reader);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace procsim::test
