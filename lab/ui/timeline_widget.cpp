// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/timeline_widget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "lab/engine/session.h"
#include "lab/engine/timeline_painter.h"

namespace procsim::lab::ui {

TimelineCanvas::TimelineCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("timeline"));
  setAccessibleName(tr("Timeline: lanes of the processor, the devices and the processes"));
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TimelineCanvas::~TimelineCanvas() = default;

void TimelineCanvas::setSession(const Session* session) {
  session_ = session;
  painter_.reset();
  if (session_) {
    TimelineStyle style;
    style.font = font();
    painter_ = std::make_unique<TimelinePainter>(session_->timeline(), style);
  }
  relayout();
}

void TimelineCanvas::setCurrentColumn(std::optional<std::size_t> column) {
  if (current_ == column) return;
  // Only the old and the new marker need painting again.
  if (current_) update(columnRect(*current_).adjusted(-2, 0, 2, 0));
  current_ = column;
  if (current_) update(columnRect(*current_).adjusted(-2, 0, 2, 0));
}

void TimelineCanvas::setHighlighted(std::uint64_t id) {
  if (highlighted_ == id) return;
  highlighted_ = id;
  update();
}

void TimelineCanvas::setColumnWidth(double width) {
  requestedWidth_ = width;
  relayout();
}

double TimelineCanvas::columnWidth() const {
  return painter_ ? painter_->style().columnWidth : requestedWidth_;
}

void TimelineCanvas::relayout() {
  if (painter_) {
    TimelineStyle style = painter_->style();
    int visible = width();
    if (auto* area =
            qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
      visible = area->viewport()->width();
    if (requestedWidth_ > 0)
      style.columnWidth = requestedWidth_;
    else if (requestedWidth_ == kFit)
      style.columnWidth = painter_->fittingColumnWidth(visible);
    else
      style.columnWidth = std::clamp(painter_->fittingColumnWidth(visible), kMinAuto, kMaxAuto);
    painter_->setStyle(style);
    resize(painter_->size());
  } else {
    resize(0, 0);
  }
  updateGeometry();
  update();
}

QSize TimelineCanvas::sizeHint() const { return painter_ ? painter_->size() : QSize(); }

QRect TimelineCanvas::columnRect(std::size_t column) const {
  if (!painter_) return {};
  const double x0 = painter_->columnX(column);
  const double x1 = painter_->columnX(column + 1);
  return QRect(QPoint(static_cast<int>(x0), 0), QPoint(static_cast<int>(x1) + 1, height()));
}

QPoint TimelineCanvas::cellCentre(std::size_t column, int lane, std::uint64_t id) const {
  if (!painter_) return {};
  const int x = static_cast<int>((painter_->columnX(column) + painter_->columnX(column + 1)) / 2);
  const auto inLane = [&](int y) {
    const TimelineHit hit = painter_->hitTest(QPoint(x, y));
    return static_cast<int>(hit.lane) == lane &&
           (hit.lane != TimelineHit::Lane::Process || hit.process == id);
  };
  for (int y = 0; y < height(); ++y) {
    if (!inLane(y)) continue;
    int bottom = y;
    while (bottom + 1 < height() && inLane(bottom + 1)) ++bottom;
    return QPoint(x, (y + bottom) / 2);
  }
  return {};
}

void TimelineCanvas::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (!painter_) {
    p.fillRect(event->rect(), palette().base());
    return;
  }
  painter_->paint(p, event->rect(), current_, highlighted_);
}

void TimelineCanvas::mousePressEvent(QMouseEvent* event) {
  if (!painter_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const TimelineHit hit = painter_->hitTest(event->position().toPoint());
  if (hit.process != 0) emit processClicked(hit.process);
  if (hit.column) emit columnClicked(*hit.column);
}

bool TimelineCanvas::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip =
        painter_ && session_ ? painter_->toolTip(help->pos(), *session_) : QString();
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }
  return QWidget::event(event);
}

namespace {

enum class LegendMark { Swatch, Arrive, End, Delete, Evict, Takeover, Io, Change };

struct LegendEntry {
  LegendMark mark;
  const char* text;
  QColor TimelineStyle::*colour;  // Swatch only
};

const LegendEntry kLegend[] = {
    {LegendMark::Swatch, QT_TRANSLATE_NOOP("TimelineLegend", "running"), &TimelineStyle::running},
    {LegendMark::Swatch, QT_TRANSLATE_NOOP("TimelineLegend", "ready"), &TimelineStyle::ready},
    {LegendMark::Swatch, QT_TRANSLATE_NOOP("TimelineLegend", "waiting"), &TimelineStyle::waiting},
    {LegendMark::Swatch, QT_TRANSLATE_NOOP("TimelineLegend", "processor idle"),
     &TimelineStyle::idle},
    {LegendMark::Arrive, QT_TRANSLATE_NOOP("TimelineLegend", "arrives"), nullptr},
    {LegendMark::Change, QT_TRANSLATE_NOOP("TimelineLegend", "changed"), nullptr},
    {LegendMark::Io, QT_TRANSLATE_NOOP("TimelineLegend", "input/output"), nullptr},
    {LegendMark::Takeover, QT_TRANSLATE_NOOP("TimelineLegend", "takes devices"), nullptr},
    {LegendMark::Evict, QT_TRANSLATE_NOOP("TimelineLegend", "evicted"), nullptr},
    {LegendMark::End, QT_TRANSLATE_NOOP("TimelineLegend", "ends"), nullptr},
    {LegendMark::Delete, QT_TRANSLATE_NOOP("TimelineLegend", "deleted"), nullptr},
};

}  // namespace

TimelineLegend::TimelineLegend(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("timelineLegend"));
  QStringList words;
  for (const LegendEntry& e : kLegend) words << tr(e.text);
  setAccessibleName(tr("Legend: %1").arg(words.join(QStringLiteral(", "))));
}

QSize TimelineLegend::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  int width = 8;
  for (const LegendEntry& e : kLegend)
    width += fm.height() + 4 + fm.horizontalAdvance(tr(e.text)) + 14;
  return {width, fm.height() + 8};
}

void TimelineLegend::paintEvent(QPaintEvent*) {
  const TimelineStyle st;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm = fontMetrics();
  const double h = fm.height();
  const double s = std::min(6.0, h / 3) * 1.4;
  const double top = 4;
  double x = 8;
  for (const LegendEntry& e : kLegend) {
    const QRectF box(x, top, h, h);
    const QPointF mid = box.center();
    p.setPen(Qt::NoPen);
    switch (e.mark) {
      case LegendMark::Swatch:
        p.fillRect(box.adjusted(0, 2, 0, -2), st.*(e.colour));
        p.setPen(QColor(0xbd, 0xbd, 0xbd));
        p.drawRect(box.adjusted(0, 2, 0, -2));
        break;
      case LegendMark::Arrive: p.fillRect(QRectF(mid.x() - 1, top, 2, h), st.text); break;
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
      case LegendMark::Io: p.fillRect(QRectF(mid.x() - 2, mid.y() - 2, 4, 4), st.text); break;
      case LegendMark::Change:
        p.setBrush(st.highlight);
        p.drawPolygon(
            QPolygonF({QPointF(mid.x(), mid.y() - s / 2), QPointF(mid.x() + s / 2, mid.y()),
                       QPointF(mid.x(), mid.y() + s / 2), QPointF(mid.x() - s / 2, mid.y())}));
        break;
    }
    x += h + 4;
    p.setPen(palette().color(QPalette::WindowText));
    const QString text = tr(e.text);
    p.drawText(QPointF(x, top + fm.ascent()), text);
    x += fm.horizontalAdvance(text) + 14;
  }
}

TimelineView::TimelineView(QWidget* parent) : QScrollArea(parent), canvas_(new TimelineCanvas) {
  setObjectName(QStringLiteral("timelineArea"));
  setAccessibleName(tr("Timeline"));
  setWidget(canvas_);
  setWidgetResizable(false);
  setBackgroundRole(QPalette::Base);
}

void TimelineView::followCurrent() {
  // Keep the marker in view, with some room after it.
  const auto column = canvas_->currentColumn();
  if (!canvas_->painter() || !column) return;
  const QRect r = canvas_->columnRect(*column);
  ensureVisible(r.center().x(), verticalScrollBar()->value() + viewport()->height() / 2,
                viewport()->width() / 4, 0);
}

void TimelineView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (canvas_->fits()) canvas_->relayout();
}

}  // namespace procsim::lab::ui
