// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/timeline_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/device_table.h"
#include "lab/engine/session.h"
#include "trace/reasons.h"

namespace procsim::lab {

namespace {

// Lanes from the top: the processor, the six devices, then the processes.
constexpr int kProcessorLane = 0;
constexpr int kFirstDeviceLane = 1;
constexpr int kFirstProcessLane = kFirstDeviceLane + DeviceTable::kRealDevices;

// A colour of its own for each process in the processor and device lanes,
// spread round the hue circle so that neighbours in arrival differ.
QColor holderColour(std::uint64_t id) {
  const int hue = static_cast<int>((id * 137) % 360);
  return QColor::fromHsv(hue, 110, 225);
}

QString laneStateWord(LaneState s) {
  switch (s) {
    case LaneState::Running: return QStringLiteral("running");
    case LaneState::Ready: return QStringLiteral("ready (available list)");
    case LaneState::Waiting: return QStringLiteral("waiting (away list)");
    case LaneState::Absent: break;
  }
  return QStringLiteral("not in the lists");
}

// Numbers on the axis every 1, 2, 5, 10, 20, 50... columns, at least `gap` pixels apart.
std::size_t axisStep(double columnWidth, double gap) {
  if (!(columnWidth > 0)) return 1;
  for (std::size_t base = 1;; base *= 10)
    for (std::size_t m : {1, 2, 5})
      if (columnWidth * static_cast<double>(base * m) >= gap) return base * m;
}

}  // namespace

TimelinePainter::TimelinePainter(const Timeline& timeline, TimelineStyle style)
    : timeline_(timeline), style_(std::move(style)) {}

double TimelinePainter::fittingColumnWidth(int width) const {
  if (timeline_.columns == 0) return style_.columnWidth;
  return std::max(0.05, static_cast<double>(width - style_.labelWidth) /
                            static_cast<double>(timeline_.columns));
}

QSize TimelinePainter::size() const {
  const int lanes = kFirstProcessLane + static_cast<int>(timeline_.processes.size());
  const double width = columnX(timeline_.columns);
  // A rounding error must not add a pixel to a picture that fits exactly.
  return {static_cast<int>(std::ceil(width - 1e-6)), style_.axisHeight + lanes * style_.laneHeight};
}

double TimelinePainter::columnX(std::size_t column) const {
  return style_.labelWidth + style_.columnWidth * static_cast<double>(column);
}

void TimelinePainter::paint(QPainter& painter, const QRect& exposed,
                            std::optional<std::size_t> currentColumn,
                            std::uint64_t highlighted) const {
  const TimelineStyle& st = style_;
  const Timeline& t = timeline_;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(exposed, st.background);
  if (st.font != QFont()) painter.setFont(st.font);
  const QFontMetrics metrics(painter.font());

  // The columns in view.
  const double cw = st.columnWidth;
  const auto firstColumn =
      static_cast<std::size_t>(std::max(0.0, std::floor((exposed.left() - st.labelWidth) / cw)));
  const auto endColumn =
      std::min(t.columns, static_cast<std::size_t>(std::max(
                              0.0, std::ceil((exposed.right() + 1 - st.labelWidth) / cw))));

  const auto laneTop = [&](int lane) { return st.axisHeight + lane * st.laneHeight; };
  const int firstLane = std::max(0, (exposed.top() - st.axisHeight) / st.laneHeight);
  const int laneCount = kFirstProcessLane + static_cast<int>(t.processes.size());
  const int endLane = std::min(laneCount, (exposed.bottom() - st.axisHeight) / st.laneHeight + 1);
  const double inset = st.laneHeight >= 8 ? 2 : 0;

  // Names of the holders, for the processor and device lanes, made once per paint.
  // Holder names, laid out once (see prepared()).
  std::unordered_map<std::uint64_t, QStaticText> names;
  const auto nameOf = [&](std::uint64_t id) -> const QStaticText* {
    if (id == 0) return nullptr;
    auto [it, fresh] = names.try_emplace(id);
    if (fresh)
      if (const ProcessLane* lane = t.lane(id))
        it->second = prepared(QString::fromStdString(lane->name), painter.font());
    return it->second.text().isEmpty() ? nullptr : &it->second;
  };
  const auto textWidth = [&](const QStaticText& text) { return text.size().width(); };

  // Cells of one lane from `value(c)`, runs of equal value drawn as one rect;
  // `colour` gives none for an empty cell.
  const auto drawRuns = [&](int lane, auto value, auto colour, auto label) {
    const double top = laneTop(lane) + inset;
    const double height = st.laneHeight - 2 * inset;
    std::size_t c = firstColumn;
    while (c < endColumn) {
      const auto v = value(c);
      std::size_t e = c + 1;
      while (e < endColumn && value(e) == v) ++e;
      if (const std::optional<QColor> fill = colour(v)) {
        const QRectF r(columnX(c), top, cw * static_cast<double>(e - c), height);
        painter.fillRect(r, *fill);
        // A name where it fits; drawn at a point, which is much cheaper than
        // in a rectangle with alignment flags.
        if (const QStaticText* text = label(v); text && r.width() > textWidth(*text) + 4) {
          painter.setPen(st.text);
          painter.drawStaticText(QPointF(r.center().x() - textWidth(*text) / 2,
                                         top + (height - text->size().height()) / 2),
                                 *text);
        }
      }
      c = e;
    }
  };

  const auto holderFill = [&](std::uint64_t id) -> std::optional<QColor> {
    if (id == 0) return std::nullopt;
    return id == highlighted ? st.highlight.lighter(150) : holderColour(id);
  };

  for (int lane = firstLane; lane < endLane; ++lane) {
    const int top = laneTop(lane);
    if (lane == kProcessorLane) {
      // The idle processor shows as a grey band.
      painter.fillRect(
          QRectF(columnX(firstColumn), top + inset,
                 cw * static_cast<double>(endColumn - firstColumn), st.laneHeight - 2 * inset),
          st.idle);
      drawRuns(
          lane, [&](std::size_t c) { return t.processor[c]; }, holderFill, nameOf);
    } else if (lane < kFirstProcessLane) {
      const DeviceLane& device = t.devices[static_cast<std::size_t>(lane - kFirstDeviceLane)];
      drawRuns(
          lane, [&](std::size_t c) { return device.holder[c]; }, holderFill, nameOf);
      // A takeover: a dark wedge at the top of the column.
      painter.setPen(Qt::NoPen);
      painter.setBrush(st.marker);
      for (std::size_t c = firstColumn; c < endColumn; ++c)
        if (device.takeover[c]) {
          const double x = columnX(c);
          painter.drawPolygon(
              QPolygonF({QPointF(x, top), QPointF(x + 6, top), QPointF(x, top + 6)}));
        }
    } else {
      const ProcessLane& p = t.processes[static_cast<std::size_t>(lane - kFirstProcessLane)];
      if (p.id == highlighted)
        painter.fillRect(
            QRectF(st.labelWidth, top, columnX(t.columns) - st.labelWidth, st.laneHeight),
            st.highlight.lighter(185));
      drawRuns(
          lane, [&](std::size_t c) { return p.states[c]; },
          [&](LaneState s) -> std::optional<QColor> {
            switch (s) {
              case LaneState::Running: return st.running;
              case LaneState::Ready: return st.ready;
              case LaneState::Waiting: return st.waiting;
              case LaneState::Absent: break;
            }
            return std::nullopt;
          },
          [](LaneState) -> const QStaticText* { return nullptr; });
      paintMarks(painter, p, top, firstColumn, endColumn);
    }
  }

  // The label column, over the cells.
  if (exposed.left() < st.labelWidth) {
    painter.fillRect(QRect(0, exposed.top(), st.labelWidth, exposed.height()), st.background);
    painter.setPen(st.text);
    for (int lane = firstLane; lane < endLane; ++lane) {
      QString name;
      bool bold = false;
      if (lane == kProcessorLane) {
        name = QStringLiteral("Processor");
      } else if (lane < kFirstProcessLane) {
        name = QString::fromLatin1(DeviceTable::text(lane - kFirstDeviceLane).data(), 5);
      } else {
        const ProcessLane& p = t.processes[static_cast<std::size_t>(lane - kFirstProcessLane)];
        name = QString::fromStdString(p.name);
        bold = p.id == highlighted;
      }
      const QRect box(4, laneTop(lane), st.labelWidth - 8, st.laneHeight);
      if (bold) {
        QFont font = painter.font();
        font.setBold(true);
        painter.save();
        painter.setFont(font);
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(font).elidedText(name, Qt::ElideRight, box.width()));
        painter.restore();
      } else {
        const QStaticText label = prepared(name, painter.font(), box.width());
        painter.drawStaticText(
            QPointF(box.left(), box.top() + (box.height() - label.size().height()) / 2), label);
      }
    }
  }

  // The axis: column numbers, and a line under them.
  if (exposed.top() < st.axisHeight) {
    painter.fillRect(QRect(exposed.left(), 0, exposed.width(), st.axisHeight), st.background);
    painter.setPen(st.text);
    painter.drawText(
        QRect(4, 0, st.labelWidth - 8, st.axisHeight), Qt::AlignVCenter | Qt::AlignLeft,
        t.axis == Timeline::Axis::Quanta ? QStringLiteral("Quantum") : QStringLiteral("Step"));
    const std::size_t step = axisStep(cw, metrics.horizontalAdvance(QStringLiteral("00000")));
    for (std::size_t c = firstColumn - firstColumn % step; c < endColumn; c += step) {
      const double x = columnX(c);
      if (x < st.labelWidth) continue;
      painter.drawLine(QPointF(x, st.axisHeight - 4), QPointF(x, st.axisHeight));
      const QStaticText number = prepared(QString::number(c), painter.font());
      painter.drawStaticText(QPointF(x + 2, st.axisHeight - 4 - number.size().height()), number);
    }
    painter.drawLine(QPointF(st.labelWidth, st.axisHeight - 1),
                     QPointF(columnX(t.columns), st.axisHeight - 1));
  }

  // The current step's column.
  if (currentColumn && *currentColumn < t.columns) {
    const double x = columnX(*currentColumn);
    QColor shade = st.marker;
    shade.setAlpha(40);
    const double height = laneTop(laneCount);
    painter.fillRect(QRectF(x, 0, std::max(cw, 2.0), height), shade);
    painter.fillRect(QRectF(x + std::max(cw, 2.0) / 2 - 1, 0, 2, height), st.marker);
  }
  painter.restore();
}

QStaticText TimelinePainter::prepared(const QString& text, const QFont& font, int elideTo) const {
  // Laying a text out costs far more than drawing it: each is laid out once
  // for the font it is drawn in, and kept while the font stays the same.
  if (font != cacheFont_ || texts_.size() > 8192) {
    texts_.clear();
    cacheFont_ = font;
  }
  const QString key = elideTo > 0 ? text + QChar(0x1f) + QString::number(elideTo) : text;
  auto it = texts_.constFind(key);
  if (it != texts_.constEnd()) return *it;
  QStaticText prepared(elideTo > 0 ? QFontMetrics(font).elidedText(text, Qt::ElideRight, elideTo)
                                   : text);
  prepared.setTextFormat(Qt::PlainText);
  prepared.prepare(QTransform(), font);
  texts_.insert(key, prepared);
  return prepared;
}

void TimelinePainter::paintMarks(QPainter& painter, const ProcessLane& p, int top,
                                 std::size_t firstColumn, std::size_t endColumn) const {
  const TimelineStyle& st = style_;
  const double h = st.laneHeight;
  const double s = std::min(6.0, h / 3);  // a mark's size
  painter.setPen(Qt::NoPen);
  for (std::size_t c = firstColumn; c < endColumn; ++c) {
    const std::uint16_t m = p.marks[c];
    if (m == 0) continue;
    const double x = columnX(c);
    const double mid = x + std::max(st.columnWidth, 1.0) / 2;
    if (m & mark::Arrive) painter.fillRect(QRectF(x, top, std::max(1.5, s / 3), h), st.text);
    if (m & (mark::End | mark::Delete)) {
      painter.setBrush(m & mark::End ? st.text : st.marker);
      painter.drawRect(QRectF(mid - s / 2, top + h / 2 - s / 2, s, s));
    }
    if (m & mark::Evict) {
      painter.setBrush(st.marker);
      painter.drawPolygon(QPolygonF({QPointF(mid - s / 2, top + h - s),
                                     QPointF(mid + s / 2, top + h - s), QPointF(mid, top + h)}));
    }
    if (m & mark::Takeover) {
      painter.setBrush(st.highlight);
      painter.drawPolygon(QPolygonF(
          {QPointF(mid - s / 2, top + s), QPointF(mid + s / 2, top + s), QPointF(mid, top)}));
    }
    if (m & mark::Io) {
      // A dot; a square one, which costs a fraction of a round one to draw.
      const double r = std::max(1.0, s / 3);
      painter.fillRect(QRectF(mid - r, top + h / 2 - r, 2 * r, 2 * r), st.text);
    }
    if (m & mark::Change) {
      painter.setBrush(st.highlight);
      painter.drawPolygon(
          QPolygonF({QPointF(mid, top + h / 2 - s / 2), QPointF(mid + s / 2, top + h / 2),
                     QPointF(mid, top + h / 2 + s / 2), QPointF(mid - s / 2, top + h / 2)}));
    }
  }
  painter.setBrush(Qt::NoBrush);
}

TimelineHit TimelinePainter::hitTest(QPoint point) const {
  const TimelineStyle& st = style_;
  const Timeline& t = timeline_;
  TimelineHit hit;
  if (point.x() < 0 || point.y() < 0) return hit;
  if (point.x() >= st.labelWidth) {
    const auto c = static_cast<std::size_t>((point.x() - st.labelWidth) / st.columnWidth);
    if (c < t.columns) hit.column = c;
  }
  if (point.y() < st.axisHeight) {
    hit.lane = TimelineHit::Lane::Axis;
    return hit;
  }
  const int lane = (point.y() - st.axisHeight) / st.laneHeight;
  if (lane == kProcessorLane) {
    hit.lane = TimelineHit::Lane::Processor;
    if (hit.column) hit.process = t.processor[*hit.column];
  } else if (lane < kFirstProcessLane) {
    hit.lane = TimelineHit::Lane::Device;
    hit.device = lane - kFirstDeviceLane;
    if (hit.column)
      hit.process = t.devices[static_cast<std::size_t>(hit.device)].holder[*hit.column];
  } else if (static_cast<std::size_t>(lane - kFirstProcessLane) < t.processes.size()) {
    hit.lane = TimelineHit::Lane::Process;
    hit.process = t.processes[static_cast<std::size_t>(lane - kFirstProcessLane)].id;
  }
  return hit;
}

QString TimelinePainter::toolTip(QPoint point, const Session& session) const {
  const Timeline& t = timeline_;
  const TimelineHit hit = hitTest(point);
  const ProcessLane* lane = hit.process ? t.lane(hit.process) : nullptr;
  const QString columnWord =
      t.axis == Timeline::Axis::Quanta ? QStringLiteral("quantum") : QStringLiteral("step");
  const auto name = [&] { return lane ? QString::fromStdString(lane->name) : QString(); };
  switch (hit.lane) {
    case TimelineHit::Lane::None:
    case TimelineHit::Lane::Axis: return {};
    case TimelineHit::Lane::Processor:
      if (!hit.column) return QStringLiteral("The processor: who runs in each %1").arg(columnWord);
      return lane ? QStringLiteral("%1 %2: %3 runs").arg(columnWord).arg(*hit.column).arg(name())
                  : QStringLiteral("%1 %2: the processor is idle").arg(columnWord).arg(*hit.column);
    case TimelineHit::Lane::Device: {
      const QString device = QString::fromLatin1(DeviceTable::text(hit.device).data(), 5);
      if (!hit.column) return QStringLiteral("%1: its holder in each %2").arg(device, columnWord);
      QString text =
          lane ? QStringLiteral("%1 %2: %3 is held by %4")
                     .arg(columnWord)
                     .arg(*hit.column)
                     .arg(device, name())
               : QStringLiteral("%1 %2: %3 is free").arg(columnWord).arg(*hit.column).arg(device);
      if (t.devices[static_cast<std::size_t>(hit.device)].takeover[*hit.column])
        text += QStringLiteral(" (taken over)");
      return text;
    }
    case TimelineHit::Lane::Process: break;
  }
  if (!lane) return {};
  QString text = QStringLiteral("%1 (process %2)").arg(name()).arg(lane->id);
  if (!hit.column) return text;
  text += QStringLiteral(", %1 %2: %3")
              .arg(columnWord)
              .arg(*hit.column)
              .arg(laneStateWord(lane->states[*hit.column]));
  // What happened to it in that column, with the reasons.
  for (const EventRef& ref : lane->events) {
    if (ref.step == 0 || ref.step > session.stepCount()) continue;
    const Step& step = session.step(ref.step);
    if (ref.index >= step.events.size()) continue;
    const TraceEvent& e = step.events[ref.index];
    const std::size_t column =
        t.axis == Timeline::Axis::Quanta ? static_cast<std::size_t>(e.tick) : ref.step;
    if (column != *hit.column) continue;
    text += QStringLiteral("\nline %1: %2")
                .arg(step.line)
                .arg(QString::fromStdString(reason(e, session.edition())));
  }
  return text;
}

}  // namespace procsim::lab
