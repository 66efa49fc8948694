// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/list_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace procsim::app {

namespace {

constexpr int kRowHeight = 16;
constexpr int kHeaderHeight = 17;

// Underlines the row under the pointer.
class RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(ProcessListView* view) : QStyledItemDelegate(view), view_(view) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.row() == view_->hoveredRow()) option->font.setUnderline(true);
    // Whole rows are selected; a focus mark on one cell would suggest otherwise.
    option->state &= ~QStyle::State_HasFocus;
  }

 private:
  ProcessListView* view_;
};

}  // namespace

ProcessListView::ProcessListView(RowModel& model, bool hoverSelect, const QFont& font,
                                 QWidget* parent)
    : QTableView(parent), model_(model), hoverSelect_(hoverSelect) {
  setFont(font);
  horizontalHeader()->setFont(font);
  setItemDelegate(new RowDelegate(this));
  // The user never selects through Qt directly: every selection goes through
  // the logic and comes back through mirrorSelection().
  setSelectionMode(QAbstractItemView::NoSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setMouseTracking(true);
  setContextMenuPolicy(Qt::DefaultContextMenu);

  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The minimum first: it bounds the default, and would otherwise follow the font.
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setFixedHeight(kHeaderHeight);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The heading bar runs the list's whole width, also past the last column.
  horizontalHeader()->viewport()->setBackgroundRole(QPalette::Button);
  horizontalHeader()->viewport()->setAutoFillBackground(true);
  // The column headings are part of the list: the popup menu opens there too.
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) {
            emit popupRequested(horizontalHeader()->viewport()->mapToGlobal(pos));
          });

  // The list has the toolkit's own colours (its header, its scroll bars), not
  // the window's; the selection stays highlighted while it has no focus.
  const QPalette toolkit = QApplication::palette(this);
  QPalette pal;
  // Every role set explicitly, or the window's colours would shine through.
  for (int g = 0; g < QPalette::NColorGroups; ++g)
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto group = static_cast<QPalette::ColorGroup>(g);
      const auto role = static_cast<QPalette::ColorRole>(r);
      pal.setColor(group, role, toolkit.color(group, role));
    }
  pal.setColor(QPalette::Inactive, QPalette::Highlight,
               pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);
  setModel(&model);

  hoverTimer_.setSingleShot(true);
  hoverTimer_.setInterval(kHoverDelayMs);
  connect(&hoverTimer_, &QTimer::timeout, this, &ProcessListView::hoverElapsed);
  connect(&model, &RowModel::logicSelectionChanged, this, &ProcessListView::mirrorSelection);
  // Rows that arrive or leave under a resting pointer change what it is over.
  connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] {
    if (hoveredRow_ >= model_.rowCount()) setHovered(-1);
  });
}

void ProcessListView::mirrorSelection() {
  QItemSelectionModel* sm = selectionModel();
  const QModelIndex index = model_.indexOfRow(model_.list().selected());
  if (!index.isValid()) {
    sm->clearSelection();
    return;
  }
  sm->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  sm->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  scrollTo(index);
}

void ProcessListView::selectAt(const QPoint& viewportPos) {
  const QModelIndex index = indexAt(viewportPos);
  model_.list().select(model_.rowAt(index));  // nowhere on a row: the selection is cleared
}

void ProcessListView::mousePressEvent(QMouseEvent* e) {
  // The base gives the focus and moves the current index; it selects nothing.
  QTableView::mousePressEvent(e);
  if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
    selectAt(e->position().toPoint());
}

void ProcessListView::mouseMoveEvent(QMouseEvent* e) {
  QTableView::mouseMoveEvent(e);
  lastPointer_ = e->position().toPoint();
  const QModelIndex index = indexAt(lastPointer_);
  setHovered(index.isValid() ? index.row() : -1);
  // The pointer has to rest: every move starts the wait again.
  if (hoverSelect_ && index.isValid())
    hoverTimer_.start();
  else
    hoverTimer_.stop();
}

void ProcessListView::leaveEvent(QEvent* e) {
  QTableView::leaveEvent(e);
  hoverTimer_.stop();
  setHovered(-1);
}

bool ProcessListView::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::Leave) {
    hoverTimer_.stop();
    setHovered(-1);
  }
  return QTableView::viewportEvent(e);
}

void ProcessListView::hoverElapsed() {
  const QModelIndex index = indexAt(lastPointer_);
  if (index.isValid() && index.row() == hoveredRow_) model_.list().select(model_.rowAt(index));
}

void ProcessListView::setHovered(int row) {
  if (row == hoveredRow_) return;
  const int old = hoveredRow_;
  hoveredRow_ = row;
  if (row >= 0)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
  const auto repaintRow = [this](int r) {
    if (r < 0) return;
    viewport()->update(QRect(0, rowViewportPosition(r), viewport()->width(), rowHeight(r)));
  };
  repaintRow(old);
  repaintRow(row);
}

void ProcessListView::keyPressEvent(QKeyEvent* e) {
  const QModelIndex before = currentIndex();
  QTableView::keyPressEvent(e);
  const QModelIndex after = currentIndex();
  // Arrow keys and the like move the current row; in a list of one selected
  // row that is the selection.
  if (after.isValid() && after.row() != before.row()) model_.list().select(model_.rowAt(after));
}

void ProcessListView::focusOutEvent(QFocusEvent* e) {
  QTableView::focusOutEvent(e);
  // A popup menu opening over the list, or another window becoming active,
  // does not mean the user left the list for another control.
  if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
    emit focusLeft();
}

void ProcessListView::contextMenuEvent(QContextMenuEvent* e) {
  // A keyboard request opens the menu at the selected row, or the list's corner.
  QPoint global = e->globalPos();
  if (e->reason() == QContextMenuEvent::Keyboard) {
    const QModelIndex index = model_.indexOfRow(model_.list().selected());
    const QRect r = index.isValid() ? visualRect(index) : QRect();
    global = viewport()->mapToGlobal(r.isValid() ? r.center() : QPoint(4, 4));
  }
  emit popupRequested(global);
  e->accept();
}

}  // namespace procsim::app
