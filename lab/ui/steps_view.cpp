// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/steps_view.h"

#include <algorithm>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>

#include "lab/engine/session.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

// Lists a session's steps in a read-only table where row 0 is the start and row n is step n, so a
// row number is also a position. The model keeps only a pointer and reads each cell from the
// session on demand, so the session must outlive its use here and reset must follow each change of
// its steps. Choosing a row emits positionChosen, while showPosition moves the current row
// silently by raising showing_ for the duration.
void StepsModel::reset(const Session* session) {
  beginResetModel();
  session_ = session;
  endResetModel();
}

// Both directions are covered by starting at the lower bound. With 12 steps, moving from 8 to 5 or
// back reports rows 5 to 12.
void StepsModel::setHiddenFrom(std::size_t row) {
  if (row == hiddenFrom_) return;
  const std::size_t first = std::min(row, hiddenFrom_);
  // Stored before the signal, since views call data again in response.
  hiddenFrom_ = row;
  const int rows = rowCount();
  // Compared as std::size_t because kNoneHidden does not fit an int. A bound past the last row
  // changes nothing visible.
  if (first < static_cast<std::size_t>(rows))
    emit dataChanged(index(static_cast<int>(first), 0), index(rows - 1, columnCount() - 1));
}

int StepsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !session_) return 0;
  // One more than the steps, for the start row: 3 steps give rows 0 to 3. Without a session there
  // are no rows, not even the start.
  return static_cast<int>(session_->stepCount()) + 1;
}

int StepsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant StepsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !session_) return {};
  const auto n = static_cast<std::size_t>(index.row());
  // Tested before the hidden range, so the start keeps its text even when hiding begins at 0. The
  // session is only asked for steps from 1 on.
  if (n == 0) {
    switch (role) {
      case Qt::DisplayRole: return index.column() == 0 ? QString() : tr("(start: an empty window)");
      case Qt::ForegroundRole: return QBrush(Qt::darkGray);
      case Qt::ToolTipRole: return tr("Before the first line: the window as it opens");
      default: return {};
    }
  }
  // Returns before the step is read, so line number, text, tooltip and status colour are all
  // withheld, not just the text.
  if (n >= hiddenFrom_) {
    switch (role) {
      case Qt::BackgroundRole: return QBrush(QColor(0xe0, 0xe0, 0xe0));
      case Qt::AccessibleDescriptionRole: return tr("hidden while predicting");
      default: return {};
    }
  }
  const Step& step = session_->step(n);
  switch (role) {
    case Qt::DisplayRole:
      return index.column() == 0 ? QVariant(static_cast<qulonglong>(step.line))
                                 : QVariant(qstr(step.text));
    case Qt::TextAlignmentRole:
      return index.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ForegroundRole:
      // The order decides the colour: a refused step that also showed an error box is red, not
      // orange.
      if (step.status == StepStatus::Refused) return QBrush(QColor(0xc6, 0x28, 0x28));
      if (step.status == StepStatus::NotRun) return QBrush(Qt::darkGray);
      if (!step.errorBoxes.empty()) return QBrush(QColor(0xe6, 0x51, 0x00));
      return {};
    case Qt::FontRole:
      // Strikes out refused steps and those not run alike.
      if (step.status != StepStatus::Done) {
        QFont f;
        f.setStrikeOut(true);
        return f;
      }
      return {};
    case Qt::ToolTipRole: {
      QString tip = tr("Line %1: %2").arg(step.line).arg(qstr(step.text));
      if (step.status != StepStatus::Done) tip += QLatin1Char('\n') + qstr(step.message);
      for (const std::string& box : step.errorBoxes)
        tip += QStringLiteral("\nerror box: ") + qstr(box);
      if (!step.events.empty())
        tip += QLatin1Char('\n') +
               counted(static_cast<long long>(step.events.size()), "change", "changes");
      return tip;
    }
    // Puts into words what the colours say, in the same order of precedence, for refused steps and
    // error boxes.
    case Qt::AccessibleDescriptionRole:
      if (step.status == StepStatus::Refused) return tr("refused");
      if (!step.errorBoxes.empty()) return tr("showed an error box");
      return {};
    default: return {};
  }
}

QVariant StepsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? tr("Line") : tr("Step");
}

StepsView::StepsView(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("steps"));
  setAccessibleName(tr("Steps of the session"));
  // Must precede the connection to selectionModel below, because setModel gives the view a new
  // selection model.
  setModel(&model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  // Tab leaves the table instead of stepping through its cells.
  setTabKeyNavigation(false);
  setAlternatingRowColors(true);
  verticalHeader()->hide();
  // Fixed row heights: a session of ten thousand lines scrolls without measuring them.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
  setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("000000")));

  // The number column returns to its six-digit width after each reset, even if the user had
  // dragged it.
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
    // A reset makes a new selection model state; keep reporting choices.
    setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("000000")));
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // No current row means no choice, and a row set by showPosition is not the user's.
            if (!showing_ && current.isValid())
              emit positionChosen(static_cast<std::size_t>(current.row()));
          });
}

void StepsView::showPosition(std::size_t position) {
  // The signal arrives inside setCurrentIndex, so the flag must be up across that call. Without
  // it, showing a position would be reported back as a new choice.
  showing_ = true;
  const QModelIndex index = model_.index(static_cast<int>(position), 1);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
  showing_ = false;
}

}  // namespace procsim::lab::ui
