// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window Form1: a thin Qt view of the logic object. It is built from
// the edition's layout table, turns mouse, keyboard and timer events into
// calls of the logic's handlers and shows the state that results.

#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "app/layout.h"
#include "editor/control.h"
#include "editor/form.h"

namespace procsim::app {

class ProcessListView;
class RowModel;

class Window : public QWidget, private ControlObserver {
  Q_OBJECT
 public:
  explicit Window(Form& form, QWidget* parent = nullptr);
  ~Window() override;

  Form& form() const { return form_; }
  const Layout& layout() const { return layout_; }

  // Seams for what would block a test: the save dialog (returns the chosen
  // path, or an empty text when cancelled) and the error box.
  std::function<QString(Window&)> askProtocolPath;
  std::function<void(Window&, const QString& title, const QString& text)> showError;

  // The caption of the error box: the application title.
  static QString errorTitle();

  // Timer1 (editions with a clock; otherwise it never starts).
  QTimer& timer() { return timer1_; }
  QMenu& popupMenu() { return popup_; }
  ProcessListView* listView(int n) const;  // 1 to 3: ListView1 to ListView3

  // The control of that identity, or nullptr where the edition lacks it.
  QWidget* control(Id id) const { return controls_[static_cast<std::size_t>(id)]; }

  // Runs a handler of the logic; an error that leaves it is reported in the
  // error box, as a toolkit would report an exception that left an event.
  void run(const std::function<void()>& handler);

  // "Protocol": the logic's click, then the save dialog where it asks for one.
  void chooseProtocol();

 protected:
  void closeEvent(QCloseEvent*) override;

 private:
  void build();
  QWidget* create(const ControlSpec& spec, QWidget* parent);
  void buildPopupMenu();
  void wire(const ControlSpec& spec, QWidget* widget);
  void controlChanged(Control control) override;
  void mirrorAll();
  void showPopup(const QPoint& globalPos);

  Form& form_;
  const Layout& layout_;
  std::array<QWidget*, kIdCount> controls_{};
  std::array<ProcessListView*, 3> lists_{};
  std::array<std::unique_ptr<RowModel>, 3> models_;
  QTimer timer1_;
  QMenu popup_;
};

}  // namespace procsim::app
