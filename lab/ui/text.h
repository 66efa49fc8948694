// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions between the logic's UTF-8 texts and Qt's strings.

#include <QString>
#include <string>
#include <string_view>

namespace procsim::lab::ui {

inline QString qstr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string u8(const QString& s) { return s.toStdString(); }

}  // namespace procsim::lab::ui
