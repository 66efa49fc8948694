// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/date_time.h"

#include <langinfo.h>
#include <locale.h>

#include <vector>

namespace procsim {

namespace {

// Turns a moment into date and time texts in the user's locale. textsOf creates the locale on
// first use and keeps it for later calls, takes the locale's date and time formats, strips time
// zones from the latter with withoutTimeZone, and runs both through format on the same broken-down
// time.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string format(const std::tm& tm, const std::string& fmt, locale_t loc) {
  if (fmt.empty()) return {};
  // strftime returns 0 both for a too small buffer and for an empty result.
  std::vector<char> buf(128);
  // The buffer grows from 128 bytes to 128 * 4^7 = 2097152 at the eighth try. The limit ends the
  // loop for a format whose result really is empty, such as "%p" in a locale without such texts.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::size_t n = strftime_l(buf.data(), buf.size(), fmt.c_str(), &tm, loc);
    if (n > 0) return std::string(buf.data(), n);
    buf.resize(buf.size() * 4);
  }
  return {};
}

}  // namespace

std::string withoutTimeZone(std::string_view f) {
  std::string out;
  std::size_t i = 0;
  while (i < f.size()) {
    if (f[i] != '%' || i + 1 >= f.size()) {
      out += f[i++];
      continue;
    }
    // One conversion: '%', flags, width, an E or O modifier, the letter.
    std::size_t j = i + 1;
    while (j < f.size() &&
           (f[j] == '_' || f[j] == '-' || f[j] == '0' || f[j] == '^' || f[j] == '#'))
      ++j;
    while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j;
    if (j < f.size() && (f[j] == 'E' || f[j] == 'O')) ++j;
    if (j < f.size() && f[j] == ':') ++j;  // %:z of some libraries
    // An unfinished conversion at the end is copied as it stands.
    if (j >= f.size()) {
      out.append(f.substr(i));
      break;
    }
    // "%H:%M %Z %p" becomes "%H:%M %p": the blank before the zone goes, the one after stays. With
    // nothing before it, as in "%Z %H:%M", the blank after goes instead.
    if (f[j] == 'Z' || f[j] == 'z') {
      while (!out.empty() && isBlank(out.back())) out.pop_back();
      i = j + 1;
      if (out.empty())
        while (i < f.size() && isBlank(f[i])) ++i;
      continue;
    }
    // "%%" is copied here as a pair, so the Z in "%%Z" stays plain text.
    out.append(f.substr(i, j + 1 - i));
    i = j + 1;
  }
  return out;
}

SystemDateTime::~SystemDateTime() {
  if (locale_) freelocale(static_cast<locale_t>(locale_));
}

DateTimeTexts SystemDateTime::textsOf(std::time_t moment) {
  if (!locale_) {
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    locale_ = loc;
  }
  locale_t loc = static_cast<locale_t>(locale_);
  std::tm tm{};
  // A moment that cannot be converted gives two empty texts.
  if (!localtime_r(&moment, &tm)) return {};
  const char* dfmt = loc ? nl_langinfo_l(D_FMT, loc) : "%m/%d/%y";
  const char* tfmt = loc ? nl_langinfo_l(T_FMT, loc) : "%H:%M:%S";
  std::string tf = withoutTimeZone(tfmt ? tfmt : "");
  if (tf.empty()) tf = "%H:%M:%S";
  std::string df = dfmt && *dfmt ? dfmt : "%m/%d/%y";
  if (!loc) loc = LC_GLOBAL_LOCALE;
  DateTimeTexts texts;
  texts.date = format(tm, df, loc);
  texts.time = format(tm, tf, loc);
  return texts;
}

DateTimeTexts SystemDateTime::now() { return textsOf(std::time(nullptr)); }
std::string SystemDateTime::dateText() { return now().date; }
std::string SystemDateTime::timeText() { return now().time; }

}  // namespace procsim
