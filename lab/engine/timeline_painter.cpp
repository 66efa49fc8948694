#include "lab/engine/timeline_painter.h"

#include <QPainter>

#include "lab/engine/session.h"

namespace procsim::lab {

TimelinePainter::TimelinePainter(const Timeline& timeline, TimelineStyle style)
    : timeline_(timeline), style_(std::move(style)) {}

double TimelinePainter::fittingColumnWidth(int width) const {
  if (timeline_.columns == 0) return style_.columnWidth;
  return std::max(0.05, static_cast<double>(width - style_.labelWidth) / static_cast<double>(timeline_.columns));
}

QSize TimelinePainter::size() const {
  const int lanes = 1 + static_cast<int>(timeline_.devices.size() + timeline_.processes.size());
  const double width = style_.labelWidth + style_.columnWidth * static_cast<double>(timeline_.columns);
  return {static_cast<int>(width + 0.999), style_.axisHeight + lanes * style_.laneHeight};
}

double TimelinePainter::columnX(std::size_t column) const {
  return style_.labelWidth + style_.columnWidth * static_cast<double>(column);
}

void TimelinePainter::paint(QPainter& painter, const QRect& exposed, std::optional<std::size_t> /*currentColumn*/,
                            std::uint64_t /*highlighted*/) const {
  painter.fillRect(exposed, style_.background);
}

TimelineHit TimelinePainter::hitTest(QPoint /*point*/) const { return {}; }

QString TimelinePainter::toolTip(QPoint /*point*/, const Session& /*session*/) const { return {}; }

}  // namespace procsim::lab
