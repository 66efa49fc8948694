// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks behind the profile fuzz targets and their regression tests: an
// existing text of any content, then a sequence of writes (and of changes that
// another program makes between them). Afterwards every key written reads back
// with its last value, every line of the original that no write concerned is
// still there in its order, sections and keys stand in the order of their
// first write, and nothing else was added. The text model is checked so on a
// text alone; the file writer also keeps the file's permissions, leaves no
// temporary file beside it, and makes byte for byte the text model's text.
//
// Returns the empty text when everything holds, otherwise what went wrong.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/ini_reader.h"
#include "fuzz/number_box_check.h"
#include "protocol/ini_file.h"
#include "protocol/ini_text.h"

namespace procsim::fuzzcheck {

// One step of a run.
struct IniStep {
  enum class Kind { Write, WriteInteger, ForeignComment, Reopen, Forget };
  Kind kind = Kind::Write;
  std::string section, key, value;  // Write; WriteInteger takes `number`
  std::int64_t number = 0;
  std::string comment;  // ForeignComment: a line another program appends
};

struct IniCase {
  std::string original;  // the file's content before the first write
  mode_t mode = 0644;
  std::vector<IniStep> steps;
};

// Draws a case from fuzzer bytes: a small reader of the bytes that never fails.
class ByteSource {
 public:
  ByteSource(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ == end_; }
  std::uint8_t byte() { return p_ == end_ ? 0 : *p_++; }
  // Bytes up to a terminator byte 0xFF (not taken into the text) or the end.
  std::string text(std::size_t max) {
    std::string s;
    while (p_ != end_ && s.size() < max) {
      const std::uint8_t b = *p_++;
      if (b == 0xFF) break;
      s.push_back(static_cast<char>(b));
    }
    return s;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

inline IniCase decodeIniCase(const std::uint8_t* data, std::size_t size) {
  static const char* const kSections[] = {"Orvex",    "inStart",    "Protocol", "Close", "protocol",
                                          "PROTOCOL", " Protocol ", "a",        "",      "\tA"};
  static const char* const kKeys[] = {"mess0", "mess1", "MESS1",      "mess2", "k",
                                      "K",     " k ",   "autor_name", "",      "process_run"};
  ByteSource in(data, size);
  IniCase c;
  static constexpr mode_t kModes[] = {0644, 0600, 0640, 0664};
  c.mode = kModes[in.byte() % 4];
  c.original = in.text(4096);
  while (!in.empty()) {
    IniStep s;
    const std::uint8_t op = in.byte();
    const auto name = [&](const char* const* pool, std::size_t n) {
      const std::uint8_t b = in.byte();
      return b < 200 ? std::string(pool[b % n]) : in.text(24);
    };
    switch (op % 16) {
      case 12:
        s.kind = IniStep::Kind::ForeignComment;
        s.comment = ";" + in.text(40);
        break;
      case 13: s.kind = IniStep::Kind::Reopen; break;
      case 14: s.kind = IniStep::Kind::Forget; break;
      case 11:
        s.kind = IniStep::Kind::WriteInteger;
        s.section = name(kSections, std::size(kSections));
        s.key = name(kKeys, std::size(kKeys));
        for (int i = 0; i < 8; ++i) s.number = (s.number << 8) | in.byte();
        break;
      default:
        s.section = name(kSections, std::size(kSections));
        s.key = name(kKeys, std::size(kKeys));
        s.value = in.text(80);
        break;
    }
    c.steps.push_back(std::move(s));
  }
  return c;
}

namespace inicheck {

// A name as the writer puts it into the file: CR and LF as blanks, blanks
// around it dropped.
inline std::string asWritten(std::string_view s, bool trim) {
  std::string out(s);
  for (char& ch : out)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return trim ? std::string(iniTrim(out)) : out;
}

// Names that no profile file can hold: a section name with "]" ends its
// header early; a key with "=" splits at it, and one that begins with "["
// would read as a section header when its value holds a "]".
inline bool representable(const std::string& section, const std::string& key) {
  return section.find(']') == std::string::npos && key.find('=') == std::string::npos &&
         (key.empty() || key[0] != '[');
}

inline std::optional<std::string> readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

inline bool writeFile(const std::string& path, std::string_view text, int flags, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, mode);
  if (fd < 0) return false;
  bool ok = true;
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) {
      ok = false;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return ::close(fd) == 0 && ok;
}

struct Written {
  std::string section, key, value;  // as written: names trimmed
  bool newSection = false;          // no section of that name was there before its first write
  bool newKey = false;              // the key was not in that section before its first write
};

}  // namespace inicheck

// What a run of a case must leave, built step by step from the writes and
// foreign lines as they happen, apart from any writer.
class IniExpectation {
 public:
  explicit IniExpectation(const std::string& original)
      : original_(original),
        before_(IniDocument::parse(original)),
        touched_(before_.lines.size(), false) {}

  // A line that another program appends; returns it as it goes into the text.
  std::string foreignLine(const std::string& comment) {
    std::string line = inicheck::asWritten(comment, false);
    for (char& ch : line)
      if (ch == '=') ch = '-';
    foreignLines_.emplace_back(line, before_.sections.size() + newSections_.size() - 1);
    return line;
  }

  // False when the names cannot be written (the writer is then not called).
  bool representable(const IniStep& s) const {
    return inicheck::representable(inicheck::asWritten(s.section, true),
                                   inicheck::asWritten(s.key, true));
  }

  // A write that returned.
  void wrote(const IniStep& s) {
    using namespace inicheck;
    const std::string section = asWritten(s.section, true);
    const std::string key = asWritten(s.key, true);
    const std::string value = s.kind == IniStep::Kind::WriteInteger ? std::to_string(s.number)
                                                                    : asWritten(s.value, false);
    for (Written& x : written_)
      if (iniSameName(x.section, section) && iniSameName(x.key, key)) {
        x.value = value;
        return;
      }
    Written x{section, key, value, false, false};
    bool sectionSeen = false;
    for (const std::string& n : newSections_) sectionSeen = sectionSeen || iniSameName(n, section);
    const IniSection* old = before_.section(section);
    if (!old && !sectionSeen) {
      x.newSection = true;
      newSections_.push_back(section);
    }
    if (old && old->value(key)) {
      // The first key of that name in the first section of that name takes the value.
      std::size_t firstSection = 0;
      while (!iniSameName(before_.sections[firstSection].name, section)) ++firstSection;
      for (std::size_t i = 0; i < before_.lines.size(); ++i)
        if (before_.lines[i].kind == IniLine::Kind::Key &&
            before_.lines[i].section == firstSection && iniSameName(before_.lines[i].name, key)) {
          touched_[i] = true;
          break;
        }
    } else {
      x.newKey = true;
    }
    written_.push_back(std::move(x));
  }

  // Checks the text that the run left; the empty text when it is right.
  std::string check(const std::string& text) const {
    using namespace inicheck;
    const IniDocument after = IniDocument::parse(text);

    // Every write reads back with its last value.
    for (const Written& w : written_) {
      const IniSection* s = after.section(w.section);
      const std::string* v = s ? s->value(w.key) : nullptr;
      if (!v) return "[" + w.section + "] " + describe(w.key) + " is missing";
      if (*v != w.value)
        return "[" + w.section + "] " + describe(w.key) + " reads " + describe(*v) + ", written " +
               describe(w.value);
    }

    // Every line that no write concerned survives, in order, and whatever else
    // stands in the text was written.
    // A line is matched with its text and the section it stands in, which
    // keeps its index, since sections only ever come after the old ones.
    std::vector<std::pair<std::string, std::size_t>> keep;
    for (std::size_t i = 0; i < before_.lines.size(); ++i)
      if (!touched_[i]) keep.emplace_back(before_.lines[i].text, before_.lines[i].section);
    // An unfinished last line that ends in CR turns that CR into part of its line
    // end once a line end follows it: the same bytes, read as the same line.
    std::size_t unfinished = keep.size();
    if (!original_.empty() && original_.back() == '\r' && !touched_.back())
      unfinished = keep.size() - 1;
    for (const auto& f : foreignLines_) keep.push_back(f);  // they came after all the old lines
    const auto same = [&](const IniLine& line, std::size_t i) {
      if (line.section != keep[i].second) return false;
      if (line.text == keep[i].first) return true;
      return i == unfinished && line.text + "\r" == keep[i].first;
    };
    std::size_t k = 0;
    for (const IniLine& line : after.lines) {
      if (k < keep.size() && same(line, k)) {
        ++k;
        continue;
      }
      const bool blank = iniTrim(line.text).empty();
      bool ours = false;
      if (line.kind == IniLine::Kind::Section)
        for (const std::string& n : newSections_) ours = ours || iniSameName(n, line.name);
      if (line.kind == IniLine::Kind::Key && line.section < after.sections.size())
        for (const Written& w : written_)
          ours = ours || (iniSameName(w.section, after.sections[line.section].name) &&
                          iniSameName(w.key, line.name));
      if (!blank && !ours) return "the line " + describe(line.text) + " came from nowhere";
    }
    if (k != keep.size())
      return "the line " + describe(keep[k].first) + " of the text before was lost";

    // Sections, and new keys, stand in the order of their first write.
    std::vector<std::string> sectionsWant;
    for (const auto& s : before_.sections) sectionsWant.push_back(s.name);
    for (const std::string& n : newSections_) sectionsWant.push_back(n);
    if (after.sections.size() != sectionsWant.size())
      return "the text holds another number of sections";
    for (std::size_t i = 0; i < sectionsWant.size(); ++i)
      if (after.sections[i].name != sectionsWant[i])
        return "section " + describe(after.sections[i].name) + " where " +
               describe(sectionsWant[i]) + " belongs";
    for (std::size_t i = 0; i < after.sections.size(); ++i) {
      const IniSection& s = after.sections[i];
      if (after.section(s.name) != &s) continue;  // a later section of that name: never written to
      std::vector<std::string> want;
      if (i < before_.sections.size())
        for (const auto& [key, value] : before_.sections[i].keys) want.push_back(key);
      for (const Written& w : written_)
        if (w.newKey && iniSameName(w.section, s.name)) want.push_back(w.key);
      std::vector<std::string> got;
      for (const auto& [key, value] : s.keys) got.push_back(key);
      if (got != want)
        return "the keys of [" + s.name +
               "] are not the old ones followed by the new ones in order";
    }
    return "";
  }

 private:
  using Written = inicheck::Written;
  std::string original_;
  IniDocument before_;
  // Lines that another program appended, with the section they stand in;
  // they must survive as they are, in order.
  std::vector<std::pair<std::string, std::size_t>> foreignLines_;
  std::vector<bool> touched_;
  std::vector<Written> written_;  // one entry per (section, key), in first-write order
  std::vector<std::string> newSections_;
};

// A foreign line as another program appends it to a text.
inline std::string withForeignLine(const std::string& text, const std::string& line) {
  return (!text.empty() && text.back() != '\n' ? "\n" : "") + line + "\n";
}

// Runs a case through the pure text model alone (no file) and notes it in
// `expect`: the text that the writes leave, each made by ini::withKey from the
// one before.
inline std::string runIniTextCase(const IniCase& c, IniExpectation& expect) {
  std::string text = c.original;
  for (const IniStep& s : c.steps) {
    switch (s.kind) {
      case IniStep::Kind::Reopen:
      case IniStep::Kind::Forget: continue;  // the model keeps nothing between writes
      case IniStep::Kind::ForeignComment:
        text += withForeignLine(text, expect.foreignLine(s.comment));
        continue;
      case IniStep::Kind::Write:
      case IniStep::Kind::WriteInteger: break;
    }
    if (!expect.representable(s)) continue;
    text = s.kind == IniStep::Kind::WriteInteger
               ? ini::withKey(text, s.section, s.key, std::to_string(s.number))
               : ini::withKey(text, s.section, s.key, s.value);
    expect.wrote(s);
  }
  return text;
}

// Checks a case run through the pure text model.
inline std::string checkIniTextCase(const IniCase& c) {
  IniExpectation expect(c.original);
  const std::string text = runIniTextCase(c, expect);
  return expect.check(text);
}

// Runs a case in `dir` (an empty folder of its own) through the file writer
// and checks the outcome; the file must also hold byte for byte the text that
// the pure model makes of the same steps.
inline std::string checkIniCase(const IniCase& c, const std::filesystem::path& dir) {
  using namespace inicheck;
  const std::string path = (dir / "protocol.ini").string();
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (!writeFile(path, c.original, O_CREAT | O_TRUNC, c.mode)) return "cannot set up " + path;
  ::chmod(path.c_str(), c.mode);

  IniExpectation expect(c.original);
  auto ini = std::make_unique<IniFile>(path);
  for (const IniStep& s : c.steps) {
    switch (s.kind) {
      case IniStep::Kind::Reopen: ini = std::make_unique<IniFile>(path); continue;
      case IniStep::Kind::Forget: ini->forget(); continue;
      case IniStep::Kind::ForeignComment: {
        const std::string line = expect.foreignLine(s.comment);
        const auto text = readFile(path);
        if (!text) return "the file is gone";
        if (!writeFile(path, withForeignLine(*text, line), O_APPEND, 0))
          return "cannot append a foreign line";
        continue;
      }
      case IniStep::Kind::Write:
      case IniStep::Kind::WriteInteger: break;
    }
    if (!expect.representable(s)) continue;
    try {
      if (s.kind == IniStep::Kind::WriteInteger)
        ini->WriteInteger(s.section, s.key, s.number);
      else
        ini->WriteString(s.section, s.key, s.value);
    } catch (const ProtocolError& e) { return std::string("a write was refused: ") + e.what(); }
    expect.wrote(s);
  }
  ini.reset();

  // What is there now.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "the file is gone";
  if (!S_ISREG(st.st_mode)) return "the file is no regular file any more";
  if ((st.st_mode & 07777) != c.mode) return "the file lost its permissions";
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  if (entries != 1) return "a temporary file was left beside the file";
  const auto text = readFile(path);
  if (!text) return "cannot read the file back";
  if (std::string failure = expect.check(*text); !failure.empty()) return failure;
  IniExpectation model(c.original);
  if (*text != runIniTextCase(c, model))
    return "the file differs from the text that the text model makes";
  return "";
}

inline std::string checkIniBytes(const std::uint8_t* data, std::size_t size,
                                 const std::filesystem::path& dir) {
  return checkIniCase(decodeIniCase(data, size), dir);
}

inline std::string checkIniTextBytes(const std::uint8_t* data, std::size_t size) {
  return checkIniTextCase(decodeIniCase(data, size));
}

}  // namespace procsim::fuzzcheck
