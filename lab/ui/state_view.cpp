// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/state_view.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "app/layout.h"
#include "core/device_table.h"
#include "editor/form.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

namespace {

using script::ListName;

// The order on screen, from top to bottom. The arrays of models, views and titles are indexed by
// slot and not by a place in this order.
constexpr ListName kOrder[] = {ListName::Run, ListName::Available, ListName::Away};

// The enumerator's value is the index into the arrays of three, so the three list names must keep
// the values 0 to 2.
std::size_t slot(ListName list) { return static_cast<std::size_t>(list); }

const RowList& listOf(const Form& form, ListName list) {
  switch (list) {
    case ListName::Away: return form.away;
    case ListName::Available: return form.available;
    case ListName::Run: return form.run;
  }
  // Reached only by a value that is none of the three names; a reference must be returned even
  // then.
  return form.away;
}

// The list's colour in the edition's window, lightened so that text and
// highlights stay readable on it.
QColor listTint(const Edition& edition, ListName list) {
  const char* name = list == ListName::Away        ? "ListView1"
                     : list == ListName::Available ? "ListView2"
                                                   : "ListView3";
  const app::ControlSpec* spec = app::findControl(app::layoutFor(edition), name);
  // An edition without this control, or a control without a fill of its own, gets a plain white
  // list.
  if (!spec || !spec->fill.set) return QColor(Qt::white);
  // 35 parts of the colour to 65 of white: a channel of 0 becomes 165, 100 becomes 200 and 255
  // stays 255. No channel falls below 165, so dark text remains readable.
  const auto mix = [](int c) { return (c * 35 + 255 * 65) / 100; };
  return QColor(mix(spec->fill.red), mix(spec->fill.green), mix(spec->fill.blue));
}

const QColor kMarked(0xff, 0xcc, 0x80);  // differs from the other edition, in a comparison
// What the lists' headings need, measured once per edition and font: every
// list, here and in the comparison, has the same headings, and an edition
// switch or a second state view measures nothing again.
struct ListMeasures {
  int heading = 0;          // the heading's height
  std::vector<int> widths;  // each column's: the edition's, or its heading's where wider
};

const ListMeasures& measuresOf(const Edition& edition, const QTableView& view) {
  // Kept for the life of the program. References into a std::map stay valid when entries are
  // added, so the caller may hold the result.
  static std::map<std::pair<int, QString>, ListMeasures> known;
  // The lookup itself makes an empty entry for a new pair of edition and font; empty widths then
  // mean "not measured yet". The view must already show this edition's headings, as they are what
  // is measured.
  ListMeasures& m = known[{edition.number, view.font().key()}];
  if (m.widths.empty()) {
    m.heading = view.horizontalHeader()->sizeHint().height();
    // Advances for hidden columns as well, to keep in step with the header's sections.
    int c = 0;
    for (const app::ColumnSpec& spec : app::layoutFor(edition).columns) {
      // Edition 1's "устройство" does not fit its 60 pixels: here the heading must be read.
      const int heading = view.horizontalHeader()->sectionSizeHint(c++);
      // A width of 0 is kept, since it means a hidden column. Otherwise the wider one wins: 60
      // with a heading of 84 gives 84, 100 with the same heading gives 100.
      m.widths.push_back(spec.width == 0 ? 0 : std::max(spec.width, heading));
    }
  }
  return m;
}

const QColor kHighlight(0x90, 0xca, 0xf9);      // the process the user chose, as in the timeline
const QColor kListSelection(0xb0, 0xbe, 0xc5);  // the list's own selection in the logic
const QColor kBusy(0xff, 0xcc, 0x80);
const QColor kFree(0xf0, 0xf0, 0xf0);

}  // namespace

QString listTitle(ListName list) { return qstr(script::listWord(list)); }

// ---- RowsModel ----------------------------------------------------------------

void RowsModel::setColumns(const Edition& edition) {
  // A full reset, because the number of columns may change. The rows go too, as their cells belong
  // to the old columns: the lists stay empty until the next showState.
  beginResetModel();
  captions_.clear();
  for (const app::ColumnSpec& c : app::layoutFor(edition).columns) captions_ << qstr(c.caption);
  rows_.clear();
  endResetModel();
}

// Works in three steps: cut the surplus at the end, compare what both have, append the rest. From
// 5 rows to 3, rows 3 and 4 are removed and 0 to 2 compared; from 3 to 5, rows 0 to 2 are compared
// and 3 and 4 inserted. Rows are matched by place and not by id, so when the first one leaves,
// those after it count as changed wherever their contents differ.
void RowsModel::setRows(std::vector<Row> rows) {
  // Only what differs is announced: a header that hears of a change measures
  // its sections again, and a reset lays the whole view out anew.
  const int before = rowCount();
  const int after = static_cast<int>(rows.size());
  if (after < before) {
    beginRemoveRows({}, after, before - 1);
    // The vector may change size only between the begin and end calls, or the views' count of rows
    // goes wrong.
    rows_.resize(rows.size());
    endRemoveRows();
  }
  const int common = std::min(before, after);
  for (int i = 0; i < common; ++i) {
    Row& old = rows_[static_cast<std::size_t>(i)];
    Row& now = rows[static_cast<std::size_t>(i)];
    // The flags count here as well as the texts, because the background and the font of the cells
    // depend on them. Both comparisons must come before the move below, which overwrites the old
    // row.
    const bool cells = old.cells != now.cells || old.id != now.id ||
                       old.selectedRow != now.selectedRow || old.editedRow != now.editedRow ||
                       old.listSelected != now.listSelected;
    // Kept apart from the cells, so that a change of text alone does not make the row header
    // measure itself again.
    const bool marks = old.listSelected != now.listSelected || old.selectedRow != now.selectedRow ||
                       old.editedRow != now.editedRow;
    // Stored before the signals go out, because a view may read the row back at once.
    old = std::move(now);
    if (cells) emit dataChanged(index(i, 0), index(i, columnCount() - 1));
    if (marks) emit headerDataChanged(Qt::Vertical, i, i);
  }
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    for (int i = before; i < after; ++i)
      rows_.push_back(std::move(rows[static_cast<std::size_t>(i)]));
    endInsertRows();
  }
}

void RowsModel::setHighlighted(std::uint64_t id) {
  if (highlighted_ == id) return;
  highlighted_ = id;
  // Announces the whole table, since the row that loses the highlight and the one that gains it
  // may be anywhere. An empty table has no valid corners to announce.
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void RowsModel::setMarked(std::vector<std::uint64_t> ids) {
  // The order serves the binary search in marked, and also the comparison below: {3, 1} after {1,
  // 3} is no change and repaints nothing.
  std::sort(ids.begin(), ids.end());
  if (marked_ == ids) return;
  marked_ = std::move(ids);
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool RowsModel::marked(std::uint64_t id) const {
  return std::binary_search(marked_.begin(), marked_.end(), id);
}

int RowsModel::rowCount(const QModelIndex& parent) const {
  // A table has no rows below a cell, so a valid parent has none; columnCount follows the same
  // rule.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      // A row with fewer cells than the edition has columns shows blanks at its end.
      return index.column() < r.cells.size() ? r.cells[index.column()] : QString();
    case Qt::BackgroundRole:
      // The first match wins: the process being followed, then a difference between editions, then
      // the list's own selection. An id of 0 stands for "none" and for "unknown" and must match
      // neither, or every unknown row would light up together. With no match the list's tint shows
      // through.
      if (highlighted_ != 0 && r.id == highlighted_) return kHighlight;
      if (r.id != 0 && marked(r.id)) return kMarked;
      if (r.listSelected) return kListSelection;
      return {};
    case Qt::ToolTipRole:
      if (r.id != 0 && marked(r.id)) return tr("This row differs in the other edition.");
      return {};
    case Qt::FontRole:
      if (r.selectedRow || r.editedRow) {
        QFont f;
        // Bold and italic are set apart, so a row that is both selected and edited shows both.
        f.setBold(r.selectedRow);
        f.setItalic(r.editedRow);
        return f;
      }
      return {};
    default: return {};
  }
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (role == Qt::DisplayRole && section < captions_.size()) return captions_[section];
    return {};
  }
  if (section < 0 || section >= rowCount()) return {};
  const Row& r = rows_[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) {
    // The index as `select LIST INDEX` counts it, and the row's marks.
    QString marks;
    // Without marks the header is the bare index, but the tooltip below still names them.
    if (!marksShown_) return QString::number(section);
    if (r.listSelected) marks += QStringLiteral("●");
    if (r.selectedRow) marks += QStringLiteral("▶");
    if (r.editedRow) marks += QStringLiteral("✎");
    // Row 2, selected in its list and under change, reads "2 ●✎".
    return marks.isEmpty() ? QString::number(section) : QString::number(section) + u' ' + marks;
  }
  if (role == Qt::ToolTipRole) {
    QStringList marks;
    if (r.listSelected) marks << tr("selected in its list (●)");
    if (r.selectedRow) marks << tr("the row the popup commands act on (▶)");
    if (r.editedRow) marks << tr("under change (✎)");
    return marks.isEmpty() ? tr("row %1").arg(section)
                           : tr("row %1: %2").arg(section).arg(marks.join(QStringLiteral(", ")));
  }
  return {};
}

// ---- StateView ----------------------------------------------------------------

StateView::StateView(bool interactive, QWidget* parent)
    : QWidget(parent), interactive_(interactive) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  auto* facts = new QGridLayout;
  auto* devicesCaption = new QLabel(tr("Devices:"), this);
  facts->addWidget(devicesCaption, 0, 0);
  deviceMap_ = new QLabel(this);
  deviceMap_->setObjectName(QStringLiteral("deviceMap"));
  deviceMap_->setAccessibleName(tr("Device map"));
  deviceMap_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  facts->addWidget(deviceMap_, 0, 1);
  auto* cells = new QHBoxLayout;
  for (int d = 0; d < DeviceTable::kRealDevices; ++d) {
    auto* cell = new QLabel(this);
    cell->setAlignment(Qt::AlignCenter);
    // Room for a sample name plus 8 pixels; the height below is for two lines, the device above
    // and its holder beneath. These are minimums, so a longer name widens the cell.
    cell->setMinimumWidth(cell->fontMetrics().horizontalAdvance(QStringLiteral("TAPE0")) + 8);
    // Needed for the busy or free colour that showState puts in the palette: a label does not
    // paint its background by itself.
    cell->setAutoFillBackground(true);
    cell->setFrameShape(QFrame::StyledPanel);
    cell->setMinimumHeight(2 * cell->fontMetrics().height() + 6);
    cell->setAccessibleName(tr("Holder of %1").arg(qstr(DeviceTable::text(d))));
    deviceCells_[static_cast<std::size_t>(d)] = cell;
    cells->addWidget(cell);
  }
  cells->addStretch();
  // Covers columns 2 to 4, so the cells do not widen the columns used by the rows of facts below.
  facts->addLayout(cells, 0, 2, 1, 3);
  facts->setVerticalSpacing(2);

  clock_ = new QLabel(this);
  clock_->setObjectName(QStringLiteral("clock"));
  clock_->setAccessibleName(tr("Clock"));
  facts->addWidget(new QLabel(tr("Clock:"), this), 1, 0);
  facts->addWidget(clock_, 1, 1);
  protocol_ = new QLabel(this);
  protocol_->setObjectName(QStringLiteral("protocolCaption"));
  protocol_->setAccessibleName(tr("Protocol caption"));
  facts->addWidget(new QLabel(tr("Protocol:"), this), 1, 2);
  facts->addWidget(protocol_, 1, 3);
  counters_ = new QLabel(this);
  counters_->setObjectName(QStringLiteral("counters"));
  counters_->setAccessibleName(tr("Counters"));
  counters_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  facts->addWidget(new QLabel(tr("Counters:"), this), 2, 0);
  facts->addWidget(counters_, 2, 1, 1, 4);
  places_ = new QLabel(this);
  places_->setObjectName(QStringLiteral("places"));
  places_->setAccessibleName(tr("Selected and edited rows"));
  auto* rowsCaption = new QLabel(tr("Rows:"), this);
  facts->addWidget(rowsCaption, 3, 0);
  facts->addWidget(places_, 3, 1, 1, 4);
  // Beside another state (the comparison) the lists come first: no device
  // cells and no row places, which the lists' row headers show anyway.
  if (!interactive_) {
    // Hidden and not left out, so showState can set the texts without asking which kind of view
    // this is. The device cells are hidden in setEdition, as they depend on the edition too.
    rowsCaption->hide();
    places_->hide();
  }
  facts->setColumnStretch(4, 1);
  layout->addLayout(facts);
  layout->setStretch(0, 0);

  // Beside another state (the comparison) the lists keep their width for the
  // columns: the index only, the marks told in the tooltips.
  const int markWidth = fontMetrics().horizontalAdvance(interactive_ ? QStringLiteral("00 ●▶✎")
                                                                     : QStringLiteral("000")) +
                        8;
  for (ListName list : kOrder) {
    const std::size_t i = slot(list);
    auto* title = new QLabel(this);
    title->setTextFormat(Qt::PlainText);
    titles_[i] = title;
    layout->addWidget(title);
    auto* model = new RowsModel(this);
    model->setMarksShown(interactive_);
    models_[i] = model;
    auto* view = new QTableView(this);
    views_[i] = view;
    view->setObjectName(QStringLiteral("%1List").arg(listTitle(list)));
    view->setAccessibleName(tr("The %1 list").arg(listTitle(list)));
    title->setBuddy(view);
    view->setModel(model);
    // The rows show the logic's selection (●, shaded); a click only chooses
    // a process to follow, and selecting in the logic is a script line.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    // Tab leaves the table for the next widget instead of walking through its cells.
    view->setTabKeyNavigation(false);
    // One fixed height for all rows, taken from the font, so no row is measured by its contents.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    // Wide enough, once, for an index and all three marks: the marks come and
    // go without moving the columns or measuring the rows again.
    view->verticalHeader()->setFixedWidth(markWidth);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    // The height set in setEdition has room for the one row, so there is nothing to scroll to.
    if (list == ListName::Run) view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The run list keeps its height, and the other two share the space that is left.
    layout->addWidget(view, list == ListName::Run ? 0 : 1);

    connect(view, &QTableView::clicked, this, [this, list](const QModelIndex& index) {
      // The id is looked up at the moment of the click, from the rows then on show; it is 0 when
      // the row's arrival number is unknown.
      if (index.isValid()) emit processChosen(models_[slot(list)]->row(index.row()).id);
    });
    if (interactive_) {
      view->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(view, &QWidget::customContextMenuRequested, this,
              [this, list](const QPoint& pos) { popupAt(list, pos); });
    }
  }
}

void StateView::setEdition(const Edition& edition) {
  edition_ = &edition;
  for (ListName list : kOrder) {
    const std::size_t i = slot(list);
    // Must come before measuresOf, which reads the headings through the view. It also empties the
    // list, so a showState has to follow.
    models_[i]->setColumns(edition);
    QTableView* view = views_[i];
    QPalette pal = view->palette();
    // Base is what shows wherever the model gives a cell no background of its own.
    pal.setColor(QPalette::Base, listTint(edition, list));
    view->setPalette(pal);
    // The run list holds one row at most: it is as high as its heading, one
    // row and the scroll bar that its columns may need.
    const ListMeasures& measures = measuresOf(edition, *view);
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    const int heading = measures.heading;
    // With a heading of 24, a row of 20, a scroll bar of 14 and a frame of 1 the run list is 24 +
    // 20 + 14 + 2 = 60 pixels high. The others get only a minimum, the heading and two rows.
    if (list == ListName::Run)
      view->setFixedHeight(heading + rowHeight + view->horizontalScrollBar()->sizeHint().height() +
                           2 * view->frameWidth());
    else
      view->setMinimumHeight(heading + 2 * rowHeight);
    for (int c = 0; c < static_cast<int>(measures.widths.size()); ++c) {
      // A column of width 0 is one that the edition's window hides.
      const int width = measures.widths[static_cast<std::size_t>(c)];
      // Set both ways, because the edition before may have hidden the column with this number.
      view->setColumnHidden(c, width == 0);
      if (width > 0) view->setColumnWidth(c, width);
    }
  }
  for (QLabel* cell : deviceCells_) cell->setVisible(edition.hasDeviceMap && interactive_);
}

QTableView* StateView::listView(ListName list) const { return views_[slot(list)]; }
RowsModel* StateView::model(ListName list) const { return models_[slot(list)]; }

// Copies all that is shown out of the form into texts, ids and flags. The pointers to its rows are
// used only during the call, so the views do not depend on the form afterwards.
void StateView::showState(const Form& form, const RowIdentity& identity) {
  const ProcessRow* selected = form.selectedRow.get();
  const ProcessRow* edited = form.editedRow.get();
  std::array<QString, DeviceTable::kRealDevices> holders;
  for (ListName list : kOrder) {
    const RowList& rows = listOf(form, list);
    std::vector<RowsModel::Row> out;
    out.reserve(rows.count());
    for (std::size_t i = 0; i < rows.count(); ++i) {
      const ProcessRow& row = *rows.item(i);
      RowsModel::Row r;
      r.cells << qstr(row.caption());
      for (const std::string& s : row.subItems()) r.cells << qstr(s);
      // An empty function is allowed: every row then has the id 0, and neither highlight nor marks
      // apply to it.
      r.id = identity ? identity(row) : 0;
      // The three flags compare addresses and not contents, so of two rows with the same name only
      // the one meant is marked.
      r.listSelected = rows.selected() == &row;
      r.selectedRow = selected == &row;
      r.editedRow = edited == &row;
      out.push_back(std::move(r));
    }
    const std::size_t i = slot(list);
    // Plain text: a rich one would lay out a document per title at every step.
    titles_[i]->setText(
        tr("%1 list: %2")
            .arg(listTitle(list), counted(static_cast<long long>(rows.count()), "row", "rows")));
    models_[i]->setRows(std::move(out));
  }

  const auto holderRows = form.deviceHolders();
  // The entry is empty for a device that nobody holds, and the name stays blank; the cell then
  // says "free".
  for (std::size_t d = 0; d < holders.size(); ++d)
    if (holderRows[d]) holders[d] = qstr(holderRows[d]->subItem(sub::Name));

  const Edition& ed = form.edition();
  if (ed.hasDeviceMap) {
    const QString map = qstr(form.Label8Caption());
    deviceMap_->setText(map);
    for (int d = 0; d < DeviceTable::kRealDevices; ++d) {
      QLabel* cell = deviceCells_[static_cast<std::size_t>(d)];
      // One character for each device, in order: "010000" makes device 1 busy and the others free.
      // A device past the end of the text counts as free. The colour and the tooltip follow this
      // map, while the name in the cell comes from the holders found above.
      const bool busy = d < map.size() && map[d] == QLatin1Char('1');
      const QString holder = holders[static_cast<std::size_t>(d)];
      cell->setText(QStringLiteral("%1\n%2").arg(qstr(DeviceTable::text(d)),
                                                 holder.isEmpty() ? tr("free") : holder));
      cell->setToolTip(busy ? tr("%1 is busy in the device map").arg(qstr(DeviceTable::text(d)))
                            : tr("%1 is free in the device map").arg(qstr(DeviceTable::text(d))));
      QPalette pal = cell->palette();
      pal.setColor(QPalette::Window, busy ? kBusy : kFree);
      cell->setPalette(pal);
    }
    clock_->setText(form.Timer1Enabled() ? tr("running (%1)").arg(qstr(form.Label9Caption()))
                                         : tr("stopped (%1)").arg(qstr(form.Label9Caption())));
  } else {
    // This branch covers the clock as well: both are shown only for an edition with a device map.
    // The texts replace what an earlier edition left there.
    deviceMap_->setText(tr("none in this edition"));
    clock_->setText(tr("none in this edition"));
  }
  protocol_->setText(qstr(form.Label10Caption()));

  const EventCounters& c = form.counters;
  counters_->setText(QStringLiteral("process_run %1 · process_count %2 · process_edit %3\n"
                                    "process_del %4 · process_end %5 · protocol_mess %6")
                         .arg(c.process_run)
                         .arg(c.process_count)
                         .arg(c.process_edit)
                         .arg(c.process_del)
                         .arg(c.process_end)
                         .arg(c.protocol_mess));

  const auto place = [&](const ProcessRow* row) -> QString {
    const auto p = form.placeOf(row);
    // A row that is in none of the lists reads "none"; its name is read only after a place has
    // been found.
    if (!p) return tr("none");
    return tr("%1 %2 (%3)")
        .arg(qstr(p->list->name()))
        .arg(p->index)
        .arg(qstr(row->subItem(sub::Name)));
  };
  places_->setText(tr("selected ▶ %1 · edited ✎ %2").arg(place(selected), place(edited)));
}

void StateView::setMarked(const std::vector<std::uint64_t>& ids) {
  // Every list gets the whole set of ids and simply never meets those of rows it does not hold.
  for (RowsModel* m : models_) m->setMarked(ids);
}

void StateView::setHighlighted(std::uint64_t id) {
  for (RowsModel* m : models_) m->setHighlighted(id);
}

void StateView::popupAt(ListName list, const QPoint& pos) {
  QTableView* view = views_[slot(list)];
  // The position is in the viewport's coordinates, without the headers, which is what indexAt
  // takes and why the menu is placed through the viewport below.
  const QModelIndex index = view->indexAt(pos);
  // Lives on the stack: exec returns only when the menu has closed, and a chosen action sends its
  // signal before that.
  QMenu menu(this);
  menu.setAccessibleName(tr("Row commands"));
  // A click below the last row gives no valid index, and only the Deselect command is offered.
  if (index.isValid()) {
    const int row = index.row();
    const auto add = [&](const QString& text, script::Verb verb) {
      QAction* a = menu.addAction(text);
      // The list, the row and the verb are captured by value, so the command names the row that
      // was clicked. Nothing is changed here; the signal only asks for it.
      connect(a, &QAction::triggered, this,
              [this, list, row, verb] { emit rowCommand(list, row, verb); });
    };
    add(tr("Delete (Ydalit)"), script::Verb::Delete);
    add(tr("Change (Ismenit)"), script::Verb::Change);
    add(tr("Priority Up"), script::Verb::Up);
    add(tr("Priority Down"), script::Verb::Down);
    menu.addSeparator();
  }
  QAction* deselect = menu.addAction(tr("Deselect the %1 list").arg(listTitle(list)));
  const auto& rows = models_[slot(list)]->rows();
  // Greyed out unless a row of this list has the logic's own selection; the selected and edited
  // rows do not count.
  deselect->setEnabled(std::any_of(rows.begin(), rows.end(),
                                   [](const RowsModel::Row& r) { return r.listSelected; }));
  connect(deselect, &QAction::triggered, this, [this, list] { emit deselectList(list); });
  menu.exec(view->viewport()->mapToGlobal(pos));
}

}  // namespace procsim::lab::ui
