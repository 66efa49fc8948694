// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/fonts.h"

namespace procsim::app {

namespace {

const QColor kLime(0, 255, 0);
const QColor kGreen(20, 50, 20);
const QColor kDarkGreen(10, 40, 10);

// A processor die with pins on all four sides, and a core drawn on it where
// nothing else is to be.
void drawChip(QPainter& p, const QRectF& r, const QColor& ink, const QColor& die, qreal pin,
              bool core) {
  const int pins = 4;
  p.setPen(QPen(ink, pin * 0.5));
  for (int i = 0; i < pins; ++i) {
    const qreal f = (i + 1.0) / (pins + 1.0);
    const qreal x = r.left() + f * r.width();
    const qreal y = r.top() + f * r.height();
    p.drawLine(QPointF(x, r.top() - pin), QPointF(x, r.top()));
    p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + pin));
    p.drawLine(QPointF(r.left() - pin, y), QPointF(r.left(), y));
    p.drawLine(QPointF(r.right(), y), QPointF(r.right() + pin, y));
  }
  p.setBrush(die);
  p.drawRoundedRect(r, pin * 0.4, pin * 0.4);
  p.setBrush(Qt::NoBrush);
  if (core)
    p.drawRect(
        r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25));
}

}  // namespace

QImage drawPicture() {
  QImage image(200, 120, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, 120);
  sky.setColorAt(0, QColor(0, 0, 0));
  sky.setColorAt(1, QColor(10, 60, 10));
  p.fillRect(image.rect(), sky);

  // A faint grid, like a circuit board.
  p.setPen(QPen(QColor(20, 70, 20), 1));
  for (int x = 0; x < 200; x += 10) p.drawLine(x, 0, x, 120);
  for (int y = 0; y < 120; y += 10) p.drawLine(0, y, 200, y);

  drawChip(p, QRectF(18, 18, 44, 44), kLime, kDarkGreen, 6, true);

  // Three queues of processes: the run list, the available list, the away list.
  const QColor queues[] = {QColor(255, 0, 0), QColor(255, 255, 0), QColor(255, 255, 255)};
  const int cells[] = {1, 4, 6};
  for (int q = 0; q < 3; ++q) {
    const int y = 22 + q * 14;
    for (int c = 0; c < cells[q]; ++c) {
      p.setPen(QPen(kLime, 1));
      p.setBrush(queues[q]);
      p.drawRect(QRectF(80 + c * 17, y, 13, 9));
    }
  }
  p.setPen(QPen(kLime, 1.5));
  p.drawLine(QPointF(66, 40), QPointF(78, 26));

  QFont title(fontFamily("Tahoma", true));
  title.setPixelSize(22);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(0, 0, 0));
  p.drawText(QRect(2, 76, 200, 28), Qt::AlignCenter, QStringLiteral("Drimble.OS"));
  p.setPen(kLime);
  p.drawText(QRect(0, 74, 200, 28), Qt::AlignCenter, QStringLiteral("Drimble.OS"));

  QFont small(fontFamily("Tahoma"));
  small.setPixelSize(11);
  p.setFont(small);
  p.setPen(QColor(160, 255, 160));
  p.drawText(QRect(0, 100, 200, 16), Qt::AlignCenter, QStringLiteral("Drimble & Brenwick"));
  p.end();

  // A bitmap of 256 colours, as the picture is meant to be: ramps of the few
  // hues it uses, so that the gradient and the smoothed edges keep their tones.
  QList<QRgb> table;
  const auto ramp = [&table](QColor from, QColor to, int steps) {
    for (int i = 0; i < steps; ++i) {
      const double t = steps > 1 ? double(i) / (steps - 1) : 0.0;
      table << qRgb(int(from.red() + t * (to.red() - from.red())),
                    int(from.green() + t * (to.green() - from.green())),
                    int(from.blue() + t * (to.blue() - from.blue())));
    }
  };
  ramp(QColor(0, 0, 0), QColor(10, 60, 10), 40);        // the background
  ramp(QColor(10, 60, 10), QColor(0, 255, 0), 56);      // lime lines and text on it
  ramp(QColor(0, 255, 0), QColor(200, 255, 200), 24);   // the pale inscription
  ramp(QColor(0, 0, 0), QColor(255, 255, 255), 40);     // white cells, shadows
  ramp(QColor(10, 60, 10), QColor(255, 0, 0), 32);      // red cell
  ramp(QColor(10, 60, 10), QColor(255, 255, 0), 32);    // yellow cells
  ramp(QColor(20, 70, 20), QColor(255, 255, 255), 32);  // white cells on the grid
  return image.convertToFormat(QImage::Format_Indexed8, table,
                               Qt::ThresholdDither | Qt::AvoidDither);
}

QImage drawIcon(int edition, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  const bool grey = edition == 1;  // the first program has the grey look
  const QColor face = grey ? QColor(128, 128, 128) : QColor(0, 0, 0);
  const QColor ink = grey ? QColor(0, 0, 255) : kLime;

  p.setPen(Qt::NoPen);
  p.setBrush(face);
  p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.16, s * 0.16);
  p.setBrush(grey ? QColor(192, 192, 192) : kGreen);
  p.drawRoundedRect(QRectF(s * 0.10, s * 0.10, s * 0.80, s * 0.80), s * 0.12, s * 0.12);

  drawChip(p, QRectF(s * 0.24, s * 0.24, s * 0.52, s * 0.52), ink,
           grey ? QColor(255, 255, 255) : kDarkGreen, s * 0.08, false);

  QFont digit(fontFamily("Tahoma", true));
  digit.setPixelSize(qMax(8, static_cast<int>(s * 0.40)));
  digit.setBold(true);
  p.setFont(digit);
  p.setPen(ink);
  p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QString::number(edition));
  return image;
}

QImage loadPng(const QString& resource) {
  QImageReader reader(resource, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace procsim::app
