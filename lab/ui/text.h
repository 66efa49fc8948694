// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions between the logic's UTF-8 texts and Qt's strings, and the
// small rules of the workbench's own English.

#include <QString>
#include <string>
#include <string_view>

namespace procsim::lab::ui {

inline QString qstr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string u8(const QString& s) { return s.toStdString(); }

// "1 step", "2 steps": the count with the word in its number.
inline QString counted(long long n, const char* one, const char* many) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// A reason from below ("cannot read PATH: ...") as the sentence that a box's
// second line begins.
inline QString sentence(std::string_view reason) {
  QString s = qstr(reason);
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

}  // namespace procsim::lab::ui
