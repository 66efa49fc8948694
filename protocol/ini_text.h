// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a profile (INI) file, as pure functions of the text: its lines,
// its sections and keys, and the text with one key set. Nothing here touches a
// file; the file writer and the in-memory profile apply the same functions.
//
// Reading: lines end at LF (a CR before it belongs to the line end); a line
// "[name]" (blanks around it allowed, anything after the "]" ignored) opens a
// section; any other line with "=" is a key, named by what stands before its
// first "=", its value all after it; anything else (comments, blank lines,
// junk, keys before the first section) is kept as it is. Names match without
// regard to ASCII case; blanks around a name do not count.
//
// Writing one key: a key written again in the first section of that name
// keeps its line and takes the new value; a new key goes after the last line
// of that section that is not blank; a new section goes after everything, set
// off by one blank line. Every other line stays byte for byte. New lines take
// the text's line end (CRLF where its first line ends so, else LF). CR and LF
// inside a section, key or value are written as blanks, so that no text can
// forge a line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "protocol/name_hash_set.h"

namespace procsim::ini {

// Names.
char lowerAscii(char c);
std::string lower(std::string_view s);
bool sameName(std::string_view a, std::string_view b);  // without regard to ASCII case
std::string_view trim(std::string_view s);              // blanks (space, tab) around dropped
bool isBlankLine(std::string_view line);                // blanks and CR only

// One line of a text, by byte offsets into it.
struct Line {
  enum class Kind { Other, Section, Key };
  std::size_t begin = 0;  // first byte
  std::size_t end = 0;    // end of the text, before the line end
  std::size_t next = 0;   // after the line end
  Kind kind = Kind::Other;
  std::string_view name;       // the section name or key, without blanks around
  std::size_t valueBegin = 0;  // a key: the byte after its "="
};

std::vector<Line> splitLines(std::string_view text);
// "\r\n" where the text's first line ends so, else "\n".
std::string_view lineEndOf(std::string_view text);

// One write as it goes into a text: CR and LF as blanks, blanks around the
// names dropped, and the names' forms for lookups. It refers to `value` where
// that needed no cleaning: the caller keeps it alive, and a KeyWrite is
// neither copied nor moved.
struct KeyWrite {
  KeyWrite(std::string_view section, std::string_view key, std::string_view value);
  KeyWrite(const KeyWrite&) = delete;
  KeyWrite& operator=(const KeyWrite&) = delete;

  std::string section;
  std::string key;
  std::string_view value;
  std::string lowSection;     // section in lower case
  std::uint64_t keyHash = 0;  // nameHash(key)

 private:
  std::string cleanedValue_;  // the value, where it had to be cleaned
};

// What a writer must know of a text's end to tell whether a write only
// appends, and what it appends: the end of the text and its last section.
struct Tail {
  std::string eol = "\n";
  bool empty = true;
  bool endsWithNewline = true;
  bool lastLineBlank = false;
  std::unordered_set<std::string> sections;  // every section name, lower case
  bool hasLast = false;
  std::string last;         // the name of the section that ends the text, lower case
  bool lastUnique = false;  // no section of that name comes before it
  NameHashSet lastKeys;     // the keys of that section
};

Tail tailOf(std::string_view text, const std::vector<Line>& lines);
Tail tailOf(std::string_view text);

enum class AppendKind { NewSection, NewKey };

// Where the write only adds lines at the end of the text (a section that the
// text lacks, or a key that the section ending the text lacks): its kind, with
// the bytes to add in `bytes` (the caller's buffer, reused from write to write).
// Otherwise nullopt, and the text is to be rewritten.
std::optional<AppendKind> appendBytes(const Tail& tail, const KeyWrite& w, std::string& bytes);
// The same up to the key's "=": the value and the line end are the caller's
// to add (the value with cleanLineBreaks).
std::optional<AppendKind> appendHead(const Tail& tail, const KeyWrite& w, std::string& bytes);
// CR and LF in `text` from `from` on as blanks.
void cleanLineBreaks(std::string& text, std::size_t from);
// The tail of the text after the bytes of that append were added.
void applyAppend(Tail& tail, AppendKind kind, const KeyWrite& w);
// The whole new text of a write that is no append; `lines` and `eol` are the
// text's (splitLines, lineEndOf). The same text where the key holds the value.
std::string rewritten(std::string_view text, const std::vector<Line>& lines, std::string_view eol,
                      const KeyWrite& w);

// The text with one key set: an append where the write only appends, else the
// rewrite. Every writer of a profile makes exactly this text.
std::string withKey(std::string_view text, const KeyWrite& w);
std::string withKey(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value);

}  // namespace procsim::ini
