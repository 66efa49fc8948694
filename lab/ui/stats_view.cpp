// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/stats_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "lab/engine/stats_table.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

const char* const kStatsColumns[13] = {"id",        "process", "state",     "arrived",    "left",
                                       "running",   "ready",   "waiting",   "dispatched", "yields",
                                       "evictions", "io",      "turnaround"};

namespace {

QString average(std::optional<double> value) {
  return value ? QString::number(*value, 'f', 2) : QStringLiteral("–");
}

// A number of a row by column (3 and up), none for an empty cell.
std::optional<std::uint64_t> numberOf(const StatsRow& r, int column) {
  switch (column) {
    case 0: return r.id;
    case 3: return r.arrived;
    case 4: return r.left;
    case 5: return r.running;
    case 6: return r.ready;
    case 7: return r.waiting;
    case 8: return r.dispatched;
    case 9: return r.yields;
    case 10: return r.evictions;
    case 11: return r.io;
    case 12: return r.turnaround;
    default: return std::nullopt;
  }
}

}  // namespace

void StatsModel::setRows(std::vector<StatsRow> rows) {
  const auto before = static_cast<int>(rows_.size());
  const auto after = static_cast<int>(rows.size());
  if (after < before) {
    beginRemoveRows({}, after, before - 1);
    rows_.resize(rows.size());
    endRemoveRows();
  }
  // The rows both have: tell the span that changed, once.
  int first = -1, last = -1;
  for (int i = 0; i < std::min(before, after); ++i)
    if (!(rows_[static_cast<std::size_t>(i)] == rows[static_cast<std::size_t>(i)])) {
      if (first < 0) first = i;
      last = i;
    }
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    rows_ = std::move(rows);
    endInsertRows();
  } else {
    rows_ = std::move(rows);
  }
  if (first >= 0) emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

int StatsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StatsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 13; }

QVariant StatsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const StatsRow& r = rows_[static_cast<std::size_t>(index.row())];
  const int c = index.column();
  switch (role) {
    case Qt::DisplayRole:
      if (c == 1) return qstr(r.process);
      if (c == 2) return qstr(r.state);
      if (const auto v = numberOf(r, c)) return QString::number(*v);
      return QString();
    case kSortRole:
      if (c == 1) return qstr(r.process);
      if (c == 2) return qstr(r.state);
      // Empty cells sort before every number.
      if (const auto v = numberOf(r, c)) return static_cast<qlonglong>(*v);
      return qlonglong{-1};
    case kIdRole: return static_cast<qulonglong>(r.id);
    case Qt::TextAlignmentRole:
      if (c == 1 || c == 2) return {};
      return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    default: return {};
  }
}

QVariant StatsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 13)
    return QLatin1String(kStatsColumns[section]);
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
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(StatsModel::kSortRole);
  proxy_->setSortLocaleAware(true);
  view_->setObjectName(QStringLiteral("stats"));
  view_->setAccessibleName(tr("Statistics of every process"));
  view_->setModel(proxy_);
  view_->setSortingEnabled(true);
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
  for (int c = 0; c < 13; ++c) {
    const int text = c == 1   ? fm.horizontalAdvance(QStringLiteral("MMMMMMMM"))
                     : c == 2 ? fm.horizontalAdvance(QStringLiteral("available"))
                              : fm.horizontalAdvance(QStringLiteral("000000"));
    view_->setColumnWidth(
        c, std::max(text, fm.horizontalAdvance(QLatin1String(kStatsColumns[c]))) + 24);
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

void StatsView::showTable(const StatsTable& table) {
  model_->setRows(table.processes);
  const StatsAverages& a = table.averages;
  averages_->setText(
      tr("After %n tick(s). Averages over %1 ended process(es): turnaround %2, running %3, "
         "ready %4, waiting %5.",
         nullptr, static_cast<int>(table.tick))
          .arg(a.ended)
          .arg(average(a.turnaround), average(a.running), average(a.ready), average(a.waiting)));
}

}  // namespace procsim::lab::ui
