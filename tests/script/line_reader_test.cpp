// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace procsim::script {
namespace {

// Feeds raw bytes to LineReader through real descriptors and checks the statuses and lines that
// come back. readAll turns a whole input into a list of Got, so the splitting and limit tests
// compare one value per input. The pipe test calls next directly, because there the moment at
// which bytes arrive matters, and the last test hands over a descriptor that cannot be read.
struct Got {
  LineReader::Status status;
  std::string line;
  bool operator==(const Got&) const = default;
};

// End stops the loop unrecorded, so empty input gives an empty list; an Error is recorded first.
// Text is kept for Line alone, so a TooLong entry equals {Long, ""} whatever next left in the
// string.
std::vector<Got> readAll(const std::string& bytes) {
  FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  // The reader works on the bare descriptor, so bytes must leave the stdio buffer and the offset
  // must return to 0 before it starts.
  std::fflush(f);
  std::rewind(f);
  LineReader reader(fileno(f));
  std::vector<Got> got;
  std::string line;
  for (;;) {
    const auto s = reader.next(line);
    if (s == LineReader::Status::End) break;
    got.push_back({s, s == LineReader::Status::Line ? line : std::string()});
    if (s == LineReader::Status::Error) break;
  }
  std::fclose(f);
  return got;
}

constexpr auto L = LineReader::Status::Line;
constexpr auto Long = LineReader::Status::TooLong;

TEST(LineReader, SplitsAtLfAndDropsOnlyTheCrBeforeIt) {
  struct Case {
    std::string bytes;
    std::vector<Got> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"\n", {{L, ""}}},
      {"a\nb\n", {{L, "a"}, {L, "b"}}},
      {"a\r\nb", {{L, "a"}, {L, "b"}}},
      {"a\r\r\n", {{L, "a\r"}}},
      {"\r\n\r\n", {{L, ""}, {L, ""}}},
      {"a\rb\n", {{L, "a\rb"}}},
      {"last\r", {{L, "last\r"}}},  // no LF: the CR belongs to the text
      {std::string("a\0b\n", 4), {{L, std::string("a\0b", 3)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(readAll(c.bytes), c.lines);
  }
}

TEST(LineReader, RefusesLinesBeyondTheLimitAndGoesOn) {
  const std::string atLimit(LineReader::kMaxLine, 'x');
  const std::string beyond(LineReader::kMaxLine + 1, 'x');
  const std::string huge(5 * LineReader::kMaxLine, 'x');
  EXPECT_EQ(readAll(atLimit + "\nok\n"), (std::vector<Got>{{L, atLimit}, {L, "ok"}}));
  // The CR does not count towards the limit: kMaxLine + 1 bytes stand before this LF and the line
  // still passes.
  EXPECT_EQ(readAll(atLimit + "\r\nok\n"), (std::vector<Got>{{L, atLimit}, {L, "ok"}}));
  EXPECT_EQ(readAll(beyond + "\nok\n"), (std::vector<Got>{{Long, ""}, {L, "ok"}}));
  EXPECT_EQ(readAll(huge + "\nok"), (std::vector<Got>{{Long, ""}, {L, "ok"}}));
  EXPECT_EQ(readAll("ok\n" + huge), (std::vector<Got>{{L, "ok"}, {Long, ""}}));
}

TEST(LineReader, HandsOutALineAsSoonAsItsLfArrives) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  LineReader reader(fds[0]);
  std::string line;
  ASSERT_EQ(::write(fds[1], "one\ntw", 6), 6);
  // Blocks forever if the reader waits for more than one line's worth.
  ASSERT_EQ(reader.next(line), L);
  EXPECT_EQ(line, "one");
  std::thread writer([&] {
    EXPECT_EQ(::write(fds[1], "o\n", 2), 2);
    ::close(fds[1]);
  });
  // The "tw" sent earlier has to survive between calls and join the "o\n" from the thread.
  ASSERT_EQ(reader.next(line), L);
  EXPECT_EQ(line, "two");
  EXPECT_EQ(reader.next(line), LineReader::Status::End);
  writer.join();
  ::close(fds[0]);
}

TEST(LineReader, ReportsAReadError) {
  LineReader reader(-1);
  std::string line;
  EXPECT_EQ(reader.next(line), LineReader::Status::Error);
  EXPECT_NE(reader.error(), 0);
}

}  // namespace
}  // namespace procsim::script
