// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/stats_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "lab/ui/text.h"
#include "trace/statistics_columns.h"

namespace procsim::lab::ui {

namespace {

// Shows a process statistics table with a line of averages below it. StatsView::showTable passes
// each new table to StatsModel::setRows, which compares it with the rows it holds and signals what
// was removed, added or changed. A sort proxy stands between model and view, so the order on
// screen can differ from the model's. Headings, cell values, alignment and column widths come from
// kStatisticsColumns. A click travels back through the proxy as a process id.
QString average(std::optional<double> value) {
  return value ? QString::number(*value, 'f', 2) : QStringLiteral("–");
}

// Does not check its index: callers must pass 0 to kColumns - 1, as data and headerData make sure
// before they call.
const StatisticsColumn& columnAt(int c) { return kStatisticsColumns[static_cast<std::size_t>(c)]; }
constexpr int kColumns = static_cast<int>(kStatisticsColumns.size());

}  // namespace

// Rows are matched by place, not by id. Going from 3 rows to 5 with row 1 changed signals an
// insertion of rows 3 to 4, then a change of row 1.
void StatsModel::setRows(std::vector<ProcessStatistics> rows) {
  const auto before = static_cast<int>(rows_.size());
  const auto after = static_cast<int>(rows.size());
  if (after < before) {
    // From 5 rows to 3 this announces rows 3 and 4. The vector must shrink between the begin and
    // end calls, so that rowCount agrees with what the proxy has been told.
    beginRemoveRows({}, after, before - 1);
    rows_.resize(rows.size());
    endRemoveRows();
  }
  // The rows both have: tell the span that changed, once.
  int first = -1, last = -1;
  // Needs the old and the new rows together, so it runs before either move below.
  for (int i = 0; i < std::min(before, after); ++i)
    if (!(rows_[static_cast<std::size_t>(i)] == rows[static_cast<std::size_t>(i)])) {
      // Set once, while last moves on with each difference. Changes in rows 2 and 7 give the span
      // 2 to 7, unchanged rows between them included.
      if (first < 0) first = i;
      last = i;
    }
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    rows_ = std::move(rows);
    endInsertRows();
  } else {
    // Same count, or already cut above: only contents differ here, so no structural signal is
    // needed.
    rows_ = std::move(rows);
  }
  // Sent after the move, because listeners read the cells back through data and must find the new
  // values. With no difference first stays -1 and nothing is sent.
  if (first >= 0) emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

int StatsModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent, which is a cell, gets 0.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StatsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant StatsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ProcessStatistics& r = rows_[static_cast<std::size_t>(index.row())];
  if (index.column() >= kColumns) return {};
  const StatisticsColumn& column = columnAt(index.column());
  switch (role) {
    case Qt::DisplayRole:
    // Display and sort share one value but not one type: as numbers 9 sorts before 10, while as
    // text "10" would come first.
    case kSortRole: {
      const StatisticsValue v = column.value(r);
      if (const auto* text = std::get_if<std::string>(&v)) return qstr(*text);
      if (const auto* n = std::get_if<std::uint64_t>(&v))
        return role == Qt::DisplayRole ? QVariant(QString::number(*n))
                                       : QVariant(static_cast<qlonglong>(*n));
      // Empty cells sort before every number.
      return role == Qt::DisplayRole ? QVariant(QString()) : QVariant(qlonglong{-1});
    }
    // The proxy passes this role through to the source row, so a clicked row yields its own
    // process whatever the sort order.
    case kIdRole: return static_cast<qulonglong>(r.id);
    case Qt::TextAlignmentRole:
      // An empty answer leaves names and words to the view's default alignment.
      if (column.kind != StatisticsColumn::Kind::Count) return {};
      return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    default: return {};
  }
}

QVariant StatsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < kColumns)
    return qstr(columnAt(section).name);
  return QAbstractTableModel::headerData(section, orientation, role);
}

StatsView::StatsView(QWidget* parent)
    : QWidget(parent),
      model_(new StatsModel(this)),
      proxy_(new QSortFilterProxyModel(this)),
      view_(new QTableView(this)),
      averages_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // The sort role is set before sorting is switched on below, so that numbers are compared as
  // numbers from the first sort.
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(StatsModel::kSortRole);
  proxy_->setSortLocaleAware(true);
  view_->setObjectName(QStringLiteral("stats"));
  view_->setAccessibleName(tr("Statistics of every process"));
  view_->setModel(proxy_);
  view_->setSortingEnabled(true);
  // Comes after setSortingEnabled, which itself sorts by whatever column the header indicates at
  // that moment.
  view_->sortByColumn(0, Qt::AscendingOrder);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  // Widths from the headings and the widest numbers, once: measuring every
  // cell at every step would cost more than the rest of a step.
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  const QFontMetrics fm = view_->fontMetrics();
  for (int c = 0; c < kColumns; ++c) {
    using Kind = StatisticsColumn::Kind;
    const Kind kind = columnAt(c).kind;
    const int text = kind == Kind::Name   ? fm.horizontalAdvance(QStringLiteral("MMMMMMMM"))
                     : kind == Kind::Word ? fm.horizontalAdvance(QStringLiteral("available"))
                                          : fm.horizontalAdvance(QStringLiteral("000000"));
    // The wider of sample and heading, plus 24 pixels: a 48 pixel sample under a 60 pixel heading
    // gives 84. The model is already set, so the header has its columns to size.
    view_->setColumnWidth(c, std::max(text, fm.horizontalAdvance(qstr(columnAt(c).name))) + 24);
  }
  layout->addWidget(view_);
  averages_->setObjectName(QStringLiteral("averages"));
  averages_->setAccessibleName(tr("Averages over the ended processes"));
  averages_->setWordWrap(true);
  averages_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(averages_);
  connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    emit processChosen(index.data(StatsModel::kIdRole).toULongLong());
  });
}

void StatsView::showTable(const StatisticsTable& table) {
  // setRows takes its rows by value, so the caller's table stays intact.
  model_->setRows(table.processes);
  const StatisticsAverages& a = table.averages;
  // One arg call fills all six places in a single pass, so inserted text is not searched for
  // further markers. An average without a value appears as a dash.
  averages_->setText(
      tr("After %1. Averages over %2: turnaround %3, running %4, ready %5, "
         "waiting %6.")
          .arg(counted(static_cast<long long>(table.tick), "tick", "ticks"),
               counted(static_cast<long long>(a.ended), "ended process", "ended processes"),
               average(a.turnaround), average(a.running), average(a.ready), average(a.waiting)));
}

}  // namespace procsim::lab::ui
