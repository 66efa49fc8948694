#pragma once
// The window's fonts: Wine's metric-compatible Tahoma and MS Sans Serif where
// installed, DejaVu Sans (which has Cyrillic) otherwise.

#include <QFont>
#include <QString>

#include "app/layout.h"

namespace procsim::app {

// Registers the Wine fonts with the application, once. Call after the
// application object exists.
void registerFonts();

// A present family for a design family of the layout tables.
QString fontFamily(std::string_view designFamily);

// The font of a layout entry, built on `base` for what it does not set.
QFont makeFont(const FontSpec& spec, const QFont& base);

}  // namespace procsim::app
