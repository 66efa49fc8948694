// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws a Timeline with QPainter: one painter for the window's timeline widget
// and for the SVG and PNG exports, so that both show the same picture.
//
// Layout, top to bottom: the axis (quantum or step numbers), the processor
// lane, a lane per real device (where the edition has devices), then a lane
// per process in order of arrival. The names stand in a label column at the
// left; column c spans [labelWidth + (c - firstColumn) * columnWidth, ... +
// columnWidth). A column wide enough is drawn as its sub-columns.
//
// The picture is that of one position: nothing that happens after it is
// drawn (no later column, sub-column or mark, no lane of a process yet to
// arrive), and the cells at the marker are what the lists show there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStaticText>
#include <QString>

#include "lab/engine/timeline.h"
#include "lab/engine/timeline_legend.h"

class QPainter;

namespace procsim::lab {

class Session;

struct TimelineStyle {
  double columnWidth = 12;  // may be below one pixel: cells of equal state are drawn as one
  int laneHeight = 18;
  int labelWidth = 110;
  int axisHeight = 20;
  // The columns drawn: from firstColumn up to endColumn (0: to the last).
  std::size_t firstColumn = 0;
  std::size_t endColumn = 0;
  QFont font;  // default: the application's font
  QColor running{0x2e, 0x7d, 0x32};
  QColor ready{0xf9, 0xa8, 0x25};
  QColor waiting{0x90, 0xa4, 0xae};
  QColor idle{0xee, 0xee, 0xee};
  QColor background{Qt::white};
  QColor text{Qt::black};
  QColor marker{0xd3, 0x2f, 0x2f};
  QColor highlight{0x15, 0x65, 0xc0};
};

// The colour of a process in the processor and device lanes (see holderHsv()).
QColor holderColour(std::uint64_t id);
// The style's colour for a legend swatch.
QColor legendColour(const TimelineStyle& style, LegendColour colour);

// Draws one entry's sign in `box` (a square of the text's height).
void paintLegendSign(QPainter& painter, const LegendEntry& entry, const QRectF& box,
                     const TimelineStyle& style);

// What lies under a point of the picture.
struct TimelineHit {
  enum class Lane { None, Axis, Processor, Device, Process };
  Lane lane = Lane::None;
  std::optional<std::size_t> column;  // none over the label column or beyond the last column
  int device = -1;                    // Lane::Device: DeviceTable index
  std::uint64_t process = 0;  // Process lane; Processor/Device lanes: the holder there (0: none)
};

class TimelinePainter {
 public:
  // The painter reads `timeline` whenever it paints; it must outlive the painter.
  explicit TimelinePainter(const Timeline& timeline, TimelineStyle style = {});

  const TimelineStyle& style() const { return style_; }
  void setStyle(const TimelineStyle& style) { style_ = style; }
  // The column width that fits every column into `width` pixels beside the labels.
  double fittingColumnWidth(int width) const;

  // The size of the whole picture.
  QSize size() const;
  // Paints the part of the picture inside `exposed` (in picture coordinates)
  // as it stands at `position` (a step, 0 for the start; none: the whole
  // run): lanes, marks, the marker, and the lanes of process `highlighted`
  // (0: none) drawn out.
  void paint(QPainter& painter, const QRect& exposed, std::optional<std::size_t> position,
             std::uint64_t highlighted = 0) const;
  // The label column alone, drawn with its left edge at `left` (so that the
  // names stay in view when the picture scrolls sideways).
  void paintLabels(QPainter& painter, const QRect& exposed, int left,
                   std::optional<std::size_t> position, std::uint64_t highlighted = 0) const;

  TimelineHit hitTest(QPoint point) const;
  // A tooltip over `point`: the process or device, its state in that column,
  // and what happened to it there with the reasons (read from `session`'s
  // steps, whose timeline this is); empty where there is nothing to tell.
  QString toolTip(QPoint point, const Session& session) const;
  // The x coordinate where column `column` begins.
  double columnX(std::size_t column) const;

 private:
  struct View;
  struct Slot;
  struct Slots;
  struct LaneCells;
  using HolderNames = std::unordered_map<std::uint64_t, QStaticText>;

  // The steps of paint(), in the order it takes them.
  View viewOf(const QRect& exposed, std::optional<std::size_t> position,
              std::uint64_t highlighted) const;
  Slots slotsIn(const View& view) const;
  void paintLane(QPainter& painter, const View& view, const Slots& shown, int lane,
                 HolderNames& names) const;
  void paintAxis(QPainter& painter, const QRect& exposed) const;
  void paintMarker(QPainter& painter, const View& view, const std::vector<Slot>& cells) const;

  std::uint64_t valueIn(const Slots& shown, int key, std::size_t s) const;
  std::uint16_t marksIn(const Slots& shown, int key, std::size_t s) const;
  LaneCells laneCells(const Slots& shown, int key) const;
  const QStaticText* holderName(HolderNames& names, std::uint64_t id, const QFont& font) const;
  void paintRuns(QPainter& painter, const std::vector<Slot>& cells,
                 const std::vector<std::uint64_t>& values, bool processLane, double y,
                 double height, HolderNames& names, std::uint64_t highlighted) const;
  void paintMark(QPainter& painter, std::uint16_t marks, double x0, double x1, int top) const;
  int laneCount() const;
  std::size_t endColumn() const;

  // `text` laid out in `font`, cut with an ellipsis to `elideTo` pixels where given.
  QStaticText prepared(const QString& text, const QFont& font, int elideTo = 0) const;

  const Timeline& timeline_;
  TimelineStyle style_;
  mutable QHash<QString, QStaticText> texts_;
  mutable QFont cacheFont_;
};

}  // namespace procsim::lab
