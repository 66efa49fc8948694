#include "app/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace procsim::app {

namespace {

// Debian's fonts-wine puts them here; a missing file is simply skipped.
constexpr const char* kWineFonts[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

constexpr const char* kFallback = "DejaVu Sans";

QStringList& registeredFamilies() {
  static QStringList families;
  return families;
}

}  // namespace

void registerFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const char* path : kWineFonts) {
    if (!QFile::exists(QString::fromLatin1(path))) continue;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    if (id >= 0) registeredFamilies() += QFontDatabase::applicationFontFamilies(id);
  }
}

QString fontFamily(std::string_view designFamily) {
  const QString wanted = QString::fromUtf8(designFamily.data(), static_cast<qsizetype>(designFamily.size()));
  // Only our own registered copies are trusted to be the metric-compatible
  // ones; a fontconfig alias of the same name may map to anything.
  if (registeredFamilies().contains(wanted, Qt::CaseInsensitive)) return wanted;
  return QString::fromLatin1(kFallback);
}

QFont makeFont(const FontSpec& spec, const QFont& base) {
  if (spec.family.empty()) return base;
  QFont f(fontFamily(spec.family));
  f.setPixelSize(spec.pixelSize);
  f.setBold(spec.bold);
  // Tahoma has Cyrillic; should a glyph be missing, Qt falls back per glyph.
  f.setStyleStrategy(QFont::PreferDefault);
  return f;
}

}  // namespace procsim::app
