// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of the logic at the current step: the three lists with the
// edition's columns, the device map with each device's holder, the clock,
// the protocol caption, the counters, and where the selected and edited rows
// are. It only shows; acting on a row is asked for through signals.

#include <QAbstractTableModel>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/edition.h"
#include "script/script_line.h"

class QLabel;
class QTableView;

namespace procsim {
class Form;
class ProcessRow;
class RowList;
}  // namespace procsim

namespace procsim::lab::ui {

// One list of the logic as a table: caption (the key) and sub-items, with the
// logic's selection and the selected and edited rows marked in the row header.
class RowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Row {
    QStringList cells;          // caption, then every sub-item
    std::uint64_t id = 0;       // arrival number, 0 when unknown
    bool listSelected = false;  // the list's own selection (`select`)
    bool selectedRow = false;   // selectedRow: what the popup commands act on
    bool editedRow = false;     // editedRow: the row under change
  };

  explicit RowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void setColumns(const Edition& edition);
  void setRows(std::vector<Row> rows);
  void setHighlighted(std::uint64_t id);
  // Whether the row headers show the marks (● ▶ ✎) beside the index.
  void setMarksShown(bool shown) { marksShown_ = shown; }
  // Rows drawn apart (by arrival number): those that differ from another
  // edition's, in a comparison.
  void setMarked(std::vector<std::uint64_t> ids);
  bool marked(std::uint64_t id) const;
  const Row& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
  const std::vector<Row>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList captions_;
  std::vector<Row> rows_;
  std::uint64_t highlighted_ = 0;
  bool marksShown_ = true;
  std::vector<std::uint64_t> marked_;  // sorted
};

// Maps a live row of the form to its arrival number (0 when unknown).
using RowIdentity = std::function<std::uint64_t(const ProcessRow&)>;

class StateView : public QWidget {
  Q_OBJECT
 public:
  // `interactive`: rows have the popup commands (the main view; the compare
  // view only shows).
  explicit StateView(bool interactive, QWidget* parent = nullptr);

  void setEdition(const Edition& edition);
  void showState(const Form& form, const RowIdentity& identity);
  void setHighlighted(std::uint64_t id);
  void setMarked(const std::vector<std::uint64_t>& ids);

  // The list views, run list first, then available, then away.
  QTableView* listView(script::ListName list) const;
  RowsModel* model(script::ListName list) const;
  QLabel* deviceMapLabel() const { return deviceMap_; }
  QLabel* countersLabel() const { return counters_; }
  QLabel* protocolLabel() const { return protocol_; }

 signals:
  // The user chose a row (a click): the process it shows.
  void processChosen(std::uint64_t id);
  // A popup command on row `index` of `list`: Delete, Change, Up or Down.
  void rowCommand(script::ListName list, int index, script::Verb verb);
  // "Deselect" from a list's popup menu.
  void deselectList(script::ListName list);

 private:
  void popupAt(script::ListName list, const QPoint& pos);

  bool interactive_;
  const Edition* edition_ = &kEdition4;
  std::array<RowsModel*, 3> models_{};  // by ListName
  std::array<QTableView*, 3> views_{};  // by ListName
  std::array<QLabel*, 3> titles_{};     // by ListName
  QLabel* deviceMap_ = nullptr;
  std::array<QLabel*, 6> deviceCells_{};
  QLabel* clock_ = nullptr;
  QLabel* protocol_ = nullptr;
  QLabel* counters_ = nullptr;
  QLabel* places_ = nullptr;
};

// The words of a list as the user reads them: "run", "available", "away".
QString listTitle(script::ListName list);

}  // namespace procsim::lab::ui
