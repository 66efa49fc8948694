// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small INI reader, written apart from the profile writer, for checking what
// the writer leaves in a file. It reads as a profile reader does: lines end at
// LF (a CR before it belongs to the line end); a line whose text, blanks
// around it dropped, begins with "[" and holds a "]" opens the section named
// between them (blanks dropped); any other line with "=" is a key, named by
// what stands before the first "=" (blanks dropped), its value all after it;
// anything else is kept as other text. Names match without regard to ASCII case.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace procsim {

inline char iniLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

inline bool iniSameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (iniLower(a[i]) != iniLower(b[i])) return false;
  return true;
}

inline std::string_view iniTrim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

struct IniLine {
  enum class Kind { Other, Section, Key };
  std::string text;  // the line without its line end
  Kind kind = Kind::Other;
  std::string name;                                    // a section's or key's name
  std::string value;                                   // a key's value
  std::size_t section = static_cast<std::size_t>(-1);  // index of the section it stands in
};

struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;  // in file order

  // The value of the first key of that name, or nullptr.
  const std::string* value(std::string_view key) const {
    for (const auto& [k, v] : keys)
      if (iniSameName(k, key)) return &v;
    return nullptr;
  }
};

struct IniDocument {
  std::vector<IniLine> lines;
  std::vector<IniSection> sections;  // in file order, duplicates kept
  std::vector<std::string> junk;     // lines that are no section, no key in one, and not blank

  static IniDocument parse(std::string_view text) {
    IniDocument doc;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t nl = text.find('\n', pos);
      std::size_t end = nl == std::string_view::npos ? text.size() : nl;
      const std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
      if (nl != std::string_view::npos && end > pos && text[end - 1] == '\r') --end;
      IniLine line;
      line.text = std::string(text.substr(pos, end - pos));
      const std::string_view t = iniTrim(line.text);
      const std::size_t close = t.find(']');
      const std::size_t eq = line.text.find('=');
      if (!t.empty() && t[0] == '[' && close != std::string_view::npos) {
        line.kind = IniLine::Kind::Section;
        line.name = std::string(iniTrim(t.substr(1, close - 1)));
        doc.sections.push_back({line.name, {}});
      } else if (eq != std::string::npos) {
        line.kind = IniLine::Kind::Key;
        line.name = std::string(iniTrim(std::string_view(line.text).substr(0, eq)));
        line.value = line.text.substr(eq + 1);
        if (doc.sections.empty())
          doc.junk.push_back(line.text);
        else
          doc.sections.back().keys.emplace_back(line.name, line.value);
      } else if (!t.empty()) {
        doc.junk.push_back(line.text);
      }
      line.section = doc.sections.empty() ? static_cast<std::size_t>(-1) : doc.sections.size() - 1;
      doc.lines.push_back(std::move(line));
      pos = next;
    }
    return doc;
  }

  // The first section of that name, or nullptr.
  const IniSection* section(std::string_view name) const {
    for (const auto& s : sections)
      if (iniSameName(s.name, name)) return &s;
    return nullptr;
  }
};

}  // namespace procsim
