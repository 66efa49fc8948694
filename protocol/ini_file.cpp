#include "protocol/ini_file.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace procsim {

ProtocolError::ProtocolError(const std::string& path)
    : std::runtime_error("Unable to write to " + path), path_(path) {}

namespace {

// ---- Texts ----------------------------------------------------------------

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

bool isBlankLine(std::string_view s) {
  for (char c : s)
    if (!isBlankChar(c) && c != '\r') return false;
  return true;
}

bool hasLineBreak(std::string_view s) {
  return !s.empty() && (std::memchr(s.data(), '\n', s.size()) || std::memchr(s.data(), '\r', s.size()));
}

// A name or value as it goes into the file: no CR or LF can start a line.
std::string clean(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// ---- The file's text as lines ---------------------------------------------

struct Line {
  enum class Kind { Other, Section, Key };
  std::size_t begin = 0;  // first byte
  std::size_t end = 0;    // end of the text, before the line end
  std::size_t next = 0;   // after the line end
  Kind kind = Kind::Other;
  std::string_view name;       // the section name or key, without blanks around
  std::size_t valueBegin = 0;  // a key: the byte after its "="
};

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    const std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      line.end = line.next = text.size();
    } else {
      line.next = nl + 1;
      line.end = nl > pos && text[nl - 1] == '\r' ? nl - 1 : nl;
    }
    const std::string_view body = text.substr(line.begin, line.end - line.begin);
    const std::string_view t = trim(body);
    const std::size_t close = t.find(']');
    if (!t.empty() && t.front() == '[' && close != std::string_view::npos) {
      line.kind = Line::Kind::Section;
      line.name = trim(t.substr(1, close - 1));
    } else if (const std::size_t eq = body.find('='); eq != std::string_view::npos) {
      line.kind = Line::Kind::Key;
      line.name = trim(body.substr(0, eq));
      line.valueBegin = line.begin + eq + 1;
    }
    lines.push_back(line);
    pos = line.next;
  }
  return lines;
}

// A 64-bit hash of a name in lower case (FNV-1a, then a final mix).
std::uint64_t nameHash(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(lowerAscii(c));
    h *= 1099511628211ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// The keys of a section as hashes of their names, in an open-addressing table.
// Two keys that share a hash make `mayContain` true for both: the write then
// takes the slow path, which looks at the text itself, so a collision costs
// time, never correctness.
class KeyHashes {
 public:
  bool mayContain(std::uint64_t h) const {
    if (slots_.empty()) return false;
    h = h ? h : 1;
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      if (slots_[i] == h) return true;
      if (slots_[i] == 0) return false;
    }
  }
  void insert(std::uint64_t h) {
    h = h ? h : 1;
    if ((count_ + 1) * 2 > slots_.size()) grow();
    place(h);
  }
  void clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
  }

 private:
  void place(std::uint64_t h) {
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      if (slots_[i] == h) return;
      if (slots_[i] == 0) {
        slots_[i] = h;
        ++count_;
        return;
      }
    }
  }
  void grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (std::uint64_t h : old)
      if (h) place(h);
  }

  std::vector<std::uint64_t> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// What a writer must know of a file's text to tell whether a write only
// appends, and what it appends: the end of the file and its last section.
struct Tail {
  std::string eol = "\n";
  bool empty = true;
  bool endsWithNewline = true;
  bool lastLineBlank = false;
  std::unordered_set<std::string> sections;  // every section name, lower case
  bool hasLast = false;
  std::string last;         // the name of the section that ends the file, lower case
  bool lastUnique = false;  // no section of that name comes before it
  KeyHashes lastKeys;       // the keys of that section
};

std::string detectEol(std::string_view text) {
  const std::size_t nl = text.find('\n');
  return nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

Tail tailOf(std::string_view text, const std::vector<Line>& lines) {
  Tail tail;
  tail.eol = detectEol(text);
  tail.empty = text.empty();
  tail.endsWithNewline = text.empty() || text.back() == '\n';
  if (!lines.empty()) {
    const Line& l = lines.back();
    tail.lastLineBlank = isBlankLine(text.substr(l.begin, l.end - l.begin));
  }
  std::size_t lastHeader = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == Line::Kind::Section) {
      tail.sections.insert(lower(lines[i].name));
      lastHeader = i;
    }
  if (lastHeader == lines.size()) return tail;
  tail.hasLast = true;
  tail.last = lower(lines[lastHeader].name);
  tail.lastUnique = true;
  for (std::size_t i = 0; i < lastHeader; ++i)
    if (lines[i].kind == Line::Kind::Section && iequal(lines[i].name, lines[lastHeader].name))
      tail.lastUnique = false;
  for (std::size_t i = lastHeader + 1; i < lines.size(); ++i)
    if (lines[i].kind == Line::Kind::Key) tail.lastKeys.insert(nameHash(lines[i].name));
  return tail;
}

enum class AppendKind { NewSection, NewKey };

}  // namespace

// One write: the names as they go into the file and in lower case for lookups.
struct IniFile::Request {
  std::string section;
  std::string key;
  std::string_view value;
  std::string lowSection;
  std::uint64_t keyHash;
  std::string cleanedValue;  // the value, where it had to be cleaned

  Request(std::string_view s, std::string_view k, std::string_view v)
      : section(hasLineBreak(s) ? std::string(trim(clean(s))) : std::string(trim(s))),
        key(hasLineBreak(k) ? std::string(trim(clean(k))) : std::string(trim(k))),
        value(v) {
    if (hasLineBreak(v)) {
      cleanedValue = clean(v);
      value = cleanedValue;
    }
    lowSection = lower(section);
    keyHash = nameHash(key);
  }
};

namespace {

using Request = IniFile::Request;

// The bytes that the write adds at the end of the file, where it only appends:
// a section that the file does not hold yet (after all sections), or a key that
// the section ending the file does not hold yet (at the end of that section).
// `bytes` is the caller's buffer, reused from write to write.
std::optional<AppendKind> appendBytes(const Tail& tail, const Request& r, std::string& bytes) {
  bytes.clear();
  AppendKind kind;
  if (tail.hasLast && tail.last == r.lowSection) {  // the common case first
    if (!tail.lastUnique || tail.lastKeys.mayContain(r.keyHash)) return std::nullopt;
    kind = AppendKind::NewKey;
  } else if (tail.sections.count(r.lowSection) == 0) {
    kind = AppendKind::NewSection;
  } else {
    return std::nullopt;
  }
  bytes.reserve(r.section.size() + r.key.size() + r.value.size() + 16);
  if (!tail.endsWithNewline) bytes += tail.eol;  // end the unfinished last line first
  if (kind == AppendKind::NewSection) {
    if (!tail.empty && !tail.lastLineBlank) bytes += tail.eol;  // one blank line between sections
    bytes.append("[").append(r.section).append("]").append(tail.eol);
  }
  bytes.append(r.key).append("=").append(r.value).append(tail.eol);
  return kind;
}

void applyAppend(Tail& tail, AppendKind kind, const Request& r) {
  tail.empty = false;
  tail.endsWithNewline = true;
  tail.lastLineBlank = false;
  if (kind == AppendKind::NewSection) {
    tail.sections.insert(r.lowSection);
    tail.hasLast = true;
    tail.last = r.lowSection;
    tail.lastUnique = true;
    tail.lastKeys.clear();
  }
  tail.lastKeys.insert(r.keyHash);
}

// The new text of a write that is not an append: the key written again in the
// first section of that name keeps its line and takes the new value; a new key
// goes after the last line of that section that is not blank (the blank lines
// before the next section stay where they are).
std::string rewritten(std::string_view text, const std::vector<Line>& lines, std::string_view eol,
                      const Request& r) {
  const std::string& section = r.section;
  const std::string& key = r.key;
  const std::string_view value = r.value;
  std::size_t header = lines.size();
  for (std::size_t i = 0; i < lines.size() && header == lines.size(); ++i)
    if (lines[i].kind == Line::Kind::Section && iequal(lines[i].name, section)) header = i;
  std::string out;
  if (header == lines.size()) {  // not reached: a new section is an append
    out.assign(text);
    if (!out.empty() && out.back() != '\n') out += eol;
    if (!out.empty()) out += eol;
    out.append("[").append(section).append("]").append(eol).append(key).append("=").append(value).append(eol);
    return out;
  }
  std::size_t end = header + 1;
  while (end < lines.size() && lines[end].kind != Line::Kind::Section) ++end;
  for (std::size_t i = header + 1; i < end; ++i) {
    const Line& l = lines[i];
    if (l.kind == Line::Kind::Key && iequal(l.name, key)) {
      out.reserve(text.size() + value.size());
      out.append(text.substr(0, l.valueBegin)).append(value).append(text.substr(l.end));
      return out;
    }
  }
  std::size_t after = header;
  for (std::size_t i = header + 1; i < end; ++i) {
    const Line& l = lines[i];
    if (!isBlankLine(text.substr(l.begin, l.end - l.begin))) after = i;
  }
  const Line& l = lines[after];
  out.reserve(text.size() + key.size() + value.size() + 4);
  out.append(text.substr(0, l.next));
  if (l.next == l.end) out += eol;  // the line had no line end (the file's last line)
  out.append(key).append("=").append(value).append(eol);
  out.append(text.substr(l.next));
  return out;
}

// ---- System calls -----------------------------------------------------------

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool pwriteAll(int fd, std::string_view data, off_t offset) {
  while (!data.empty()) {
    const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

std::optional<std::string> readAll(int fd) {
  std::string text;
  struct stat sb {};
  if (::fstat(fd, &sb) == 0 && sb.st_size > 0) text.reserve(static_cast<std::size_t>(sb.st_size));
  char buf[65536];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buf, static_cast<std::size_t>(n));
    offset += n;
  }
}

bool addFlags(int fd, int add, int remove = 0) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, (flags | add) & ~remove) == 0;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool notLater(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

struct timespec clockNow(clockid_t clock) {
  struct timespec ts {};
  ::clock_gettime(clock, &ts);
  return ts;
}

double secondsBetween(const struct timespec& from, const struct timespec& to) {
  return static_cast<double>(to.tv_sec - from.tv_sec) + static_cast<double>(to.tv_nsec - from.tv_nsec) * 1e-9;
}

bool sameDevice(const struct stat& now, const struct stat& then) {
  return !S_ISREG(now.st_mode) && (now.st_mode & S_IFMT) == (then.st_mode & S_IFMT) &&
         now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_rdev == then.st_rdev;
}

// The file that the path finally names: symbolic links in the last component
// followed (also to a file that does not exist yet), folders left as they are.
std::string resolveLinks(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat sb {};
    if (::lstat(p.c_str(), &sb) != 0 || !S_ISLNK(sb.st_mode)) return p;
    std::string target(static_cast<std::size_t>(sb.st_size > 0 ? sb.st_size : 255) + 1, '\0');
    for (;;) {
      const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
      if (n < 0) return p;
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    if (target.empty()) return p;
    if (target.front() == '/') {
      p = target;
    } else {
      const std::size_t slash = p.rfind('/');
      p = slash == std::string::npos ? target : p.substr(0, slash + 1) + target;
    }
  }
  return p;  // a loop of links: opening it fails with ELOOP
}

// Writes a whole text through a fresh descriptor of a device, FIFO or socket,
// opened without O_CREAT or O_TRUNC and without waiting for a reader. Returns
// 1 when written, 0 when refused, -1 when the path names a regular file now.
int writeToDevice(const std::string& path, std::string_view data, off_t offset) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat sb {};
  if (::fstat(fd, &sb) != 0) {
    ::close(fd);
    return 0;
  }
  if (S_ISREG(sb.st_mode)) {
    ::close(fd);
    return -1;
  }
  bool ok = addFlags(fd, 0, O_NONBLOCK);  // a FIFO with a reader takes every byte
  if (ok) ok = S_ISBLK(sb.st_mode) ? pwriteAll(fd, data, offset) : writeAll(fd, data);
  if (::close(fd) != 0 && errno != EINTR) ok = false;
  return ok ? 1 : 0;
}

}  // namespace

// ---- IniFile ----------------------------------------------------------------

namespace {

// Two appends less than this apart belong to one burst (a script, a
// benchmark, the keys of a header): the check before an append in a burst is
// the cheap one, but for every kThoroughEvery-th (see State).
constexpr double kBurstGap = 0.020;  // seconds
constexpr unsigned kThoroughEvery = 64;

}  // namespace

struct IniFile::State {
  bool known = false;  // `tail` and the fields below describe the file as we left it
  Tail tail;
  int fd = -1;           // regular file: O_APPEND descriptor of that file
  struct stat file {};   // the file's identity (and, with `timesExact`, its times)
  off_t size = 0;        // its size after our last write
  bool timesExact = false;    // file.st_mtim/st_ctim were read after our last write
  struct timespec stamp {};   // CLOCK_REALTIME after our last write
  unsigned burstAppends = 0;   // appends since the last thorough check
  bool device = false;    // the path names a device, FIFO or socket
  std::string deviceText;  // what we have written to it
  std::string bytes;       // the bytes of an append, a buffer kept from write to write
  // An inotify watch on the file we hold, for opens, attribute and link
  // changes and moves of it by anyone (our own appends raise none of them).
  int watchFd = -1;        // the inotify instance, or -1
  bool watchTried = false;
  int watch = -1;          // the watch on our file, or -1: the cheap check is then statx
  IniWriteStats stats;

  ~State() {
    closeFd();
    if (watchFd >= 0) ::close(watchFd);
  }
  void closeFd() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Reads every pending event; true when there was none.
  bool drain() const {
    alignas(struct inotify_event) char buf[4096];
    bool quiet = true;
    for (;;) {
      const ssize_t n = ::read(watchFd, buf, sizeof buf);
      if (n > 0) {
        quiet = false;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return quiet && n < 0 && errno == EAGAIN;
    }
  }
  // Watches the file that `fd` now holds (by its descriptor, so that it is
  // this very file whatever its name is now).
  void arm() {
    if (!watchTried) {
      watchTried = true;
      watchFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (watchFd < 0) return;
    if (watch >= 0) ::inotify_rm_watch(watchFd, watch);
    watch = -1;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const int w = ::inotify_add_watch(watchFd, self, IN_OPEN | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
    (void)drain();  // the old watch's IN_IGNORED
    watch = w;
  }
  void forget() {
    closeFd();
    known = false;
  }
  // After a write: the times of the file now (reading them also makes the
  // kernel give the next change of the file a fresh, fine-grained time).
  void recordTimes() {
    struct stat sb {};
    timesExact = ::fstat(fd, &sb) == 0 && sb.st_size == size && sb.st_ino == file.st_ino;
    if (timesExact) file = sb;
    else known = false;  // somebody else wrote at the same moment: read it again
  }
  void stampNow() { stamp = clockNow(CLOCK_REALTIME); }
  // Takes the descriptor (O_APPEND) of the regular file just written.
  void adopt(int newFd, Tail newTail) {
    closeFd();
    fd = newFd;
    device = false;
    deviceText.clear();
    tail = std::move(newTail);
    known = ::fstat(fd, &file) == 0;
    size = file.st_size;
    timesExact = true;
    burstAppends = 0;
    arm();
    stampNow();
  }
  // The thorough check, by path: the path still names our file, of the size
  // we left, and nobody changed its content or attributes since (times no
  // later than our own last write; where we read them after it, the same).
  bool unchangedByPath(const std::string& path) const {
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) return false;
    if (!S_ISREG(now.st_mode) || now.st_dev != file.st_dev || now.st_ino != file.st_ino ||
        now.st_size != size || now.st_nlink == 0)
      return false;
    if (timesExact) return sameTime(now.st_mtim, file.st_mtim) && sameTime(now.st_ctim, file.st_ctim);
    return notLater(now.st_mtim, stamp) && notLater(now.st_ctim, stamp);
  }
  // The cheap check, where the file is watched: no other program has opened
  // the file since we took it (which any change of its content needs, unless
  // that program had it open before), nor changed its attributes or links
  // (chmod, a removal, a replacement by a rename), nor moved it. One read(2)
  // of the watch, about as cheap as a system call gets. (A reader's open
  // counts too: it costs one needless read of the file.)
  bool quietSinceWatched() const { return drain(); }
  // Else the cheap check on the descriptor (statx(2) without the times: on Linux
  // with fine-grained time stamps, reading the times makes the next write
  // update the inode as well, which would double the cost of every append):
  // still our regular file, still linked (not removed, nor replaced by a
  // rename), of the size we left (no append or truncation by another program).
  // A change that keeps the size, or a move of the file to another name, waits
  // for the next thorough check.
  bool unchangedByDescriptor() const {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_NLINK | STATX_SIZE, &sx) != 0) return false;
    return S_ISREG(sx.stx_mode) && sx.stx_nlink > 0 && static_cast<off_t>(sx.stx_size) == size;
  }
};

IniFile::IniFile(std::string path) : path_(std::move(path)), state_(std::make_unique<State>()) {}

IniFile::~IniFile() = default;

void IniFile::forget() { state_->forget(); }
const IniWriteStats& IniFile::stats() const { return state_->stats; }

void IniFile::fail() const { throw ProtocolError(path_); }

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const Request r(section, key, value);
  if (!appendFast(r)) writeSlow(r);
}

// An append to a file whose end we know: a check that nobody else has touched
// it, one write(2), no read.
bool IniFile::appendFast(const Request& r) {
  State& st = *state_;
  if (!st.known) return false;
  const auto append = appendBytes(st.tail, r, st.bytes);
  if (!append) return false;
  const std::string& bytes = st.bytes;

  if (st.device) {
    struct stat now {};
    if (::stat(path_.c_str(), &now) != 0 || !sameDevice(now, st.file)) {
      st.forget();
      return false;
    }
    const int written = writeToDevice(path_, bytes, static_cast<off_t>(st.deviceText.size()));
    if (written < 0) {
      st.forget();
      return false;
    }
    if (written == 0) fail();
    ++st.stats.deviceWrites;
    st.deviceText += bytes;
    applyAppend(st.tail, *append, r);
    return true;
  }

  // Thorough by path when the last write is a while ago (the common case: one
  // line per command of the user) and now and then in a burst; else cheap.
  const bool thorough = secondsBetween(st.stamp, clockNow(CLOCK_REALTIME)) >= kBurstGap ||
                        ++st.burstAppends >= kThoroughEvery;
  if (thorough) st.burstAppends = 0;
  bool unchanged;
  if (thorough)  // by path, and nothing seen by the watch either
    unchanged = st.unchangedByPath(path_) && (st.watch < 0 || st.quietSinceWatched());
  else
    unchanged = st.watch >= 0 ? st.quietSinceWatched() : st.unchangedByDescriptor();
  if (!unchanged) {
    st.forget();
    return false;
  }
  if (!writeAll(st.fd, bytes)) {
    // A short write or a full disk: cut off what got in.
    (void)!::ftruncate(st.fd, st.size);
    st.forget();
    fail();
  }
  ++st.stats.appends;
  applyAppend(st.tail, *append, r);
  st.size += static_cast<off_t>(bytes.size());
  // The times after a thorough check's write, and after the write before the
  // next one of a burst, so that a thorough check compares exact times (a file
  // system whose times come from another clock, such as a network one, then
  // never looks changed).
  if (thorough || st.burstAppends + 1 >= kThoroughEvery)
    st.recordTimes();
  else
    st.timesExact = false;
  st.stampNow();
  return true;
}

void IniFile::writeSlow(const Request& r) {
  State& st = *state_;
  st.closeFd();
  st.known = false;
  const std::string target = resolveLinks(path_);

  for (int attempt = 0; attempt < 4; ++attempt) {
    struct stat sb {};
    if (::stat(target.c_str(), &sb) != 0) {
      if (errno != ENOENT) fail();
      // The first write creates the file.
      const int fd =
          ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;  // created meanwhile: look again
        fail();
      }
      Tail tail;
      const auto append = appendBytes(tail, r, st.bytes);
      if (!writeAll(fd, st.bytes)) {
        ::close(fd);
        ::unlink(target.c_str());
        fail();
      }
      ++st.stats.appends;
      applyAppend(tail, *append, r);
      st.adopt(fd, std::move(tail));
      return;
    }

    if (!S_ISREG(sb.st_mode)) {
      // A device, FIFO, socket (or folder, which refuses): never read, never replaced.
      if (!(st.device && sameDevice(sb, st.file))) st.deviceText.clear();
      const std::string& text = st.deviceText;
      const std::vector<Line> lines = splitLines(text);
      Tail tail = tailOf(text, lines);
      std::string updated;
      int written;
      if (appendBytes(tail, r, st.bytes)) {
        updated = text + st.bytes;
        written = writeToDevice(target, st.bytes, static_cast<off_t>(text.size()));
      } else {
        updated = rewritten(text, lines, tail.eol, r);
        written = writeToDevice(target, updated, 0);
      }
      if (written < 0) continue;  // it is a regular file now
      if (written == 0) fail();
      ++st.stats.deviceWrites;
      st.device = true;
      st.file = sb;
      st.deviceText = std::move(updated);
      st.tail = tailOf(st.deviceText, splitLines(st.deviceText));
      st.known = true;
      return;
    }

    int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fail();
    struct stat fb {};
    if (::fstat(fd, &fb) != 0) {
      ::close(fd);
      fail();
    }
    if (!S_ISREG(fb.st_mode)) {  // replaced meanwhile: look again
      ::close(fd);
      continue;
    }
    const std::optional<std::string> read = readAll(fd);
    if (!read || !addFlags(fd, O_APPEND)) {
      ::close(fd);
      fail();
    }
    ++st.stats.reads;
    const std::string& text = *read;
    const std::vector<Line> lines = splitLines(text);
    Tail tail = tailOf(text, lines);

    if (const auto append = appendBytes(tail, r, st.bytes)) {
      if (!writeAll(fd, st.bytes)) {
        (void)!::ftruncate(fd, static_cast<off_t>(text.size()));
        ::close(fd);
        fail();
      }
      ++st.stats.appends;
      applyAppend(tail, *append, r);
      st.adopt(fd, std::move(tail));
      return;
    }

    const std::string updated = rewritten(text, lines, tail.eol, r);
    if (updated == text) {  // the key holds that value already
      st.adopt(fd, std::move(tail));
      return;
    }

    // Replace the file by a rename, where that keeps its identity.
    if (fb.st_nlink == 1) {
      const std::size_t slash = target.rfind('/');
      const std::string dir =
          slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
      const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
      std::string temp = dir + "/." + base + ".XXXXXX";
      const int tfd = ::mkostemp(temp.data(), O_CLOEXEC);
      if (tfd >= 0) {
        const auto discard = [&] {
          ::close(tfd);
          ::unlink(temp.c_str());
        };
        bool keepable = true;
        if (fb.st_uid != ::geteuid() || fb.st_gid != ::getegid())
          keepable = ::fchown(tfd, fb.st_uid, fb.st_gid) == 0;
        if (keepable) keepable = ::fchmod(tfd, fb.st_mode & 07777) == 0;
        if (keepable) {
          if (!writeAll(tfd, updated) || ::fdatasync(tfd) != 0) {
            // A full disk: the original is untouched.
            discard();
            ::close(fd);
            fail();
          }
          if (::rename(temp.c_str(), target.c_str()) == 0 && addFlags(tfd, O_APPEND)) {
            ::close(fd);
            ++st.stats.renames;
            st.adopt(tfd, tailOf(updated, splitLines(updated)));
            return;
          }
        }
        discard();
      }
    }

    // In place: the new text over the old, the old text back if that fails.
    if (!addFlags(fd, 0, O_APPEND) || !pwriteAll(fd, updated, 0) ||
        (updated.size() < text.size() && ::ftruncate(fd, static_cast<off_t>(updated.size())) != 0)) {
      (void)pwriteAll(fd, text, 0);
      (void)!::ftruncate(fd, static_cast<off_t>(text.size()));
      ::close(fd);
      fail();
    }
    if (!addFlags(fd, O_APPEND)) {
      ::close(fd);
      return;  // written; the next write reads the file again
    }
    ++st.stats.inPlace;
    st.adopt(fd, tailOf(updated, splitLines(updated)));
    return;
  }
  fail();
}

}  // namespace procsim
