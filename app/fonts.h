// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's fonts: Wine's metric-compatible Tahoma and MS Sans Serif where
// installed, DejaVu Sans (which has Cyrillic) otherwise.

#include <QFont>
#include <QString>

#include "app/layout.h"

namespace procsim::app {

// A present family for a design family of the layout tables. The Wine font
// files of a family are registered with the application on first use (the
// bold face with the first bold font), so that a program pays only for the
// faces its window shows. Call after the application object exists.
QString fontFamily(std::string_view designFamily, bool bold = false);

// The font of a layout entry, built on `base` for what it does not set.
QFont makeFont(const FontSpec& spec, const QFont& base);

}  // namespace procsim::app
