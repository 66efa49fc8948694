// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One window of an edition over its own logic object, as the programs build
// it, with the seams of the save dialog and the error box answered by the test.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <memory>

#include "app/list_view.h"
#include "app/program.h"
#include "app/widgets.h"
#include "app/window.h"
#include "core/device_table.h"
#include "editor/form.h"
#include "protocol/date_time.h"

namespace procsim::app::testing {

inline const Edition* editionOf(int n) { return editionByNumber(n); }

struct Fixture {
  explicit Fixture(const Edition& e) : setUp(e), edition(e), form(e, clock), window(form) {
    window.askProtocolPath = [this](Window&) {
      ++dialogs;
      return answer;
    };
    window.showError = [this](Window&, const QString& title, const QString& text) {
      errorTitles << title;
      errors << text;
    };
  }

  template <typename T = QWidget>
  T* get(const char* name) const {
    return window.findChild<T*>(QString::fromLatin1(name));
  }

  // Shows the window and makes it the active one, so that the focus moves.
  bool showActive() {
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  }

  // Fills the panel through the logic and presses "Ok" through the logic.
  void admit(const char* name, const char* priority, const char* memory,
             int device = DeviceTable::kBlank, const char* file = "", const char* io = "3") {
    auto& panel = form.panel;
    panel.type(Control::Edit1, name);
    panel.type(Control::Edit2, priority);
    panel.type(Control::Edit3, memory);
    for (int box = 0; box < 3; ++box) panel.pick(box, DeviceTable::kBlank);
    panel.pick(0, device);
    if (panel.fileShown(0)) panel.type(Control::Edit4, file);
    if (panel.hasControl(Control::Edit8)) panel.type(Control::Edit8, io);
    form.Label6Click();
  }

  // One process in each list: "holder" runs with DISK0, "waiter" waits for it
  // in the away list, "spare" is available.
  void admitOneInEachList() {
    admit("holder", "9", "10", 0, "f");
    admit("waiter", "1", "10", 0, "g");
    admit("spare", "0", "10");
  }

  ProcessRow* find(const std::string& name) {
    for (RowList* list : {&form.away, &form.available, &form.run})
      for (std::size_t i = 0; i < list->count(); ++i)
        if (list->item(i)->subItem(sub::Name) == name) return list->item(i);
    return nullptr;
  }

  // The style, the fonts and the title come before the window, as in the programs.
  struct SetUp {
    explicit SetUp(const Edition& e) { setUpApplication(*qApp, e); }
  } setUp;
  const Edition& edition;
  FixedDateTime clock{"21.12.2005", "9:05:07"};
  Form form;
  Window window;
  QString answer;  // what the save dialog answers: a path, or "" for cancel
  int dialogs = 0;
  QStringList errors, errorTitles;
};

}  // namespace procsim::app::testing
