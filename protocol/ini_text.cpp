// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/ini_text.h"

#include <cstring>

namespace procsim::ini {

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

bool hasLineBreak(std::string_view s) {
  return !s.empty() &&
         (std::memchr(s.data(), '\n', s.size()) || std::memchr(s.data(), '\r', s.size()));
}

// A name or value as it goes into the text: no CR or LF can start a line.
std::string clean(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string cleanName(std::string_view s) {
  return hasLineBreak(s) ? std::string(trim(clean(s))) : std::string(trim(s));
}

}  // namespace

// ---- Names ------------------------------------------------------------------

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

bool isBlankLine(std::string_view line) {
  for (char c : line)
    if (!isBlankChar(c) && c != '\r') return false;
  return true;
}

// ---- Lines ------------------------------------------------------------------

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

std::string_view lineEndOf(std::string_view text) {
  const std::size_t nl = text.find('\n');
  return nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

// ---- One write ----------------------------------------------------------------

KeyWrite::KeyWrite(std::string_view s, std::string_view k, std::string_view v)
    : section(cleanName(s)), key(cleanName(k)), value(v) {
  if (hasLineBreak(v)) {
    cleanedValue_ = clean(v);
    value = cleanedValue_;
  }
  lowSection = lower(section);
  keyHash = nameHash(key);
}

// ---- The end of a text ----------------------------------------------------------

Tail tailOf(std::string_view text, const std::vector<Line>& lines) {
  Tail tail;
  tail.eol = lineEndOf(text);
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
    if (lines[i].kind == Line::Kind::Section && sameName(lines[i].name, lines[lastHeader].name))
      tail.lastUnique = false;
  for (std::size_t i = lastHeader + 1; i < lines.size(); ++i)
    if (lines[i].kind == Line::Kind::Key) tail.lastKeys.insert(nameHash(lines[i].name));
  return tail;
}

Tail tailOf(std::string_view text) { return tailOf(text, splitLines(text)); }

// ---- Appends and rewrites ---------------------------------------------------------

std::optional<AppendKind> appendBytes(const Tail& tail, const KeyWrite& w, std::string& bytes) {
  const auto kind = appendHead(tail, w, bytes);
  if (kind) bytes.append(w.value).append(tail.eol);
  return kind;
}

std::optional<AppendKind> appendHead(const Tail& tail, const KeyWrite& w, std::string& bytes) {
  bytes.clear();
  AppendKind kind;
  if (tail.hasLast && tail.last == w.lowSection) {  // the common case first
    if (!tail.lastUnique || tail.lastKeys.mayContain(w.keyHash)) return std::nullopt;
    kind = AppendKind::NewKey;
  } else if (tail.sections.count(w.lowSection) == 0) {
    kind = AppendKind::NewSection;
  } else {
    return std::nullopt;
  }
  bytes.reserve(w.section.size() + w.key.size() + w.value.size() + 16);
  if (!tail.endsWithNewline) bytes += tail.eol;  // end the unfinished last line first
  if (kind == AppendKind::NewSection) {
    if (!tail.empty && !tail.lastLineBlank) bytes += tail.eol;  // one blank line between sections
    bytes.append("[").append(w.section).append("]").append(tail.eol);
  }
  bytes.append(w.key).append("=");
  return kind;
}

void cleanLineBreaks(std::string& text, std::size_t from) {
  // Searched for first: most values hold neither.
  const std::string_view rest = std::string_view(text).substr(from);
  if (rest.find('\n') == std::string_view::npos && rest.find('\r') == std::string_view::npos)
    return;
  for (std::size_t i = from; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') text[i] = ' ';
}

void applyAppend(Tail& tail, AppendKind kind, const KeyWrite& w) {
  tail.empty = false;
  tail.endsWithNewline = true;
  tail.lastLineBlank = false;
  if (kind == AppendKind::NewSection) {
    tail.sections.insert(w.lowSection);
    tail.hasLast = true;
    tail.last = w.lowSection;
    tail.lastUnique = true;
    tail.lastKeys.clear();
  }
  tail.lastKeys.insert(w.keyHash);
}

// The blank lines after the last key of a section stay before the next
// section, so that a new key joins the keys above them.
std::string rewritten(std::string_view text, const std::vector<Line>& lines, std::string_view eol,
                      const KeyWrite& w) {
  const std::string& section = w.section;
  const std::string& key = w.key;
  const std::string_view value = w.value;
  std::size_t header = lines.size();
  for (std::size_t i = 0; i < lines.size() && header == lines.size(); ++i)
    if (lines[i].kind == Line::Kind::Section && sameName(lines[i].name, section)) header = i;
  std::string out;
  if (header == lines.size()) {  // not reached by withKey: a new section is an append
    out.assign(text);
    if (!out.empty() && out.back() != '\n') out += eol;
    if (!out.empty()) out += eol;
    out.append("[")
        .append(section)
        .append("]")
        .append(eol)
        .append(key)
        .append("=")
        .append(value)
        .append(eol);
    return out;
  }
  std::size_t end = header + 1;
  while (end < lines.size() && lines[end].kind != Line::Kind::Section) ++end;
  for (std::size_t i = header + 1; i < end; ++i) {
    const Line& l = lines[i];
    if (l.kind == Line::Kind::Key && sameName(l.name, key)) {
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
  if (l.next == l.end) out += eol;  // the line had no line end (the text's last line)
  out.append(key).append("=").append(value).append(eol);
  out.append(text.substr(l.next));
  return out;
}

std::string withKey(std::string_view text, const KeyWrite& w) {
  const std::vector<Line> lines = splitLines(text);
  const Tail tail = tailOf(text, lines);
  std::string bytes;
  if (appendBytes(tail, w, bytes)) return std::string(text).append(bytes);
  return rewritten(text, lines, tail.eol, w);
}

std::string withKey(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value) {
  const KeyWrite w(section, key, value);
  return withKey(text, w);
}

}  // namespace procsim::ini
