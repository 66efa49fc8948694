// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions between the logic's UTF-8 texts and Qt's strings, and the
// small rules of the workbench's own English.

#include <QString>
#include <algorithm>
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
// second line begins. A reason that begins with a name ("notes.json: ...")
// keeps it as it is spelled.
inline QString sentence(QString reason) {
  const qsizetype end = reason.indexOf(QLatin1Char(' '));
  const QString first = reason.left(end);
  const bool word = !first.isEmpty() &&
                    std::all_of(first.begin(), first.end(), [](QChar c) { return c.isLetter(); });
  if (word) reason[0] = reason[0].toUpper();
  return reason;
}
inline QString sentence(std::string_view reason) { return sentence(qstr(reason)); }

}  // namespace procsim::lab::ui
