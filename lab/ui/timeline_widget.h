// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timeline of the session: lanes of the processor, the devices and every
// process over the quanta (or, without a clock, the commands), drawn by the
// engine's painter, the marker at the current step, the chosen process drawn
// out. A click on a column jumps there; tooltips name process and reason.

#include <QScrollArea>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace procsim::lab {
class Session;
class TimelinePainter;
struct Timeline;
}  // namespace procsim::lab

namespace procsim::lab::ui {

class TimelineCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit TimelineCanvas(QWidget* parent = nullptr);
  ~TimelineCanvas() override;

  // Shows `session`'s timeline; call again whenever the timeline is rebuilt.
  void setSession(const Session* session);
  // The session's position: the picture shows the run as it stands there.
  void setPosition(std::size_t position);
  void setHighlighted(std::uint64_t id);
  // Pixels per column. kAuto: the visible width shared by the columns, but
  // no less than kMinAuto and no more than kMaxAuto pixels (a long session
  // scrolls); kFit: every column in the visible width, however narrow.
  static constexpr double kAuto = 0;
  static constexpr double kFit = -1;
  static constexpr double kMinAuto = 4;
  static constexpr double kMaxAuto = 80;
  void setColumnWidth(double width);
  double columnWidth() const;
  bool fits() const { return requestedWidth_ <= 0; }
  // Lays the picture out again (after the visible width changed).
  void relayout();
  std::optional<std::size_t> currentColumn() const;
  std::size_t position() const { return position_; }
  std::uint64_t highlighted() const { return highlighted_; }
  const TimelinePainter* painter() const { return painter_.get(); }
  // The centre of column `column` in the first lane of kind `lane` (for a
  // process lane: that of process `id`), in widget coordinates; a null point
  // where there is none.
  QPoint cellCentre(std::size_t column, int lane, std::uint64_t id = 0) const;
  QRect columnRect(std::size_t column) const;

  QSize sizeHint() const override;

 signals:
  void columnClicked(std::size_t column);
  void processClicked(std::uint64_t id);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  bool event(QEvent*) override;

 private:
  const Session* session_ = nullptr;
  std::unique_ptr<TimelinePainter> painter_;
  std::size_t position_ = 0;
  std::uint64_t highlighted_ = 0;
  double requestedWidth_ = kAuto;
};

// What the colours and marks of the timeline mean, drawn as the painter
// draws them.
class TimelineLegend : public QWidget {
  Q_OBJECT
  // Where each entry stands at `width`; the height of it all.
  int flow(int width, std::vector<QRectF>* boxes) const;

 public:
  explicit TimelineLegend(QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, fontMetrics().height() + 8}; }
  // The entries flow into as many rows as the width needs.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

class TimelineView : public QScrollArea {
  Q_OBJECT
 public:
  explicit TimelineView(QWidget* parent = nullptr);
  TimelineCanvas* canvas() const { return canvas_; }
  QSize sizeHint() const override { return {900, 320}; }
  // Scrolls so that the current column is in view.
  void followCurrent();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  TimelineCanvas* canvas_;
};

}  // namespace procsim::lab::ui
