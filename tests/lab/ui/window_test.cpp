// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's window on the offscreen platform: real widgets, real clicks
// and keys. Stepping shows what procsim-script shows at that line; acting
// appends the lines that stand for it; the keys, the edition switch, the
// question about later steps and the error messages.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>

#include "lab/engine/export.h"
#include "lab/engine/session.h"
#include "lab/engine/timeline_painter.h"
#include "lab/ui/compare_view.h"
#include "lab/ui/glossary_view.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/panel_view.h"
#include "lab/ui/state_view.h"
#include "lab/ui/stats_view.h"
#include "lab/ui/steps_view.h"
#include "lab/ui/timeline_widget.h"
#include "lab/ui/why_view.h"
#include "tests/lab/script_tool.h"
#include "tests/lab/ui/fixture.h"
#include "tests/support/temp_dir.h"
#include "trace/reasons.h"
#include "trace/statistics_columns.h"

namespace fs = std::filesystem;
using procsim::TempDir;
using procsim::lab::Session;
using procsim::lab::StepStatus;
using procsim::lab::ui::LabWindow;
using procsim::lab::ui::LaterSteps;
using procsim::lab::ui::TimelineCanvas;
using procsim::lab::ui::test::FakeDialogs;
using procsim::lab::ui::test::Json;
using procsim::lab::ui::test::keepSettingsIn;
using procsim::lab::ui::test::shownState;
using procsim::lab::ui::test::shownWindow;
using procsim::script::ListName;

// Checks a LabWindow by feeding it keys, clicks and script lines and then reading back its
// session, lists, docks and files. A test makes its window through makeWindow, which also points
// dialogs_ at the fake dialogs of that window, so answers are queued there after the window exists
// and before the action that asks. State comparisons run through expectStates, which sets the
// window's state against reference states computed from the same lines. Settings are the state the
// tests share: initTestCase redirects them once and init empties them before each run. The
// metatype declared here lets LaterSteps values travel in a test's data table.
Q_DECLARE_METATYPE(LaterSteps)

namespace {

// Cuts at each LF and keeps empty lines, so "a\n\nb" gives "a", "" and "b". A closing LF adds no
// empty line at the end: "a\n" gives just "a". A CR stays at the end of its line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Text after the last LF is still a line; without this a script with no final newline would lose
  // its last command.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Turns engine lines into a QStringList, for which QCOMPARE reports the first index that differs.
QStringList qlines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& l : lines) out << QString::fromStdString(l);
  return out;
}

// Binary mode hands the bytes over unchanged, so comparisons with expected text also cover line
// ends. A file that cannot be opened reads as an empty string, which then fails a comparison with
// real content.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that is flushed and closed at the end of the statement, so the file is
// complete when the function returns. Binary mode keeps "\n" a single byte on every platform.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A scenario script that needs no file: no protocol line, no set-up, no
// placeholder; with the edition its first line names.
struct Scenario {
  std::string name;
  // One digit, read from the text after "--edition ".
  int edition;
  // The whole file as it was read, with any CR still in it.
  std::string text;
};

// Collects the scripts that can run from their text alone. A script drops out if one of its lines
// needs a file or if it names no edition; the rest come back sorted by name, one data row each for
// steppingMatchesScript.
std::vector<Scenario> fileFreeScenarios() {
  std::vector<Scenario> out;
  for (const auto& entry : fs::directory_iterator(PROCSIM_SCENARIO_DIR)) {
    if (entry.path().extension() != ".script") continue;
    const std::string text = readFile(entry.path().string());
    bool usesFiles = false;
    // rfind with position 0 is a prefix test: "protocol" and "#setup" count only at the beginning
    // of a line, while an '@' counts anywhere in it. One such line is enough to leave the script
    // out.
    for (const std::string& l : splitLines(text))
      usesFiles = usesFiles || l.rfind("protocol", 0) == 0 || l.find('@') != std::string::npos ||
                  l.rfind("#setup", 0) == 0;
    // The first occurrence in the text is the one that counts. "--edition " is 10 characters long,
    // so text[at + 10] is the digit behind it: for "--edition 3" that is '3' - '0' = 3. This reads
    // a single digit, so a two-digit edition would need a real number parse here.
    const auto at = text.find("--edition ");
    if (usesFiles || at == std::string::npos) continue;
    out.push_back({entry.path().stem().string(), text[at + 10] - '0', text});
  }
  // directory_iterator gives entries in no specified order; sorting by name keeps the data rows in
  // the same order on every run.
  std::sort(out.begin(), out.end(),
            [](const Scenario& a, const Scenario& b) { return a.name < b.name; });
  return out;
}

// Opens the context menu of `list` over its row `row` and clicks the entry
// whose text begins with `entry`.
void clickRowMenu(LabWindow& window, ListName list, int row, const QString& entry) {
  QTableView* view = window.stateView()->listView(list);
  // Column 1 is used because column 0 is hidden in edition 1, and a hidden column has no area to
  // click. The point is in the viewport's coordinates.
  const QPoint pos = view->visualRect(view->model()->index(row, 1)).center();
  bool clicked = false;
  // The timer has to be set before the event is sent: the menu runs its own event loop inside
  // sendEvent, and the timer fires in that loop while the menu is open. The captured locals stay
  // valid because sendEvent returns only after the menu has closed.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failure here leaves just the lambda; `clicked` then stays false and the check at the end
    // of the helper reports it too.
    QVERIFY(menu);
    for (QAction* a : menu->actions())
      if (a->text().startsWith(entry)) {
        // The click goes to the menu widget itself, so the point comes from actionGeometry, which
        // is in the menu's own coordinates. Matching by the beginning of the text lets an entry
        // carry more words after the command's name.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        clicked = true;
        return;
      }
    // With no matching entry the menu must still be closed, or its event loop would go on and the
    // test would hang instead of failing.
    menu->close();
  });
  // The event carries the same point twice, in viewport and in global coordinates, and goes to the
  // viewport because visualRect measured it there.
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
  QApplication::sendEvent(view->viewport(), &event);
  // On failure this returns from the helper, not from the test that called it; the test is marked
  // as failed but its next statements still run.
  QVERIFY2(clicked, qPrintable(QStringLiteral("no menu entry ") + entry));
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without the ending. Helpers such as expectStates stand outside the slots
// section so that they are not run as tests themselves.
class LabWindowTest : public QObject {
  Q_OBJECT

 private:
  // Null until makeWindow has run, and replaced by each further call. Tests queue answers here
  // (files, texts, laterAnswers, discardChanges) and read back what the window reported or asked
  // (errors, laterAsked). This class does not delete it.
  FakeDialogs* dialogs_ = nullptr;
  // Holds the settings for the whole run. The folder is removed when the test object is destroyed,
  // so it outlives every window the tests make.
  QTemporaryDir settingsDir_;

  // The caller owns the window. A failed QVERIFY returns from the test early, and the unique_ptr
  // still destroys the window then, so it does not stay open during the next test.
  std::unique_ptr<LabWindow> makeWindow(const procsim::Edition& edition) {
    return shownWindow(edition, dialogs_);
  }

  // The window shows what procsim-script shows at each position.
  void expectStates(LabWindow& window, const std::vector<std::string>& reference) {
    // The position is the index into the reference: entry 0 is the state before the first step and
    // entry n the state after n steps. at() throws if the reference is shorter than the session.
    const std::size_t position = window.session().current();
    // Both sides are compared as parsed values, so spacing in the reference text does not matter;
    // the dumps appear only in the failure message.
    const Json want = Json::parse(reference.at(position));
    const Json got = shownState(window);
    QVERIFY2(got == want, qPrintable(QStringLiteral("at position %1\nwindow: %2\nscript: %3")
                                         .arg(position)
                                         .arg(QString::fromStdString(got.dump()))
                                         .arg(QString::fromStdString(want.dump()))));
  }

 private slots:
  // Runs once before all tests. It has to succeed before init clears anything, since init works on
  // the default QSettings that this call redirects; if it fails, Qt Test skips the tests.
  void initTestCase() { QVERIFY(keepSettingsIn(settingsDir_, QStringLiteral("procsim-lab-test"))); }

  // Runs before each test function and each data row. Without it the window size, speed or recent
  // files saved when one window closes would shape the window of the next test.
  void init() { QSettings().clear(); }

  // ---- Stepping shows procsim-script's state -------------------------------------

  void steppingMatchesScript_data() {
    // The rows are found at run time, one per file-free scenario and tagged with its name, so a
    // new script in the scenario folder is tested without a change here.
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("text");
    for (const Scenario& s : fileFreeScenarios())
      QTest::newRow(s.name.c_str()) << s.edition << QString::fromStdString(s.text);
  }

  // Opens one scenario in the window, walks to its end with the Right key and back to the start
  // with Left, and compares the state at every position on both ways. The reference is computed
  // once from the same lines, so going back is held to the same states as going forward.
  void steppingMatchesScript() {
    QFETCH(int, edition);
    QFETCH(QString, text);
    TempDir dir;
    const std::string path = dir.file("s.script");
    writeFile(path, text.toStdString());
    // The session drops the CR before an LF, as procsim-script reads a file.
    auto lines = procsim::lab::test::readLines(path);
    for (std::string& l : lines)
      if (!l.empty() && l.back() == '\r') l.pop_back();
    // Holds the state at the start and after each command, in the order of the script.
    const auto reference = procsim::lab::test::referenceStates(edition, lines);

    auto window = makeWindow(*procsim::editionByNumber(edition));
    QVERIFY(window->openScript(QString::fromStdString(path)));
    QVERIFY(dialogs_->errors.isEmpty());
    const std::size_t steps = window->session().stepCount();
    // There is one state more than there are steps, because position 0 comes before the first
    // command. Comment lines are not steps: a script of one "#!" line and two commands has 2 steps
    // and 3 states. The check also guards the indexing in expectStates.
    QCOMPARE(reference.size(), steps + 1);
    QWidget* keys = window->stepsView();
    expectStates(*window, reference);
    for (std::size_t n = 1; n <= steps; ++n) {
      QTest::keyClick(keys, Qt::Key_Right);
      QCOMPARE(window->session().current(), n);
      expectStates(*window, reference);
    }
    // n counts from the last step down to 1 and the expected position is n - 1, so the final round
    // checks position 0. The unsigned counter stops at 0 and does not wrap.
    for (std::size_t n = steps; n > 0; --n) {
      QTest::keyClick(keys, Qt::Key_Left);
      QCOMPARE(window->session().current(), n - 1);
      expectStates(*window, reference);
    }
  }

  // A longer random session, jumped through by clicks on the steps.
  void clickingStepsJumpsBackAndForth() {
    const int edition = 4;
    // The same list of lines feeds both the reference and the file the window opens. It must yield
    // at least 150 steps, the largest position clicked below.
    const auto lines = procsim::script::randomScript(7, 160, edition);
    const auto reference = procsim::lab::test::referenceStates(edition, lines);
    TempDir dir;
    writeFile(dir.file("r.script"), procsim::lab::test::joined(lines));
    auto window = makeWindow(procsim::kEdition4);
    QVERIFY(window->openScript(QString::fromStdString(dir.file("r.script"))));
    QTableView* steps = window->stepsView();
    // The order mixes long jumps and directions: 120 to 3 goes back, 3 to 77 forward, 150 to 0
    // returns to the start, and 0 to 149 crosses almost everything. Row numbers equal positions,
    // with row 0 as the start.
    for (int position : {120, 3, 77, 150, 0, 149, 60}) {
      const QModelIndex index = steps->model()->index(position, 1);
      // visualRect of a row outside the view lies outside the viewport, so without scrolling first
      // the click would miss the row.
      steps->scrollTo(index);
      QTest::mouseClick(steps->viewport(), Qt::LeftButton, {}, steps->visualRect(index).center());
      QCOMPARE(window->session().current(), static_cast<std::size_t>(position));
      expectStates(*window, reference);
    }
    QTest::keyClick(steps, Qt::Key_End);
    QCOMPARE(window->session().current(), window->session().stepCount());
    expectStates(*window, reference);
  }

  // ---- Acting appends the lines --------------------------------------------------

  void typingAndClickingAppendsLines() {
    // Fills the panel's fields by keyboard and then presses its buttons, and checks that the
    // session holds one script line per finished field and per command, in the order they were
    // made.
    auto window = makeWindow(procsim::kEdition4);
    procsim::lab::ui::PanelView& panel = *window->panelView();
    // Typed fields go in when their editing ends (here by Tab), or before "Ok".
    panel.nameEdit()->setFocus();
    // The box already holds a default name; selecting it makes the typed text replace it rather
    // than join it.
    panel.nameEdit()->selectAll();
    QTest::keyClicks(panel.nameEdit(), QStringLiteral("A"));
    QTest::keyClick(panel.nameEdit(), Qt::Key_Tab);
    panel.priorityEdit()->selectAll();
    QTest::keyClicks(panel.priorityEdit(), QStringLiteral("7"));
    QTest::keyClick(panel.priorityEdit(), Qt::Key_Return);
    // DISK0 is the first entry: Home picks it as a user would.
    panel.deviceBox(0)->setFocus();
    QTest::keyClick(panel.deviceBox(0), Qt::Key_Home);
    // isVisibleTo asks whether the box would show if the panel did, so the answer does not depend
    // on the dock being in front. The file box has to be there once a disk is picked.
    QVERIFY(panel.fileEdit(0)->isVisibleTo(&panel));
    // From here on, moving the focus is what finishes a field: "file 1 a.dat" is recorded when the
    // io box takes the focus. The io box is still being edited when "Ok" is clicked, so "io 2" has
    // to be recorded before "ok".
    panel.fileEdit(0)->setFocus();
    QTest::keyClicks(panel.fileEdit(0), QStringLiteral("a.dat"));
    panel.ioEdit()->setFocus();
    panel.ioEdit()->selectAll();
    QTest::keyClicks(panel.ioEdit(), QStringLiteral("2"));
    QTest::mouseClick(panel.okButton(), Qt::LeftButton);
    QTest::mouseClick(panel.runOsButton(), Qt::LeftButton);
    // The same button starts and stops the clock, and its caption names what the next click would
    // do.
    QCOMPARE(panel.runOsButton()->text(), QStringLiteral("StopOs"));
    QTest::mouseClick(panel.tickButton(), Qt::LeftButton);
    QTest::mouseClick(panel.endProcButton(), Qt::LeftButton);

    QCOMPARE(qlines(window->session().lines()),
             (QStringList{"name A", "priority 7", "device 1 DISK0", "file 1 a.dat", "io 2", "ok",
                          "runos", "tick", "endproc"}));
    QVERIFY(dialogs_->laterAsked.empty());
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(window->isWindowModified());
    // Each action was made at the end of the session, so the position moved along with it and no
    // question about later steps came up.
    QCOMPARE(window->session().current(), window->session().stepCount());
    // A field typed and left as it was records nothing.
    QTest::mouseClick(panel.okButton(), Qt::LeftButton);
    QCOMPARE(window->session().lines().back(), std::string("ok"));
    // Nine lines from above and the new "ok" make ten. A field line written again for an unchanged
    // box would raise the count.
    QCOMPARE(window->session().lines().size(), std::size_t{10});
  }

  // The list travels as an int, which needs no metatype of its own, and is cast back in the test.
  // `expected` holds just the lines the menu command appends, not the script before them.
  void rowCommandsAppendSelectPopupAndCommand_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("expected");
    // Three processes: A waits for DISK0 held by... nobody; B and C are
    // admitted; the script leaves the run list's row selected, so the popup
    // on another list first leaves the run list.
    QTest::newRow("delete in away")
        << int(ListName::Away) << QStringLiteral("Delete")
        << QStringList{"deselect run", "select away 0", "popup", "delete"};
    QTest::newRow("change in available")
        << int(ListName::Available) << QStringLiteral("Change")
        << QStringList{"deselect run", "select available 0", "popup", "change"};
    // The script ends with "select run 0", so this row is already selected: no "deselect" and no
    // "select" line may be added, just the popup and its command.
    QTest::newRow("up on run, already selected")
        << int(ListName::Run) << QStringLiteral("Priority Up") << QStringList{"popup", "up"};
    QTest::newRow("down in available")
        << int(ListName::Available) << QStringLiteral("Priority Down")
        << QStringList{"deselect run", "select available 0", "popup", "down"};
  }

  // Opens a script that puts one process in each list, uses the context menu on row 0 of the
  // chosen list, and compares the lines added at the end of the session with the expected ones.
  void rowCommandsAppendSelectPopupAndCommand() {
    QFETCH(int, list);
    QFETCH(QString, entry);
    QFETCH(QStringList, expected);
    TempDir dir;
    // B runs, C is available, D waits for the printer that C holds.
    const std::string script =
        "name B\npriority 9\nok\nname C\npriority 5\ndevice 1 PRINT\nok\nname D\ndevice 1 "
        "PRINT\nok\n"
        "select run 0\n";
    writeFile(dir.file("s.script"), script);
    auto window = makeWindow(procsim::kEdition3);
    QVERIFY(window->openScript(QString::fromStdString(dir.file("s.script"))));
    QTest::keyClick(window->stepsView(), Qt::Key_End);
    // One row in each list is the ground the test stands on: row 0 is then the one process meant,
    // whichever list the data row names.
    QCOMPARE(window->stateView()->model(ListName::Run)->rowCount(), 1);
    QCOMPARE(window->stateView()->model(ListName::Available)->rowCount(), 1);
    QCOMPARE(window->stateView()->model(ListName::Away)->rowCount(), 1);
    // The number of lines before the menu is used, so that the comparison below covers the
    // appended part alone.
    const std::size_t before = window->session().lines().size();

    clickRowMenu(*window, static_cast<ListName>(list), 0, entry);

    const auto& lines = window->session().lines();
    QCOMPARE(
        qlines(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end())),
        expected);
    QVERIFY(dialogs_->errors.isEmpty());
    // Steps are numbered from 1, as step(0) would be the start. A line that was appended but
    // refused would still match the text above; the status shows that it was carried out.
    for (std::size_t n = 1; n <= window->session().stepCount(); ++n)
      QCOMPARE(window->session().step(n).status, StepStatus::Done);
  }

  // Follows an edit from menu to list: "Change" loads the row into the panel and marks it as
  // edited, a new priority is typed, and "Ok" ends the edit and updates the same row.
  void changeLoadsThePanelAndOkCompletesIt() {
    auto window = makeWindow(procsim::kEdition2);
    window->act({"name A", "priority 4", "ok"});
    clickRowMenu(*window, ListName::Run, 0, QStringLiteral("Change"));
    procsim::lab::ui::PanelView& panel = *window->panelView();
    QCOMPARE(panel.nameEdit()->text(), QStringLiteral("A"));
    QVERIFY(window->stateView()->model(ListName::Run)->row(0).editedRow);
    panel.priorityEdit()->setFocus();
    panel.priorityEdit()->selectAll();
    QTest::keyClicks(panel.priorityEdit(), QStringLiteral("6"));
    QTest::mouseClick(panel.okButton(), Qt::LeftButton);
    const auto& lines = window->session().lines();
    // The typed priority stands between "change" and "ok", which shows that the open field was
    // recorded before the button's own line.
    QCOMPARE(qlines(std::vector<std::string>(lines.end() - 4, lines.end())),
             (QStringList{"popup", "change", "priority 6", "ok"}));
    // Cell 2 holds the priority, so the list shows the new value and not the 4 the process was
    // created with.
    QCOMPARE(window->stateView()->model(ListName::Run)->row(0).cells.at(2), QStringLiteral("6"));
  }

  // ---- Acting at an earlier step -------------------------------------------------

  void actingAtAnEarlierStepAsks_data() {
    QTest::addColumn<LaterSteps>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("position");
    // The action happens at position 2, after "name A" and "ok", with four steps to come. Discard
    // drops those four and leaves 3 lines; Keep puts "endproc" in as the third line and leaves 7.
    // Both end at position 3, behind the new line, while Cancel changes neither the lines nor the
    // position.
    const QStringList start{"name A", "ok", "name B", "ok", "runos", "tick"};
    QTest::newRow("discard") << LaterSteps::Discard << QStringList{"name A", "ok", "endproc"} << 3;
    QTest::newRow("keep") << LaterSteps::Keep
                          << QStringList{"name A", "ok", "endproc", "name B", "ok", "runos", "tick"}
                          << 3;
    QTest::newRow("cancel") << LaterSteps::Cancel << start << 2;
  }

  // Goes back to an earlier step, presses a command there and checks the question, the resulting
  // script, the position and the modified mark for each answer.
  void actingAtAnEarlierStepAsks() {
    QFETCH(LaterSteps, answer);
    QFETCH(QStringList, expected);
    QFETCH(int, position);
    auto window = makeWindow(procsim::kEdition2);
    window->act({"name A", "ok", "name B", "ok", "runos", "tick"});
    // act() has left the window modified; clearing the mark makes the later check tell about this
    // one action. After Cancel it must still be clear.
    window->setWindowModified(false);
    // Back to just after A's "ok".
    QTest::keyClick(window->stepsView(), Qt::Key_Home);
    QTest::keyClick(window->stepsView(), Qt::Key_Right);
    QTest::keyClick(window->stepsView(), Qt::Key_Right);
    // The question is asked during the click, so its answer has to be waiting before it.
    dialogs_->laterAnswers.push_back(answer);
    QTest::mouseClick(window->panelView()->endProcButton(), Qt::LeftButton);

    // Asked once, with the number of steps that come later: 6 steps less position 2 gives 4.
    QCOMPARE(dialogs_->laterAsked, std::vector<std::size_t>{4});
    QCOMPARE(qlines(window->session().lines()), expected);
    QCOMPARE(window->session().current(), static_cast<std::size_t>(position));
    QCOMPARE(window->isWindowModified(), answer != LaterSteps::Cancel);
    if (answer == LaterSteps::Keep) {
      // Acting again before moving does not ask again.
      QTest::mouseClick(window->panelView()->tickButton(), Qt::LeftButton);
      QCOMPARE(dialogs_->laterAsked.size(), std::size_t{1});
      // The tick goes in at index 3, right behind "endproc" and ahead of "name B", and the number
      // of questions stays at one.
      QCOMPARE(window->session().lines().at(3), std::string("tick"));
    }
  }

  // Return in a text box finishes the field and so tries to record a line. At the start both
  // existing steps are later ones, so the question comes up, and after Cancel neither the script
  // nor the box may keep the typed "Z".
  void cancellingKeepsWhatWasTypedOutOfTheSession() {
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok"});
    QTest::keyClick(window->stepsView(), Qt::Key_Home);
    QLineEdit* name = window->panelView()->nameEdit();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Z"));
    dialogs_->laterAnswers.push_back(LaterSteps::Cancel);
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(qlines(window->session().lines()), (QStringList{"name A", "ok"}));
    // The panel shows the logic's text at the start again.
    QCOMPARE(name->text(), QStringLiteral("proces"));
  }

  // ---- Keys and playing ----------------------------------------------------------

  void keysNavigate() {
    // Walks the session with the keys from several widgets: the steps, a list, the reasons and,
    // after a click on a command, whatever has the focus. It then checks that a text box keeps the
    // same keys for its cursor, and that Space plays and pauses.
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok", "runos", "tick", "tick", "tick"});
    QWidget* steps = window->stepsView();
    // Reads the position afresh at each call, since every key press changes it.
    const auto at = [&] { return window->session().current(); };
    QTest::keyClick(steps, Qt::Key_Home);
    QCOMPARE(at(), std::size_t{0});
    QTest::keyClick(steps, Qt::Key_Right);
    QTest::keyClick(steps, Qt::Key_Down);
    QCOMPARE(at(), std::size_t{2});
    QTest::keyClick(steps, Qt::Key_Up);
    QCOMPARE(at(), std::size_t{1});
    QTest::keyClick(steps, Qt::Key_End);
    QCOMPARE(at(), std::size_t{6});
    QTest::keyClick(steps, Qt::Key_Left);
    QCOMPARE(at(), std::size_t{5});
    // The keys work from the lists and the reasons too.
    QTest::keyClick(window->stateView()->listView(ListName::Away), Qt::Key_Home);
    QCOMPARE(at(), std::size_t{0});
    QTest::keyClick(window->whyView()->tree(), Qt::Key_End);
    QCOMPARE(at(), std::size_t{6});
    // A click beside the panel's boxes or on a command leaves the keys to the session.
    QTest::mouseClick(
        window->stepsView()->viewport(), Qt::LeftButton, {},
        window->stepsView()->visualRect(window->stepsView()->model()->index(6, 1)).center());
    // Two pixels in from the left and bottom edges, a place in the panel that belongs to none of
    // its boxes. The click before it put the position at step 6, the last one, so the tick that
    // follows is appended without a question and gives step 7.
    QTest::mouseClick(window->panelView(), Qt::LeftButton, {},
                      QPoint(2, window->panelView()->height() - 2));
    QTest::mouseClick(window->panelView()->tickButton(), Qt::LeftButton);
    QCOMPARE(at(), std::size_t{7});
    // The focus has to be on the steps even though the last click was on a button; otherwise the
    // next arrow key would go to the button. The message names the widget that had it instead.
    QVERIFY2(QApplication::focusWidget() == window->stepsView(),
             QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                         : "none");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(at(), std::size_t{6});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(at(), std::size_t{7});
    // In a text box the arrows move the cursor and step nothing.
    QLineEdit* name = window->panelView()->nameEdit();
    name->setFocus();
    // The cursor starts at 1 so that Left has somewhere to go: it must land at 0 while the session
    // stays at step 7.
    name->setCursorPosition(1);
    QTest::keyClick(name, Qt::Key_Left);
    QCOMPARE(name->cursorPosition(), 0);
    QTest::keyClick(name, Qt::Key_Home);
    QCOMPARE(at(), std::size_t{7});
    // Space plays from the start and pauses.
    QTest::keyClick(steps, Qt::Key_Home);
    // Home comes first because playing needs steps ahead; at the end of the session there is
    // nothing to play.
    QTest::keyClick(steps, Qt::Key_Space);
    QVERIFY(window->playing());
    QVERIFY(window->playAction()->isChecked());
    QTest::keyClick(steps, Qt::Key_Space);
    QVERIFY(!window->playing());
  }

  // Playing stops at every step that changes the lists, those between ticks
  // too, and passes over the typing; an arrow key pauses it and steps.
  void playingStopsAtEveryChange() {
    auto window = makeWindow(procsim::kEdition2);
    window->act({"name A", "ok", "name B", "ok", "runos", "tick", "name C", "ok", "tick", "tick"});
    QTest::keyClick(window->stepsView(), Qt::Key_Home);
    // A high speed keeps the wait for the end short.
    window->setSpeed(50);
    std::vector<std::size_t> seen;
    // Connected after Home, so that the jump to the start is not recorded. Rows equal positions,
    // which makes `seen` the list of steps where playing stopped.
    connect(window->stepsView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&](const QModelIndex& i) { seen.push_back(static_cast<std::size_t>(i.row())); });
    window->playAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window->playing(), 60000);  // far, on a loaded machine
    QCOMPARE(window->session().current(), window->session().stepCount());
    // Each "ok" and each tick; not "name A", "name B", "name C", nor the
    // clock's start, which moves nobody.
    QCOMPARE(seen, (std::vector<std::size_t>{2, 4, 6, 8, 9, 10}));
    // Playing has reached the last step, so the action is disabled until the position moves back.
    QVERIFY(!window->playAction()->isEnabled());
    // Slow on purpose: the first stop is then far enough off that the arrow key arrives while the
    // window is still playing. The key moves from 0 to 1, a typing step that playing itself would
    // pass over.
    window->setSpeed(1);
    QTest::keyClick(window->stepsView(), Qt::Key_Home);
    window->playAction()->trigger();
    QVERIFY(window->playing());
    QTest::keyClick(window->stepsView(), Qt::Key_Right);
    QVERIFY(!window->playing());
    QCOMPARE(window->session().current(), std::size_t{1});
  }

  // ---- The edition ---------------------------------------------------------------

  void editionSwitchRunsTheSessionAgain() {
    const std::vector<std::string> lines = {
        "name A",     "priority 2",     "device 1 DISK0", "file 1 a", "ok",    "name B",
        "priority 7", "device 1 DISK0", "file 1 b",       "ok",       "runos", "tick"};
    TempDir dir;
    writeFile(dir.file("s.script"), procsim::lab::test::joined(lines));
    auto window = makeWindow(procsim::kEdition2);
    QVERIFY(window->openScript(QString::fromStdString(dir.file("s.script"))));
    // Ten steps lead to just after the second "ok", with "runos" and "tick" still to come. The
    // edition switches below must keep this position.
    for (int i = 0; i < 10; ++i) QTest::keyClick(window->stepsView(), Qt::Key_Right);

    // Picked in the tool bar's box as a user would: the edition below.
    QComboBox* box = window->editionBox();
    box->setFocus();
    // The box lists the editions in order, so Down goes from 2 to 3 and then to 4, and Home picks
    // 1.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(window->session().edition().number, 3);
    QCOMPARE(window->session().current(), std::size_t{10});
    // The reference is computed anew for the edition chosen, as the same lines can lead to another
    // state there.
    expectStates(*window, procsim::lab::test::referenceStates(3, lines));
    // Edition 3 has 10 columns, numbered 0 to 9. Edition 4 adds the one checked below at index 10,
    // together with the panel's io box.
    QCOMPARE(window->stateView()->model(ListName::Away)->columnCount(), 10);
    QVERIFY(!window->panelView()->ioEdit()->isVisibleTo(window->panelView()));

    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(window->session().edition().number, 4);
    expectStates(*window, procsim::lab::test::referenceStates(4, lines));
    QCOMPARE(window->stateView()
                 ->model(ListName::Away)
                 ->headerData(10, Qt::Horizontal, Qt::DisplayRole)
                 .toString(),
             QStringLiteral("In\\Out"));
    QVERIFY(window->panelView()->ioEdit()->isVisibleTo(window->panelView()));

    // Edition 1 has no clock: its lines are refused, its key column hidden.
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(window->session().edition().number, 1);
    expectStates(*window, procsim::lab::test::referenceStates(1, lines));
    QVERIFY(window->stateView()->listView(ListName::Away)->isColumnHidden(0));
    QVERIFY(!window->panelView()->runOsButton()->isVisibleTo(window->panelView()));
    // Step 11 is "runos". It stays in the script and is marked as refused rather than removed, so
    // a switch back could carry it out again.
    QCOMPARE(window->session().step(11).status, StepStatus::Refused);
    QVERIFY(window->windowTitle().contains(QStringLiteral("edition 1")));
    // The script itself is what it was.
    QCOMPARE(window->session().lines(), lines);
    QVERIFY(!window->isWindowModified());
  }

  // The glossary shares a tab group with the reasons and its text follows the session's edition: a
  // wording that holds for edition 2 has to go when edition 3 is picked.
  void theGlossaryIsATabBesideTheReasonsInTheSessionsEdition() {
    auto window = makeWindow(procsim::kEdition2);
    window->show();
    QDockWidget* why = window->dock(QStringLiteral("whyDock"));
    QDockWidget* glossary = window->dock(QStringLiteral("glossaryDock"));
    QVERIFY(glossary);
    // A tab beside the reasons; the reasons come first.
    QCOMPARE(window->dockWidgetArea(glossary), window->dockWidgetArea(why));
    QVERIFY(window->tabifiedDockWidgets(why).contains(glossary));
    QVERIFY(why->isVisible());
    glossary->raise();
    // Raising a tab takes effect while events are processed, so this polls instead of checking
    // once.
    QTRY_VERIFY(glossary->isVisible());
    // Read from the view at each call, since the edition switch replaces the text.
    const auto text = [&] { return window->glossaryView()->toPlainText(); };
    for (const char* term : {"key", "run list", "available list", "away list", "pass", "rotation",
                             "quantum", "outrank", "takeover", "In\\Out"})
      QVERIFY2(text().contains(QLatin1String(term) + QStringLiteral(": ")), term);
    QVERIFY(text().contains(QStringLiteral("no takeover")));

    QComboBox* box = window->editionBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(window->session().edition().number, 3);
    QVERIFY(text().contains(QStringLiteral("strictly outranks")));
    QVERIFY(!text().contains(QStringLiteral("no takeover")));
  }

  void aScriptsFirstLineChoosesItsEdition_data() {
    // The window starts in edition 4, so an expected 4 means that the first line was not followed:
    // because the command line had chosen, because "# " without the "!" is a plain comment, or
    // because there is no edition 7.
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("follow");
    QTest::addColumn<int>("edition");
    QTest::newRow("asks for 2") << QStringLiteral("#! --edition 2") << true << 2;
    QTest::newRow("with more options")
        << QStringLiteral("#! --edition 3 --date 1.1.2000") << true << 3;
    QTest::newRow("the command line chose") << QStringLiteral("#! --edition 2") << false << 4;
    QTest::newRow("a plain comment") << QStringLiteral("# --edition 2") << true << 4;
    QTest::newRow("no such edition") << QStringLiteral("#! --edition 7") << true << 4;
  }

  // Opens a script with the given first line and checks the edition in the session and in the tool
  // bar's box, which must agree.
  void aScriptsFirstLineChoosesItsEdition() {
    QFETCH(QString, first);
    QFETCH(bool, follow);
    QFETCH(int, edition);
    TempDir dir;
    writeFile(dir.file("s.script"), first.toStdString() + "\nname A\nok\n");
    auto window = makeWindow(procsim::kEdition4);
    // Set before opening, because the edition is chosen while the script is opened.
    window->setFollowScriptEdition(follow);
    QVERIFY(window->openScript(QString::fromStdString(dir.file("s.script"))));
    QCOMPARE(window->session().edition().number, edition);
    QCOMPARE(window->editionBox()->currentData().toInt(), edition);
    // Three lines but two steps: the first line is a comment in every row of the table.
    QCOMPARE(window->session().stepCount(), std::size_t{2});
  }

  // ---- Errors --------------------------------------------------------------------

  void openingAnUnreadableScriptLosesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.script");
    // A folder exists but cannot be read as a script, so this row covers a failure that a mere
    // check for existence would let through.
    QTest::newRow("folder") << QStringLiteral("folder");
  }

  // The open session has unsaved lines and the user agrees to discard them, yet the new script
  // cannot be read. The old lines and the modified mark must survive, so the session may be
  // replaced only after the file has been read.
  void openingAnUnreadableScriptLosesNothing() {
    QFETCH(QString, name);
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok"});
    const QString path = QString::fromStdString(dir.file(name.toStdString()));
    dialogs_->files.push_back(path);
    // Both answers are set before openAsked, which takes the file's name and the consent to
    // discard from the fake dialogs.
    dialogs_->discardChanges = true;
    window->openAsked();
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors.first().contains(path), qPrintable(dialogs_->errors.first()));
    QCOMPARE(qlines(window->session().lines()), (QStringList{"name A", "ok"}));
    QVERIFY(window->isWindowModified());
  }

  void savingWhereNothingCanBeWrittenLosesNothing() {
    TempDir dir;
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok"});
    // The parent folders do not exist, so writing fails whatever rights the user running the test
    // has.
    const QString path = QString::fromStdString(dir.file("no/such/folder/s.script"));
    dialogs_->files.push_back(path);
    QVERIFY(!window->saveAsked());
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors.first().contains(path), qPrintable(dialogs_->errors.first()));
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->session().lines().size(), std::size_t{2});
    // Saved where it can be: the same lines under the edition's first line,
    // which the session then holds too.
    dialogs_->files.push_back(QString::fromStdString(dir.file("s.script")));
    QVERIFY(window->saveAsked());
    QVERIFY(!window->isWindowModified());
    // Saving puts the edition's line on top, so two lines in the session become three in the file.
    // The session takes over the same text, and what is saved and what is shown stay equal.
    QCOMPARE(readFile(dir.file("s.script")), std::string("#! --edition 3\nname A\nok\n"));
    QCOMPARE(window->session().text(), readFile(dir.file("s.script")));
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("s.script")));
  }

  // Uses a script with a note and a command that edition 3 does not take, and checks that the
  // refusal is told in the status bar, in the step's tooltip and among the reasons. File line
  // numbers and step numbers differ here because the note is a line but not a step.
  void refusedLinesAreShownWithTheirLine() {
    TempDir dir;
    writeFile(dir.file("s.script"), "name A\n# a note\nio 3\nok\n");
    auto window = makeWindow(procsim::kEdition3);
    QVERIFY(window->openScript(QString::fromStdString(dir.file("s.script"))));
    // Opening tells of it in the status bar, and the step is marked with the reason.
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY2(window->statusBar()->currentMessage().contains(QStringLiteral("line 3:")),
             qPrintable(window->statusBar()->currentMessage()));
    const QModelIndex refused = window->stepsView()->model()->index(2, 1);
    QVERIFY(refused.data(Qt::ToolTipRole).toString().contains(QStringLiteral("line 3:")));
    QTest::mouseClick(window->stepsView()->viewport(), Qt::LeftButton, {},
                      window->stepsView()->visualRect(refused).center());
    QTreeWidget* why = window->whyView()->tree();
    // The note that stands above the command comes first among its reasons and the refusal second,
    // so there must be at least two entries before they are read.
    QVERIFY(why->topLevelItemCount() >= 2);
    QCOMPARE(why->topLevelItem(0)->text(1), QStringLiteral("a note"));
    QVERIFY(why->topLevelItem(1)->text(1).startsWith(QStringLiteral("line 3:")));

    // A line typed by hand that the window cannot take is not recorded.
    QTest::keyClick(window->stepsView(), Qt::Key_End);
    window->act({QStringLiteral("frobnicate")});
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors.first().contains(QStringLiteral("frobnicate")) &&
                 dialogs_->errors.first().contains(QStringLiteral("\nLine 5:")),
             qPrintable(dialogs_->errors.first()));
    QCOMPARE(window->session().lines().size(), std::size_t{4});
  }

  void exportsNameTheFileThatCannotBeWritten_data() {
    // The value is the object name of an action, by which the test finds it in the window.
    QTest::addColumn<QString>("action");
    QTest::newRow("svg") << QStringLiteral("exportSvg");
    QTest::newRow("png") << QStringLiteral("exportPng");
    QTest::newRow("csv") << QStringLiteral("exportCsv");
    QTest::newRow("protocol") << QStringLiteral("saveProtocol");
  }

  // Each export is pointed at a file in a folder that does not exist and must report exactly one
  // error that names the full path.
  void exportsNameTheFileThatCannotBeWritten() {
    QFETCH(QString, action);
    TempDir dir;
    auto window = makeWindow(procsim::kEdition3);
    // The protocol line gives the saveProtocol row something to save, and the run with a tick
    // gives the other rows their content.
    window->act({"protocol lesson.log", "name A", "ok", "runos", "tick"});
    QVERIFY(dialogs_->errors.isEmpty());
    const QString path = QString::fromStdString(dir.file("missing/out.file"));
    dialogs_->files.push_back(path);
    QAction* a = window->findChild<QAction*>(action);
    QVERIFY(a && a->isEnabled());
    a->trigger();
    // The pictures are written off the window's thread.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_->errors.size(), 1, 60000);
    QVERIFY2(dialogs_->errors.first().contains(path), qPrintable(dialogs_->errors.first()));
  }

  // ---- Exports, the protocol, files -----------------------------------------------

  void statisticsExportIsTheEnginesCsv() {
    // Exports the statistics and compares the file with the engine's own CSV text, byte for byte,
    // then checks that the table has a row for each process.
    TempDir dir;
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok", "name B", "ok", "runos", "tick", "tick", "endproc", "tick"});
    dialogs_->files.push_back(QString::fromStdString(dir.file("s.csv")));
    window->exportCsvAction()->trigger();
    QVERIFY(dialogs_->errors.isEmpty());
    QCOMPARE(readFile(dir.file("s.csv")), procsim::statisticsCsv(window->session().statistics()));
    // The table, once its tab is in front, shows the same rows.
    window->dock(QStringLiteral("statsDock"))->raise();
    QApplication::processEvents();
    QCOMPARE(window->statsView()->model()->rowCount(),
             static_cast<int>(window->session().statistics().processes.size()));
  }

  // The "protocol" line names a file, but the window keeps the text to itself: that file must not
  // appear, neither while acting and stepping nor after the protocol has been saved under another
  // name.
  void protocolIsKeptInMemoryAndSavedOnRequest() {
    TempDir dir;
    auto window = makeWindow(procsim::kEdition3);
    const std::string name = dir.file("never-written.log");
    dialogs_->texts << QString::fromStdString(name);
    QTest::mouseClick(window->panelView()->protocolButton(), Qt::LeftButton);
    window->act({"name A", "ok"});
    QCOMPARE(window->session().lines().front(), "protocol " + name);
    QVERIFY(!fs::exists(name));
    const QString atEnd = window->protocolView()->toPlainText();
    QVERIFY(atEnd.contains(QStringLiteral("A")));
    // The view follows the position, back and forth.
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_End, Qt::Key_Left,
                        Qt::Key_Left, Qt::Key_Right}) {
      QTest::keyClick(window->stepsView(), key);
      QCOMPARE(window->protocolView()->toPlainText(),
               QString::fromStdString(window->session().protocolText()));
    }
    // The session has 3 steps and the keys lead to 0, 1, 2, 3, 2, 1 and 2. The view thus stops
    // before "ok" and has to differ from the text at the end; what is saved next is the text of
    // this position.
    QVERIFY(window->protocolView()->toPlainText() != atEnd);
    dialogs_->files.push_back(QString::fromStdString(dir.file("saved.log")));
    window->saveProtocolAction()->trigger();
    QVERIFY(dialogs_->errors.isEmpty());
    QCOMPARE(QString::fromStdString(readFile(dir.file("saved.log"))),
             window->protocolView()->toPlainText());
    QVERIFY(!fs::exists(name));
  }

  // Sends the two events of a drop straight to the window. A real drop follows only when the
  // window accepts the drag, so the acceptance is checked first. The events point to `mime`, which
  // has to outlive both.
  void droppingAScriptOpensIt() {
    TempDir dir;
    writeFile(dir.file("d.script"), "name A\nok\n");
    auto window = makeWindow(procsim::kEdition3);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file("d.script")))});
    const QPoint centre = window->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &drop);
    QCOMPARE(qlines(window->session().lines()), (QStringList{"name A", "ok"}));
    QCOMPARE(window->scriptPath(), QString::fromStdString(dir.file("d.script")));
  }

  void settingsRememberRecentFilesAndGeometry() {
    TempDir dir;
    writeFile(dir.file("a.script"), "name A\n");
    {
      // The inner scope destroys the first window before the second is made, so the second can
      // learn of the size and speed only through the settings.
      auto window = makeWindow(procsim::kEdition3);
      QVERIFY(window->openScript(QString::fromStdString(dir.file("a.script"))));
      window->resize(1111, 777);
      window->setSpeed(7);
      // The script was opened and not changed, so closing raises no question.
      window->close();
    }
    QCOMPARE(QSettings().value(QStringLiteral("recentFiles")).toStringList(),
             QStringList{QString::fromStdString(dir.file("a.script"))});
    auto window = makeWindow(procsim::kEdition3);
    QCOMPARE(window->size(), QSize(1111, 777));
    QCOMPARE(window->speedBox()->value(), 7);
    auto* recent = window->findChild<QMenu*>(QStringLiteral("recentMenu"));
    // Tests the pointer before it is used; with the settings cleared by init, the one file opened
    // above is the only entry.
    QVERIFY(recent && recent->actions().size() == 1);
    recent->actions().first()->trigger();
    QCOMPARE(qlines(window->session().lines()), QStringList{"name A"});
  }

  // A refused question must keep the window open and visible; the same call succeeds once the user
  // agrees to lose the line.
  void closingWithUnsavedChangesAsks() {
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A"});
    dialogs_->discardChanges = false;
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    dialogs_->discardChanges = true;
    QVERIFY(window->close());
  }

  // ---- Why ------------------------------------------------------------------------

  // The reasons of the current step, in order; choosing one, a row or a lane
  // highlights its process everywhere.
  void whyShowsTheReasonsAndChoosingHighlights() {
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "priority 3", "device 1 DISK0", "file 1 a", "ok", "runos", "tick",
                 "name C", "priority 9", "device 1 DISK0", "file 1 c", "ok"});
    // The current step is the last "ok", by which C arrives with priority 9 and asks for the disk
    // that A has.
    const procsim::lab::Step* step = window->session().currentStep();
    QVERIFY(step && !step->events.empty());
    QTreeWidget* why = window->whyView()->tree();
    // One top-level line per event and in the same order, so the index i serves both the tree and
    // the step's events in the loops below.
    QCOMPARE(why->topLevelItemCount(), static_cast<int>(step->events.size()));
    // Zero stands for "not found"; the check after the loop makes sure that one of the events was
    // about C.
    std::uint64_t cId = 0;
    for (int i = 0; i < why->topLevelItemCount(); ++i) {
      const procsim::TraceEvent& e = step->events[static_cast<std::size_t>(i)];
      const QString reason =
          QString::fromStdString(procsim::reason(e, window->session().edition()));
      QVERIFY2(why->topLevelItem(i)->text(1).contains(reason),
               qPrintable(why->topLevelItem(i)->text(1)));
      if (e.process.name == "C") cId = e.process.id;
    }
    QVERIFY(cId != 0);

    // A click on C's first line.
    int cLine = -1;
    // Stops at the first event about C, as cLine is no longer negative from then on.
    for (int i = 0; i < why->topLevelItemCount() && cLine < 0; ++i)
      if (step->events[static_cast<std::size_t>(i)].process.id == cId) cLine = i;
    const QRect line = why->visualItemRect(why->topLevelItem(cLine));
    QTest::mouseClick(why->viewport(), Qt::LeftButton, {}, line.center());
    QCOMPARE(window->highlighted(), cId);
    QCOMPARE(window->timelineView()->canvas()->highlighted(), cId);
    // Every row is checked both ways: C's row must be lit and the others must not. `marked` makes
    // sure that at least one lit row was seen, since the loop would also pass with C in none of
    // the lists.
    bool marked = false;
    for (ListName list : {ListName::Away, ListName::Available, ListName::Run}) {
      procsim::lab::ui::RowsModel* m = window->stateView()->model(list);
      for (int r = 0; r < m->rowCount(); ++r) {
        const bool isC = m->row(r).cells.value(1) == QStringLiteral("C");
        const bool lit = m->index(r, 1).data(Qt::BackgroundRole).isValid();
        QCOMPARE(lit, isC);
        marked = marked || lit;
      }
    }
    QVERIFY(marked);

    // A click on A's row in a list highlights A.
    for (ListName list : {ListName::Away, ListName::Available, ListName::Run}) {
      procsim::lab::ui::RowsModel* m = window->stateView()->model(list);
      for (int r = 0; r < m->rowCount(); ++r)
        if (m->row(r).cells.value(1) == QStringLiteral("A")) {
          QTableView* view = window->stateView()->listView(list);
          QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                            view->visualRect(m->index(r, 1)).center());
          QCOMPARE(window->highlighted(), m->row(r).id);
          // Compared with C's id as well, so that a highlight left over from the click before
          // cannot pass for A's.
          QVERIFY(m->row(r).id != 0 && m->row(r).id != cId);
        }
    }

    // A click on C's lane in the timeline highlights C and goes to that quantum.
    TimelineCanvas* canvas = window->timelineView()->canvas();
    // Column 1 is the quantum of the first tick. The lane is looked up by process id, and a null
    // point would mean that C has no cell there.
    const QPoint lane = canvas->cellCentre(1, int(procsim::lab::TimelineHit::Lane::Process), cId);
    QVERIFY(!lane.isNull());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, lane);
    QCOMPARE(window->highlighted(), cId);
    QCOMPARE(window->session().current(), window->session().timeline().lastStep[1]);
  }

  // ---- The timeline, the statistics, the comparison --------------------------------

  void clickOnTheTimelineJumpsToThatQuantum() {
    // Clicks cells in mixed order and checks that the session goes to the last step of that column
    // and that the canvas marks it. Stepping by key must move the same marker.
    auto window = makeWindow(procsim::kEdition2);
    window->act({"name A", "ok", "runos", "tick", "name B", "ok", "tick", "tick", "tick"});
    window->dock(QStringLiteral("timelineDock"))->raise();
    QTest::keyClick(window->stepsView(), Qt::Key_Home);
    TimelineCanvas* canvas = window->timelineView()->canvas();
    const procsim::lab::Timeline& t = window->session().timeline();
    // Four ticks give five columns, as column 0 covers the steps before the first tick.
    QCOMPARE(t.columns, std::size_t{5});
    for (std::size_t column : {2u, 0u, 4u, 1u}) {
      const QPoint at = canvas->cellCentre(column, int(procsim::lab::TimelineHit::Lane::Processor));
      QVERIFY(!at.isNull());
      // The cell may lie outside the scrolled view; it is brought into view before the click.
      window->timelineView()->ensureVisible(at.x(), at.y());
      QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
      QCOMPARE(window->session().current(), t.lastStep[column]);
      QCOMPARE(canvas->currentColumn(), std::optional<std::size_t>(column));
    }
    // Stepping moves the marker with the position.
    QTest::keyClick(window->stepsView(), Qt::Key_Home);
    QCOMPARE(canvas->currentColumn(), std::optional<std::size_t>(0));
    // A tooltip names what is there.
    const QPoint over = canvas->cellCentre(1, int(procsim::lab::TimelineHit::Lane::Processor));
    // The event is made by hand, with the point in canvas and in global coordinates, which avoids
    // waiting for the pointer to rest.
    QHelpEvent help(QEvent::ToolTip, over, canvas->mapToGlobal(over));
    QApplication::sendEvent(canvas, &help);
    QVERIFY(QToolTip::isVisible());
    QVERIFY(!QToolTip::text().isEmpty());
    // The tooltip is a window of its own and would otherwise stay behind for later tests.
    QToolTip::hideText();
  }

  // Without a clock there are no quanta, so each command gets a column and one more stands for the
  // start: 5 steps give 6 columns.
  void editionOneTimelineRunsOverTheCommands() {
    auto window = makeWindow(procsim::kEdition1);
    window->act({"name A", "ok", "name B", "ok", "endproc"});
    const procsim::lab::Timeline& t = window->session().timeline();
    QCOMPARE(t.axis, procsim::lab::Timeline::Axis::Commands);
    QCOMPARE(t.columns, window->session().stepCount() + 1);
    QVERIFY(t.devices.empty());  // edition 1 has no devices: no device lanes
    TimelineCanvas* canvas = window->timelineView()->canvas();
    const QPoint at = canvas->cellCentre(2, int(procsim::lab::TimelineHit::Lane::Processor));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
    QCOMPARE(window->session().current(), t.lastStep[2]);
  }

  // Scrolled to the end of a long run, the names stand at the view's left edge.
  void laneNamesStayInViewWhenScrolledSideways() {
    // Makes a run far wider than the view, scrolls to its right end and looks at the pixels where
    // the first lane's name should be.
    auto window = makeWindow(procsim::kEdition2);
    QStringList lines{"name A", "ok", "runos"};
    for (int i = 0; i < 300; ++i) lines << QStringLiteral("tick");
    window->act(lines);
    window->dock(QStringLiteral("timelineDock"))->raise();
    TimelineCanvas* canvas = window->timelineView()->canvas();
    // 300 ticks at 20 pixels each come to about 6000, so the scroll bar can go well past the 1000
    // checked below. The events are processed in between so that the bar's range follows the new
    // width.
    canvas->setColumnWidth(20);
    QApplication::processEvents();
    QScrollBar* bar = window->timelineView()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    QVERIFY(bar->value() > 1000);
    const QImage shot = window->timelineView()->viewport()->grab().toImage();
    const procsim::lab::TimelineStyle& st = canvas->painter()->style();
    // Counts the dark pixels in a rectangle, clipped to the picture. Text on a light ground leaves
    // some, an empty margin leaves none; the comparison adds 1 or 0 for each pixel.
    const auto darkIn = [&](int top, int bottom, int left, int right) {
      int dark = 0;
      for (int y = top; y < bottom && y < shot.height(); ++y)
        for (int x = left; x < right && x < shot.width(); ++x)
          dark += qGray(shot.pixel(x, y)) < 110;
      return dark;
    };
    // "Processor" in the first lane, beside the cells of A's run.
    QVERIFY(darkIn(st.axisHeight, st.axisHeight + st.laneHeight, 0, st.labelWidth - 4) > 10);
  }

  // Sorts the table by clicks on a heading and checks the averages line. Comparing the first order
  // with the second one reversed tests the sorting without fixing the values.
  void statisticsSortByAnyColumn() {
    auto window = makeWindow(procsim::kEdition2);
    window->act({"name A", "priority 1", "ok", "name B", "priority 9", "ok", "name C", "priority 5",
                 "ok", "runos", "tick", "tick", "endproc", "tick"});
    // The table follows the session once its tab is in front.
    window->dock(QStringLiteral("statsDock"))->raise();
    QApplication::processEvents();
    QTableView* table = window->statsView()->table();
    // Reads a column as the view shows it, through the table's own model, so the rows come in the
    // sorted order.
    const auto column = [&](int c) {
      QStringList out;
      for (int r = 0; r < table->model()->rowCount(); ++r)
        out << table->model()->index(r, c).data().toString();
      return out;
    };
    QCOMPARE(column(1), (QStringList{"A", "B", "C"}));
    // A click on the "running" heading sorts by it, as numbers; another turns it round.
    const int running = 5;
    QCOMPARE(table->model()->headerData(running, Qt::Horizontal).toString(),
             QStringLiteral("running"));
    QHeaderView* header = table->horizontalHeader();
    // The middle of the heading: its left edge in the viewport plus half its width. A click near
    // an edge would take hold of the resize handle instead.
    const QPoint heading(
        header->sectionViewportPosition(running) + header->sectionSize(running) / 2,
        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    const QStringList up = column(running);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    QStringList down = column(running);
    std::reverse(down.begin(), down.end());
    QCOMPARE(up, down);
    // Compared as numbers, because sorted as text "10" would come before "2".
    QVERIFY(up.first().toInt() <= up.last().toInt());
    // One process has ended: the averages are over it.
    const procsim::StatisticsTable stats = window->session().statistics();
    // One ended process is also what gives the averages a value, so the turnaround can be read
    // below.
    QCOMPARE(stats.averages.ended, std::size_t{1});
    const QString averages = window->statsView()->averages()->text();
    QVERIFY(averages.contains(QString::number(*stats.averages.turnaround, 'f', 2)));
    // Counts in their number: one ended process, three ticks.
    QVERIFY2(averages.startsWith(QStringLiteral("After 3 ticks. Averages over 1 ended process:")),
             qPrintable(averages));
  }

  // Compares a session in edition 2 with edition 3, goes to the first divergence with "Next" and
  // checks the sentence, the reasons and the marked rows there.
  void compareListsEveryDivergenceAndGoesThere() {
    // Edition 3 lets C take DISK0 from A; edition 2 leaves C waiting. Edition
    // 2 refuses "io 1", which edition 4 carries out.
    const std::vector<std::string> lines = {
        "name A",     "priority 3",     "device 1 DISK0", "file 1 a", "ok",    "name C",
        "priority 9", "device 1 DISK0", "file 1 c",       "ok",       "name D"};
    auto window = makeWindow(procsim::kEdition2);
    QStringList act;
    for (const std::string& l : lines) act << QString::fromStdString(l);
    window->act(act);
    // Back to the start, so that the divergence at step 10 lies ahead and "Next" can reach it.
    window->seekTo(0);
    QDockWidget* dock = window->dock(QStringLiteral("compareDock"));
    dock->raise();
    dock->show();
    QApplication::processEvents();
    procsim::lab::ui::CompareView* compare = window->compareView();
    QComboBox* box = compare->editionBox();
    box->setFocus();
    // Home gives a known entry to count from, whatever the box showed before. Against its own
    // edition the session has no divergences, so "Next" must be disabled.
    QTest::keyClick(box, Qt::Key_Home);  // edition 1
    QTest::keyClick(box, Qt::Key_Down);  // edition 2, the session's own
    QVERIFY(!compare->nextButton()->isEnabled());
    QTest::keyClick(box, Qt::Key_Down);  // edition 3
    QCOMPARE(compare->otherEdition(), 3);
    QVERIFY(!compare->divergences().empty());
    QCOMPARE(compare->divergenceList()->count(), int(compare->divergences().size()));
    // Step 10 is the second "ok", where C with priority 9 meets A with priority 3 on the same
    // disk.
    QVERIFY2(compare->sentence()->text().contains(QStringLiteral("step 10")),
             qPrintable(compare->sentence()->text()));
    QVERIFY(compare->nextButton()->isEnabled());
    QVERIFY(!compare->previousButton()->isEnabled());
    QTest::mouseClick(compare->nextButton(), Qt::LeftButton);
    QCOMPARE(window->session().current(), std::size_t{10});
    // There: the sentence with a full stop, both sides' reasons, the rows
    // that differ marked on both sides.
    const QString sentence = compare->sentence()->text();
    QVERIFY2(sentence.startsWith(QStringLiteral("Step 10: At line 10, edition 2 ")) &&
                 sentence.endsWith(QLatin1Char('.')),
             qPrintable(sentence));
    QVERIFY(compare->leftReasons()->count() > 0 && compare->rightReasons()->count() > 0);
    const auto names = [](procsim::lab::ui::StateView* v, ListName list) {
      QStringList out;
      for (const auto& r : v->model(list)->rows()) out << r.cells.value(1);
      return out;
    };
    // The left side is the session's edition, where C waits in the away list; on the right, in
    // edition 3, it does not.
    QCOMPARE(names(compare->leftState(), ListName::Away), QStringList{"C"});
    QVERIFY(!names(compare->rightState(), ListName::Away).contains(QStringLiteral("C")));
    // Finds C by name on the side given and asks the model with the id from that same row. C
    // stands in different lists on the two sides, so all three are searched.
    const auto markedC = [](procsim::lab::ui::StateView* v) {
      for (ListName list : {ListName::Away, ListName::Available, ListName::Run})
        for (const auto& r : v->model(list)->rows())
          if (r.cells.value(1) == QStringLiteral("C")) return v->model(list)->marked(r.id);
      return false;
    };
    QVERIFY(markedC(compare->leftState()));
    QVERIFY(markedC(compare->rightState()));
    // "Previous" may be enabled here only if a divergence lies before step 10.
    QVERIFY(compare->previousButton()->isEnabled() == false ||
            compare->divergences().front().step < 10);
    // The session itself is where the user left it, and unchanged.
    QCOMPARE(window->session().lines().size(), lines.size());
  }

  // A line one edition alone refuses is named so, and Next can pass over it.
  void compareCanPassOverLinesOneEditionRefuses() {
    auto window = makeWindow(procsim::kEdition4);
    window->act({"name A", "io 1", "device 1 DISK0", "file 1 a", "ok", "name B", "priority 9",
                 "device 1 DISK0", "file 1 b", "ok"});
    window->seekTo(0);
    procsim::lab::ui::CompareView* compare = window->compareView();
    compare->setOtherEdition(3);
    QDockWidget* dock = window->dock(QStringLiteral("compareDock"));
    dock->raise();
    dock->show();
    QApplication::processEvents();
    // Two are needed: the refused "io 1" at step 2 and a later one, which the test reads as
    // element 1.
    QVERIFY(compare->divergences().size() >= 2);
    QCOMPARE(compare->divergences().front().kind, procsim::lab::Divergence::Kind::RefusedByOne);
    QVERIFY(compare->divergenceList()->item(0)->text().contains(
        QStringLiteral("refused by one edition only")));
    QTest::mouseClick(compare->nextButton(), Qt::LeftButton);
    QCOMPARE(window->session().current(), std::size_t{2});
    window->seekTo(0);
    // The same start as before, but now "Next" passes over step 2 and stops at the second
    // divergence.
    compare->skipRefusedBox()->setChecked(true);
    QTest::mouseClick(compare->nextButton(), Qt::LeftButton);
    QCOMPARE(window->session().current(), compare->divergences()[1].step);
  }

  // Exports the timeline as SVG and PNG, then again from an earlier step, and checks the contents
  // of the files.
  void timelineExportsWriteTheirFiles() {
    TempDir dir;
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok", "runos", "tick", "tick"});
    // Connected before the first export, as the signal comes later and from work done beside the
    // window. Its count runs over the whole test: 2 after the first pair and 3 after the last.
    QSignalSpy exported(window.get(), &LabWindow::timelineExported);
    dialogs_->files.push_back(QString::fromStdString(dir.file("t.svg")));
    window->exportSvgAction()->trigger();
    dialogs_->files.push_back(QString::fromStdString(dir.file("t.png")));
    window->exportPngAction()->trigger();
    // The files are read only after both signals have come; before that they might be missing or
    // incomplete.
    QTRY_COMPARE_WITH_TIMEOUT(exported.count(), 2, 60000);
    QVERIFY2(dialogs_->errors.isEmpty(), qPrintable(dialogs_->errors.join(QLatin1Char('\n'))));
    QVERIFY(readFile(dir.file("t.svg")).find("<svg") != std::string::npos);
    // QImage is null for a file it cannot decode, so this checks the picture and not just that a
    // file exists.
    QVERIFY(!QImage(QString::fromStdString(dir.file("t.png"))).isNull());
    // The picture is that of the step on show: back at step 2, B's arrival
    // (still to come) is not in it.
    window->act({"name B", "ok"});
    window->seekTo(2);
    dialogs_->files.push_back(QString::fromStdString(dir.file("early.svg")));
    window->exportSvgAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(exported.count(), 3, 60000);
    const std::string early = readFile(dir.file("early.svg"));
    QVERIFY(early.find(">A</text>") != std::string::npos);
    QVERIFY(early.find(">B</text>") == std::string::npos);
    QVERIFY(early.find("step 2 of") != std::string::npos);
  }

  // A run longer than a page is written as pages, named -1, -2, ...
  void longTimelinesAreExportedInPages() {
    // A run of 450 ticks must give three pages and no fourth, so a change to the page's length has
    // to be matched in the names below.
    TempDir dir;
    auto window = makeWindow(procsim::kEdition2);
    QStringList lines{"name A", "ok", "runos"};
    for (int i = 0; i < 450; ++i) lines << QStringLiteral("tick");
    window->act(lines);
    QSignalSpy exported(window.get(), &LabWindow::timelineExported);
    dialogs_->files.push_back(QString::fromStdString(dir.file("long.png")));
    window->exportPngAction()->trigger();
    // One signal for the whole set of pages, not one for each.
    QTRY_COMPARE_WITH_TIMEOUT(exported.count(), 1, 60000);
    QVERIFY2(dialogs_->errors.isEmpty(), qPrintable(dialogs_->errors.join(QLatin1Char('\n'))));
    for (const char* page : {"long-1.png", "long-2.png", "long-3.png"})
      QVERIFY2(!QImage(QString::fromStdString(dir.file(page))).isNull(), page);
    QVERIFY(!QFileInfo::exists(QString::fromStdString(dir.file("long-4.png"))));
  }

  // ---- Accessibility -------------------------------------------------------------

  void everyControlHasAnAccessibleName() {
    auto window = makeWindow(procsim::kEdition4);
    // Controls in a hidden dock are not visible to the window and would be passed over below.
    for (QDockWidget* d : window->findChildren<QDockWidget*>()) d->show();
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      // A control that cannot take the focus is not reached by keyboard, and one that the edition
      // hides is not offered at all; neither needs a name here.
      if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(window.get())) continue;
      // The inner parts of a control are named by the control.
      if (w->parentWidget() && qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget()))
        continue;
      // A spin box holds a line edit of its own, which takes the focus but is named by the box
      // around it.
      if (qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
      // Named by the program, or by its own text (a button's caption).
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
      // Either name is enough, and one made of spaces counts as none. The unnamed controls are
      // gathered first, so that a failure lists them all in one run.
      if (w->accessibleName().trimmed().isEmpty() &&
          (!iface || iface->text(QAccessible::Name).trimmed().isEmpty()))
        unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                 QString::fromLatin1(w->metaObject()->className()));
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
  }
};

// Provides main() with a QApplication and runs the slots. The .moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(LabWindowTest)
#include "window_test.moc"
