// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/stats_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "lab/ui/text.h"
#include "trace/statistics_columns.h"

namespace procsim::lab::ui {

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

// A number cell: shown as text, sorted as a number; an empty cell for none,
// sorted before every number.
QStandardItem* numberItem(std::optional<std::uint64_t> value) {
  auto* item = new QStandardItem;
  if (value) {
    item->setData(static_cast<qulonglong>(*value), Qt::DisplayRole);
  } else {
    item->setData(QString(), Qt::DisplayRole);
    item->setData(-1, Qt::UserRole);
  }
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QString average(std::optional<double> value) {
  return value ? QString::number(*value, 'f', 2) : QStringLiteral("–");
}

// Sorts number columns by value, with empty cells first.
class StatsProxy : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
    const QVariant va = a.data(Qt::DisplayRole);
    const QVariant vb = b.data(Qt::DisplayRole);
    const bool na = va.typeId() == QMetaType::QString && va.toString().isEmpty() && a.column() != 1;
    const bool nb = vb.typeId() == QMetaType::QString && vb.toString().isEmpty() && b.column() != 1;
    if (na || nb) return na && !nb;
    if (va.typeId() == QMetaType::ULongLong && vb.typeId() == QMetaType::ULongLong)
      return va.toULongLong() < vb.toULongLong();
    return QString::localeAwareCompare(va.toString(), vb.toString()) < 0;
  }
};

}  // namespace

StatsView::StatsView(QWidget* parent)
    : QWidget(parent),
      model_(new QStandardItemModel(this)),
      proxy_(new StatsProxy(this)),
      view_(new QTableView(this)),
      averages_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  QStringList headers;
  for (const StatisticsColumn& c : kStatisticsColumns) headers << qstr(c.name);
  model_->setHorizontalHeaderLabels(headers);
  proxy_->setSourceModel(model_);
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
  for (int c = 0; c < static_cast<int>(kStatisticsColumns.size()); ++c) {
    const StatisticsColumn& column = kStatisticsColumns[static_cast<std::size_t>(c)];
    using Kind = StatisticsColumn::Kind;
    const int text = column.kind == Kind::Name   ? fm.horizontalAdvance(QStringLiteral("MMMMMMMM"))
                     : column.kind == Kind::Word ? fm.horizontalAdvance(QStringLiteral("available"))
                                                 : fm.horizontalAdvance(QStringLiteral("000000"));
    view_->setColumnWidth(c, std::max(text, fm.horizontalAdvance(qstr(column.name))) + 24);
  }
  layout->addWidget(view_);
  averages_->setObjectName(QStringLiteral("averages"));
  averages_->setAccessibleName(tr("Averages over the ended processes"));
  averages_->setWordWrap(true);
  averages_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(averages_);
  connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    const QModelIndex source = proxy_->mapToSource(index);
    if (const QStandardItem* item = model_->item(source.row(), 0))
      emit processChosen(item->data(kIdRole).toULongLong());
  });
}

void StatsView::showTable(const StatisticsTable& table) {
  // The rows are written in place with sorting held, then sorted once.
  proxy_->setDynamicSortFilter(false);
  model_->setRowCount(static_cast<int>(table.processes.size()));
  int row = 0;
  for (const ProcessStatistics& r : table.processes) {
    const auto set = [&](int column, QStandardItem* fresh) {
      const QStandardItem* old = model_->item(row, column);
      if (old && old->data(Qt::DisplayRole) == fresh->data(Qt::DisplayRole) &&
          old->data(kIdRole) == fresh->data(kIdRole)) {
        delete fresh;
        return;
      }
      model_->setItem(row, column, fresh);
    };
    int c = 0;
    for (const StatisticsColumn& column : kStatisticsColumns) {
      const StatisticsValue v = column.value(r);
      QStandardItem* item;
      if (const auto* text = std::get_if<std::string>(&v))
        item = new QStandardItem(qstr(*text));
      else if (const auto* n = std::get_if<std::uint64_t>(&v))
        item = numberItem(*n);
      else
        item = numberItem(std::nullopt);
      // The first column names the process that a click chooses.
      if (c == 0) item->setData(static_cast<qulonglong>(r.id), kIdRole);
      set(c++, item);
    }
    ++row;
  }
  proxy_->setDynamicSortFilter(true);
  proxy_->sort(view_->horizontalHeader()->sortIndicatorSection(),
               view_->horizontalHeader()->sortIndicatorOrder());
  const StatisticsAverages& a = table.averages;
  averages_->setText(
      tr("After %n tick(s). Averages over %1 ended process(es): turnaround %2, running %3, "
         "ready %4, waiting %5.",
         nullptr, static_cast<int>(table.tick))
          .arg(a.ended)
          .arg(average(a.turnaround), average(a.running), average(a.ready), average(a.waiting)));
}

}  // namespace procsim::lab::ui
