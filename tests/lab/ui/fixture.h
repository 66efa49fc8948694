// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the workbench's GUI tests share: dialogs that answer from a script of
// answers and record what was asked, and the state that the window shows,
// read off its widgets in the form of procsim-script's `show`.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lab/engine/session.h"
#include "lab/ui/dialogs.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/panel_view.h"
#include "lab/ui/state_view.h"

namespace procsim::lab::ui::test {

class FakeDialogs : public Dialogs {
 public:
  std::deque<QString> files;                  // answers of openFile and saveFile, in order
  std::deque<LaterSteps> laterAnswers;        // answers of askLaterSteps
  bool discardChanges = true;                 // without unsavedAnswers: Discard, else Cancel
  std::deque<UnsavedChanges> unsavedAnswers;  // answers of askUnsavedChanges, in order
  QStringList unsavedAsked;                   // `what` of every askUnsavedChanges
  QStringList errors;                         // every error shown
  std::vector<std::size_t> laterAsked;        // `later` of every askLaterSteps
  QStringList texts;                          // answers of askText

  QString openFile(QWidget*, const QString&, const QString&, const QString&) override {
    return next();
  }
  QString saveFile(QWidget*, const QString&, const QString&, const QString&) override {
    return next();
  }
  LaterSteps askLaterSteps(QWidget*, std::size_t later) override {
    laterAsked.push_back(later);
    if (laterAnswers.empty()) return LaterSteps::Cancel;
    const LaterSteps a = laterAnswers.front();
    laterAnswers.pop_front();
    return a;
  }
  UnsavedChanges askUnsavedChanges(QWidget*, const QString& what) override {
    unsavedAsked << what;
    if (unsavedAnswers.empty())
      return discardChanges ? UnsavedChanges::Discard : UnsavedChanges::Cancel;
    const UnsavedChanges a = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return a;
  }
  void showError(QWidget*, const QString& text) override { errors << text; }
  QString askText(QWidget*, const QString&, const QString&, const QString&) override {
    return texts.isEmpty() ? QString() : texts.takeFirst();
  }

 private:
  QString next() {
    if (files.empty()) return {};
    const QString f = files.front();
    files.pop_front();
    return f;
  }
};

using Json = nlohmann::json;

inline Json rowsOf(const RowsModel& model) {
  Json a = Json::array();
  for (const RowsModel::Row& r : model.rows()) {
    Json row = Json::array();
    for (const QString& c : r.cells) row.push_back(c.toStdString());
    a.push_back(row);
  }
  return a;
}

// The state the window shows, as procsim-script's `show` prints it.
inline Json shownState(const LabWindow& window) {
  const StateView& state = *window.stateView();
  const PanelView& panel = *window.panelView();
  const Edition& edition = window.session().edition();
  using script::ListName;
  Json o = Json::object();
  o["run"] = rowsOf(*state.model(ListName::Run));
  o["available"] = rowsOf(*state.model(ListName::Available));
  o["away"] = rowsOf(*state.model(ListName::Away));
  o["devices"] =
      edition.hasDeviceMap ? Json(state.deviceMapLabel()->text().toStdString()) : Json(nullptr);
  o["clock"] = edition.hasClock ? Json(panel.runOsButton()->text().toStdString()) : Json(nullptr);
  o["protocol"] = state.protocolLabel()->text().toStdString();
  Json counters = Json::object();
  const QRegularExpression count(QStringLiteral("(\\w+) (\\d+)"));
  for (auto it = count.globalMatch(state.countersLabel()->text()); it.hasNext();) {
    const auto m = it.next();
    counters[m.captured(1).toStdString()] = m.captured(2).toLongLong();
  }
  o["counters"] = counters;
  Json p = Json::object();
  p["name"] = panel.nameEdit()->text().toStdString();
  p["priority"] = panel.priorityEdit()->text().toStdString();
  p["memory"] = panel.memoryEdit()->text().toStdString();
  p["io"] = edition.hasInOut ? Json(panel.ioEdit()->text().toStdString()) : Json(nullptr);
  Json devices = Json::array(), files = Json::array(), shown = Json::array();
  for (int box = 0; box < 3; ++box) {
    devices.push_back(panel.deviceBox(box)->currentText().toStdString());
    files.push_back(panel.fileEdit(box)->text().toStdString());
    shown.push_back(panel.fileEdit(box)->isVisibleTo(const_cast<PanelView*>(&panel)));
  }
  p["devices"] = devices;
  p["files"] = files;
  p["file_shown"] = shown;
  o["panel"] = p;

  // The marks of the row headers: ▶ the selected row, ✎ the edited one, and
  // each list's own selection.
  Json selected = nullptr, edited = nullptr, selection = Json::object();
  for (ListName list : {ListName::Away, ListName::Available, ListName::Run}) {
    const RowsModel& m = *state.model(list);
    Json sel = nullptr;
    for (int i = 0; i < m.rowCount(); ++i) {
      const RowsModel::Row& r = m.row(i);
      const Json place = {{"list", std::string(script::listWord(list))}, {"index", i}};
      if (r.selectedRow) selected = place;
      if (r.editedRow) edited = place;
      if (r.listSelected) sel = i;
    }
    selection[std::string(script::listWord(list))] = sel;
  }
  o["selected"] = selected;
  o["edited"] = edited;
  o["selection"] = selection;
  return o;
}

// Settings in a folder of this run, never the user's own nor one that another
// test program running at the same time shares.
inline bool keepSettingsIn(const QTemporaryDir& dir, const QString& application) {
  if (!dir.isValid()) return false;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  QApplication::setOrganizationName(QStringLiteral("procsim-test"));
  QApplication::setApplicationName(application);
  return true;
}

// A window answered by fake dialogs (handed back through `dialogs`), shown
// at `size` when one is given, once it is exposed.
inline std::unique_ptr<LabWindow> shownWindow(const Edition& edition, FakeDialogs*& dialogs,
                                              QSize size = {}) {
  auto window = std::make_unique<LabWindow>(edition);
  auto fake = std::make_unique<FakeDialogs>();
  dialogs = fake.get();
  window->setDialogs(std::move(fake));
  if (size.isValid()) {
    window->setWindowState(Qt::WindowNoState);
    window->resize(size);
  }
  window->show();
  [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window.get());
  return window;
}

}  // namespace procsim::lab::ui::test
