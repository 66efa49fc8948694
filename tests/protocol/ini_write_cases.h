// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text model's table of writes: a text, one key set, the text after.
// The model's tests read it, and the writers (IniFile, MemoryProfile) must
// make the same texts.

#include <string>
#include <vector>

namespace procsim::testing {

struct WriteCase {
  const char* what;
  std::string before;
  std::string section, key, value;
  std::string after;
};

inline std::vector<WriteCase> oneKeyWrites() {
  return {
      // A new section: after everything, set off by one blank line.
      {"the first write", "", "Orvex", "autor_name", "Drimble", "[Orvex]\nautor_name=Drimble\n"},
      {"a new section", "[A]\nk=1\n", "B", "k", "2", "[A]\nk=1\n\n[B]\nk=2\n"},
      {"a new section after a blank line", "[A]\nk=1\n\n", "B", "k", "2", "[A]\nk=1\n\n[B]\nk=2\n"},
      {"a new section after blank lines only", "\n\n", "S", "k", "v", "\n\n[S]\nk=v\n"},
      {"a new section after an unfinished line", "[Protocol]", "Close", "x", "1",
       "[Protocol]\n\n[Close]\nx=1\n"},
      {"a new section after keys before any section", "top=1\n", "S", "k", "v",
       "top=1\n\n[S]\nk=v\n"},
      // A new key: at the end of its section.
      {"a new key in the last section", "[A]\nk=1\n", "A", "k2", "2", "[A]\nk=1\nk2=2\n"},
      {"a new key in an earlier section", "[A]\nk=1\n\n[B]\nx=1\n", "A", "k2", "2",
       "[A]\nk=1\nk2=2\n\n[B]\nx=1\n"},
      {"blank lines before the next section stay", "[a]\nk=1\n\n\n[b]\n", "a", "k2", "2",
       "[a]\nk=1\nk2=2\n\n\n[b]\n"},
      {"a new key in a section that is only a header", "[a]\n[b]\nx=1\n", "a", "k", "1",
       "[a]\nk=1\n[b]\nx=1\n"},
      {"after other lines of the section", "[a]\nk=1\n; note\n[b]\n", "a", "k2", "2",
       "[a]\nk=1\n; note\nk2=2\n[b]\n"},
      {"an unclosed header is a line of the section", "[O]\nk=1\n[Unclosed\n\n[P]\n", "o", "n", "2",
       "[O]\nk=1\n[Unclosed\nn=2\n\n[P]\n"},
      {"an unfinished last line is ended first", "[Protocol]\nmess0=a", "Protocol", "mess1", "b",
       "[Protocol]\nmess0=a\nmess1=b\n"},
      {"a header without a line end", "[Protocol]", "Protocol", "mess0", "a",
       "[Protocol]\nmess0=a\n"},
      {"an unfinished line ending in CR", "[a]\nk=1\r", "a", "k2", "2", "[a]\nk=1\r\nk2=2\n"},
      // A key written again: its line, its place, the new value.
      {"a key again", "[A]\na=1\nb=2\nc=3\n", "A", "b", "a longer value",
       "[A]\na=1\nb=a longer value\nc=3\n"},
      {"a key again, to empty", "[B]\nx=9\n", "B", "x", "", "[B]\nx=\n"},
      {"the same value", "[A]\nk=1\n", "A", "k", "1", "[A]\nk=1\n"},
      {"blanks before the = are kept", "[Orvex]\n  autor_name  =  old  \n", "orvex", "autor_name",
       "Drimble", "[Orvex]\n  autor_name  =Drimble\n"},
      {"the last line without a line end", "[a]\nk=1", "a", "k", "2", "[a]\nk=2"},
      {"a value holding = and ]", "[a]\nk=x=y]\n", "a", "k", "[1|2]=3", "[a]\nk=[1|2]=3\n"},
      // Names without regard to case, and without the blanks around them.
      {"case of the section and the key", "[ORVEX]\nAutor_Name=1\n", "orvex", "AUTOR_NAME", "3",
       "[ORVEX]\nAutor_Name=3\n"},
      {"blanks around the names written", "[a]\nk=1\n", " a\t", " k ", "2", "[a]\nk=2\n"},
      {"blanks around the names in the text", "  [ a ]  junk\n k =1\n", "a", "k", "2",
       "  [ a ]  junk\n k =2\n"},
      {"bytes beyond ASCII are compared as they are", "[\xC4]\nk=1\n", "\xE4", "k", "2",
       "[\xC4]\nk=1\n\n[\xE4]\nk=2\n"},
      // The first of two sections (or keys) of one name takes the write.
      {"two sections of one name", "[S]\na=1\n[T]\n[s]\nb=1\n", "S", "b", "2",
       "[S]\na=1\nb=2\n[T]\n[s]\nb=1\n"},
      {"the last section is a second one", "[s]\na=1\n[S]\n", "S", "b", "2",
       "[s]\na=1\nb=2\n[S]\n"},
      {"two keys of one name", "[a]\nk=1\nk=2\n", "a", "k", "3", "[a]\nk=3\nk=2\n"},
      {"keys before any section are no section's", "k=top\n[a]\n", "a", "k", "v",
       "k=top\n[a]\nk=v\n"},
      // CRLF texts get CRLF lines.
      {"CRLF: a new key", "[A]\r\na=1\r\n", "A", "a2", "2", "[A]\r\na=1\r\na2=2\r\n"},
      {"CRLF: a new section", "[A]\r\na=1\r\n", "C", "c", "3", "[A]\r\na=1\r\n\r\n[C]\r\nc=3\r\n"},
      {"CRLF: a new key in an earlier section", "[A]\r\na=1\r\n\r\n[B]\r\n", "A", "k", "2",
       "[A]\r\na=1\r\nk=2\r\n\r\n[B]\r\n"},
      // No text can forge a line.
      {"line breaks in a value", "", "S", "k", "a\nb\r\n[Forged]\nx=1",
       "[S]\nk=a b  [Forged] x=1\n"},
      {"line breaks in names", "", "S\nx", "k\r", "v", "[S x]\nk=v\n"},
  };
}

// A text with its line ends shown, for readable failures.
inline std::string showLineEnds(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

}  // namespace procsim::testing
