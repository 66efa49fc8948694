// SPDX-License-Identifier: GPL-3.0-or-later
// How the profile writer meets its properties.
//
// - A write that only adds lines at the end of the file (a new key in the
//   section that ends the file, or a new section) appends them with one
//   write(2) on a descriptor kept open: no read, no rewrite. The writer keeps
//   what it knows of the file's end (its last section and that section's keys,
//   ini::Tail) and, in HeldFile, the file's identity, size and times after its
//   own last write. Before an append it checks that the file is still the one
//   it left (held_file.cpp tells how); a file that fails the check is read
//   again before the write. Every write other than an append reads the file as
//   it stands: nothing is ever written from a stale copy.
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
// - The new text is always the one of the pure text model (ini_text.h): the
//   bytes of an append, or the rewrite of the whole text.
// - A refused write throws ProtocolError and leaves the file as it was: a
//   partly appended line is cut off again, a failed temporary file is removed,
//   a failed in-place rewrite puts the old text back, a file that the failing
//   write was creating is removed again.
// - Nothing can undo a write that the death of the process interrupts: Linux
//   copies a write(2) to a regular file page by page and stops at a page
//   boundary when the process is being killed (SIGKILL, or a signal whose
//   default action ends it), so an append that crosses one may leave its first
//   part at the end of the file. A rewrite never does: the rename replaces the
//   file whole or not at all.

#include "protocol/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "protocol/held_file.h"
#include "protocol/ini_text.h"
#include "protocol/posix_file.h"

namespace procsim {

namespace {

// How often a write looks at the path again when the file changes its kind
// under it (created, replaced by a device or a regular file) meanwhile.
constexpr int kLooks = 4;

}  // namespace

struct IniFile::State {
  bool known = false;  // `tail` describes the file as we left it, and `file` or `device` holds it
  ini::Tail tail;
  HeldFile file;           // a regular file: the one we last wrote
  bool device = false;     // the path names a device, FIFO or socket
  struct stat node {};     // that node's identity
  std::string deviceText;  // what we have written to it
  std::string bytes;       // the bytes of an append, a buffer kept from write to write
  IniWriteStats stats;

  void forget() {
    file.release();
    known = false;
  }
  // Takes the O_APPEND descriptor of the regular file just written, whose text
  // ends as `newTail` tells.
  void adopt(int fd, ini::Tail newTail) {
    known = file.adopt(fd);
    device = false;
    deviceText.clear();
    tail = std::move(newTail);
  }
};

IniFile::IniFile(std::string path) : path_(std::move(path)), state_(std::make_unique<State>()) {}

IniFile::~IniFile() = default;

void IniFile::forget() { state_->forget(); }
const IniWriteStats& IniFile::stats() const { return state_->stats; }

void IniFile::fail() const { throw ProtocolError(path_); }

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const ini::KeyWrite w(section, key, value);
  if (!appendKnown(w)) writeFromPath(w);
}

void IniFile::WriteComposed(std::string_view section, std::string_view key,
                            const std::function<void(std::string&)>& appendValue) {
  State& st = *state_;
  const ini::KeyWrite names(section, key, {});
  std::optional<ini::AppendKind> kind;
  if (st.known && !st.device) kind = ini::appendHead(st.tail, names, st.bytes);
  if (!kind) {
    std::string value;
    appendValue(value);
    WriteString(section, key, value);
    return;
  }
  const std::size_t valueBegin = st.bytes.size();
  appendValue(st.bytes);
  ini::cleanLineBreaks(st.bytes, valueBegin);
  const std::size_t valueEnd = st.bytes.size();
  st.bytes += st.tail.eol;
  if (appendToHeldFile(names, *kind)) return;
  // The file changed under us: written from the file as it stands.
  const std::string value = st.bytes.substr(valueBegin, valueEnd - valueBegin);
  writeFromPath(ini::KeyWrite(section, key, value));
}

// ---- Appends to the file as we left it ----------------------------------------

// Where the write only appends to a file whose end we know: the append, with
// no read. False when the file must be read first (nothing is written then).
bool IniFile::appendKnown(const ini::KeyWrite& w) {
  State& st = *state_;
  if (!st.known) return false;
  const auto kind = ini::appendBytes(st.tail, w, st.bytes);
  if (!kind) return false;
  return st.device ? appendToDevice(w, *kind) : appendToHeldFile(w, *kind);
}

// The bytes of the append (in `bytes`) to the device we last wrote, while the
// path still names that node. False when it does not.
bool IniFile::appendToDevice(const ini::KeyWrite& w, ini::AppendKind kind) {
  State& st = *state_;
  struct stat now {};
  if (::stat(path_.c_str(), &now) != 0 || !posix::sameNode(now, st.node)) {
    st.forget();
    return false;
  }
  switch (posix::writeToDevice(path_, st.bytes, static_cast<off_t>(st.deviceText.size()))) {
    case posix::DeviceWrite::RegularFile: st.forget(); return false;
    case posix::DeviceWrite::Refused: fail();
    case posix::DeviceWrite::Written: break;
  }
  ++st.stats.deviceWrites;
  st.deviceText += st.bytes;
  ini::applyAppend(st.tail, kind, w);
  return true;
}

// The bytes of the append to the regular file we hold, after the check that
// nobody else has touched it: one write(2). False when the check fails.
bool IniFile::appendToHeldFile(const ini::KeyWrite& w, ini::AppendKind kind) {
  State& st = *state_;
  if (!st.file.unchangedBeforeAppend(path_)) {
    st.forget();
    return false;
  }
  if (!posix::writeAll(st.file.fd(), st.bytes)) {
    // A short write or a full disk: cut off what got in.
    st.file.cutBack();
    st.forget();
    fail();
  }
  ++st.stats.appends;
  ini::applyAppend(st.tail, kind, w);
  if (!st.file.appended(st.bytes.size()))
    st.known = false;  // somebody else wrote at the same moment
  return true;
}

// ---- Writes from the file as it stands -------------------------------------------

// The write made from what the path names now (following symbolic links): a
// new file, a device, or a regular file read first. Looks at the path again
// where it changed its kind meanwhile; refuses when it keeps doing so.
void IniFile::writeFromPath(const ini::KeyWrite& w) {
  state_->forget();
  const std::string target = posix::resolveLinks(path_);
  for (int look = 0; look < kLooks; ++look) {
    struct stat node {};
    Step step;
    if (::stat(target.c_str(), &node) != 0) {
      if (errno != ENOENT) fail();
      step = create(target, w);
    } else if (!S_ISREG(node.st_mode)) {
      step = writeDevice(target, node, w);
    } else {
      step = writeRegular(target, w);
    }
    if (step == Step::Done) return;
  }
  fail();
}

// No file at `target`: creates it with the write's lines alone, never over a
// file made meanwhile (LookAgain then). A refused write removes it again.
IniFile::Step IniFile::create(const std::string& target, const ini::KeyWrite& w) {
  State& st = *state_;
  const int fd =
      ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return Step::LookAgain;
    fail();
  }
  ini::Tail tail;
  const auto kind = ini::appendBytes(tail, w, st.bytes);
  if (!posix::writeAll(fd, st.bytes)) {
    ::close(fd);
    ::unlink(target.c_str());
    fail();
  }
  ++st.stats.appends;
  ini::applyAppend(tail, *kind, w);
  st.adopt(fd, std::move(tail));
  return Step::Done;
}

// A device, FIFO or socket (or a folder, which refuses): never read, never
// replaced. Its text is what we wrote to this node; an append sends the new
// bytes, anything else the whole new text. LookAgain when it is a regular file now.
IniFile::Step IniFile::writeDevice(const std::string& target, const struct stat& node,
                                   const ini::KeyWrite& w) {
  State& st = *state_;
  if (!(st.device && posix::sameNode(node, st.node))) st.deviceText.clear();
  const std::string& text = st.deviceText;
  const std::vector<ini::Line> lines = ini::splitLines(text);
  const ini::Tail tail = ini::tailOf(text, lines);
  std::string updated;
  posix::DeviceWrite written;
  if (ini::appendBytes(tail, w, st.bytes)) {
    updated = text + st.bytes;
    written = posix::writeToDevice(target, st.bytes, static_cast<off_t>(text.size()));
  } else {
    updated = ini::rewritten(text, lines, tail.eol, w);
    written = posix::writeToDevice(target, updated, 0);
  }
  if (written == posix::DeviceWrite::RegularFile) return Step::LookAgain;
  if (written == posix::DeviceWrite::Refused) fail();
  ++st.stats.deviceWrites;
  st.device = true;
  st.node = node;
  st.deviceText = std::move(updated);
  st.tail = ini::tailOf(st.deviceText);
  st.known = true;
  return Step::Done;
}

// A regular file: reads it, then appends where the write only appends, else
// replaces it by a rename or, where that is impossible, rewrites it in place.
// LookAgain when it is no regular file by the time it is open.
IniFile::Step IniFile::writeRegular(const std::string& target, const ini::KeyWrite& w) {
  State& st = *state_;
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) fail();
  struct stat file {};
  if (::fstat(fd, &file) != 0) {
    ::close(fd);
    fail();
  }
  if (!S_ISREG(file.st_mode)) {  // replaced meanwhile
    ::close(fd);
    return Step::LookAgain;
  }
  const std::optional<std::string> read = posix::readAll(fd);
  if (!read || !posix::setFlags(fd, O_APPEND)) {
    ::close(fd);
    fail();
  }
  ++st.stats.reads;
  const std::string& text = *read;
  const std::vector<ini::Line> lines = ini::splitLines(text);
  ini::Tail tail = ini::tailOf(text, lines);

  if (const auto kind = ini::appendBytes(tail, w, st.bytes)) {
    if (!posix::writeAll(fd, st.bytes)) {
      (void)!::ftruncate(fd, static_cast<off_t>(text.size()));
      ::close(fd);
      fail();
    }
    ++st.stats.appends;
    ini::applyAppend(tail, *kind, w);
    st.adopt(fd, std::move(tail));
    return Step::Done;
  }
  const std::string updated = ini::rewritten(text, lines, tail.eol, w);
  if (updated == text) {  // the key holds that value already
    st.adopt(fd, std::move(tail));
    return Step::Done;
  }
  if (!replaceByRename(fd, target, file, updated)) rewriteInPlace(fd, text, updated);
  return Step::Done;
}

// Replaces the file open as `fd` by a file of `text`, where a rename keeps its
// identity (one link; owner and permissions kept). False when it does not: the
// file is then to be rewritten in place. Closes `fd` unless it returns false.
bool IniFile::replaceByRename(int fd, const std::string& target, const struct stat& file,
                              const std::string& text) {
  State& st = *state_;
  if (file.st_nlink != 1) return false;
  const posix::Replacement r = posix::replaceByRename(target, file, text);
  switch (r.outcome) {
    case posix::Replacement::Outcome::Impossible: return false;
    case posix::Replacement::Outcome::Refused:  // a full disk: the original is untouched
      ::close(fd);
      fail();
    case posix::Replacement::Outcome::Replaced: break;
  }
  ::close(fd);
  ++st.stats.renames;
  if (r.fd >= 0) st.adopt(r.fd, ini::tailOf(text));  // else the next write reads the file again
  return true;
}

// Writes `text` over the file's `old` text through `fd`, which it takes; a
// failure puts the old text back and refuses.
void IniFile::rewriteInPlace(int fd, const std::string& old, const std::string& text) {
  State& st = *state_;
  if (!posix::overwriteInPlace(fd, text, old)) {
    ::close(fd);
    fail();
  }
  if (!posix::setFlags(fd, O_APPEND)) {
    ::close(fd);
    return;  // written; the next write reads the file again
  }
  ++st.stats.inPlace;
  st.adopt(fd, ini::tailOf(text));
}

}  // namespace procsim
