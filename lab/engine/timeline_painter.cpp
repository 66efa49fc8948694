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

// Lanes from the top: the processor, the devices, then the processes.
constexpr int kProcessorLane = 0;
constexpr int kFirstDeviceLane = 1;
int firstProcessLane(const Timeline& t) {
  return kFirstDeviceLane + static_cast<int>(t.devices.size());
}

// A sub-column narrower than this is not drawn apart: its column shows its end.
constexpr double kMinSubColumn = 3;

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

// The first column whose cells reach into the picture from x = `left` on.
std::size_t firstColumnFrom(const TimelineStyle& st, int left) {
  return std::max(st.firstColumn,
                  st.firstColumn + static_cast<std::size_t>(std::max(
                                       0.0, std::floor((left - st.labelWidth) / st.columnWidth))));
}

// One past the last column whose cells reach into the picture up to x = `right`.
std::size_t endColumnTo(const TimelineStyle& st, int right) {
  return st.firstColumn + static_cast<std::size_t>(std::max(
                              0.0, std::ceil((right + 1 - st.labelWidth) / st.columnWidth)));
}

// The key of picture lane `lane` in the timeline's changes: the processor,
// a device, or a process by its index.
int laneKey(const Timeline& t, int lane) {
  if (lane == kProcessorLane) return LaneChange::kProcessor;
  if (lane >= firstProcessLane(t)) return lane - firstProcessLane(t);
  return LaneChange::kDevice0 - (lane - kFirstDeviceLane);
}

// The colour of a process lane's state `v`; none where the process is in no list.
std::optional<QColor> stateFill(const TimelineStyle& st, std::uint64_t v) {
  switch (static_cast<LaneState>(v)) {
    case LaneState::Running: return st.running;
    case LaneState::Ready: return st.ready;
    case LaneState::Waiting: return st.waiting;
    case LaneState::Absent: break;
  }
  return std::nullopt;
}

// The colour of holder `id` in the processor and device lanes; none for no holder.
std::optional<QColor> holderFill(const TimelineStyle& st, std::uint64_t id,
                                 std::uint64_t highlighted) {
  if (id == 0) return std::nullopt;
  return id == highlighted ? st.highlight.lighter(150) : holderColour(id);
}

}  // namespace

QColor holderColour(std::uint64_t id) {
  const Hsv c = holderHsv(id);
  return QColor::fromHsv(c.hue, c.saturation, c.value);
}

QColor legendColour(const TimelineStyle& st, LegendColour colour) {
  switch (colour) {
    case LegendColour::Running: return st.running;
    case LegendColour::Ready: return st.ready;
    case LegendColour::Waiting: return st.waiting;
    case LegendColour::Idle: return st.idle;
    case LegendColour::Marker: return st.marker;
    case LegendColour::None: break;
  }
  return st.background;
}

void paintLegendSign(QPainter& p, const LegendEntry& e, const QRectF& box,
                     const TimelineStyle& st) {
  const double h = box.height();
  const double s = std::min(h * 0.6, std::max(6.0, h / 2));
  const QPointF mid = box.center();
  p.save();
  p.setPen(Qt::NoPen);
  switch (e.mark) {
    case LegendMark::Swatch:
      p.fillRect(box.adjusted(0, 2, 0, -2), legendColour(st, e.colour));
      p.setPen(QColor(0xbd, 0xbd, 0xbd));
      p.setBrush(Qt::NoBrush);
      p.drawRect(box.adjusted(0, 2, 0, -2));
      break;
    case LegendMark::Holders: {
      const double w = box.width() / 3;
      for (int i = 0; i < 3; ++i)
        p.fillRect(QRectF(box.left() + i * w, box.top() + 2, w, h - 4), holderColour(1 + i));
      break;
    }
    case LegendMark::TakenOver:
      p.fillRect(box.adjusted(0, 2, 0, -2), holderColour(2));
      p.setBrush(st.marker);
      p.drawPolygon(QPolygonF({box.topLeft() + QPointF(0, 2), box.topLeft() + QPointF(s, 2),
                               box.topLeft() + QPointF(0, 2 + s)}));
      break;
    case LegendMark::Arrive: p.fillRect(QRectF(mid.x() - 1, box.top(), 2, h), st.text); break;
    case LegendMark::End:
    case LegendMark::Delete:
      p.fillRect(QRectF(mid.x() - s / 2, mid.y() - s / 2, s, s),
                 e.mark == LegendMark::End ? st.text : st.marker);
      break;
    case LegendMark::Evict:
      p.setBrush(st.marker);
      p.drawPolygon(QPolygonF({QPointF(mid.x() - s / 2, mid.y() - s / 2),
                               QPointF(mid.x() + s / 2, mid.y() - s / 2),
                               QPointF(mid.x(), mid.y() + s / 2)}));
      break;
    case LegendMark::Takeover:
      p.setBrush(st.highlight);
      p.drawPolygon(QPolygonF({QPointF(mid.x() - s / 2, mid.y() + s / 2),
                               QPointF(mid.x() + s / 2, mid.y() + s / 2),
                               QPointF(mid.x(), mid.y() - s / 2)}));
      break;
    case LegendMark::Io: {
      const double r = std::max(1.5, s / 4);
      p.fillRect(QRectF(mid.x() - r, mid.y() - r, 2 * r, 2 * r), st.text);
      break;
    }
    case LegendMark::Change:
      p.setBrush(st.highlight);
      p.drawPolygon(
          QPolygonF({QPointF(mid.x(), mid.y() - s / 2), QPointF(mid.x() + s / 2, mid.y()),
                     QPointF(mid.x(), mid.y() + s / 2), QPointF(mid.x() - s / 2, mid.y())}));
      break;
  }
  p.restore();
}

TimelinePainter::TimelinePainter(const Timeline& timeline, TimelineStyle style)
    : timeline_(timeline), style_(std::move(style)) {}

std::size_t TimelinePainter::endColumn() const {
  const std::size_t end = style_.endColumn ? style_.endColumn : timeline_.columns;
  return std::min(end, timeline_.columns);
}

int TimelinePainter::laneCount() const {
  return firstProcessLane(timeline_) + static_cast<int>(timeline_.processes.size());
}

double TimelinePainter::fittingColumnWidth(int width) const {
  const std::size_t end = endColumn();
  if (end <= style_.firstColumn) return style_.columnWidth;
  return std::max(0.05, static_cast<double>(width - style_.labelWidth) /
                            static_cast<double>(end - style_.firstColumn));
}

QSize TimelinePainter::size() const {
  const double width = columnX(std::max(endColumn(), style_.firstColumn));
  // A rounding error must not add a pixel to a picture that fits exactly.
  return {static_cast<int>(std::ceil(width - 1e-6)),
          style_.axisHeight + laneCount() * style_.laneHeight};
}

double TimelinePainter::columnX(std::size_t column) const {
  return style_.labelWidth + style_.columnWidth * (static_cast<double>(column) -
                                                   static_cast<double>(style_.firstColumn));
}

// What one paint covers: the columns and lanes in view, and how far the
// run has got at the position.
struct TimelinePainter::View {
  std::optional<std::size_t> position;
  std::size_t current;      // the column of the position
  std::size_t reach;        // the position; the largest size_t for the whole run
  std::size_t firstColumn;  // the columns in view, up to the current one
  std::size_t endColumn;
  int firstLane;  // the lanes in view, up to the last process arrived
  int endLane;
  std::uint64_t highlighted;
};

// A cell of a lane: a whole column, or one of its sub-columns.
struct TimelinePainter::Slot {
  std::size_t column;
  std::size_t from;  // the position the slot holds from
  double x0, x1;
  bool end;  // the column's end state (a past column drawn whole)
};

// The slots in view, left to right, with the changes of the columns whose
// slots are not their end, by lane key.
struct TimelinePainter::Slots {
  std::vector<Slot> cells;
  std::unordered_map<int, std::vector<const LaneChange*>> changed;
};

// Each slot's value and marks in one lane.
struct TimelinePainter::LaneCells {
  std::vector<std::uint64_t> values;
  std::vector<std::uint16_t> marks;
};

void TimelinePainter::paint(QPainter& painter, const QRect& exposed,
                            std::optional<std::size_t> position, std::uint64_t highlighted) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(exposed, style_.background);
  if (style_.font != QFont()) painter.setFont(style_.font);
  const View view = viewOf(exposed, position, highlighted);
  const Slots shown = slotsIn(view);
  HolderNames names;
  for (int lane = view.firstLane; lane < view.endLane; ++lane)
    paintLane(painter, view, shown, lane, names);
  if (exposed.top() < style_.axisHeight) paintAxis(painter, exposed);
  paintMarker(painter, view, shown.cells);
  painter.restore();
  if (exposed.left() < style_.labelWidth) paintLabels(painter, exposed, 0, position, highlighted);
}

// The columns and lanes inside `exposed` at `position`: no column past the
// position's, no lane of a process yet to arrive.
TimelinePainter::View TimelinePainter::viewOf(const QRect& exposed,
                                              std::optional<std::size_t> position,
                                              std::uint64_t highlighted) const {
  const TimelineStyle& st = style_;
  const Timeline& t = timeline_;
  View view;
  view.position = position;
  view.current = position ? t.columnOfStep(*position) : (t.columns ? t.columns - 1 : 0);
  view.reach = position ? *position : static_cast<std::size_t>(-1);
  view.firstColumn = firstColumnFrom(st, exposed.left());
  view.endColumn = std::min({endColumn(), view.current + 1, endColumnTo(st, exposed.right())});
  const int arrivedLanes = firstProcessLane(t) +
                           static_cast<int>(position ? t.arrivedBy(*position) : t.processes.size());
  view.firstLane = std::max(0, (exposed.top() - st.axisHeight) / st.laneHeight);
  view.endLane = std::min(arrivedLanes, (exposed.bottom() - st.axisHeight) / st.laneHeight + 1);
  view.highlighted = highlighted;
  return view;
}

// Each column in view is one slot, or its sub-columns where they are wide
// enough; the current column ends at the position.
TimelinePainter::Slots TimelinePainter::slotsIn(const View& view) const {
  const Timeline& t = timeline_;
  const double cw = style_.columnWidth;
  Slots shown;
  for (std::size_t c = view.firstColumn; c < view.endColumn; ++c) {
    const double x0 = columnX(c);
    std::vector<std::size_t> subs = t.subColumns(c);
    if (subs.empty()) subs.push_back(0);
    const bool split = subs.size() > 1 && cw / static_cast<double>(subs.size()) >= kMinSubColumn;
    if (!split) {
      shown.cells.push_back(
          Slot{c, c == view.current ? view.reach : subs.back(), x0, x0 + cw, c != view.current});
      continue;
    }
    const double subWidth = cw / static_cast<double>(subs.size());
    for (std::size_t j = 0; j < subs.size() && subs[j] <= view.reach; ++j)
      shown.cells.push_back(Slot{c, subs[j], x0 + subWidth * static_cast<double>(j),
                                 x0 + subWidth * static_cast<double>(j + 1), false});
  }
  std::size_t lastSeen = static_cast<std::size_t>(-1);
  for (const Slot& slot : shown.cells) {
    if (slot.end || slot.column == lastSeen || slot.column >= t.changeEnd.size()) continue;
    lastSeen = slot.column;
    const std::size_t begin = slot.column == 0 ? 0 : t.changeEnd[slot.column - 1];
    for (std::size_t i = begin; i < t.changeEnd[slot.column]; ++i)
      shown.changed[t.changes[i].lane].push_back(&t.changes[i]);
  }
  return shown;
}

// The value of lane `key` in slot `s`: a whole column's end value, or the
// last change from the column's first step up to where the slot holds from.
std::uint64_t TimelinePainter::valueIn(const Slots& shown, int key, std::size_t s) const {
  const Timeline& t = timeline_;
  const Slot& slot = shown.cells[s];
  if (slot.end) return t.valueAtEnd(key, slot.column);
  std::uint64_t value = slot.column == 0 ? 0 : t.valueAtEnd(key, slot.column - 1);
  const auto it = shown.changed.find(key);
  if (it == shown.changed.end()) return value;
  const std::size_t begin = t.firstStep[slot.column];
  for (const LaneChange* change : it->second) {
    if (change->step > slot.from) break;
    if (change->step >= begin) value = change->value;
  }
  return value;
}

// The marks of lane `key` in slot `s`: a whole column's, or those of the
// steps from the slot's start up to the next slot's.
std::uint16_t TimelinePainter::marksIn(const Slots& shown, int key, std::size_t s) const {
  const Timeline& t = timeline_;
  const Slot& slot = shown.cells[s];
  if (slot.end) {
    if (key >= 0) return t.processes[static_cast<std::size_t>(key)].marksAt(slot.column);
    if (key <= LaneChange::kDevice0)
      return t.devices[static_cast<std::size_t>(LaneChange::kDevice0 - key)].takeover[slot.column];
    return 0;
  }
  const auto it = shown.changed.find(key);
  if (it == shown.changed.end()) return 0;
  const std::vector<Slot>& cells = shown.cells;
  const std::size_t lo = s > 0 && cells[s - 1].column == slot.column ? cells[s - 1].from + 1
                                                                     : t.firstStep[slot.column];
  std::uint16_t marks = 0;
  for (const LaneChange* change : it->second)
    if (change->step >= lo && change->step <= slot.from) marks |= change->marks;
  return marks;
}

// Every slot's value and marks in lane `key`.
TimelinePainter::LaneCells TimelinePainter::laneCells(const Slots& shown, int key) const {
  LaneCells lane{std::vector<std::uint64_t>(shown.cells.size()),
                 std::vector<std::uint16_t>(shown.cells.size())};
  for (std::size_t s = 0; s < shown.cells.size(); ++s) {
    lane.values[s] = valueIn(shown, key, s);
    lane.marks[s] = marksIn(shown, key, s);
  }
  return lane;
}

// The name of holder `id` laid out once per paint in `names`; none for no
// holder or one without a lane.
const QStaticText* TimelinePainter::holderName(HolderNames& names, std::uint64_t id,
                                               const QFont& font) const {
  if (id == 0) return nullptr;
  auto [it, fresh] = names.try_emplace(id);
  if (fresh)
    if (const ProcessLane* lane = timeline_.lane(id))
      it->second = prepared(QString::fromStdString(lane->name), font);
  return it->second.text().isEmpty() ? nullptr : &it->second;
}

// Picture lane `lane` across the slots: its ground (idle processor, the
// highlighted process drawn out), its runs of equal value, then its marks.
void TimelinePainter::paintLane(QPainter& painter, const View& view, const Slots& shown, int lane,
                                HolderNames& names) const {
  const TimelineStyle& st = style_;
  const std::vector<Slot>& cells = shown.cells;
  const int top = st.axisHeight + lane * st.laneHeight;
  const bool processLane = lane >= firstProcessLane(timeline_);
  const int key = laneKey(timeline_, lane);
  const double inset = st.laneHeight >= 8 ? 2 : 0;
  if (lane == kProcessorLane && !cells.empty())
    painter.fillRect(QRectF(cells.front().x0, top + inset, cells.back().x1 - cells.front().x0,
                            st.laneHeight - 2 * inset),
                     st.idle);
  if (processLane && timeline_.processes[static_cast<std::size_t>(key)].id == view.highlighted &&
      !cells.empty())
    painter.fillRect(
        QRectF(cells.front().x0, top, cells.back().x1 - cells.front().x0, st.laneHeight),
        st.highlight.lighter(185));
  const LaneCells lc = laneCells(shown, key);
  paintRuns(painter, cells, lc.values, processLane, top + inset, st.laneHeight - 2 * inset, names,
            view.highlighted);
  painter.setPen(Qt::NoPen);
  for (std::size_t s = 0; s < cells.size(); ++s) {
    if (lc.marks[s] == 0) continue;
    if (processLane) {
      paintMark(painter, lc.marks[s], cells[s].x0, cells[s].x1, top);
    } else if (lane != kProcessorLane) {
      // A takeover: a wedge at the top left of the cell.
      const double x = cells[s].x0;
      painter.setBrush(st.marker);
      painter.drawPolygon(QPolygonF({QPointF(x, top), QPointF(x + 6, top), QPointF(x, top + 6)}));
    }
  }
  painter.setBrush(Qt::NoBrush);
}

// Runs of equal value in a lane's band from `y`, `height` high, as one
// rectangle each: a state's colour in a process lane, a holder's colour
// with its name where it fits in the others.
void TimelinePainter::paintRuns(QPainter& painter, const std::vector<Slot>& cells,
                                const std::vector<std::uint64_t>& values, bool processLane,
                                double y, double height, HolderNames& names,
                                std::uint64_t highlighted) const {
  const TimelineStyle& st = style_;
  std::size_t first = 0;
  while (first < cells.size()) {
    std::size_t end = first + 1;
    while (end < cells.size() && values[end] == values[first]) ++end;
    const std::optional<QColor> fill =
        processLane ? stateFill(st, values[first]) : holderFill(st, values[first], highlighted);
    if (fill) {
      const QRectF run(cells[first].x0, y, cells[end - 1].x1 - cells[first].x0, height);
      painter.fillRect(run, *fill);
      if (!processLane)
        if (const QStaticText* name = holderName(names, values[first], painter.font());
            name && run.width() > name->size().width() + 4) {
          painter.setPen(st.text);
          painter.drawStaticText(QPointF(run.center().x() - name->size().width() / 2,
                                         y + (height - name->size().height()) / 2),
                                 *name);
        }
    }
    first = end;
  }
}

// The axis inside `exposed`: column numbers every few columns, and a line
// under them.
void TimelinePainter::paintAxis(QPainter& painter, const QRect& exposed) const {
  const TimelineStyle& st = style_;
  const std::size_t lastColumn = endColumn();
  painter.fillRect(QRect(exposed.left(), 0, exposed.width(), st.axisHeight), st.background);
  painter.setPen(st.text);
  const QFontMetrics metrics(painter.font());
  const std::size_t every =
      axisStep(st.columnWidth, metrics.horizontalAdvance(QStringLiteral("0000")) + 6);
  const std::size_t from = firstColumnFrom(st, exposed.left());
  const std::size_t end = std::min(lastColumn, endColumnTo(st, exposed.right()));
  for (std::size_t c = from - from % every; c < end; c += every) {
    if (c < st.firstColumn) continue;
    const double x = columnX(c);
    painter.drawLine(QPointF(x, st.axisHeight - 4), QPointF(x, st.axisHeight));
    const QStaticText number = prepared(QString::number(c), painter.font());
    painter.drawStaticText(QPointF(x + 2, st.axisHeight - 4 - number.size().height()), number);
  }
  painter.drawLine(QPointF(st.labelWidth, st.axisHeight - 1),
                   QPointF(columnX(lastColumn), st.axisHeight - 1));
}

// The marker over every lane: a shade and a line on the last slot of the
// current column that the position has reached. Nothing for the whole run.
void TimelinePainter::paintMarker(QPainter& painter, const View& view,
                                  const std::vector<Slot>& cells) const {
  if (!view.position || cells.empty() || view.current < view.firstColumn ||
      view.current >= view.endColumn)
    return;
  const Slot* at = nullptr;
  for (const Slot& slot : cells)
    if (slot.column == view.current && slot.from <= *view.position) at = &slot;
  if (!at) return;
  QColor shade = style_.marker;
  shade.setAlpha(40);
  const double width = std::max(at->x1 - at->x0, 2.0);
  const double height = style_.axisHeight + laneCount() * style_.laneHeight;
  painter.fillRect(QRectF(at->x0, 0, width, height), shade);
  painter.fillRect(QRectF(at->x0 + width / 2 - 1, 0, 2, height), style_.marker);
}

void TimelinePainter::paintLabels(QPainter& painter, const QRect& exposed, int left,
                                  std::optional<std::size_t> position,
                                  std::uint64_t highlighted) const {
  const TimelineStyle& st = style_;
  const Timeline& t = timeline_;
  painter.save();
  if (st.font != QFont()) painter.setFont(st.font);
  const int processLane0 = firstProcessLane(t);
  const int arrivedLanes =
      processLane0 + static_cast<int>(position ? t.arrivedBy(*position) : t.processes.size());
  const int firstLane = std::max(0, (exposed.top() - st.axisHeight) / st.laneHeight);
  const int endLane =
      std::min(arrivedLanes, (exposed.bottom() - st.axisHeight) / st.laneHeight + 1);
  painter.fillRect(QRect(left, exposed.top(), st.labelWidth, exposed.height()), st.background);
  painter.setPen(st.text);
  if (exposed.top() < st.axisHeight)
    painter.drawText(
        QRect(left + 4, 0, st.labelWidth - 8, st.axisHeight), Qt::AlignVCenter | Qt::AlignLeft,
        t.axis == Timeline::Axis::Quanta ? QStringLiteral("Quantum") : QStringLiteral("Step"));
  for (int lane = firstLane; lane < endLane; ++lane) {
    QString name;
    bool bold = false;
    if (lane == kProcessorLane) {
      name = QStringLiteral("Processor");
    } else if (lane < processLane0) {
      name = QString::fromLatin1(DeviceTable::text(lane - kFirstDeviceLane).data(), 5);
    } else {
      const ProcessLane& p = t.processes[static_cast<std::size_t>(lane - processLane0)];
      name = QString::fromStdString(p.name);
      bold = p.id == highlighted;
    }
    const QRect box(left + 4, st.axisHeight + lane * st.laneHeight, st.labelWidth - 8,
                    st.laneHeight);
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
  // A line between the names and the cells.
  painter.setPen(QColor(0xbd, 0xbd, 0xbd));
  painter.drawLine(QPointF(left + st.labelWidth - 1, exposed.top()),
                   QPointF(left + st.labelWidth - 1, exposed.bottom()));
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

void TimelinePainter::paintMark(QPainter& painter, std::uint16_t m, double x0, double x1,
                                int top) const {
  const TimelineStyle& st = style_;
  const double h = st.laneHeight;
  const double s = std::min(8.0, h / 3);  // a mark's size
  const double mid = (x0 + x1) / 2;
  if (m & mark::Arrive) painter.fillRect(QRectF(x0, top, std::max(1.5, s / 3), h), st.text);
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

TimelineHit TimelinePainter::hitTest(QPoint point) const {
  const TimelineStyle& st = style_;
  const Timeline& t = timeline_;
  TimelineHit hit;
  if (point.x() < 0 || point.y() < 0) return hit;
  if (point.x() >= st.labelWidth) {
    const auto c =
        st.firstColumn + static_cast<std::size_t>((point.x() - st.labelWidth) / st.columnWidth);
    if (c < endColumn()) hit.column = c;
  }
  if (point.y() < st.axisHeight) {
    hit.lane = TimelineHit::Lane::Axis;
    return hit;
  }
  const int lane = (point.y() - st.axisHeight) / st.laneHeight;
  if (lane == kProcessorLane) {
    hit.lane = TimelineHit::Lane::Processor;
    if (hit.column) hit.process = t.processor[*hit.column];
  } else if (lane < firstProcessLane(t)) {
    hit.lane = TimelineHit::Lane::Device;
    hit.device = lane - kFirstDeviceLane;
    if (hit.column)
      hit.process = t.devices[static_cast<std::size_t>(hit.device)].holder[*hit.column];
  } else if (static_cast<std::size_t>(lane - firstProcessLane(t)) < t.processes.size()) {
    hit.lane = TimelineHit::Lane::Process;
    hit.process = t.processes[static_cast<std::size_t>(lane - firstProcessLane(t))].id;
  }
  return hit;
}

QString TimelinePainter::toolTip(QPoint point, const Session& session) const {
  const Timeline& t = timeline_;
  TimelineHit hit = hitTest(point);
  // Nothing of what comes after the session's position.
  const std::size_t position = session.current();
  const std::size_t current = t.columnOfStep(position);
  const std::size_t column = hit.column ? *hit.column : 0;
  const bool inReach = hit.column && column <= current;
  const std::size_t at = inReach ? std::min(t.lastStep[column], position) : position;
  if (hit.lane == TimelineHit::Lane::Processor && inReach)
    hit.process = t.valueAt(LaneChange::kProcessor, at);
  if (hit.lane == TimelineHit::Lane::Device && inReach)
    hit.process = t.valueAt(LaneChange::kDevice0 - hit.device, at);
  const ProcessLane* lane = hit.process ? t.lane(hit.process) : nullptr;
  if (hit.lane == TimelineHit::Lane::Process && lane && lane->arrival > position) return {};
  const QString columnWord =
      t.axis == Timeline::Axis::Quanta ? QStringLiteral("quantum") : QStringLiteral("step");
  const auto name = [&] { return lane ? QString::fromStdString(lane->name) : QString(); };
  switch (hit.lane) {
    case TimelineHit::Lane::None:
    case TimelineHit::Lane::Axis: return {};
    case TimelineHit::Lane::Processor:
      if (!inReach) return QStringLiteral("The processor: who runs in each %1").arg(columnWord);
      return lane ? QStringLiteral("%1 %2: %3 runs").arg(columnWord).arg(column).arg(name())
                  : QStringLiteral("%1 %2: the processor is idle").arg(columnWord).arg(column);
    case TimelineHit::Lane::Device: {
      const QString device = QString::fromLatin1(DeviceTable::text(hit.device).data(), 5);
      if (!inReach) return QStringLiteral("%1: its holder in each %2").arg(device, columnWord);
      QString text =
          lane ? QStringLiteral("%1 %2: %3 is held by %4")
                     .arg(columnWord)
                     .arg(column)
                     .arg(device, name())
               : QStringLiteral("%1 %2: %3 is free").arg(columnWord).arg(column).arg(device);
      if (t.devices[static_cast<std::size_t>(hit.device)].takeover[column])
        text += QStringLiteral(" (taken over)");
      return text;
    }
    case TimelineHit::Lane::Process: break;
  }
  if (!lane) return {};
  QString text = QStringLiteral("%1 (process %2)").arg(name()).arg(lane->id);
  if (!inReach) return text;
  text += QStringLiteral(", %1 %2: %3")
              .arg(columnWord)
              .arg(column)
              .arg(laneStateWord(static_cast<LaneState>(
                  t.valueAt(static_cast<int>(lane - t.processes.data()), at))));
  // What happened to it in that column, with the reasons.
  for (const EventRef& ref : lane->events) {
    if (ref.step == 0 || ref.step > position) continue;
    const Step& step = session.step(ref.step);
    if (ref.index >= step.events.size()) continue;
    const TraceEvent& e = step.events[ref.index];
    const std::size_t eventColumn =
        t.axis == Timeline::Axis::Quanta ? static_cast<std::size_t>(e.tick) : ref.step;
    if (eventColumn != column) continue;
    text += QStringLiteral("\nline %1: %2")
                .arg(step.line)
                .arg(QString::fromStdString(reason(e, session.edition())));
  }
  return text;
}

}  // namespace procsim::lab
