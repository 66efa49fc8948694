// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Appends JSON to a text buffer as it is written, member after member, with no
// tree in between: the trace and the statistics write their lines with it in
// their documented member order. The output is that of nlohmann's dump(-1)
// with ensure_ascii off (strings escaped once, the same way; numbers as it
// prints them).

#include <cstdint>
#include <string>
#include <string_view>

namespace procsim {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // A member's name; its value follows.
  JsonWriter& key(std::string_view name);

  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
  JsonWriter& value(std::uint64_t n);
  JsonWriter& value(std::int64_t n);
  JsonWriter& value(std::int32_t n) { return value(static_cast<std::int64_t>(n)); }
  JsonWriter& value(bool b);
  JsonWriter& value(double x);
  JsonWriter& null();

  // `name` and its value.
  template <typename T>
  JsonWriter& member(std::string_view name, const T& v) {
    key(name);
    return value(v);
  }

 private:
  // A comma before every element of an array or object but its first.
  void separate();

  std::string& out_;
  // Bit d: the container at depth d has no element yet.
  std::uint64_t empty_ = 0;
  unsigned depth_ = 0;
  bool afterKey_ = false;
};

// `text` as a JSON string, quotes included, appended to `out`. Text that is no
// well-formed UTF-8 has each bad sequence replaced by U+FFFD, as nlohmann's
// replacing error handler does.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace procsim
