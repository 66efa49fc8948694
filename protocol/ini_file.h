// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profile writer: writes one key of an INI file at a time, with the
// semantics of the Windows profile-string writer. Its six properties:
//
// 1. The first write creates the file if it does not exist.
// 2. A write into a section that the file lacks appends that section after all
//    sections present; a new key goes to the end of its section. Sections and
//    keys therefore stand in the order of their first write.
// 3. A key written again in the same section keeps its place and takes the new
//    value.
// 4. Section names and key names match without regard to (ASCII) case.
// 5. Each write is in the file (in the kernel, visible to any reader) when the
//    call returns: nothing is held back in memory.
// 6. A section begins with a line holding its name between "[" and "]"; each
//    key is a line of the key, "=", and the value. The text is 8-bit and
//    written unchanged, but that CR and LF inside a name or value are written
//    as blanks, so that no text can forge a line.
//
// Besides: any existing content is read and every line that a write does not
// concern stays byte for byte (ini_text.h); a file is never left half written
// by a rewrite; only a regular file is ever replaced, a device, FIFO or socket
// is written in place and never read (ini_file.cpp tells how). A write that
// never returns because the process is killed may leave the line it was
// appending cut off at the end of the file; every write that returned is whole.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/profile.h"

namespace procsim {

namespace ini {
struct KeyWrite;
enum class AppendKind;
}  // namespace ini

// What the writer has done so far, for tests and benchmarks.
struct IniWriteStats {
  std::uint64_t appends = 0;       // writes done by appending bytes at the end
  std::uint64_t reads = 0;         // times the file's whole text was read
  std::uint64_t renames = 0;       // rewrites through a temporary file and a rename
  std::uint64_t inPlace = 0;       // rewrites in place (regular files)
  std::uint64_t deviceWrites = 0;  // writes to a device, FIFO or socket
};

class IniFile final : public ProfileWriter {
 public:
  // Binds the object to the path; touches no file.
  explicit IniFile(std::string path);
  ~IniFile() override;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& path() const override { return path_; }

  // Throws ProtocolError when the write is refused; the file is then left as it
  // was before the call.
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  // An append to the file as we left it takes the value straight into its bytes.
  void WriteComposed(std::string_view section, std::string_view key,
                     const std::function<void(std::string&)>& appendValue) override;

  // Drops what the writer knows of the file: the next write reads it again.
  void forget();
  const IniWriteStats& stats() const;

 private:
  struct State;
  enum class Step { Done, LookAgain };

  // The choice of how to write; the contract of each is above it in ini_file.cpp.
  bool appendKnown(const ini::KeyWrite& w);
  bool appendToDevice(const ini::KeyWrite& w, ini::AppendKind kind);
  bool appendToHeldFile(const ini::KeyWrite& w, ini::AppendKind kind);
  void writeFromPath(const ini::KeyWrite& w);
  Step create(const std::string& target, const ini::KeyWrite& w);
  Step writeDevice(const std::string& target, const struct stat& node, const ini::KeyWrite& w);
  Step writeRegular(const std::string& target, const ini::KeyWrite& w);
  bool replaceByRename(int fd, const std::string& target, const struct stat& file,
                       const std::string& text);
  void rewriteInPlace(int fd, const std::string& old, const std::string& text);
  [[noreturn]] void fail() const;

  std::string path_;
  std::unique_ptr<State> state_;  // what the writer knows of the file since its last write
};

}  // namespace procsim
