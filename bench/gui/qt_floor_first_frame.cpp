// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's floor: a minimal Qt Widgets program that shows one empty
// window of procsim4's size and ends after its first paint.
#include <QApplication>
#include <QWidget>

#include "first_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(720, 460);
  new QuitAfterFirstPaint(&window);
  window.show();
  return app.exec();
}
