// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The check behind the number-box fuzz target and its regression tests: the
// strict integer parser against an independent model of its rules, and the
// number boxes of the descriptor panel, which must end empty or holding the
// plain decimal form of a value within their bounds, whatever is typed.
//
// Each check returns the empty text when everything holds, otherwise what
// went wrong.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/edition.h"
#include "core/number_text.h"
#include "editor/control.h"
#include "editor/descriptor_panel.h"

namespace procsim::fuzzcheck {

// A reading of the parse rules written apart from the parser: leading spaces,
// one sign, then decimal digits or "$"/"0x"/"0X" and hexadecimal digits, and
// nothing else; the value within [-(maxPositive + 1), maxPositive].
inline std::optional<std::int64_t> modelParse(std::string_view s, std::uint64_t maxPositive) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (s[i] == '-' || s[i] == '+') negative = s[i++] == '-';
  unsigned base = 10;
  if (s.substr(i, 1) == "$") {
    base = 16;
    i += 1;
  } else if (s.substr(i, 2) == "0x" || s.substr(i, 2) == "0X") {
    base = 16;
    i += 2;
  }
  if (i == s.size()) return std::nullopt;
  const std::uint64_t limit = maxPositive + (negative ? 1u : 0u);
  std::uint64_t magnitude = 0;
  bool tooBig = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    if (!tooBig) {
      std::uint64_t next;
      if (__builtin_mul_overflow(magnitude, std::uint64_t{base}, &next) ||
          __builtin_add_overflow(next, std::uint64_t{d}, &next) || next > limit)
        tooBig = true;
      else
        magnitude = next;
    }
  }
  if (tooBig) return std::nullopt;
  if (!negative) return static_cast<std::int64_t>(magnitude);
  if (magnitude == std::uint64_t{1} << 63) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

// "0", or an optional minus and digits without a leading zero, never "-0".
inline bool isPlainDecimal(std::string_view s) {
  std::size_t i = 0;
  if (!s.empty() && s[0] == '-') i = 1;
  if (i == s.size()) return false;
  if (s[i] == '0') return s.size() == 1;
  for (std::size_t j = i; j < s.size(); ++j)
    if (s[j] < '0' || s[j] > '9') return false;
  return true;
}

// The first `limit` characters of `s`: a well-formed UTF-8 sequence is one
// character, and so is any byte that does not begin one.
inline std::string_view modelFirstCharacters(std::string_view s, std::size_t limit) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < limit && at < s.size(); ++n) {
    const auto b = static_cast<unsigned char>(s[at]);
    std::size_t len = 1;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;  // overlong forms
      if (b == 0xED) hi = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;  // overlong forms
      if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    }
    bool whole = len > 1 && at + len <= s.size();
    for (std::size_t k = 1; whole && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[at + k]);
      whole = k == 1 ? (c >= lo && c <= hi) : (c & 0xC0) == 0x80;
    }
    at += whole ? len : 1;
  }
  return s.substr(0, at);
}

struct NumberBox {
  Control edit;
  std::int64_t upper;
  bool lowerZero;
};

inline NumberBox numberBox(const Edition& ed, Control edit) {
  switch (edit) {
    case Control::Edit2: return {edit, 255, ed.lowerBoundZero};
    case Control::Edit3: return {edit, 32767, ed.lowerBoundZero};
    default: return {Control::Edit8, 1024, true};
  }
}

// What a number box holds after its change handler has run on `text`.
inline std::string modelNormalise(std::string_view text, const NumberBox& box) {
  const auto value = modelParse(text, std::numeric_limits<std::int64_t>::max());
  if (!value) return "";
  std::string out = std::to_string(*value);
  const auto narrow = modelParse(out, std::numeric_limits<std::int32_t>::max());
  if (!narrow) return "";  // beyond 32 bits: the second read fails and empties the box
  if (*narrow > box.upper) out = std::to_string(box.upper);
  if (box.lowerZero && *narrow < 0) out = "0";
  return out;
}

inline std::string describe(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out + "\"";
}

inline std::string checkParser(std::string_view text) {
  const auto got64 = tryStrToInt64(text);
  const auto want64 = modelParse(text, std::numeric_limits<std::int64_t>::max());
  if (got64 != want64)
    return "tryStrToInt64(" + describe(text) + ") = " + (got64 ? std::to_string(*got64) : "none") +
           ", expected " + (want64 ? std::to_string(*want64) : "none");
  const auto got32 = tryStrToInt(text);
  const auto want32 = modelParse(text, std::numeric_limits<std::int32_t>::max());
  if (got32.has_value() != want32.has_value() || (got32 && *got32 != *want32))
    return "tryStrToInt(" + describe(text) + ") = " + (got32 ? std::to_string(*got32) : "none") +
           ", expected " + (want32 ? std::to_string(*want32) : "none");

  bool threw = false;
  try {
    (void)StrToInt64(text);
  } catch (const ConvertError&) { threw = true; }
  if (threw == got64.has_value())
    return "StrToInt64 and tryStrToInt64 disagree on " + describe(text);

  if (got64) {
    const std::string plain = IntToStr(*got64);
    if (plain != std::to_string(*got64))
      return "IntToStr(" + std::to_string(*got64) + ") = " + plain;
    if (*got64 >= 0) {
      const std::string hex = IntToHex(*got64, 2);
      if (tryStrToInt64("$" + hex) != got64 || hex.size() < 2)
        return "IntToHex(" + plain + ", 2) = " + hex + " does not read back";
    } else {
      const std::string hex = IntToHex(*got64, 2);
      const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(*got64));
      if (hex.size() != 8 || tryStrToInt64("$" + hex) != std::int64_t{low})
        return "IntToHex(" + plain + ", 2) = " + hex + ", expected 8 digits of the low 32 bits";
    }
  }
  return "";
}

// A box's text must be empty or plain decimal within its bounds.
inline bool boxTextHolds(const DescriptorPanel& panel, const NumberBox& box) {
  const std::string& t = panel.text(box.edit);
  if (t.empty()) return true;
  const auto v = modelParse(t, std::numeric_limits<std::int64_t>::max());
  const std::int64_t lower = box.lowerZero ? 0 : std::numeric_limits<std::int32_t>::min();
  return isPlainDecimal(t) && v && *v <= box.upper && *v >= lower;
}

inline std::string badBox(const DescriptorPanel& panel, const NumberBox& box, std::string_view how,
                          std::string_view text) {
  return "box holds " + describe(panel.text(box.edit)) + " after " + std::string(how) + " " +
         describe(text);
}

// Runs `text` through every number box of every edition: typed whole, written
// by the program, and typed character by character as the input's keystrokes.
inline std::string checkNumberBoxes(std::string_view text) {
  for (const Edition* ed : {&kEdition1, &kEdition2, &kEdition3, &kEdition4}) {
    for (Control edit : {Control::Edit2, Control::Edit3, Control::Edit8}) {
      if (edit == Control::Edit8 && !ed->hasInOut) continue;
      const NumberBox box = numberBox(*ed, edit);
      const auto where = [&] {
        return " (edition " + std::to_string(ed->number) + ", " +
               (edit == Control::Edit2   ? "priority"
                : edit == Control::Edit3 ? "memory"
                                         : "In\\Out") +
               " box)";
      };

      {  // typed or pasted whole
        DescriptorPanel panel(*ed);
        const std::string before = panel.text(edit);
        panel.type(edit, text);
        std::string clean;
        for (char c : text)
          if (c != '\n' && c != '\r' && c != '\0') clean.push_back(c);
        const std::string_view cut = modelFirstCharacters(clean, DescriptorPanel::maxLength(edit));
        const std::string want = cut == before ? before : modelNormalise(cut, box);
        if (panel.text(edit) != want)
          return "typing " + describe(text) + " leaves " + describe(panel.text(edit)) +
                 ", expected " + describe(want) + where();
        if (!boxTextHolds(panel, box)) return badBox(panel, box, "typing", text) + where();
      }
      {  // written by the program, without the character limit
        DescriptorPanel panel(*ed);
        panel.setText(edit, std::string(text));
        if (!boxTextHolds(panel, box)) return badBox(panel, box, "writing", text) + where();
      }
      {  // keystrokes: a byte below 0x08 deletes the character before the caret,
         // a byte 0x08 to 0x0F moves the caret, anything else is inserted
        DescriptorPanel panel(*ed);
        std::size_t caret = panel.text(edit).size();
        for (char c : text) {
          std::string t = panel.text(edit);
          caret = std::min(caret, t.size());
          const auto b = static_cast<unsigned char>(c);
          if (b < 0x08) {
            if (caret > 0) t.erase(--caret, 1);
          } else if (b < 0x10) {
            caret = (b - 0x08u) * t.size() / 7;
            continue;
          } else {
            t.insert(caret++, 1, c);
          }
          panel.type(edit, t);
          if (!boxTextHolds(panel, box))
            return badBox(panel, box, "the keystrokes of", text) + where();
        }
      }
    }
  }
  return "";
}

inline std::string checkNumberText(std::string_view text) {
  if (auto e = checkParser(text); !e.empty()) return e;
  return checkNumberBoxes(text);
}

}  // namespace procsim::fuzzcheck
