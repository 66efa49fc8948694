#pragma once
// The profile writer: writes one key of an INI file at a time, with the
// semantics of the Windows profile-string writer. Every write is in the file
// (in the kernel) when the call returns.
//
// Its properties: the first write creates the file; a new
// section goes after all sections; a new key goes to the end of its section; a
// key written again keeps its place and takes the new value; section and key
// names match without regard to (ASCII) case; nothing is held back in memory.
//
// How it writes:
// - A write that only adds lines at the end of the file (a new key in the
//   section that ends the file, or a new section) appends them with one
//   write(2) on a descriptor kept open: no read, no rewrite. The writer keeps
//   what it knows of the file's end (its last section and that section's keys)
//   and the file's identity, size and times after its own last write. Before
//   an append it checks that the file is still the one it left:
//   * thoroughly, by path (stat(2): the same file at that path, of the same
//     size, with no change time or modification time after our own last
//     write), when the previous write is 20 ms or more ago, which is every
//     event line of a user's run, and at least every 64th append of a burst;
//   * cheaply in a burst of quicker writes (a script, a header, a benchmark):
//     one read(2) of an inotify watch on the file we hold, which any other
//     program's open of the file, change of its attributes or links (chmod, a
//     removal, a replacement by a rename) or move of it raises, and our own
//     appends do not. It cannot see a change by a program that had the file
//     open before we took it, a move of its folder or a new target of a
//     symbolic link: the thorough check does. Without inotify the cheap check
//     is statx(2) on the descriptor without the times (still linked, same
//     size). Reading the times before every append would double its cost on
//     Linux with fine-grained time stamps, where a read of the times makes
//     the next write update the inode.
//   A file that fails the check is read again before the write. Every write
//   other than an append reads the file as it stands: nothing is ever written
//   from a stale copy.
// - Every other write makes the new text from the file as it stands and
//   replaces the file at once: a temporary file in the same folder, with the
//   original's permissions and owner, flushed and renamed over it (over the
//   file that a symbolic link points to, where the path is one). Where a rename
//   is impossible or would change the file's identity (a folder without write
//   permission, an owner that cannot be kept, more than one hard link) the file
//   is rewritten in place.
// - Only a regular file is ever replaced by a rename. A device, FIFO or socket
//   is written in place and never read: the writer takes its content to be what
//   it has itself written there, sends an append as the new bytes alone and any
//   other change as the whole new text.
// - Any existing content is read: lines are split at LF (a CR before it
//   belongs to the line end); a line "[name]" (blanks around it allowed) opens
//   a section, a line with "=" is a key, anything else (comments, blank lines,
//   junk, keys before the first section) is kept as it is. Every line that a
//   write does not concern stays byte for byte. New lines take the file's line
//   end (CRLF where its first line ends so, else LF); a new section is set off
//   by one blank line.
// - CR and LF inside a section, key or value are written as blanks, so that no
//   text can forge a line; blanks around a section or key name are dropped.
// - A refused write throws ProtocolError and leaves the file as it was: a
//   partly appended line is cut off again, a failed temporary file is removed,
//   a failed in-place rewrite puts the old text back, a file that the failing
//   write was creating is removed again.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace procsim {

// A refused write: "Unable to write to PATH" (the error box adds the full stop).
class ProtocolError : public std::runtime_error {
 public:
  explicit ProtocolError(const std::string& path);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What the writer has done so far, for tests and benchmarks.
struct IniWriteStats {
  std::uint64_t appends = 0;   // writes done by appending bytes at the end
  std::uint64_t reads = 0;     // times the file's whole text was read
  std::uint64_t renames = 0;   // rewrites through a temporary file and a rename
  std::uint64_t inPlace = 0;   // rewrites in place (regular files)
  std::uint64_t deviceWrites = 0;  // writes to a device, FIFO or socket
};

class IniFile {
 public:
  // Binds the object to the path; touches no file.
  explicit IniFile(std::string path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& path() const { return path_; }

  // Throws ProtocolError when the write is refused; the file is then left as it
  // was before the call.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);

  // Drops what the writer knows of the file: the next write reads it again.
  void forget();
  const IniWriteStats& stats() const;

 private:
  struct State;

 public:
  struct Request;  // one write, as the writer works with it (defined in ini_file.cpp)

 private:
  bool appendFast(const Request& r);
  void writeSlow(const Request& r);
  [[noreturn]] void fail() const;

  std::string path_;
  std::unique_ptr<State> state_;  // what the writer knows of the file since its last write
};

}  // namespace procsim
