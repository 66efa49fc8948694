// SPDX-License-Identifier: GPL-3.0-or-later
// A seeded monkey for the workbench's window: random keys among the
// window's own, clicks and right-clicks over its widgets, menu and tool bar
// use, edition switches, resizes, dock moves and floats, acting at earlier
// steps with every answer to the questions, and launches one after another,
// each restoring the settings from a layout that an earlier launch saved.
// After every event the window must agree with its session, and the session
// with the same lines run afresh.
//
//   lab_monkey --seed N [--events N] [--seconds S] [--journal FILE] [--work DIR]
//
// Each event is written to the journal as it is done (one write each, so that
// the journal survives a crash); on a failed check the seed and the last
// events go to standard error and the exit status is 1.

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lab/engine/session.h"
#include "lab/ui/dialogs.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/workbench.h"
#include "script/random_script.h"
#include "tests/lab/ui/fixture.h"

namespace {

using procsim::lab::Session;
using procsim::lab::ui::LabWindow;
using procsim::lab::ui::LaterSteps;

// Filled in by parse(). An empty journal or work path is replaced in main() before the Monkey sees
// it, so run without arguments the program uses seed 1, 2000 events and a temporary folder.
struct Options {
  unsigned long seed = 1;
  long events = 2000;
  double seconds = 0;  // when above 0: run for this long, whatever `events` says
  QString journal;
  QString work;
};

// Declared ahead because MonkeyDialogs holds a reference to it. The bodies of the dialogs' methods
// follow the Monkey class, since they call its pick(), chance(), log() and anyPath().
class Monkey;

// The window's boxes, answered by the monkey: the question about later steps
// shows a modal box first (as the real one does, closing any open menu) that
// the monkey itself has to close.
class MonkeyDialogs : public procsim::lab::ui::Dialogs {
 public:
  explicit MonkeyDialogs(Monkey& monkey) : monkey_(monkey) {}
  QString openFile(QWidget*, const QString&, const QString&, const QString&) override;
  QString saveFile(QWidget*, const QString&, const QString&, const QString&) override;
  LaterSteps askLaterSteps(QWidget* parent, std::size_t later) override;
  procsim::lab::ui::UnsavedChanges askUnsavedChanges(QWidget*, const QString&) override;
  // An error box is no finding: the monkey opens bad paths and acts nonsense lines on purpose, and
  // what counts is that the window and the session still agree afterwards.
  void showError(QWidget*, const QString&) override {}
  QString askText(QWidget*, const QString&, const QString&, const QString&) override;

 private:
  Monkey& monkey_;
};

// Drives the window from zero timers: step() asks for the next step, does one random event and
// calls check(). Every random draw, the answers of the boxes included, comes from rng_, so a draw
// added or removed anywhere shifts all that follow and an old seed no longer replays the same run.
class Monkey : public QObject {
 public:
  explicit Monkey(const Options& options) : options_(options), rng_(options.seed) {
    // O_APPEND puts each write at the end of the file. If the file cannot be opened, the
    // descriptor stays negative and log() keeps just the lines in memory.
    journalFd_ = ::open(QFile::encodeName(options.journal).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    QDir().mkpath(options_.work);
  }
  ~Monkey() override {
    if (journalFd_ >= 0) ::close(journalFd_);
  }

  // The clock starts before the first launch, so the time that takes counts towards --seconds.
  void start() {
    clock_.start();
    launch();
    step();
  }
  // Success needs finish() to have run without a failed check; an event loop that ended for some
  // other reason therefore counts as a failure too.
  int result() const { return failed_ || !finished_ ? 1 : 0; }

  // Gives 0 to n - 1. n must be at least 1, because the distribution needs a lower bound no higher
  // than its upper one; this is why the events return early on empty lists.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  // Events call this before they touch the widget, so an event that crashes is already in the
  // journal as its last line. The number in front is that of the latest event, which inside a box
  // may be well past the one that opened it.
  void log(const QString& what) {
    const std::string line = std::to_string(events_) + " " + what.toStdString() + "\n";
    [[maybe_unused]] const ssize_t n =
        journalFd_ >= 0 ? ::write(journalFd_, line.data(), line.size()) : 0;
    // Keeps the last 40 lines for fail() to print.
    last_.push_back(line);
    if (last_.size() > 40) last_.pop_front();
  }

  // A path for the file boxes: a script of this run, a new file, nothing, or
  // something that is no script.
  QString anyPath() {
    // Cases 4 and 5 both reach the default, so a third of the answers are a freshly written
    // script. The saved0 to saved2 names may or may not exist yet, depending on what the save box
    // was told before.
    switch (pick(6)) {
      case 0: return {};
      case 1: return QStringLiteral("/nonexistent/folder/x.script");
      case 2: return options_.work;
      case 3: return options_.work + QStringLiteral("/saved%1.script").arg(pick(3));
      default: return writeScript();
    }
  }
  // The four file names are reused, so a script the window opened earlier can have other contents
  // on disk by now. Half of the scripts name their edition in a first line; the others leave it
  // out, whatever edition they were made for.
  QString writeScript() {
    const int edition = 1 + pick(4);
    auto lines = procsim::script::randomScript(static_cast<unsigned>(rng_()),
                                               static_cast<std::size_t>(5 + pick(300)), edition,
                                               1 + pick(12));
    if (chance(0.5)) lines.insert(lines.begin(), "#! --edition " + std::to_string(edition));
    const QString path = options_.work + QStringLiteral("/script%1.script").arg(pick(4));
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << '\n';
    return path;
  }

 private:
  // ---- Launches -----------------------------------------------------------------

  QString settingsFile() const { return QSettings().fileName(); }

  void launch() {
    // The settings file is swapped underneath QSettings, so pending changes are flushed first,
    // lest they be written over the new file later.
    ++launches_;
    // The settings of a layout saved by an earlier launch, or fresh ones.
    QSettings().sync();
    if (!layouts_.empty() && chance(0.8)) {
      const QString from =
          layouts_[static_cast<std::size_t>(pick(static_cast<int>(layouts_.size())))];
      // QFile::copy refuses to overwrite, so the current settings have to go first.
      QFile::remove(settingsFile());
      QFile::copy(from, settingsFile());
      log(QStringLiteral("launch %1 with %2").arg(launches_).arg(from));
    } else {
      QFile::remove(settingsFile());
      log(QStringLiteral("launch %1 with fresh settings").arg(launches_));
    }
    // Makes QSettings read the file just put in place; otherwise the edition below could come from
    // values still cached from the last launch.
    QSettings().sync();
    const procsim::Edition* edition =
        procsim::editionByNumber(QSettings().value(QStringLiteral("edition"), 4).toInt());
    // A number in the settings that belongs to no edition gives a null pointer, and the window
    // then opens with edition 4.
    window_ = std::make_unique<LabWindow>(edition ? *edition : procsim::kEdition4);
    window_->setDialogs(std::make_unique<MonkeyDialogs>(*this));
    window_->show();
    if (chance(0.8)) window_->openScript(writeScript());
  }

  // Refuses to work inside a nested event loop: closed() destroys the window, and a box or menu
  // further up the stack may still be using it.
  void closeWindow() {
    if (!outermost()) return;
    log(QStringLiteral("close the window"));
    if (!window_->close()) return;  // the user kept the changes
    closed();
  }

  // The window closed (here, or by its Quit): its settings are a layout for
  // the launches to come.
  void closed() {
    // Brings the settings on disk up to date before they are copied as a layout.
    QSettings().sync();
    // The number is the count of layouts kept so far, so a copy that fails leaves its number to be
    // used by the next one.
    const QString layout = options_.work + QStringLiteral("/layout%1.conf").arg(layouts_.size());
    QFile::remove(layout);
    if (QFile::copy(settingsFile(), layout)) layouts_.push_back(layout);
    // Must come before launch(): assigning the new window to window_ would build it while the old
    // one was still alive.
    window_.reset();
    launch();
  }

  // ---- Events -------------------------------------------------------------------

  // Whether the window's own event loop runs, not one of a box or a menu
  // opened inside it.
  static bool outermost() { return QThread::currentThread()->loopLevel() <= 1; }

  // The next event is asked for before this one is done: an event may open a
  // box or a menu with an event loop of its own, in which the monkey goes on
  // (a timer does not fire again while its own handler runs).
  void step() {
    // At the end of the run, boxes and menus may still have event loops on the stack. Each further
    // step closes what is open until the outermost loop is reached, and only there does finish()
    // destroy the window.
    if (done()) {
      if (outermost()) return finish();
      QTimer::singleShot(0, this, &Monkey::step);
      closeBoxes();
      return;
    }
    QTimer::singleShot(0, this, &Monkey::step);
    // Catches a window that closed by a way other than closeWindow(), such as Quit chosen in an
    // open menu. This turn goes to the relaunch and is not counted as an event.
    if (outermost() && !window_->isVisible()) {
      log(QStringLiteral("the window has closed"));
      return closed();
    }
    ++events_;
    // A modal box is looked for before a popup, so when both are open the event goes to the box.
    if (QWidget* modal = QApplication::activeModalWidget())
      inModal(modal);
    else if (auto* popup = QApplication::activePopupWidget())
      inPopup(popup);
    else
      inWindow();
    // If the event opened a box, this line is reached only after the box's loop has ended, and
    // events_ has grown by the events done inside it.
    check();
  }

  // A failed check ends the run at once. elapsed() is in milliseconds, so --seconds 2.5 runs until
  // 2500.
  bool done() const {
    if (failed_) return true;
    if (options_.seconds > 0) return clock_.elapsed() >= options_.seconds * 1000;
    return events_ >= options_.events;
  }

  // Closes at most one popup and one modal box per call; deeper ones wait for the next step.
  // reject() makes a dialog's exec() return, which lets the loop below it go on.
  void closeBoxes() {
    if (QWidget* w = QApplication::activePopupWidget()) w->close();
    if (QWidget* w = QApplication::activeModalWidget()) {
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
      else
        w->close();
    }
  }

  // Also reached after a failure, when it prints nothing and exits with 1. The window is destroyed
  // without close(), so no question about unsaved changes can hold up the exit.
  void finish() {
    finished_ = true;
    if (!failed_)
      std::fprintf(stderr, "monkey: seed %lu, %ld events, %d launches, %.1f s: no finding\n",
                   options_.seed, events_, launches_,
                   static_cast<double>(clock_.elapsed()) / 1000.0);
    window_.reset();
    QCoreApplication::exit(result());
  }

  // Half of the events are clicks, a quarter each Escape and Return. The box of the later-steps
  // question lives in the frame of askLaterSteps() further up the stack, so it still exists at the
  // end of this method even if the key has just ended its exec().
  void inModal(QWidget* modal) {
    switch (pick(4)) {
      case 0:
        log(QStringLiteral("modal %1: Escape").arg(modal->metaObject()->className()));
        QTest::keyClick(modal, Qt::Key_Escape);
        break;
      case 1:
        log(QStringLiteral("modal %1: Return").arg(modal->metaObject()->className()));
        QTest::keyClick(modal, Qt::Key_Return);
        break;
      default: clickSomewhere(modal, QStringLiteral("modal"));
    }
    // A box that keys do not close (the question's own has no buttons) is
    // closed after a few tries.
    if (auto* d = qobject_cast<QDialog*>(modal); d && chance(0.3)) d->reject();
  }

  void inPopup(QWidget* popup) {
    // Down is listed twice, which makes it come up in 2 of 8 picks.
    static const int keys[] = {Qt::Key_Down,   Qt::Key_Up,     Qt::Key_Left, Qt::Key_Right,
                               Qt::Key_Return, Qt::Key_Escape, Qt::Key_Down, Qt::Key_Space};
    auto* menu = qobject_cast<QMenu*>(popup);
    if (menu && chance(0.4)) {
      const QList<QAction*> actions = menu->actions();
      if (!actions.isEmpty()) {
        QAction* a = actions[pick(static_cast<int>(actions.size()))];
        const QRect r = menu->actionGeometry(a);
        log(QStringLiteral("menu: click \"%1\"").arg(a->text()));
        // An action that is not shown has no valid rectangle and is passed over. The click may run
        // an action that opens a box, and the monkey then goes on inside that box before
        // mouseClick() returns.
        if (r.isValid()) QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
        return;
      }
    }
    const int key = keys[pick(8)];
    log(QStringLiteral("popup %1: key %2").arg(popup->metaObject()->className()).arg(key, 0, 16));
    QTest::keyClick(popup, static_cast<Qt::Key>(key));
  }

  // The limits are cumulative percentages: 60, for instance, is past 58 and below 61 and so gives
  // a double-click, 3 in 100. Widening one kind of event takes its share from a neighbour.
  void inWindow() {
    const int what = pick(100);
    if (what < 30)
      key();
    else if (what < 50)
      clickSomewhere(nullptr, QStringLiteral("click"));
    else if (what < 58)
      clickSomewhere(nullptr, QStringLiteral("right-click"), Qt::RightButton);
    else if (what < 61)
      clickSomewhere(nullptr, QStringLiteral("double-click"), Qt::LeftButton, true);
    else if (what < 69)
      menuAction();
    else if (what < 73)
      toolBar();
    else if (what < 76)
      editionSwitch();
    else if (what < 80)
      resize();
    else if (what < 87)
      dockMove();
    else if (what < 92)
      seekEarlier();
    else if (what < 94)
      actLine();
    else if (what < 98)
      typeIntoAField();
    else
      closeWindow();
  }

  void key() {
    struct Key {
      int key;
      Qt::KeyboardModifiers mods;
    };
    static const Key keys[] = {
        {Qt::Key_Left, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Home, {}},
        {Qt::Key_End, {}},
        {Qt::Key_Space, {}},
        {Qt::Key_Tab, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Return, {}},
        {Qt::Key_Escape, {}},
        {Qt::Key_Delete, {}},
        {Qt::Key_Backspace, {}},
        {Qt::Key_A, {}},
        {Qt::Key_F, {}},
        {Qt::Key_U, {}},
        {Qt::Key_7, {}},
        {Qt::Key_Minus, {}},
        {Qt::Key_F, Qt::AltModifier},
        {Qt::Key_G, Qt::AltModifier},
        {Qt::Key_E, Qt::AltModifier},
        {Qt::Key_V, Qt::AltModifier},
        {Qt::Key_H, Qt::AltModifier},
        {Qt::Key_N, Qt::ControlModifier},
        {Qt::Key_O, Qt::ControlModifier},
        {Qt::Key_S, Qt::ControlModifier},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_Plus, Qt::ControlModifier},
        {Qt::Key_Minus, Qt::ControlModifier},
        {Qt::Key_Q, Qt::ControlModifier},
    };
    const Key& k = keys[pick(static_cast<int>(std::size(keys)))];
    // No widget has the focus while none of the application's windows is active, and the one that
    // has it may be hidden; the key then goes to the window itself.
    QWidget* target = QApplication::focusWidget();
    if (!target || !target->isVisible()) target = window_.get();
    log(QStringLiteral("key %1 mods %2 to %3")
            .arg(k.key, 0, 16)
            .arg(static_cast<int>(k.mods), 0, 16)
            .arg(describe(target)));
    if (k.key == Qt::Key_Q && k.mods == Qt::ControlModifier) {
      closeWindow();  // the quit action closes the window the same way
      return;
    }
    QTest::keyClick(target, static_cast<Qt::Key>(k.key), k.mods);
  }

  // Every visible widget of the window and of its floating docks.
  std::vector<QWidget*> visibleWidgets(QWidget* top) {
    // A floating dock is a window of its own on screen but stays a child of the main window, so
    // findChildren() reaches it. Leaving out widgets without width or height keeps pick() in
    // clickSomewhere() from being called with 0.
    std::vector<QWidget*> out;
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    for (QWidget* w : all)
      if (w->isVisible() && w->width() > 0 && w->height() > 0) out.push_back(w);
    return out;
  }

  // A null top stands for the main window; inModal() passes the box instead. The widget is picked
  // first and then a point inside it, so a small button is hit as often as a large view.
  void clickSomewhere(QWidget* top, const QString& what, Qt::MouseButton button = Qt::LeftButton,
                      bool twice = false) {
    const std::vector<QWidget*> widgets = visibleWidgets(top ? top : window_.get());
    if (widgets.empty()) return;
    QWidget* w = widgets[static_cast<std::size_t>(pick(static_cast<int>(widgets.size())))];
    const QPoint at(pick(w->width()), pick(w->height()));
    log(QStringLiteral("%1 %2 at %3,%4").arg(what, describe(w)).arg(at.x()).arg(at.y()));
    if (twice)
      QTest::mouseDClick(w, button, {}, at);
    else
      QTest::mouseClick(w, button, {}, at);
  }

  void menuAction() {
    std::vector<QAction*> actions;
    std::vector<QMenu*> menus;
    for (QAction* a : window_->menuBar()->actions())
      if (a->menu()) menus.push_back(a->menu());
    // Goes by index because submenus are appended to the list while it is being walked, which
    // would invalidate iterators. Menus nested at any depth are reached this way.
    for (std::size_t i = 0; i < menus.size(); ++i)
      for (QAction* a : menus[i]->actions()) {
        // A submenu's own entry is searched rather than triggered. Quit is left out because
        // closing goes through closeWindow(), which also keeps the layout and launches again.
        if (a->menu())
          menus.push_back(a->menu());
        else if (!a->isSeparator() && a->isEnabled() && a->objectName() != QLatin1String("quit"))
          actions.push_back(a);
      }
    if (actions.empty()) return;
    QAction* a = actions[static_cast<std::size_t>(pick(static_cast<int>(actions.size())))];
    log(QStringLiteral("menu action \"%1\"").arg(a->text()));
    // Triggers the action without opening its menu; open menus are exercised by the Alt keys in
    // key() and by inPopup().
    a->trigger();
  }

  void toolBar() {
    const QList<QToolBar*> bars = window_->findChildren<QToolBar*>();
    if (bars.isEmpty()) return;
    QToolBar* bar = bars[pick(static_cast<int>(bars.size()))];
    if (chance(0.3)) {
      log(QStringLiteral("speed"));
      window_->speedBox()->setValue(1 + pick(50));
      return;
    }
    const QList<QAction*> actions = bar->actions();
    if (actions.isEmpty()) return;
    QAction* a = actions[pick(static_cast<int>(actions.size()))];
    QWidget* button = bar->widgetForAction(a);
    // When the window is too narrow, a tool bar moves buttons into its extension and hides them
    // here, so there is nothing to click.
    if (!button || !button->isVisible()) return;
    log(QStringLiteral("tool bar: click %1").arg(describe(button)));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }

  void editionSwitch() {
    QComboBox* box = window_->editionBox();
    const int i = pick(box->count());
    log(QStringLiteral("edition box: %1").arg(i + 1));
    box->setCurrentIndex(i);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so it is emitted by hand. This also covers choosing the edition that is already current.
    emit box->activated(i);
  }

  void resize() {
    // In 3 of 10 cases the first visible floating dock is resized; with none floating, the window
    // is resized after all.
    if (chance(0.3)) {
      const QList<QDockWidget*> docks = window_->findChildren<QDockWidget*>();
      for (QDockWidget* d : docks)
        if (d->isFloating() && d->isVisible()) {
          log(QStringLiteral("resize the floating %1").arg(d->objectName()));
          d->resize(40 + pick(900), 30 + pick(700));
          return;
        }
    }
    const QSize size(200 + pick(1500), 150 + pick(1000));
    log(QStringLiteral("resize the window to %1x%2").arg(size.width()).arg(size.height()));
    window_->resize(size);
  }

  void dockMove() {
    const QList<QDockWidget*> docks = window_->findChildren<QDockWidget*>();
    if (docks.isEmpty()) return;
    QDockWidget* d = docks[pick(static_cast<int>(docks.size()))];
    static const Qt::DockWidgetArea areas[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                               Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea};
    switch (pick(6)) {
      case 0:
      case 1:
        log(QStringLiteral("dock %1 floating %2").arg(d->objectName()).arg(!d->isFloating()));
        d->setFloating(!d->isFloating());
        break;
      case 2: {
        const Qt::DockWidgetArea area = areas[pick(4)];
        log(QStringLiteral("dock %1 to area %2").arg(d->objectName()).arg(area));
        // For a dock the window already has, addDockWidget() moves it to the new area.
        window_->addDockWidget(area, d);
        break;
      }
      case 3: {
        QDockWidget* other = docks[pick(static_cast<int>(docks.size()))];
        // Tabbing needs two different docks that both sit in the window. The event is dropped
        // otherwise, though it still counts.
        if (other == d || other->isFloating() || d->isFloating()) return;
        log(QStringLiteral("tabify %1 with %2").arg(d->objectName(), other->objectName()));
        window_->tabifyDockWidget(other, d);
        break;
      }
      case 4:
        log(QStringLiteral("dock %1 visible %2").arg(d->objectName()).arg(!d->isVisible()));
        d->setVisible(!d->isVisible());
        break;
      default:
        if (!d->isFloating()) return;
        log(QStringLiteral("move the floating %1").arg(d->objectName()));
        // Gives -100 to 1299 across and -100 to 799 down, so a dock can end up partly beyond the
        // left or top edge of the screen.
        d->move(pick(1400) - 100, pick(900) - 100);
        break;
    }
  }

  // No Return follows the text, so the next event finds a field still being edited. Line edits
  // inside spin boxes and editable combo boxes are among the fields as well.
  void typeIntoAField() {
    std::vector<QLineEdit*> fields;
    for (QWidget* w : visibleWidgets(window_.get()))
      if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isEnabled()) fields.push_back(e);
    if (fields.empty()) return;
    QLineEdit* e = fields[static_cast<std::size_t>(pick(static_cast<int>(fields.size())))];
    static const char* const texts[] = {"Q", "7", "-3", "x.dat", "", "99999999"};
    const QString text = QString::fromLatin1(texts[pick(6)]);
    log(QStringLiteral("type \"%1\" into %2").arg(text, describe(e)));
    QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
    // Half of the time the text replaces what is there, and otherwise it goes in at the cursor.
    // With the empty text, only the click and perhaps the selection happen.
    if (chance(0.5)) e->selectAll();
    QTest::keyClicks(e, text);
  }

  void seekEarlier() {
    const std::size_t steps = window_->session().stepCount();
    // One more than the step count, so that 0, before the first step, and the last step can both
    // come up; a session without steps gives 0.
    const std::size_t to = static_cast<std::size_t>(pick(static_cast<int>(steps) + 1));
    log(QStringLiteral("seek to %1 of %2").arg(to).arg(steps));
    window_->seekTo(to);
  }

  // The one to three lines are drawn without regard to the edition or the state, so they may well
  // not apply where the session stands.
  void actLine() {
    static const char* const lines[] = {
        "name M",        "priority 9",    "memory 300",   "device 1 DISK0",
        "file 1 m.dat",  "io 2",          "ok",           "endproc",
        "runos",         "tick",          "select run 0", "select away 1",
        "popup",         "delete",        "change",       "up",
        "down",          "deselect away", "show",         "bogus",
        "protocol x.log"};
    QStringList act;
    for (int n = 1 + pick(3); n > 0; --n)
      act << QString::fromLatin1(lines[pick(static_cast<int>(std::size(lines)))]);
    log(QStringLiteral("act %1").arg(act.join(QStringLiteral(" | "))));
    window_->act(act);
  }

  // Names a widget in the journal by its class and, in brackets, its object name or else its
  // accessible name.
  static QString describe(QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty()) name = w->accessibleName();
    return QStringLiteral("%1(%2)").arg(QLatin1String(w->metaObject()->className()), name);
  }

  // ---- Checks -------------------------------------------------------------------

  void check() {
    // Inside a box or a menu the action that opened it is only half done, and the window and the
    // session may rightly differ, so nothing is compared until the outermost loop is back.
    if (!window_ || failed_ || !outermost()) return;
    const Session& s = window_->session();
    if (s.current() > s.stepCount()) return fail(QStringLiteral("current beyond the last step"));
    const QString where = QStringLiteral("Step %1 of %2").arg(s.current()).arg(s.stepCount());
    // Only the start of the label is compared, so it may carry more text after the position. If
    // there is no such label, this check is skipped.
    const auto* position = window_->findChild<QLabel*>(QStringLiteral("position"));
    if (position && !position->text().startsWith(where))
      return fail(QStringLiteral("the status bar reads \"%1\", the session is at %2")
                      .arg(position->text(), where));
    // The session as it went (seeks, acts, discarded steps) against the same
    // lines run afresh, and the window against the session; now and then,
    // since a fresh run costs the whole script.
    if (events_ % 25 != 0) return;
    // Shows up anything left behind by the way a state was reached: a session that ran to step 9,
    // went back to 4 and acted anew must equal one that loads the resulting lines and seeks to the
    // same step.
    Session fresh(s.edition());
    fresh.load(s.lines());
    fresh.seek(s.current());
    if (fresh.stateJson() != s.stateJson())
      return fail(QStringLiteral("the session at %1 differs from a fresh run:\n  %2\n  %3")
                      .arg(s.current())
                      .arg(QString::fromStdString(s.stateJson()),
                           QString::fromStdString(fresh.stateJson())));
    // The two sessions were made at different moments, so their protocols can be compared only
    // without the stamps.
    if (undated(fresh.protocolText()) != undated(s.protocolText()))
      return fail(
          QStringLiteral("the protocol at %1 differs from a fresh run:\n%2\n---- afresh:\n%3")
              .arg(s.current())
              .arg(QString::fromStdString(s.protocolText()),
                   QString::fromStdString(fresh.protocolText())));
    auto shown = procsim::lab::ui::test::shownState(*window_);
    auto want = procsim::lab::ui::test::Json::parse(s.stateJson());
    // The panel may hold what the user is typing.
    shown.erase("panel");
    // Has to be erased on both sides, or the comparison below would fail on the missing key alone.
    want.erase("panel");
    if (shown != want)
      return fail(
          QStringLiteral("the window shows at %1:\n  %2\nthe session holds:\n  %3")
              .arg(s.current())
              .arg(QString::fromStdString(shown.dump()), QString::fromStdString(want.dump())));
  }

  // A protocol without its date and time stamps, which are those of the
  // moment each session was made.
  static QString undated(const std::string& protocol) {
    // Matches two things: a whole line that starts with protocol_date= or protocol_time=, for
    // which MultilineOption lets ^ and $ match at every line, and a bracketed pair split by a bar.
    // Thus "[a|b]" becomes "<stamp>", while "[a]" stays and is still compared.
    static const QRegularExpression stamps(
        QStringLiteral("^(protocol_date|protocol_time)=.*$|\\[[^|\\]\n]*\\|[^\\]\n]*\\]"),
        QRegularExpression::MultilineOption);
    return QString::fromStdString(protocol).replace(stamps, QStringLiteral("<stamp>"));
  }

  // Only records and reports the failure. done() then turns true, and the next steps unwind any
  // open boxes before finish() ends the program.
  void fail(const QString& what) {
    failed_ = true;
    log(QStringLiteral("FAILED: ") + what);
    std::fprintf(stderr, "monkey: seed %lu failed at event %ld: %s\nthe last events:\n",
                 options_.seed, events_, qPrintable(what));
    for (const std::string& l : last_) std::fprintf(stderr, "  %s", l.c_str());
  }

  Options options_;
  std::mt19937_64 rng_;
  QElapsedTimer clock_;
  // Null between closed() and the next launch(), before the first launch and after finish().
  std::unique_ptr<LabWindow> window_;
  // Paths of the settings saved when windows closed, oldest first. The list only grows, and
  // launch() picks from all of it.
  std::vector<QString> layouts_;
  std::deque<std::string> last_;
  long events_ = 0;
  int launches_ = 0;
  bool failed_ = false;
  bool finished_ = false;
  int journalFd_ = -1;
};

QString MonkeyDialogs::openFile(QWidget*, const QString&, const QString&, const QString&) {
  const QString path = monkey_.anyPath();
  monkey_.log(QStringLiteral("  open box answers \"%1\"").arg(path));
  return path;
}

// A path from anyPath() can be one that cannot be written, such as the work folder itself or a
// file in a folder that does not exist, so failing saves are tried as well.
QString MonkeyDialogs::saveFile(QWidget*, const QString&, const QString&, const QString&) {
  const QString path = monkey_.anyPath();
  monkey_.log(QStringLiteral("  save box answers \"%1\"").arg(path));
  return path;
}

LaterSteps MonkeyDialogs::askLaterSteps(QWidget* parent, std::size_t later) {
  QDialog box(parent);
  box.setObjectName(QStringLiteral("laterStepsBox"));
  // Runs an event loop of its own, in which step() goes on and inModal() closes the box in the
  // end. How it was closed does not matter, since the answer is drawn afterwards.
  box.exec();
  // Relies on LaterSteps running from 0 to 2 in the order of the words below.
  const LaterSteps answer = static_cast<LaterSteps>(monkey_.pick(3));
  static const char* const words[] = {"discard", "keep", "cancel"};
  monkey_.log(QStringLiteral("  %1 later steps: %2")
                  .arg(later)
                  .arg(QLatin1String(words[static_cast<int>(answer)])));
  return answer;
}

procsim::lab::ui::UnsavedChanges MonkeyDialogs::askUnsavedChanges(QWidget*, const QString& what) {
  using procsim::lab::ui::UnsavedChanges;
  // Discard is listed twice and so comes up half of the time; Save and Cancel get a quarter each.
  // Both arrays must keep the same order, or the journal would name the wrong answer.
  static const UnsavedChanges answers[] = {UnsavedChanges::Save, UnsavedChanges::Discard,
                                           UnsavedChanges::Discard, UnsavedChanges::Cancel};
  static const char* const words[] = {"save", "discard", "discard", "cancel"};
  const int i = monkey_.pick(4);
  monkey_.log(QStringLiteral("  unsaved changes (%1): %2").arg(what, QLatin1String(words[i])));
  return answers[i];
}

QString MonkeyDialogs::askText(QWidget*, const QString&, const QString&, const QString&) {
  const QString text =
      monkey_.chance(0.7) ? QStringLiteral("m%1.log").arg(monkey_.pick(3)) : QString();
  monkey_.log(QStringLiteral("  text box answers \"%1\"").arg(text));
  return text;
}

// Takes options in pairs of name and value and gives false for an unknown name. A number that
// cannot be read becomes 0, so "--events x" without --seconds ends the run right after the first
// launch.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--seed")
      o.seed = std::strtoul(value, nullptr, 10);
    else if (name == "--events")
      o.events = std::strtol(value, nullptr, 10);
    else if (name == "--seconds")
      o.seconds = std::strtod(value, nullptr);
    else if (name == "--journal")
      o.journal = QString::fromLocal8Bit(value);
    else if (name == "--work")
      o.work = QString::fromLocal8Bit(value);
    else
      return false;
  }
  // argc counts the program's name, so complete pairs leave it odd: "--seed 5" makes 3, while a
  // lone "--seed" makes 2 and is refused.
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // Comes before QApplication has taken out its own options, so -platform and the like are refused
  // here; the platform can be set with QT_QPA_PLATFORM instead.
  if (!parse(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: lab_monkey --seed N [--events N] [--seconds S] [--journal FILE] [--work DIR]\n");
    return 2;
  }
  QApplication app(argc, argv);
  procsim::lab::ui::setUpApplication(app);
  // The monkey closes the window and opens the next one itself.
  QApplication::setQuitOnLastWindowClosed(false);
  // Declared before the monkey, so it is removed after the monkey is gone. With the default paths
  // the journal is removed with it when main() returns; pass --work or --journal to keep it.
  QTemporaryDir tmp;
  if (options.work.isEmpty()) options.work = tmp.path();
  if (options.journal.isEmpty()) options.journal = options.work + QStringLiteral("/journal");
  // The settings of this run only, never the user's.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     options.work + QStringLiteral("/settings"));
  // Printed before the first event, so that the seed and the journal are known even if the run
  // crashes.
  std::fprintf(stderr, "monkey: seed %lu, journal %s\n", options.seed, qPrintable(options.journal));
  Monkey monkey(options);
  // Started from inside the event loop. Called directly, a first event that opened a box would run
  // it at loop level 1, which outermost() takes for the window's own loop, and an exit() from
  // finish() would have no effect before exec().
  QTimer::singleShot(0, &monkey, &Monkey::start);
  const int status = QApplication::exec();
  // A loop that ended with 0 is not taken at its word: result() still gives 1 if finish() was not
  // reached.
  return status != 0 ? status : monkey.result();
}
