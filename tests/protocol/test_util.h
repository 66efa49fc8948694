// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the protocol tests: a temporary folder per test, whole-file reads
// and writes, an independent INI reader, and limits that simulate a full disk.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace procsim::testing {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with everything in it.
class TempDirTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return temp.file(name); }

  TempDir temp;
  const fs::path& dir = temp.path();
};

// A Unix socket bound at a path, closed when the test is done.
class BoundSocket {
 public:
  explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (fd_ < 0 || path.size() >= sizeof addr.sun_path) return;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~BoundSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  BoundSocket(const BoundSocket&) = delete;
  BoundSocket& operator=(const BoundSocket&) = delete;
  bool ok() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline struct stat statOf(const std::string& path) {
  struct stat sb {};
  EXPECT_EQ(::stat(path.c_str(), &sb), 0) << path;
  return sb;
}

inline struct stat lstatOf(const std::string& path) {
  struct stat sb {};
  EXPECT_EQ(::lstat(path.c_str(), &sb), 0) << path;
  return sb;
}

// An INI file as an INI reader sees it: sections in file order, each with its
// keys in file order. Lines that are neither are skipped.
struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<std::string> keyNames() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : keys) out.push_back(k);
    return out;
  }
  const std::string* value(const std::string& key) const {
    for (const auto& [k, v] : keys)
      if (k == key) return &v;
    return nullptr;
  }
};

inline std::vector<IniSection> parseIni(const std::string& text) {
  std::vector<IniSection> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      out.push_back({line.substr(1, line.size() - 2), {}});
    } else if (auto eq = line.find('='); eq != std::string::npos && !out.empty()) {
      out.back().keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  return out;
}

inline std::vector<std::string> sectionNames(const std::vector<IniSection>& ini) {
  std::vector<std::string> out;
  for (const auto& s : ini) out.push_back(s.name);
  return out;
}

inline const IniSection* findSection(const std::vector<IniSection>& ini, const std::string& name) {
  for (const auto& s : ini)
    if (s.name == name) return &s;
  return nullptr;
}

// While it lives, no regular file can grow beyond `bytes` (RLIMIT_FSIZE), as
// on a full disk: a write beyond it is cut short or fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_signal_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit lim = old_;
    lim.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  struct rlimit old_ {};
  void (*old_signal_)(int) = nullptr;
  bool ok_ = false;
};

}  // namespace procsim::testing
