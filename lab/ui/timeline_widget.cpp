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

// Draws the session's timeline on a canvas inside a scroll area, with a separate legend.
// TimelineCanvas::setSession builds a TimelinePainter, and relayout then picks the column width
// and sizes the canvas to the picture. Painting, clicks and tooltips all go through that painter,
// so a hit is measured by the layout that was drawn. Position and highlighted process are kept in
// the canvas and passed along at each paint. TimelineView scrolls to the current column and asks
// for a new layout when its size matters.
TimelineCanvas::TimelineCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("timeline"));
  setAccessibleName(tr("Timeline: lanes of the processor, the devices and the processes"));
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // Qt no longer clears the background, so paintEvent has to cover the area itself, also when
  // there is no painter.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Defined here because the header only declares TimelinePainter, and unique_ptr needs the full
// type to delete it.
TimelineCanvas::~TimelineCanvas() = default;

// Each call builds a fresh painter with the widget's present font. A null session leaves no
// painter, and relayout shrinks the canvas to nothing.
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

void TimelineCanvas::setPosition(std::size_t position) {
  if (position_ == position) return;
  // Between the old and the new position the picture changes (the run so
  // far, the marker); elsewhere it stays.
  const auto before = currentColumn();
  position_ = position;
  const auto now = currentColumn();
  // Without a column on either side there is no strip to bound, so everything is repainted.
  if (!before || !now) return update();
  const QRect from = columnRect(std::min(*before, *now));
  const QRect to = columnRect(std::max(*before, *now));
  // Moving from column 3 to 7, or back, repaints columns 3 to 7 and 2 pixels on each side.
  update(from.united(to).adjusted(-2, 0, 2, 0));
  // The lanes of processes that arrived in between, and their names.
  update(QRect(0, 0, painter_ ? painter_->style().labelWidth : 0, height()));
  // The names also float at the view's left edge: a canvas at x = -200 shows them from its own
  // pixel 200.
  update(QRect(-x(), 0, painter_ ? painter_->style().labelWidth : 0, height()));
}

std::optional<std::size_t> TimelineCanvas::currentColumn() const {
  // Keeps columnOfStep from being asked about a timeline without columns.
  if (!session_ || session_->timeline().columns == 0) return std::nullopt;
  return session_->timeline().columnOfStep(position_);
}

void TimelineCanvas::setHighlighted(std::uint64_t id) {
  if (highlighted_ == id) return;
  highlighted_ = id;
  update();
}

void TimelineCanvas::setColumnWidth(double width) {
  // Kept apart from the painter's style, so the request survives a new session and relayout can
  // work it out again.
  requestedWidth_ = width;
  relayout();
}

double TimelineCanvas::columnWidth() const {
  // The width in use. Without a painter it is the bare request, which may be kAuto or kFit rather
  // than pixels.
  return painter_ ? painter_->style().columnWidth : requestedWidth_;
}

void TimelineCanvas::relayout() {
  if (painter_) {
    TimelineStyle style = painter_->style();
    int visible = width();
    // Inside a scroll area the canvas's parent is the viewport and its grandparent the area. The
    // viewport's width counts there, since the canvas's own width is that of the whole picture.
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
    // Read after setStyle, so that the size belongs to the new column width. The scroll area does
    // not resize the canvas, so it must do so itself.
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
  // Both corners belong to the rectangle, and the right edge is rounded outward: a column from
  // 100.4 to 110.8 covers pixels 100 to 111.
  return QRect(QPoint(static_cast<int>(x0), 0), QPoint(static_cast<int>(x1) + 1, height()));
}

// Finds the lane by asking hitTest pixel by pixel down the middle of the column, so it needs no
// knowledge of lane heights.
QPoint TimelineCanvas::cellCentre(std::size_t column, int lane, std::uint64_t id) const {
  if (!painter_) return {};
  const int x = static_cast<int>((painter_->columnX(column) + painter_->columnX(column + 1)) / 2);
  const auto inLane = [&](int y) {
    const TimelineHit hit = painter_->hitTest(QPoint(x, y));
    // The id matters only for process lanes; for other kinds the lane alone decides.
    return static_cast<int>(hit.lane) == lane &&
           (hit.lane != TimelineHit::Lane::Process || hit.process == id);
  };
  for (int y = 0; y < height(); ++y) {
    if (!inLane(y)) continue;
    int bottom = y;
    while (bottom + 1 < height() && inLane(bottom + 1)) ++bottom;
    // The first matching run wins: a lane from y = 40 to 59 gives 49.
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
  // The picture comes first because the floating names are drawn over it. Scrolled by 300 pixels,
  // they are repainted when the exposed area begins left of 300 plus the label width.
  painter_->paint(p, event->rect(), position_, highlighted_);
  // The names stay at the left edge of the view when it scrolls sideways.
  if (const int left = -x(); left > 0 && event->rect().left() < left + painter_->style().labelWidth)
    painter_->paintLabels(p, event->rect(), left, position_, highlighted_);
}

void TimelineCanvas::mousePressEvent(QMouseEvent* event) {
  if (!painter_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const TimelineHit hit = painter_->hitTest(event->position().toPoint());
  // One press can emit both signals, the process first. The hit is a local copy, so a listener
  // that lays the canvas out again does not alter the column sent next.
  if (hit.process != 0) emit processClicked(hit.process);
  if (hit.column) emit columnClicked(*hit.column);
}

bool TimelineCanvas::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip =
        painter_ && session_ ? painter_->toolTip(help->pos(), *session_) : QString();
    // Over a spot with nothing to say, a tip still showing from elsewhere is taken down. Either
    // way the event ends here and QWidget does not see it.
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

TimelineLegend::TimelineLegend(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Lets a layout ask heightForWidth, so the legend grows taller when its entries wrap.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setObjectName(QStringLiteral("timelineLegend"));
  QStringList words;
  for (const LegendEntry& e : kTimelineLegend) words << tr(e.text);
  // The words are only painted, so assistive tools get them through this name.
  setAccessibleName(tr("Legend: %1").arg(words.join(QStringLiteral(", "))));
}

// The single source of the legend's layout: size hints call it for the height, paintEvent for the
// boxes. A null boxes asks for the height alone.
int TimelineLegend::flow(int width, std::vector<QRectF>* boxes) const {
  const QFontMetrics fm = fontMetrics();
  const int h = fm.height();
  double x = 8, y = 4;
  for (const LegendEntry& e : kTimelineLegend) {
    const double w =
        (e.mark == LegendMark::Holders ? 2 * h : h) + 4 + fm.horizontalAdvance(tr(e.text));
    // The test x > 8 keeps a row's first entry in place even if it is too wide, so no empty row
    // arises. At width 200 with h = 16 and entries 80 wide, boxes start at 8 and 102; the third
    // would start at 196 and wraps to y = 24, giving a height of 44.
    if (x > 8 && x + w > width - 4) {
      x = 8;
      y += h + 4;
    }
    if (boxes) boxes->emplace_back(x, y, w, h);
    x += w + 14;
  }
  return static_cast<int>(y) + h + 4;
}

QSize TimelineLegend::sizeHint() const {
  const int wide = 1 << 20;
  std::vector<QRectF> boxes;
  // So wide that the entries stay in one row; the last box then marks the right end. Reading it
  // relies on the legend having at least one entry.
  flow(wide, &boxes);
  return {static_cast<int>(boxes.back().right()) + 8, flow(wide, nullptr)};
}

int TimelineLegend::heightForWidth(int width) const { return flow(width, nullptr); }

void TimelineLegend::paintEvent(QPaintEvent*) {
  const TimelineStyle st;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm = fontMetrics();
  const double h = fm.height();
  std::vector<QRectF> boxes;
  flow(width(), &boxes);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const LegendEntry& e = kTimelineLegend[i];
    // Must match the sign width used in flow, or the text would not fit its box. Box i belongs to
    // entry i because flow adds one per entry, in order.
    const double w = e.mark == LegendMark::Holders ? 2 * h : h;
    paintLegendSign(p, e, QRectF(boxes[i].left(), boxes[i].top(), w, h), st);
    p.setPen(palette().color(QPalette::WindowText));
    // drawText places the baseline, hence the ascent added to the box's top.
    p.drawText(QPointF(boxes[i].left() + w + 4, boxes[i].top() + fm.ascent()), tr(e.text));
  }
}

TimelineView::TimelineView(QWidget* parent) : QScrollArea(parent), canvas_(new TimelineCanvas) {
  setObjectName(QStringLiteral("timelineArea"));
  setAccessibleName(tr("Timeline"));
  // The area takes ownership and moves the canvas into its viewport, which relayout relies on to
  // find the visible width.
  setWidget(canvas_);
  setWidgetResizable(false);
  setBackgroundRole(QPalette::Base);
  // The names are drawn at the view's left edge: again after each scroll.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, canvas_, [this] { canvas_->update(); });
}

void TimelineView::followCurrent() {
  // Keep the marker in view, with some room after it.
  const auto column = canvas_->currentColumn();
  if (!canvas_->painter() || !column) return;
  const QRect r = canvas_->columnRect(*column);
  // The vertical target is the middle of what is already visible, with no margin, so only sideways
  // scrolling results. A viewport 800 wide keeps 200 pixels around the marker.
  ensureVisible(r.center().x(), verticalScrollBar()->value() + viewport()->height() / 2,
                viewport()->width() / 4, 0);
}

void TimelineView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // Only kAuto and kFit depend on the visible width; a fixed column width needs no new layout.
  if (canvas_->fits()) canvas_->relayout();
}

}  // namespace procsim::lab::ui
