// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's decorative picture and the programs' icons, drawn by code.

#include <QImage>
#include <QPixmap>

namespace procsim::app {

// The 200 x 120 picture of Image1, in 256 colours, with its inscription.
QImage drawPicture();

// The icon of program `edition` (1 to 4), `size` pixels square.
QImage drawIcon(int edition, int size);

// A PNG compiled into the program (":/procsim/..."), read by Qt's own PNG
// reader. Left to itself, Qt would load every image format plugin (and the
// SVG library with them) to ask each whether it knows the data.
QImage loadPng(const QString& resource);

}  // namespace procsim::app
