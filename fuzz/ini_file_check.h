#pragma once
// The check behind the profile-writer fuzz target and its regression tests:
// an existing file of any content, then a sequence of writes (and of changes
// that another program makes between them). Afterwards every key written
// reads back with its last value, every line of the original that no write
// concerned is still there in its order, sections and keys stand in the order
// of their first write, nothing else was added, the file keeps its
// permissions, and no temporary file is left beside it.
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
  static const char* const kSections[] = {"Orvex", "inStart", "Protocol", "Close", "protocol",
                                          "PROTOCOL", " Protocol ", "a", "", "\tA"};
  static const char* const kKeys[] = {"mess0", "mess1", "MESS1", "mess2", "k", "K", " k ",
                                      "autor_name", "", "process_run"};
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
      case 12: s.kind = IniStep::Kind::ForeignComment; s.comment = ";" + in.text(40); break;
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

// Runs a case in `dir` (an empty folder of its own) and checks the outcome.
inline std::string checkIniCase(const IniCase& c, const std::filesystem::path& dir) {
  using namespace inicheck;
  const std::string path = (dir / "protocol.ini").string();
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (!writeFile(path, c.original, O_CREAT | O_TRUNC, c.mode)) return "cannot set up " + path;
  ::chmod(path.c_str(), c.mode);

  // What the file holds apart from our writes: the original and the lines
  // that "another program" added.
  IniDocument before = IniDocument::parse(c.original);
  // Lines that another program appended, with the section they stand in;
  // they must survive as they are, in order.
  std::vector<std::pair<std::string, std::size_t>> foreignLines;
  std::vector<bool> touched(before.lines.size(), false);
  std::vector<Written> written;  // one entry per (section, key), in first-write order
  std::vector<std::string> newSections;

  auto ini = std::make_unique<IniFile>(path);
  for (const IniStep& s : c.steps) {
    switch (s.kind) {
      case IniStep::Kind::Reopen: ini = std::make_unique<IniFile>(path); continue;
      case IniStep::Kind::Forget: ini->forget(); continue;
      case IniStep::Kind::ForeignComment: {
        std::string line = asWritten(s.comment, false);
        for (char& ch : line)
          if (ch == '=') ch = '-';
        const auto text = readFile(path);
        if (!text) return "the file is gone";
        std::string add = (!text->empty() && text->back() != '\n' ? "\n" : "") + line + "\n";
        if (!writeFile(path, add, O_APPEND, 0)) return "cannot append a foreign line";
        foreignLines.emplace_back(line, before.sections.size() + newSections.size() - 1);
        continue;
      }
      case IniStep::Kind::Write:
      case IniStep::Kind::WriteInteger:
        break;
    }
    const std::string section = asWritten(s.section, true);
    const std::string key = asWritten(s.key, true);
    if (!representable(section, key)) continue;
    const std::string value =
        s.kind == IniStep::Kind::WriteInteger ? std::to_string(s.number) : asWritten(s.value, false);
    try {
      if (s.kind == IniStep::Kind::WriteInteger)
        ini->WriteInteger(s.section, s.key, s.number);
      else
        ini->WriteString(s.section, s.key, s.value);
    } catch (const ProtocolError& e) {
      return std::string("a write was refused: ") + e.what();
    }

    Written* w = nullptr;
    for (Written& x : written)
      if (iniSameName(x.section, section) && iniSameName(x.key, key)) w = &x;
    if (w) {
      w->value = value;
      continue;
    }
    Written x{section, key, value, false, false};
    bool sectionSeen = false;
    for (const std::string& n : newSections) sectionSeen = sectionSeen || iniSameName(n, section);
    const IniSection* old = before.section(section);
    if (!old && !sectionSeen) {
      x.newSection = true;
      newSections.push_back(section);
    }
    if (old && old->value(key)) {
      // The first key of that name in the first section of that name takes the value.
      std::size_t firstSection = 0;
      while (!iniSameName(before.sections[firstSection].name, section)) ++firstSection;
      for (std::size_t i = 0; i < before.lines.size(); ++i)
        if (before.lines[i].kind == IniLine::Kind::Key && before.lines[i].section == firstSection &&
            iniSameName(before.lines[i].name, key)) {
          touched[i] = true;
          break;
        }
    } else {
      x.newKey = true;
    }
    written.push_back(std::move(x));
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
  const IniDocument after = IniDocument::parse(*text);

  // Every write reads back with its last value.
  for (const Written& w : written) {
    const IniSection* s = after.section(w.section);
    const std::string* v = s ? s->value(w.key) : nullptr;
    if (!v) return "[" + w.section + "] " + describe(w.key) + " is missing";
    if (*v != w.value)
      return "[" + w.section + "] " + describe(w.key) + " reads " + describe(*v) + ", written " + describe(w.value);
  }

  // Every line that no write concerned survives, in order, and whatever else
  // stands in the file was written.
  // A line is matched with its text and the section it stands in, which
  // keeps its index, since sections only ever come after the old ones.
  std::vector<std::pair<std::string, std::size_t>> keep;
  for (std::size_t i = 0; i < before.lines.size(); ++i)
    if (!touched[i]) keep.emplace_back(before.lines[i].text, before.lines[i].section);
  // An unfinished last line that ends in CR turns that CR into part of its line
  // end once a line end follows it: the same bytes, read as the same line.
  std::size_t unfinished = keep.size();
  if (!c.original.empty() && c.original.back() == '\r' && !touched.back()) unfinished = keep.size() - 1;
  for (const auto& f : foreignLines) keep.push_back(f);  // they came after all the old lines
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
      for (const std::string& n : newSections) ours = ours || iniSameName(n, line.name);
    if (line.kind == IniLine::Kind::Key && line.section < after.sections.size())
      for (const Written& w : written)
        ours = ours || (iniSameName(w.section, after.sections[line.section].name) && iniSameName(w.key, line.name));
    if (!blank && !ours) return "the line " + describe(line.text) + " came from nowhere";
  }
  if (k != keep.size()) return "the line " + describe(keep[k].first) + " of the file before was lost";

  // Sections, and new keys, stand in the order of their first write.
  std::vector<std::string> sectionsWant;
  for (const auto& s : before.sections) sectionsWant.push_back(s.name);
  for (const std::string& n : newSections) sectionsWant.push_back(n);
  if (after.sections.size() != sectionsWant.size()) return "the file holds another number of sections";
  for (std::size_t i = 0; i < sectionsWant.size(); ++i)
    if (after.sections[i].name != sectionsWant[i])
      return "section " + describe(after.sections[i].name) + " where " + describe(sectionsWant[i]) + " belongs";
  for (std::size_t i = 0; i < after.sections.size(); ++i) {
    const IniSection& s = after.sections[i];
    if (after.section(s.name) != &s) continue;  // a later section of that name: never written to
    std::vector<std::string> want;
    if (i < before.sections.size())
      for (const auto& [key, value] : before.sections[i].keys) want.push_back(key);
    for (const Written& w : written)
      if (w.newKey && iniSameName(w.section, s.name)) want.push_back(w.key);
    std::vector<std::string> got;
    for (const auto& [key, value] : s.keys) got.push_back(key);
    if (got != want) return "the keys of [" + s.name + "] are not the old ones followed by the new ones in order";
  }
  return "";
}

inline std::string checkIniBytes(const std::uint8_t* data, std::size_t size, const std::filesystem::path& dir) {
  return checkIniCase(decodeIniCase(data, size), dir);
}

}  // namespace procsim::fuzzcheck
