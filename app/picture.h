#pragma once
// The window's decorative picture and the programs' icons, drawn by code.

#include <QImage>
#include <QPixmap>

namespace procsim::app {

// The 200 x 120 picture of Image1, in 256 colours, with its inscription.
QImage drawPicture();

// The icon of program `edition` (1 to 4), `size` pixels square.
QImage drawIcon(int edition, int size);

}  // namespace procsim::app
