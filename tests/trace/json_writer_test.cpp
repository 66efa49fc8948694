// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON writer writes what nlohmann's dump(-1) writes of the same value:
// strings of random texts (control characters, quotes, Cyrillic, three- and
// four-byte characters, bytes that are no UTF-8), and every kind of value
// nested in objects and arrays.

#include "trace/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace procsim {
namespace {

using Json = nlohmann::ordered_json;

std::string dumped(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string written(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

// A text of up to 40 pieces, each a character of one of the classes below.
std::string randomText(std::mt19937& rng, bool withBadBytes) {
  static const std::vector<std::string> kPieces = {
      "a", "Z", "0", " ", "~", "\"",           "\\", "/", "\x7f",
      "ж", "Ё", "Щ", "я", "€", "\xe2\x80\xa8", "日", "😀", "\xf4\x8f\xbf\xbf",
  };
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::string text;
  const int length = pick(41);
  for (int i = 0; i < length; ++i) {
    const int kind = pick(withBadBytes ? 4 : 3);
    if (kind == 0)
      text += static_cast<char>(pick(0x20));  // a control character, NUL included
    else if (kind == 3)
      text += static_cast<char>(0x80 + pick(0x80));  // a byte that may break UTF-8
    else
      text += kPieces[static_cast<std::size_t>(pick(static_cast<int>(kPieces.size())))];
  }
  return text;
}

TEST(JsonWriter, StringsAreEscapedAsNlohmannEscapesThem) {
  std::mt19937 rng(20051221);
  for (const bool bad : {false, true})
    for (int i = 0; i < 20000; ++i) {
      const std::string text = randomText(rng, bad);
      ASSERT_EQ(written(text), dumped(Json(text))) << "text of " << text.size() << " bytes";
    }
}

TEST(JsonWriter, EveryControlCharacterAndEveryByte) {
  for (int c = 0; c < 256; ++c) {
    const std::string text = "x" + std::string(1, static_cast<char>(c)) + "y";
    EXPECT_EQ(written(text), dumped(Json(text))) << "byte " << c;
  }
}

// Plain ASCII is copied whole, eight bytes looked at a time: one byte that
// needs escaping, or that begins a longer character, at every place of
// texts of every length up to some words.
TEST(JsonWriter, OneSpecialByteAtEveryPlaceOfAPlainText) {
  const std::vector<std::string> specials = {
      std::string(1, '\0'), "\x1f", "\"", "\\", "\x7f", "~", " ", "ж", "\xff"};
  for (std::size_t length = 1; length <= 40; ++length)
    for (std::size_t at = 0; at < length; ++at)
      for (const std::string& special : specials) {
        std::string text(length, 'q');
        text.replace(at, 1, special);
        ASSERT_EQ(written(text), dumped(Json(text))) << "length " << length << ", at " << at;
      }
}

TEST(JsonWriter, ValuesNestedInObjectsAndArrays) {
  std::string out;
  JsonWriter w(out);
  w.beginObject();
  w.member("empty object", "").key("o").beginObject().endObject();
  w.key("a").beginArray().endArray();
  w.key("nested").beginArray();
  w.beginArray().value(std::uint64_t{1}).beginArray().endArray().endArray();
  w.beginObject().member("k", true).member("ж", false).key("n").null().endObject();
  w.value("в\tконце");
  w.endArray();
  w.member("max", std::numeric_limits<std::uint64_t>::max());
  w.member("min", std::numeric_limits<std::int64_t>::min());
  w.member("negative", std::int32_t{-7});
  w.key("doubles").beginArray();
  for (const double x : {0.0, 0.5, 2.0, 1.25, 123.45, 1e21, -3.75, 1.0 / 3.0}) w.value(x);
  w.endArray();
  w.endObject();

  Json expected = Json::object();
  expected["empty object"] = "";
  expected["o"] = Json::object();
  expected["a"] = Json::array();
  expected["nested"] = Json::array({Json::array({1, Json::array()}),
                                    Json{{"k", true}, {"ж", false}, {"n", nullptr}}, "в\tконце"});
  expected["max"] = std::numeric_limits<std::uint64_t>::max();
  expected["min"] = std::numeric_limits<std::int64_t>::min();
  expected["negative"] = -7;
  expected["doubles"] = Json::array({0.0, 0.5, 2.0, 1.25, 123.45, 1e21, -3.75, 1.0 / 3.0});
  EXPECT_EQ(out, dumped(expected));
}

}  // namespace
}  // namespace procsim
