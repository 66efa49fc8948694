// SPDX-License-Identifier: GPL-3.0-or-later
// The window at work: hover colours, a descriptor typed and admitted with
// real keys and a real click, the lists' selection (clicks, resting pointer,
// keyboard, focus loss) surviving moves and ticks, the popup commands, the
// clock, "EndProc", the save dialog and the error box through their seams,
// and the closing summary.

#include <QAbstractFileIconProvider>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>

#include "app/save_dialog.h"
#include "fixture.h"

using namespace procsim;
using namespace procsim::app;
using procsim::app::testing::Fixture;

namespace {

// Far above what the toolkit takes on a loaded machine: a wait ends as soon
// as its condition holds.
constexpr int kFar = 60000;

constexpr int kDisk0 = 0;
constexpr int kPrint = 5;

QString nameAt(ProcessListView* view, int row) {
  return view->model()->index(row, 1).data().toString();
}

// The name shown in the view's selected row, or "" when none is selected.
QString selectedName(ProcessListView* view) {
  const QModelIndexList rows = view->selectionModel()->selectedRows();
  return rows.size() == 1 ? nameAt(view, rows.first().row()) : QString();
}

QString logicSelectedName(ProcessListView* view) {
  const ProcessRow* row = view->rowModel().list().selected();
  return row ? QString::fromStdString(row->subItem(sub::Name)) : QString();
}

int rowOf(ProcessListView* view, const QString& name) {
  for (int r = 0; r < view->model()->rowCount(); ++r)
    if (nameAt(view, r) == name) return r;
  return -1;
}

QPoint rowCentre(ProcessListView* view, int row) {
  // The name column: visible also where the key column is hidden.
  return view->visualRect(view->model()->index(row, 1)).center();
}

void tick(Window& w) {
  // What the timer does when its interval has passed, without the wait.
  QTimerEvent e(w.timer().timerId());
  QCoreApplication::sendEvent(&w.timer(), &e);
}

void contextMenuOn(QWidget* target, QPoint pos) {
  QContextMenuEvent e(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
  QCoreApplication::sendEvent(target, &e);
}

QByteArray fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString expectedTitle(const Edition& e) {
  return e.applicationTitle.empty()
             ? defaultApplicationTitle(QCoreApplication::applicationFilePath())
             : QStringLiteral("Drimble.OS");
}

// Ends the test program as failed when the user-interface thread has not run
// for `limit`: a test of "does not block" must fail, not hang.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) {
    QObject::connect(&beat_, &QTimer::timeout, [this] { ++beats_; });
    beat_.start(50);
    thread_ = std::thread([this, limit] {
      auto last = beats_.load();
      auto since = std::chrono::steady_clock::now();
      while (!done_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (beats_ != last) {
          last = beats_;
          since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > limit) {
          std::fprintf(stderr, "FAIL: the user-interface thread blocked\n");
          std::_Exit(1);
        }
      }
    });
  }
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }

 private:
  QTimer beat_;
  std::atomic<long> beats_{0};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

void addEditions(std::initializer_list<int> editions) {
  QTest::addColumn<int>("edition");
  for (int e : editions) QTest::addRow("%d", e) << e;
}

// Selects all of a line edit's text and types over it with real key clicks.
void typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

}  // namespace

class BehaviourTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void hoverColours_data() { addEditions({1, 2, 3, 4}); }
  void hoverColours();
  void typedDescriptorAdmitted_data() { addEditions({1, 2, 3, 4}); }
  void typedDescriptorAdmitted();
  void panelRewritesWhatIsTyped_data();
  void panelRewritesWhatIsTyped();
  void typedAsTheScriptTypes_data();
  void typedAsTheScriptTypes();
  void cursorAfterTheRule();
  void deviceBoxOpensOnTyping();
  void clickSelectsThroughTheLogic_data();
  void clickSelectsThroughTheLogic();
  void restingPointerSelects_data();
  void restingPointerSelects();
  void keyboardMovesTheSelection();
  void leavingAListClearsItsSelection();
  void popupCommands_data();
  void popupCommands();
  void popupOnlyOverLists_data();
  void popupOnlyOverLists();
  void selectionSurvivesTick_data() { addEditions({2, 3, 4}); }
  void selectionSurvivesTick();
  void selectionSurvivesMoves();
  void clock_data() { addEditions({2, 3, 4}); }
  void clock();
  void endProc_data() { addEditions({1, 2, 3, 4}); }
  void endProc();
  void doubleClickIsOneClick_data() { addEditions({1, 4}); }
  void doubleClickIsOneClick();
  void protocolChoice_data() { addEditions({1, 2, 3, 4}); }
  void protocolChoice();
  void refusedWriteShowsErrorBox_data() { addEditions({1, 2, 3, 4}); }
  void refusedWriteShowsErrorBox();
  void conversionErrorShowsErrorBox();
  void saveDialogSettings();
  void saveDialogShowsSizeAndDate();
  void saveDialogOpensNoFile_data();
  void saveDialogOpensNoFile();
  void closingSummary_data() { addEditions({1, 4}); }
  void closingSummary();
  void refusedSummaryStillCloses();

 private:
  QTemporaryDir tmp_;
};

void BehaviourTest::initTestCase() {
  QVERIFY(tmp_.isValid());
  // The save dialog keeps its columns and folders in the user's settings:
  // these tests start from none and leave the user's alone.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp_.filePath(QStringLiteral("config"))));
  // Closing a test's window must not end the test program's application.
  QApplication::setQuitOnLastWindowClosed(false);
}

void BehaviourTest::hoverColours() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  const QColor start = f.edition.number == 1 ? QColor(0, 0, 255) : QColor(0, 255, 0);
  const QList<LabelButton*> buttons = f.window.findChildren<LabelButton*>();
  QCOMPARE(buttons.size(), f.edition.hasClock ? 4 : 3);
  for (LabelButton* b : buttons) {
    QCOMPARE(b->textColour(), start);
    QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(b->alignment(), Qt::AlignCenter);
  }
  for (LabelButton* b : buttons) {
    // The shape under the label keeps its look throughout.
    Shape* face = nullptr;
    for (Shape* s : b->parentWidget()->findChildren<Shape*>(Qt::FindDirectChildrenOnly))
      if (s->geometry() == b->geometry()) face = s;
    QVERIFY(face);
    const QColor fill = face->fill();
    QTest::mouseMove(b, b->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(b->textColour(), QColor(255, 255, 255), kFar);
    QCOMPARE(face->fill(), fill);
    QTest::mouseMove(&f.window, QPoint(f.window.width() - 2, f.window.height() - 2));
    QTRY_COMPARE_WITH_TIMEOUT(b->textColour(), QColor(0, 255, 0), kFar);
    QCOMPARE(face->fill(), fill);
  }
}

void BehaviourTest::typedDescriptorAdmitted() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  typeInto(f.get<QLineEdit>("Edit1"), "alpha12345");  // the box takes 8 characters
  typeInto(f.get<QLineEdit>("Edit2"), "7");
  typeInto(f.get<QLineEdit>("Edit3"), "100");
  auto* combo = f.get<QComboBox>("ComboBox1");
  combo->setFocus(Qt::TabFocusReason);
  QTest::keyClick(combo, Qt::Key_Home);  // the first entry, "DISK0"
  QCOMPARE(combo->currentText(), QStringLiteral("DISK0"));
  QCOMPARE(f.form.panel.itemIndex(0), kDisk0);
  QVERIFY(f.get<QLineEdit>("Edit4")->isVisible());
  typeInto(f.get<QLineEdit>("Edit4"), "data");
  if (f.edition.hasInOut) typeInto(f.get<QLineEdit>("Edit8"), "2");

  QCOMPARE(f.get<QLineEdit>("Edit1")->text(), QStringLiteral("alpha123"));
  QCOMPARE(f.form.panel.text(Control::Edit1), std::string("alpha123"));
  QCOMPARE(f.form.panel.text(Control::Edit4), std::string("data"));

  QTest::mouseClick(f.get("Label6"), Qt::LeftButton);
  const ProcessRow* row = f.find("alpha123");
  QVERIFY(row);
  QCOMPARE(row->subItem(sub::Priority), std::string("7"));
  QCOMPARE(row->subItem(sub::Memory), std::string("100"));
  QCOMPARE(row->subItem(sub::Device1), std::string("DISK0"));
  QCOMPARE(row->subItem(sub::File1), std::string("data"));
  // Alone, it runs; the run list shows it.
  ProcessListView* run = f.window.listView(3);
  QCOMPARE(run->model()->rowCount(), 1);
  QCOMPARE(nameAt(run, 0), QStringLiteral("alpha123"));
  QCOMPARE(run->model()->index(0, 0).data().toString(), QString::fromStdString(row->caption()));
  if (f.edition.hasDeviceMap) QCOMPARE(f.get<QLabel>("Label8")->text(), QStringLiteral("100000"));

  // A press outside the label, or with another button, is no click.
  QTest::mousePress(f.get("Label6"), Qt::LeftButton);
  QTest::mouseRelease(f.get("Label6"), Qt::LeftButton, {}, QPoint(-5, -5));
  QTest::mouseClick(f.get("Label6"), Qt::RightButton);
  QCOMPARE(f.form.counters.process_count, 1);
}

void BehaviourTest::panelRewritesWhatIsTyped_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("atStart");  // typed after Home
  QTest::addColumn<QString>("shown");
  const auto row = [](const char* tag, int e, const char* box, const char* typed,
                      const char* atStart, const char* shown) {
    QTest::newRow(tag) << e << QString(box) << QString(typed) << QString(atStart) << QString(shown);
  };
  row("leading zeros", 4, "Edit2", "007", "", "7");
  row("priority clamped", 4, "Edit2", "999", "", "255");
  row("letter empties", 4, "Edit3", "12a", "", "");
  row("trailing minus empties", 4, "Edit3", "5-", "", "");
  row("negative clamped", 4, "Edit2", "5", "-", "0");
  row("negative kept in edition 1", 1, "Edit2", "5", "-", "-5");
  row("io limit", 4, "Edit8", "9999", "", "999");
  row("memory clamped in edition 1", 1, "Edit3", "40000", "", "32767");
}

// What the panel keeps is what the box shows, also where it differs from the keys.
void BehaviourTest::panelRewritesWhatIsTyped() {
  QFETCH(int, edition);
  QFETCH(QString, box);
  QFETCH(QString, typed);
  QFETCH(QString, atStart);
  QFETCH(QString, shown);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  auto* edit = f.window.findChild<QLineEdit*>(box);
  QVERIFY(edit);
  typeInto(edit, typed);
  if (!atStart.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, atStart);
  }
  QCOMPARE(edit->text(), shown);
  const Control c = box == "Edit2"   ? Control::Edit2
                    : box == "Edit3" ? Control::Edit3
                                     : Control::Edit8;
  QCOMPARE(QString::fromStdString(f.form.panel.text(c)), shown);
}

void BehaviourTest::typedAsTheScriptTypes_data() {
  QTest::addColumn<QString>("box");       // Edit1, or Edit4 beside DISK0
  QTest::addColumn<QString>("how");       // "paste", or "keys": one key event per character
  QTest::addColumn<QString>("text");      // what the user pastes or types
  QTest::addColumn<QString>("scripted");  // the same as a procsim-script line can carry it (no LF)
  QTest::addColumn<QString>("shown");
  const QString emoji = QStringLiteral("\U0001F600");  // two UTF-16 units, four UTF-8 bytes
  QTest::newRow("pasted CR LF") << "Edit1"
                                << "paste"
                                << "a=b\r\n[Close]"
                                << "a=b\r[Close]"
                                << "a=b[Clos";
  QTest::newRow("pasted LF at the limit") << "Edit1"
                                          << "paste"
                                          << "abcd\nefgh"
                                          << "abcdefgh"
                                          << "abcdefgh";
  QTest::newRow("typed emoji") << "Edit1"
                               << "keys" << emoji.repeated(10) << emoji.repeated(10)
                               << emoji.repeated(8);
  QTest::newRow("pasted emoji") << "Edit1"
                                << "paste" << emoji.repeated(9) << emoji.repeated(9)
                                << emoji.repeated(8);
  QTest::newRow("file name of emoji")
      << "Edit4"
      << "keys" << emoji.repeated(9) << emoji.repeated(9) << emoji.repeated(8);
  QTest::newRow("Cyrillic") << "Edit1"
                            << "keys" << QStringLiteral("процессор") << QStringLiteral("процессор")
                            << QStringLiteral("процессо");
}

// The window keeps of a typed or pasted text exactly what procsim-script
// keeps of it: the panel's rule (line breaks dropped, then 8 characters) is
// the only one.
void BehaviourTest::typedAsTheScriptTypes() {
  QFETCH(QString, box);
  QFETCH(QString, how);
  QFETCH(QString, text);
  QFETCH(QString, scripted);
  QFETCH(QString, shown);
  // What procsim-script prints as the box's text.
  const bool file = box == "Edit4";
  QProcess script;
  script.start(QStringLiteral(PROCSIM_SCRIPT_PROGRAM),
               {QStringLiteral("--edition"), QStringLiteral("4")});
  QVERIFY(script.waitForStarted());
  script.write(
      (file ? QStringLiteral("device 1 DISK0\nfile 1 ") : QStringLiteral("name ")).toUtf8() +
      scripted.toUtf8() + "\nshow\n");
  script.closeWriteChannel();
  QVERIFY(script.waitForFinished(20000));
  QCOMPARE(script.exitCode(), 0);
  const QJsonObject panel =
      QJsonDocument::fromJson(script.readAllStandardOutput()).object()[u"panel"].toObject();
  const QString fromScript =
      file ? panel[u"files"].toArray().at(0).toString() : panel[u"name"].toString();
  QCOMPARE(fromScript, shown);

  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  if (file) f.form.panel.pick(0, kDisk0);
  auto* edit = f.window.findChild<QLineEdit*>(box);
  QVERIFY(edit && edit->isVisible());
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  if (how == "paste") {
    QApplication::clipboard()->setText(text);
    if (QApplication::clipboard()->text() != text) QSKIP("no clipboard on this platform");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  } else {
    // A character a key: an emoji is one key event with both of its UTF-16 units.
    for (qsizetype i = 0; i < text.size(); ++i) {
      const qsizetype n = text.at(i).isHighSurrogate() ? 2 : 1;
      QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
      QApplication::sendEvent(edit, &key);
      i += n - 1;
    }
  }
  QCOMPARE(edit->text(), shown);
  QCOMPARE(QString::fromStdString(f.form.panel.text(file ? Control::Edit4 : Control::Edit1)),
           shown);
  QCOMPARE(edit->cursorPosition(), static_cast<int>(shown.size()));
}

// Where the rule drops or cuts, the cursor stays in front of what followed it.
void BehaviourTest::cursorAfterTheRule() {
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  auto* edit = f.get<QLineEdit>("Edit1");
  typeInto(edit, "abcdef");
  edit->setCursorPosition(2);
  QApplication::clipboard()->setText(QStringLiteral("X\r\nY"));
  if (QApplication::clipboard()->text() != QStringLiteral("X\r\nY"))
    QSKIP("no clipboard on this platform");
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(edit->text(), QStringLiteral("abXYcdef"));
  QCOMPARE(edit->cursorPosition(), 4);  // after the paste, before "cdef"
  // At the limit a key in the middle pushes the last character out; the
  // cursor stays behind the new one.
  QTest::keyClick(edit, Qt::Key_Z);
  QCOMPARE(edit->text(), QStringLiteral("abXYzcde"));
  QCOMPARE(edit->cursorPosition(), 5);
  // At the end, at the limit, a key changes nothing.
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_Q);
  QCOMPARE(edit->text(), QStringLiteral("abXYzcde"));
  QCOMPARE(edit->cursorPosition(), 8);
}

void BehaviourTest::deviceBoxOpensOnTyping() {
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  auto* combo = f.get<QComboBox>("ComboBox2");
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_T);
  QTRY_VERIFY_WITH_TIMEOUT(combo->view()->isVisible(), kFar);
  // It opens below the box, over nothing of the panel above it.
  const QRect list = combo->view()->window()->geometry();
  QVERIFY2(list.top() >= combo->mapToGlobal(QPoint(0, combo->height())).y() - 1,
           qPrintable(QStringLiteral("list at %1, box bottom at %2")
                          .arg(list.top())
                          .arg(combo->mapToGlobal(QPoint(0, combo->height())).y())));
  combo->hidePopup();
  QTRY_VERIFY_WITH_TIMEOUT(!combo->view()->isVisible(), kFar);
}

void BehaviourTest::clickSelectsThroughTheLogic_data() {
  QTest::addColumn<int>("list");
  QTest::addColumn<int>("button");
  for (int n = 1; n <= 3; ++n) {
    QTest::addRow("ListView%d left", n) << n << int(Qt::LeftButton);
    QTest::addRow("ListView%d right", n) << n << int(Qt::RightButton);
  }
}

void BehaviourTest::clickSelectsThroughTheLogic() {
  QFETCH(int, list);
  QFETCH(int, button);
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  f.admitOneInEachList();
  ProcessListView* view = f.window.listView(list);
  QCOMPARE(view->model()->rowCount(), 1);
  const QString name = nameAt(view, 0);
  QTest::mouseClick(view->viewport(), Qt::MouseButton(button), {}, rowCentre(view, 0));
  QCOMPARE(logicSelectedName(view), name);
  QCOMPARE(selectedName(view), name);
  // The whole row is selected, one row at most.
  QCOMPARE(view->selectionModel()->selectedIndexes().size(), view->model()->columnCount());
  // A click beside the rows clears the selection.
  QTest::mouseClick(view->viewport(), Qt::MouseButton(button), {},
                    QPoint(view->viewport()->width() - 3, 3));
  QCOMPARE(logicSelectedName(view), QString());
  QCOMPARE(selectedName(view), QString());
}

void BehaviourTest::restingPointerSelects_data() {
  QTest::addColumn<int>("list");
  QTest::addColumn<bool>("selects");
  QTest::newRow("ListView1") << 1 << true;
  QTest::newRow("ListView2") << 2 << true;
  QTest::newRow("ListView3") << 3 << false;
}

void BehaviourTest::restingPointerSelects() {
  QFETCH(int, list);
  QFETCH(bool, selects);
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  f.admitOneInEachList();
  ProcessListView* view = f.window.listView(list);
  QTest::mouseMove(&f.window, QPoint(1, 1));  // from outside the list
  QTest::mouseMove(view->viewport(), rowCentre(view, 0));
  // The pointer over a row: a hand and an underlined row.
  QTRY_COMPARE_WITH_TIMEOUT(view->hoveredRow(), 0, kFar);
  QCOMPARE(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
  if (selects) {
    QVERIFY(view->hoverTimer().isActive());
    QCOMPARE(view->hoverTimer().interval(), 100);
    QCOMPARE(logicSelectedName(view), QString());  // not before the pointer has rested
    QTRY_COMPARE_WITH_TIMEOUT(logicSelectedName(view), nameAt(view, 0), kFar);
    QCOMPARE(selectedName(view), nameAt(view, 0));
  } else {
    QVERIFY(!view->hoverTimer().isActive());
    QCOMPARE(logicSelectedName(view), QString());
  }
  // Beside the rows: no hand, nothing underlined.
  QTest::mouseMove(view->viewport(), QPoint(view->viewport()->width() - 3, 3));
  QTRY_COMPARE_WITH_TIMEOUT(view->hoveredRow(), -1, kFar);
  QVERIFY(view->viewport()->cursor().shape() != Qt::PointingHandCursor);
}

void BehaviourTest::keyboardMovesTheSelection() {
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  f.admit("run", "9", "10");
  f.admit("b", "5", "10");
  f.admit("c", "4", "10");
  ProcessListView* view = f.window.listView(2);
  QCOMPARE(view->model()->rowCount(), 2);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(view, 0));
  QCOMPARE(logicSelectedName(view), QStringLiteral("b"));
  QTest::keyClick(view, Qt::Key_Down);
  QCOMPARE(logicSelectedName(view), QStringLiteral("c"));
  QCOMPARE(selectedName(view), QStringLiteral("c"));
}

void BehaviourTest::leavingAListClearsItsSelection() {
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  f.admit("holder", "9", "10", kDisk0, "f");
  f.admit("waiter", "1", "10", kDisk0, "g");
  ProcessListView* away = f.window.listView(1);
  QTest::mouseClick(away->viewport(), Qt::LeftButton, {}, rowCentre(away, 0));
  QCOMPARE(QApplication::focusWidget(), away);
  QCOMPARE(logicSelectedName(away), QStringLiteral("waiter"));
  // The popup menu over the list does not count as leaving it.
  contextMenuOn(away->viewport(), rowCentre(away, 0));
  QTRY_VERIFY_WITH_TIMEOUT(f.window.popupMenu().isVisible(), kFar);
  f.window.popupMenu().close();
  QCOMPARE(logicSelectedName(away), QStringLiteral("waiter"));
  QCOMPARE(f.form.selectedRow.get(), f.find("waiter"));
  // Moving to the panel does; the menu's row reference stays.
  QTest::mouseClick(f.get("Edit1"), Qt::LeftButton);
  QCOMPARE(QApplication::focusWidget(), f.get("Edit1"));
  QCOMPARE(logicSelectedName(away), QString());
  QCOMPARE(selectedName(away), QString());
  QCOMPARE(f.form.selectedRow.get(), f.find("waiter"));
}

void BehaviourTest::popupCommands_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("priority");  // of "waiter" afterwards; "" when deleted
  QTest::addColumn<QString>("panelName");
  QTest::newRow("Ydalit") << QStringLiteral("Ydalit1") << QString() << QStringLiteral("spare");
  QTest::newRow("Ismenit") << QStringLiteral("Ismenit1") << QStringLiteral("3")
                           << QStringLiteral("waiter");
  QTest::newRow("Up") << QStringLiteral("Up1") << QStringLiteral("4") << QStringLiteral("spare");
  QTest::newRow("Down") << QStringLiteral("Down1") << QStringLiteral("2")
                        << QStringLiteral("spare");
}

void BehaviourTest::popupCommands() {
  QFETCH(QString, command);
  QFETCH(QString, priority);
  QFETCH(QString, panelName);
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  f.admit("holder", "9", "10", kDisk0, "f");
  f.admit("waiter", "3", "20", kDisk0, "g");
  f.admit("spare", "0", "10");
  ProcessListView* away = f.window.listView(1);
  QCOMPARE(rowOf(away, "waiter"), 0);

  // A right click selects the row, and the menu opens over it.
  const QPoint at = rowCentre(away, 0);
  QTest::mouseClick(away->viewport(), Qt::RightButton, {}, at);
  contextMenuOn(away->viewport(), at);
  QMenu& menu = f.window.popupMenu();
  QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), kFar);
  QCOMPARE(f.form.selectedRow.get(), f.find("waiter"));  // PopupMenu1Popup ran before it opened

  QAction* action = f.window.findChild<QAction*>(command);
  QVERIFY(action);
  QMenu* owner = &menu;
  if (!menu.actions().contains(action)) {
    // "Up" and "Down" sit in the submenu "Prioritet".
    QAction* prioritet = menu.actions().last();
    menu.setActiveAction(prioritet);
    QTest::keyClick(&menu, Qt::Key_Right);
    owner = prioritet->menu();
    QTRY_VERIFY_WITH_TIMEOUT(owner->isVisible(), kFar);
  }
  QTest::mouseClick(owner, Qt::LeftButton, {}, owner->actionGeometry(action).center());
  QTRY_VERIFY_WITH_TIMEOUT(!menu.isVisible(), kFar);

  ProcessRow* waiter = f.find("waiter");
  if (priority.isEmpty()) {
    QVERIFY(!waiter);
    QCOMPARE(f.form.counters.process_del, 1);
  } else {
    QVERIFY(waiter);
    QCOMPARE(QString::fromStdString(waiter->subItem(sub::Priority)), priority);
  }
  QCOMPARE(f.get<QLineEdit>("Edit1")->text(), panelName);
  if (command == "Ismenit1") {
    QCOMPARE(f.form.editedRow.get(), waiter);
    QCOMPARE(f.get<QLineEdit>("Edit2")->text(), QStringLiteral("3"));
    QCOMPARE(f.get<QComboBox>("ComboBox1")->currentText(), QStringLiteral("DISK0"));
    QVERIFY(f.get<QLineEdit>("Edit4")->isVisible());
    QCOMPARE(f.get<QLineEdit>("Edit4")->text(), QStringLiteral("g"));
    QCOMPARE(f.get<QLineEdit>("Edit8")->text(), QStringLiteral("3"));
  }
}

void BehaviourTest::popupOnlyOverLists_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("opens");
  QTest::newRow("ListView1") << QStringLiteral("ListView1") << true;
  QTest::newRow("ListView2") << QStringLiteral("ListView2") << true;
  QTest::newRow("ListView3") << QStringLiteral("ListView3") << true;
  QTest::newRow("header") << QStringLiteral("header") << true;
  QTest::newRow("GroupBox1") << QStringLiteral("GroupBox1") << false;
  QTest::newRow("Memo1") << QStringLiteral("Memo1") << false;
  QTest::newRow("Image1") << QStringLiteral("Image1") << false;
  QTest::newRow("Label9") << QStringLiteral("Label9") << false;
  QTest::newRow("Form1") << QStringLiteral("Form1") << false;
}

void BehaviourTest::popupOnlyOverLists() {
  QFETCH(QString, target);
  QFETCH(bool, opens);
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  QWidget* w = target == "Form1"    ? &f.window
               : target == "header" ? f.window.listView(2)->horizontalHeader()->viewport()
                                    : f.window.findChild<QWidget*>(target);
  QVERIFY(w);
  if (auto* view = qobject_cast<ProcessListView*>(w)) w = view->viewport();
  contextMenuOn(w, QPoint(3, 3));
  if (opens) {
    QTRY_VERIFY_WITH_TIMEOUT(f.window.popupMenu().isVisible(), kFar);
    f.window.popupMenu().close();
  } else {
    QApplication::processEvents();
    QVERIFY(!f.window.popupMenu().isVisible());
  }
}

// The clock ticks; a row selected in a list stays selected while others move.
void BehaviourTest::selectionSurvivesTick() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  f.admit("holder", "9", "10", kDisk0, "f", "50");
  f.admit("waiter", "3", "20", kDisk0, "g", "50");
  for (const char* n : {"p1", "p2", "p3", "p4"})
    f.admit(n, "5", "30", DeviceTable::kBlank, "", "0");
  ProcessListView* away = f.window.listView(1);
  ProcessListView* available = f.window.listView(2);
  const int last = available->model()->rowCount() - 1;
  QVERIFY(last >= 2);
  const QString chosen = nameAt(available, last);
  // One row chosen by a click, one by a resting pointer (which leaves the focus alone).
  QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, rowCentre(available, last));
  QTest::mouseMove(&f.window, QPoint(1, 1));
  QTest::mouseMove(away->viewport(), rowCentre(away, 0));
  QTRY_COMPARE_WITH_TIMEOUT(logicSelectedName(away), QStringLiteral("waiter"), kFar);
  QCOMPARE(logicSelectedName(available), chosen);

  QTest::mouseClick(f.get("Label9"), Qt::LeftButton);  // "RunOs"
  QVERIFY(f.window.timer().isActive());
  QSignalSpy inserted(available->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(available->model(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy reset(available->model(), &QAbstractItemModel::modelReset);
  const int runsBefore = f.form.counters.process_run;
  for (int t = 0; t < 3; ++t) tick(f.window);
  QCOMPARE(f.form.counters.process_run, runsBefore + 3);
  // Each quantum the running process went back to the available list and
  // the first available one left it: rows came and went above the choice.
  QVERIFY(inserted.count() >= 3);
  QVERIFY(removed.count() >= 3);
  QCOMPARE(reset.count(), 0);
  QCOMPARE(selectedName(away), QStringLiteral("waiter"));
  QCOMPARE(logicSelectedName(away), QStringLiteral("waiter"));
  QCOMPARE(selectedName(available), chosen);
  QCOMPARE(logicSelectedName(available), chosen);
  QCOMPARE(available->selectionModel()->selectedRows().size(), 1);
}

// A priority step moves a row inside its list: the selection of another row
// in that list stays on its row.
void BehaviourTest::selectionSurvivesMoves() {
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  f.admit("runner", "200", "10");
  for (const char* n : {"a", "b", "c", "d"}) f.admit(n, "5", "10");
  ProcessListView* available = f.window.listView(2);
  QCOMPARE(available->model()->rowCount(), 4);
  QCOMPARE(nameAt(available, 0), QStringLiteral("a"));
  QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, rowCentre(available, 1));  // "b"
  QCOMPARE(selectedName(available), QStringLiteral("b"));
  // "d" rises above all the others: every row above it moves down one place.
  f.form.selectedRow = RowRef(f.find("d"));
  f.form.Up1Click();
  QCOMPARE(nameAt(available, 0), QStringLiteral("d"));
  QCOMPARE(rowOf(available, "b"), 2);
  QCOMPARE(selectedName(available), QStringLiteral("b"));
  QCOMPARE(logicSelectedName(available), QStringLiteral("b"));
}

void BehaviourTest::clock() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  auto* label9 = f.get<QLabel>("Label9");
  QTest::mouseClick(label9, Qt::LeftButton);
  QCOMPARE(label9->text(), QStringLiteral("StopOs"));
  QVERIFY(f.window.timer().isActive());
  // The first tick comes one whole interval after the start.
  QVERIFY(f.window.timer().remainingTime() > 900);
  QTest::mouseClick(label9, Qt::LeftButton);
  QCOMPARE(label9->text(), QStringLiteral("RunOs"));
  QVERIFY(!f.window.timer().isActive());
  // A tick while running runs the logic's tick.
  f.admit("solo", "1", "10");
  QTest::mouseClick(label9, Qt::LeftButton);
  const int runs = f.form.counters.process_run;
  tick(f.window);
  QCOMPARE(f.form.counters.process_run, runs + 1);
}

void BehaviourTest::endProc() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  f.admit("first", "9", "10");
  f.admit("second", "1", "10");
  QCOMPARE(nameAt(f.window.listView(3), 0), QStringLiteral("first"));
  QTest::mouseClick(f.get("Label11"), Qt::LeftButton);
  QCOMPARE(f.form.counters.process_end, 1);
  QVERIFY(!f.find("first"));
  QCOMPARE(nameAt(f.window.listView(3), 0), QStringLiteral("second"));
}

// A double click as the platform delivers it (press, release, a second press
// that the toolkit also reports as a double click, release): one command.
void BehaviourTest::doubleClickIsOneClick() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  f.admit("first", "9", "10");
  f.admit("second", "1", "10");
  QWidget* endProc = f.get("Label11");
  const QPoint at = endProc->mapTo(&f.window, endProc->rect().center());
  // Through the window, as from the window system: QTest's widget double
  // click would deliver the double-click event alone.
  QTest::mouseDClick(f.window.windowHandle(), Qt::LeftButton, {}, at);
  QCOMPARE(f.form.counters.process_end, 1);
  QVERIFY(!f.find("first"));
  QVERIFY(f.find("second"));
  QCOMPARE(nameAt(f.window.listView(3), 0), QStringLiteral("second"));
  // A click after it is a click again.
  QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, at,
                    QTest::mouseDoubleClickInterval);
  QCOMPARE(f.form.counters.process_end, 2);
}

void BehaviourTest::protocolChoice() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  auto* label10 = f.get<QLabel>("Label10");
  const QString caption = label10->text();
  // Cancelled: nothing changes, and the next click asks again.
  f.answer.clear();
  QTest::mouseClick(label10, Qt::LeftButton);
  QCOMPARE(f.dialogs, 1);
  QCOMPARE(label10->text(), caption);
  const QString path = tmp_.filePath(QStringLiteral("choice%1.log").arg(edition));
  f.answer = path;
  QTest::mouseClick(label10, Qt::LeftButton);
  QCOMPARE(f.dialogs, 2);
  QCOMPARE(label10->text(), QStringLiteral("..."));
  QVERIFY(fileText(path).contains("[Orvex]"));
  // Chosen once per run: no dialog any more.
  QTest::mouseClick(label10, Qt::LeftButton);
  QCOMPARE(f.dialogs, 2);
  QVERIFY(f.errors.isEmpty());
}

void BehaviourTest::refusedWriteShowsErrorBox() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  // A device that refuses every write; it is never deleted or replaced.
  f.answer = QStringLiteral("/dev/full");
  QTest::mouseClick(f.get("Label10"), Qt::LeftButton);
  QCOMPARE(f.errors, QStringList{QStringLiteral("Unable to write to /dev/full.")});
  QCOMPARE(f.errorTitles, QStringList{expectedTitle(f.edition)});
  QCOMPARE(f.get<QLabel>("Label10")->text(), QStringLiteral("..."));
  QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
  // A later event line meets the same refusal: the command is left undone (no
  // row, no count), and the box says so again.
  QTest::mouseClick(f.get("Label6"), Qt::LeftButton);
  QCOMPARE(f.errors.size(), 2);
  QCOMPARE(f.errors.last(), QStringLiteral("Unable to write to /dev/full."));
  QVERIFY(!f.find("proces"));
  QCOMPARE(f.form.counters.process_count, 0);
}

// A text that is no number, met by a handler, is shown as procsim-script
// prints it; the window goes on.
void BehaviourTest::conversionErrorShowsErrorBox() {
  Fixture f(kEdition2);
  ProcessRow& row = f.form.away.add();
  row.setSubItems(std::vector<std::string>(static_cast<std::size_t>(kEdition2.subItemCount)));
  row.setSubItem(sub::Priority, "x");
  f.form.away.select(&row);
  f.form.PopupMenu1Popup();
  f.window.run([&] { f.form.Up1Click(); });
  QCOMPARE(f.errors, QStringList{QStringLiteral("'x' is not a valid integer value.")});
  QCOMPARE(f.errorTitles, QStringList{expectedTitle(f.edition)});
}

void BehaviourTest::saveDialogSettings() {
  QDir dir(tmp_.filePath(QStringLiteral("dialog")));
  QVERIFY(dir.mkpath(QStringLiteral(".")));
  for (const char* name : {"plain", "p.log", ".hidden.log"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  auto dialog = makeSaveDialog(nullptr);
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Input file for save protocol..."));
  QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
  const QStringList filters{"Log file (*.log)", "QEV file (*.qev)",  "Info file (*.nfo)",
                            "Ini file (*.ini)", "Text file (*.txt)", "All files (*.*)"};
  QCOMPARE(dialog->nameFilters(), filters);
  QCOMPARE(dialog->selectedNameFilter(), filters.first());
  QVERIFY(dialog->defaultSuffix().isEmpty());
  QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
  QVERIFY(dialog->filter() & QDir::Hidden);

  // "All files (*.*)" lists every file, also those without a full stop.
  dialog->setDirectory(dir);
  auto* model = dialog->findChild<QFileSystemModel*>();
  QVERIFY(model);
  QCOMPARE(model->nameFilters(), QStringList{QStringLiteral("*.log")});
  auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  QVERIFY(types);
  dialog->show();
  types->setFocus();
  QTest::keyClick(types, Qt::Key_End);  // as the user picks the last entry
  QCOMPARE(dialog->selectedNameFilter(), filters.last());
  QCOMPARE(model->nameFilters(), QStringList{QStringLiteral("*")});
  dialog->hide();
}

// The dialog opens wide enough for a file's size and date to show whole.
void BehaviourTest::saveDialogShowsSizeAndDate() {
  QDir dir(tmp_.filePath(QStringLiteral("columns")));
  QVERIFY(dir.mkpath(QStringLiteral(".")));
  QFile file(dir.filePath(QStringLiteral("p.log")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  QVERIFY(file.write(QByteArray(123456, 'x')) == 123456);
  file.close();
  auto dialog = makeSaveDialog(nullptr);
  dialog->setDirectory(dir);
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog.get(), kFar));
  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog->findChild<QFileSystemModel*>();
  QVERIFY(view && model);
  const QModelIndex entry = model->index(file.fileName());
  QTRY_VERIFY_WITH_TIMEOUT(!entry.siblingAtColumn(3).data().toString().isEmpty(), kFar);
  QHeaderView* header = view->header();
  const QFontMetrics fm(view->font());
  for (int column : {1, 3}) {
    const QString text = entry.siblingAtColumn(column).data().toString();
    QVERIFY2(fm.horizontalAdvance(text) + 6 <= header->sectionSize(column), qPrintable(text));
    QVERIFY(header->sectionViewportPosition(column) + header->sectionSize(column) <=
            view->viewport()->width());
  }
  dialog->hide();
}

void BehaviourTest::saveDialogOpensNoFile_data() {
  QTest::addColumn<QString>("folder");  // "fifo": a folder of our own holding FIFOs
  // /proc/kmsg is a regular file whose read waits for the kernel's next message.
  QTest::newRow("fifo") << QStringLiteral("fifo");
  QTest::newRow("/dev") << QStringLiteral("/dev");
  QTest::newRow("/proc") << QStringLiteral("/proc");
}

// The dialog lists a folder, every type and icon worked out, and the window
// stays responsive: no file in it was opened (a read of a FIFO, a terminal or
// /proc/kmsg would never return). Should the user-interface thread stop,
// the watchdog ends the test as failed rather than let it hang.
void BehaviourTest::saveDialogOpensNoFile() {
  QFETCH(QString, folder);
  if (folder == "fifo") {
    folder = tmp_.filePath(QStringLiteral("fifos"));
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"pipe", "pipe.log", "pipe.txt"})
      QVERIFY(
          ::mkfifo(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(name)).constData(),
                   0600) == 0 ||
          errno == EEXIST);
    QFile::link(QStringLiteral("pipe"), folder + QStringLiteral("/link.log"));
    QFile plain(folder + QStringLiteral("/plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
  }
  const Watchdog watchdog(std::chrono::seconds(60));
  auto dialog = makeSaveDialog(nullptr);
  auto* model = dialog->findChild<QFileSystemModel*>();
  QVERIFY(model);
  QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
  dialog->setDirectory(folder);
  // Every entry, whatever the filter: each one is typed as it is listed.
  dialog->selectNameFilter(dialog->nameFilters().last());
  model->setNameFilters({QStringLiteral("*")});
  dialog->show();
  QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kFar);
  const QModelIndex root = model->index(folder);
  QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(root) > 0, kFar);
  // The types and icons of the last batch, as the model's gatherer sends them.
  const auto allTyped = [&] {
    for (int r = 0; r < model->rowCount(root); ++r)
      if (model->type(model->index(r, 0, root)).isEmpty()) return false;
    return true;
  };
  QTRY_VERIFY_WITH_TIMEOUT(allTyped(), kFar);
  for (int r = 0; r < model->rowCount(root); ++r) {
    const QModelIndex entry = model->index(r, 0, root);
    QVERIFY(!model->type(entry).isEmpty());
    (void)model->fileIcon(entry);
  }
  if (folder.endsWith(QLatin1String("fifos"))) {
    // The dialog lists no FIFO, yet its provider is asked about every entry.
    QCOMPARE(model->type(model->index(folder + QStringLiteral("/plain"))), QStringLiteral("File"));
    const QAbstractFileIconProvider* icons = dialog->iconProvider();
    QVERIFY(icons);
    for (const char* name : {"pipe", "pipe.log", "link.log"}) {
      const QFileInfo fifo(folder + QLatin1Char('/') + QLatin1String(name));
      QCOMPARE(icons->type(fifo), QStringLiteral("Special file"));
      QVERIFY(!icons->icon(fifo).isNull());
    }
  }
  dialog->hide();
}

void BehaviourTest::closingSummary() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  QVERIFY(f.showActive());
  const QString path = tmp_.filePath(QStringLiteral("summary%1.log").arg(edition));
  f.answer = path;
  QTest::mouseClick(f.get("Label10"), Qt::LeftButton);
  f.admit("one", "1", "10");
  f.admit("two", "2", "10");
  QVERIFY(!fileText(path).contains("[Close]"));
  QVERIFY(f.window.close());
  QVERIFY(!f.window.isVisible());
  const QByteArray text = fileText(path);
  QVERIFY(text.contains("[Close]"));
  QVERIFY(text.contains("process_count=2"));
  QVERIFY(text.contains("protocol_date=21.12.2005"));
  QVERIFY(f.errors.isEmpty());
}

// The summary cannot be written: the error is shown, and the window closes all the same.
void BehaviourTest::refusedSummaryStillCloses() {
  Fixture f(kEdition4);
  QVERIFY(f.showActive());
  f.answer = QStringLiteral("/dev/full");
  QTest::mouseClick(f.get("Label10"), Qt::LeftButton);
  QCOMPARE(f.errors.size(), 1);  // the header
  QVERIFY(f.window.close());
  QVERIFY(!f.window.isVisible());
  QCOMPARE(f.errors.size(), 2);  // the summary
  QCOMPARE(f.errors.last(), QStringLiteral("Unable to write to /dev/full."));
  QCOMPARE(f.errorTitles.last(), QStringLiteral("Drimble.OS"));
}

QTEST_MAIN(BehaviourTest)
#include "behaviour_test.moc"
