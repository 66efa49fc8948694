// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace procsim::lab::ui {

// Paints the icon from back to front on a transparent square pixmap: the board, the cells, then
// the marker over both. Coordinates are grid units times s, with lower bounds on pen widths and
// gaps so that they do not vanish at small sizes.
QPixmap drawLabIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size / 64.0;  // drawn on a 64-unit grid

  // The board: dark green, as the programs' windows.
  QPainterPath board;
  board.addRoundedRect(QRectF(2 * s, 2 * s, 60 * s, 60 * s), 10 * s, 10 * s);
  QLinearGradient fill(0, 0, 0, size);
  fill.setColorAt(0, QColor(24, 64, 24));
  fill.setColorAt(1, QColor(10, 40, 10));
  p.fillPath(board, fill);
  p.setPen(QPen(QColor(0, 200, 0), std::max(1.0, 2 * s)));
  p.drawPath(board);

  // Three lanes of cells: running, ready, waiting, idle.
  const QColor running(0x43, 0xa0, 0x47), ready(0xf9, 0xa8, 0x25), waiting(0x90, 0xa4, 0xae);
  struct Cell {
    double from, to;
    QColor colour;
  };
  const Cell lanes[3][3] = {
      {{9, 25, running}, {25, 37, ready}, {37, 55, running}},
      {{9, 25, waiting}, {25, 37, running}, {37, 55, ready}},
      {{17, 31, waiting}, {31, 45, waiting}, {45, 55, running}},
  };
  for (int lane = 0; lane < 3; ++lane) {
    // The lanes start at 13, 27 and 41 units; each is 9 high, which leaves 5 between them.
    const double top = (13 + lane * 14) * s;
    for (const Cell& c : lanes[lane]) {
      // The right edge is cut back to part neighbouring cells: at size 64 the cell from 9 to 25 is
      // 15 pixels wide, at size 16 it is 3.5.
      p.fillRect(QRectF(c.from * s, top, (c.to - c.from) * s - std::max(0.5, s), 9 * s), c.colour);
    }
  }

  // The marker of the current step.
  p.setPen(QPen(QColor(0xff, 0x52, 0x52), std::max(1.5, 3 * s), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(33 * s, 9 * s), QPointF(33 * s, 55 * s));
  QPainterPath head;
  head.moveTo(27 * s, 6 * s);
  head.lineTo(39 * s, 6 * s);
  head.lineTo(33 * s, 12 * s);
  head.closeSubpath();
  p.fillPath(head, QColor(0xff, 0x52, 0x52));
  // Painting must end before the pixmap is returned, as p is still in scope there.
  p.end();
  return pixmap;
}

}  // namespace procsim::lab::ui
