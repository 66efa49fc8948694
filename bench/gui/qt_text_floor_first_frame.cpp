// SPDX-License-Identifier: GPL-3.0-or-later
// For comparison only: the floor with one line of text, which is what the
// toolkit's one-time text set-up (the font database) costs on top of it.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "first_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(720, 460);
  QLabel label(QStringLiteral("Orvex"), &window);
  new QuitAfterFirstPaint(&window);
  window.show();
  return app.exec();
}
