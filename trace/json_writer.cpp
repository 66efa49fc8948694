// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace/json_writer.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/utf8.h"

namespace procsim {

namespace {

// Whether `c` must be escaped in a JSON string: a quote, a backslash or a
// control character.
constexpr bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void appendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(u, sizeof u);
    }
  }
}

template <typename Integer>
void appendInteger(std::string& out, Integer n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// Whether none of the eight bytes of `x` is a control character, a quote, a
// backslash or beyond ASCII. It may answer false for a plain word (the slow
// path then looks at each byte), never true for another.
constexpr bool plainWord(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  const std::uint64_t control = (x - kOnes * 0x20) & ~x & kHigh;
  const std::uint64_t q = x ^ (kOnes * '"');
  const std::uint64_t quote = (q - kOnes) & ~q & kHigh;
  const std::uint64_t b = x ^ (kOnes * '\\');
  const std::uint64_t backslash = (b - kOnes) & ~b & kHigh;
  return ((x & kHigh) | control | quote | backslash) == 0;
}

// Whether `text` is ASCII without a byte that needs escaping: most texts,
// which are then copied whole.
bool isPlainAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (!plainWord(word)) return false;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || needsEscape(c)) return false;
  }
  return true;
}

// '"', `text` and `end`, in one step.
void appendQuoted(std::string& out, std::string_view text, std::string_view end) {
  const std::size_t at = out.size();
  out.resize(at + 1 + text.size() + end.size());
  char* p = out.data() + at;
  *p++ = '"';
  std::memcpy(p, text.data(), text.size());
  std::memcpy(p + text.size(), end.data(), end.size());
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  if (isPlainAscii(text)) {
    appendQuoted(out, text, "\"");
    return;
  }
  if (!isValidUtf8(text)) {
    // Only a fault elsewhere lets such a text through; its replacement is
    // left to the library that defines it.
    out += nlohmann::json(std::string(text))
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out += '"';
  std::size_t run = 0;  // the start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needsEscape(c)) continue;
    out.append(text, run, i - run);
    appendEscaped(out, c);
    run = i + 1;
  }
  out.append(text, run);
  out += '"';
}

void JsonWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ == 0) return;
  const std::uint64_t bit = std::uint64_t{1} << (depth_ - 1);
  if (empty_ & bit)
    empty_ &= ~bit;
  else
    out_ += ',';
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  out_ += '{';
  empty_ |= std::uint64_t{1} << depth_++;
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  --depth_;
  out_ += '}';
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  out_ += '[';
  empty_ |= std::uint64_t{1} << depth_++;
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  --depth_;
  out_ += ']';
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  if (isPlainAscii(name)) {
    appendQuoted(out_, name, "\":");
  } else {
    appendJsonString(out_, name);
    out_ += ':';
  }
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  separate();
  appendJsonString(out_, text);
  return *this;
}

JsonWriter& JsonWriter::value(std::uint64_t n) {
  separate();
  appendInteger(out_, n);
  return *this;
}

JsonWriter& JsonWriter::value(std::int64_t n) {
  separate();
  appendInteger(out_, n);
  return *this;
}

JsonWriter& JsonWriter::value(bool b) {
  separate();
  out_ += b ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::value(double x) {
  separate();
  // Rare (the averages); the library's shortest round-trip form.
  out_ += nlohmann::json(x).dump();
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

}  // namespace procsim
