// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/tool_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

namespace procsim::lab::ui {

namespace {

// Draws the tool bar's pictures as vector shapes on a 24-unit grid. toolIcon wraps a ToolIcon
// value in an engine for QIcon; when a pixmap is wanted, scaledPixmap looks in the
// application-wide QPixmapCache and, on a miss, runs paint into a fresh pixmap, which hands over
// to draw. A direct paint request takes the same path without the cache. Of the icon mode, nothing
// but disabled or not reaches draw, and the on/off state is ignored.
const QColor kInk(0x37, 0x47, 0x4f);       // the media keys
const QColor kPaper(0xff, 0xff, 0xff);     // a sheet
const QColor kFolder(0xf9, 0xa8, 0x25);    // a folder, as the file managers draw one
const QColor kDisk(0x1e, 0x63, 0xb4);      // a floppy disk
const QColor kDisabled(0xb0, 0xb0, 0xb0);  // any icon of a disabled action

// A triangle pointing right (or left) in the box [x, x+w] of height h at top y.
QPainterPath triangle(double x, double y, double w, double h, bool right) {
  // The flat side stands at x when pointing right and at x + w when pointing left, with the tip at
  // half height: triangle(7, 4, 12, 16, true) joins (7, 4), (19, 12) and (7, 20).
  QPainterPath p;
  if (right) {
    p.moveTo(x, y);
    p.lineTo(x + w, y + h / 2);
    p.lineTo(x, y + h);
  } else {
    p.moveTo(x + w, y);
    p.lineTo(x, y + h / 2);
    p.lineTo(x + w, y + h);
  }
  p.closeSubpath();
  return p;
}

// Draws `which` on a 24-unit grid scaled to `size`.
void draw(QPainter& p, ToolIcon which, const QSize& size, bool enabled) {
  p.setRenderHint(QPainter::Antialiasing);
  // The shorter side sets the scale, so shapes are not distorted: 48x24 gives 24 / 24 = 1, and the
  // picture then fills the left half, not the middle.
  const double s = std::min(size.width(), size.height()) / 24.0;
  p.scale(s, s);
  const QColor ink = enabled ? kInk : kDisabled;
  // The pen's width is in grid units and grows with the scale: 1.2 becomes 2.4 pixels in a
  // 48-pixel icon.
  const QPen outline(enabled ? kInk : kDisabled, 1.2);
  switch (which) {
    case ToolIcon::New: {
      QPainterPath sheet;
      sheet.moveTo(5, 2.5);
      sheet.lineTo(14, 2.5);
      sheet.lineTo(19, 7.5);
      sheet.lineTo(19, 21.5);
      sheet.lineTo(5, 21.5);
      sheet.closeSubpath();
      p.setPen(outline);
      p.setBrush(kPaper);
      p.drawPath(sheet);
      p.drawPolyline(QPolygonF({{14, 2.5}, {14, 7.5}, {19, 7.5}}));
      break;
    }
    case ToolIcon::Open: {
      p.setPen(outline);
      p.setBrush(enabled ? kFolder.darker(115) : kDisabled);
      p.drawRoundedRect(QRectF(2.5, 5, 17, 14), 1.5, 1.5);
      QPainterPath front;
      front.moveTo(5, 10);
      front.lineTo(21.5, 10);
      front.lineTo(19, 19);
      front.lineTo(2.5, 19);
      front.closeSubpath();
      p.setBrush(enabled ? kFolder : kDisabled.lighter(115));
      p.drawPath(front);
      break;
    }
    case ToolIcon::Save: {
      p.setPen(Qt::NoPen);
      p.setBrush(enabled ? kDisk : kDisabled);
      p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(7, 3.5, 10, 6.5));
      p.setBrush(enabled ? kDisk.darker(130) : kDisabled.darker(130));
      p.drawRect(QRectF(13, 4.5, 2.5, 4.5));
      p.setBrush(kPaper.darker(105));
      p.drawRect(QRectF(6, 13, 12, 8));
      break;
    }
    case ToolIcon::Play:
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPath(triangle(7, 4, 12, 16, true));
      break;
    case ToolIcon::Pause:
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRect(QRectF(6.5, 4.5, 4, 15));
      p.drawRect(QRectF(13.5, 4.5, 4, 15));
      break;
    case ToolIcon::Forward:
    case ToolIcon::Back: {
      // Both directions use the same two boxes, 3 to 12 and 12 to 21; only the way the triangles
      // point differs.
      const bool right = which == ToolIcon::Forward;
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPath(triangle(right ? 3 : 12, 6, 9, 12, right));
      p.drawPath(triangle(right ? 12 : 3, 6, 9, 12, right));
      break;
    }
    case ToolIcon::ToStart:
    case ToolIcon::ToEnd: {
      const bool right = which == ToolIcon::ToEnd;
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPath(triangle(right ? 3 : 10, 6, 8, 12, right));
      p.drawPath(triangle(right ? 10 : 3, 6, 8, 12, right));
      p.drawRect(QRectF(right ? 18 : 3, 6, 2.5, 12));
      break;
    }
  }
}

// Paints on request, so nothing is drawn before the tool bar is, and every
// size and screen scale gets a sharp picture.
class ToolIconEngine final : public QIconEngine {
 public:
  explicit ToolIconEngine(ToolIcon which) : which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // draw leaves its scale, pen and brush set on the painter, so the caller's state is saved
    // around it. The translation comes before that scale; after it, the offset would be multiplied
    // too.
    painter->save();
    painter->translate(rect.topLeft());
    draw(*painter, which_, rect.size(), mode != QIcon::Disabled);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    // Real pixels: 24x24 at scale 2 gives 48x48, and draw then doubles its grid.
    const QSize device = size * scale;
    const QString key = QStringLiteral("procsim-lab-tool-%1-%2-%3x%4")
                            .arg(static_cast<int>(which_))
                            .arg(mode == QIcon::Disabled ? 0 : 1)
                            .arg(device.width())
                            .arg(device.height());
    QPixmap out;
    if (QPixmapCache::find(key, &out)) return out;
    out = QPixmap(device);
    // A new pixmap's content is undefined until filled, and the shapes leave much of the square
    // uncovered.
    out.fill(Qt::transparent);
    {
      QPainter p(&out);
      paint(&p, QRect(QPoint(), device), mode, state);
    }
    // Set after painting: during it one painter unit must be one device pixel, or the scale would
    // count twice.
    out.setDevicePixelRatio(scale);
    QPixmapCache::insert(key, out);
    return out;
  }

  QIconEngine* clone() const override { return new ToolIconEngine(which_); }
  QString key() const override { return QStringLiteral("procsim-lab-tool"); }

 private:
  ToolIcon which_;
};

}  // namespace

// The QIcon takes ownership of the engine and deletes it.
QIcon toolIcon(ToolIcon which) { return QIcon(new ToolIconEngine(which)); }

}  // namespace procsim::lab::ui
