// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>

namespace procsim::app {

namespace {

struct Face {
  std::string_view family;
  bool bold;
  const char* file;  // Debian's fonts-wine puts them here
};

constexpr Face kWineFaces[] = {
    {"Tahoma", false, "/usr/share/wine/fonts/tahoma.ttf"},
    {"Tahoma", true, "/usr/share/wine/fonts/tahomabd.ttf"},
    {"MS Sans Serif", false, "/usr/share/wine/fonts/ms_sans_serif.ttf"},
};

constexpr const char* kFallback = "DejaVu Sans";

// Registers the face once; true when its family is then available.
bool registered(const Face& face) {
  static QHash<const Face*, bool> done;
  const auto it = done.constFind(&face);
  if (it != done.constEnd()) return *it;
  bool ok = false;
  const QString path = QString::fromLatin1(face.file);
  if (QFile::exists(path)) {
    const int id = QFontDatabase::addApplicationFont(path);
    const QString family =
        QString::fromUtf8(face.family.data(), static_cast<qsizetype>(face.family.size()));
    ok =
        id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family, Qt::CaseInsensitive);
  }
  done.insert(&face, ok);
  return ok;
}

}  // namespace

QString fontFamily(std::string_view designFamily, bool bold) {
  // Only our own registered copies are trusted to be the metric-compatible
  // ones; a fontconfig alias of the same name may map to anything.
  const Face* regular = nullptr;
  const Face* heavy = nullptr;
  for (const Face& face : kWineFaces)
    if (face.family == designFamily) (face.bold ? heavy : regular) = &face;
  if (!regular || !registered(*regular)) return QString::fromLatin1(kFallback);
  if (bold && heavy) registered(*heavy);  // without it Qt makes the bold face itself
  return QString::fromUtf8(designFamily.data(), static_cast<qsizetype>(designFamily.size()));
}

QFont makeFont(const FontSpec& spec, const QFont& base) {
  if (spec.family.empty()) return base;
  QFont f(fontFamily(spec.family, spec.bold));
  f.setPixelSize(spec.pixelSize);
  f.setBold(spec.bold);
  // Tahoma has Cyrillic; should a glyph be missing, Qt falls back per glyph.
  f.setStyleStrategy(QFont::PreferDefault);
  return f;
}

}  // namespace procsim::app
