// SPDX-License-Identifier: GPL-3.0-or-later
// What a user meets in the window's panels, on the offscreen platform: the
// workbench's own words in English with the edition's captions beside the
// commands, counts in the right number, the keys after the edition box, a
// sign at the end of the session, row marks that keep the lists' width, and
// the commands in view in a small window with a change pending.

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "lab/engine/session.h"
#include "lab/ui/compare_view.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/panel_view.h"
#include "lab/ui/state_view.h"
#include "lab/ui/stats_view.h"
#include "lab/ui/steps_view.h"
#include "lab/ui/text.h"
#include "tests/lab/ui/fixture.h"

using procsim::lab::ui::LabWindow;
using procsim::lab::ui::PanelView;
using procsim::lab::ui::test::FakeDialogs;
using procsim::lab::ui::test::keepSettingsIn;
using procsim::lab::ui::test::shownWindow;
using procsim::script::ListName;

namespace {

// The buttons that make a session grow, as far as the edition has them.
QList<QPushButton*> commands(const PanelView& panel) {
  QList<QPushButton*> out{panel.okButton(), panel.endProcButton(), panel.protocolButton()};
  if (panel.runOsButton()->isVisibleTo(&panel)) out << panel.runOsButton() << panel.tickButton();
  return out;
}

// `button` is shown whole inside the window, nothing of it cut by its dock.
bool wholeInView(const QPushButton* button, const QWidget* window) {
  if (!button->isVisible()) return false;
  const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
  if (!window->rect().contains(inWindow)) return false;
  // Its visible part is the whole of it: no parent clips it.
  return button->visibleRegion().boundingRect() == button->rect();
}

}  // namespace

class UsabilityTest : public QObject {
  Q_OBJECT

 private:
  FakeDialogs* dialogs_ = nullptr;
  QTemporaryDir settingsDir_;

  std::unique_ptr<LabWindow> makeWindow(const procsim::Edition& edition, QSize size = {}) {
    return shownWindow(edition, dialogs_, size);
  }

 private slots:
  void initTestCase() {
    QVERIFY(keepSettingsIn(settingsDir_, QStringLiteral("procsim-lab-usability-test")));
  }

  void init() { QSettings().clear(); }

  void thePanelSpeaksEnglish_data() {
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("priorityTip");  // the edition's caption, told in the tooltip
    QTest::newRow("edition 1") << 1 << "Ok (применить)"
                               << "приоритет";
    QTest::newRow("edition 3") << 3 << "Ok"
                               << "Prioritet";
    QTest::newRow("edition 4") << 4 << "Ok"
                               << "Prioritet";
  }
  void thePanelSpeaksEnglish() {
    QFETCH(int, edition);
    QFETCH(QString, ok);
    QFETCH(QString, priorityTip);
    auto window = makeWindow(*procsim::editionByNumber(edition));
    PanelView& panel = *window->panelView();
    QCOMPARE(panel.okButton()->text(), ok);
    QStringList labels;
    for (QLineEdit* edit : {panel.nameEdit(), panel.priorityEdit(), panel.memoryEdit()})
      for (QLabel* label : panel.findChildren<QLabel*>())
        if (label->buddy() == edit) labels << label->text();
    QCOMPARE(labels, (QStringList{"Name:", "Priority:", "Memory:"}));
    for (QLabel* label : panel.findChildren<QLabel*>())
      if (label->buddy() == panel.priorityEdit())
        QVERIFY2(label->toolTip().contains(priorityTip), qPrintable(label->toolTip()));
    for (QLabel* label : panel.findChildren<QLabel*>())
      if (label->buddy() == panel.deviceBox(0))
        QCOMPARE(label->text(), QStringLiteral("Device 1:"));
  }

  void countsAreInTheirNumber() {
    auto window = makeWindow(procsim::kEdition3);
    window->setSpeed(1);
    QCOMPARE(window->speedBox()->text(), QStringLiteral("1 quantum/s"));
    window->setSpeed(3);
    QCOMPARE(window->speedBox()->text(), QStringLiteral("3 quanta/s"));
    window->act({"name A", "ok"});
    QStringList titles;
    for (QLabel* label : window->stateView()->findChildren<QLabel*>())
      if (label->text().contains(QStringLiteral(" list: "))) titles << label->text();
    QCOMPARE(titles,
             (QStringList{"run list: 1 row", "available list: 0 rows", "away list: 0 rows"}));
    for (const QString& title : titles) QVERIFY(!title.contains(QLatin1Char('(')));
  }

  // The second line of an error box begins with a capital, unless it begins
  // with a name, which keeps its spelling.
  void reasonsBecomeSentences() {
    using procsim::lab::ui::sentence;
    QCOMPARE(sentence(std::string_view("cannot read /tmp/a: not a script")),
             QStringLiteral("Cannot read /tmp/a: not a script"));
    QCOMPARE(sentence(std::string_view("line 5: unknown command")),
             QStringLiteral("Line 5: unknown command"));
    QCOMPARE(sentence(QStringLiteral("missing.json: No such file or directory")),
             QStringLiteral("missing.json: No such file or directory"));
    QCOMPARE(sentence(QStringLiteral("/tmp/x.log: denied")), QStringLiteral("/tmp/x.log: denied"));
    QCOMPARE(sentence(QString()), QString());
  }

  // Once the edition box is used the keys drive the session again, and Space
  // at the end says why nothing plays.
  void spaceAfterTheEditionBoxAndAtTheEnd() {
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok", "runos", "tick", "tick"});
    QComboBox* box = window->editionBox();
    QCOMPARE(box->focusPolicy(), Qt::TabFocus);
    box->setFocus();
    emit box->activated(box->findData(4));
    QCOMPARE(window->session().edition().number, 4);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->stepsView()));
    QTest::keyClick(window->stepsView(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(window->playing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!window->playing());

    QTest::keyClick(window->stepsView(), Qt::Key_End);
    window->statusBar()->clearMessage();
    QTest::keyClick(window->stepsView(), Qt::Key_Space);
    QVERIFY(!window->playing());
    QVERIFY2(window->statusBar()->currentMessage().contains(QStringLiteral("end")),
             qPrintable(window->statusBar()->currentMessage()));
  }

  // The panes behind the timeline's tab are made when first shown, and then
  // show the session as it stands.
  void thePanesBehindTheTabsComeWhenShown() {
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok", "name B", "ok"});
    QVERIFY(!window->findChild<procsim::lab::ui::StatsView*>());
    QVERIFY(!window->findChild<procsim::lab::ui::CompareView*>());
    window->findChild<QDockWidget*>(QStringLiteral("statsDock"))->raise();
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<procsim::lab::ui::StatsView*>(), 60000);
    QTableView* table = window->findChild<procsim::lab::ui::StatsView*>()->table();
    QTRY_VERIFY_WITH_TIMEOUT(table->isVisible(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 2, 60000);
    QVERIFY(window->findChild<procsim::lab::ui::CompareView*>());
  }

  // The marks of the selected and edited rows do not widen the row
  // headers: the lists keep their width and need no sideways scrolling.
  void rowMarksKeepTheListsWidth() {
    auto window = makeWindow(procsim::kEdition3, QSize(1366, 768));
    window->act({"name A", "ok", "name B", "ok"});
    QTableView* available = window->stateView()->listView(ListName::Available);
    QTableView* run = window->stateView()->listView(ListName::Run);
    QApplication::processEvents();
    const int before = available->verticalHeader()->width();
    const int runBefore = run->verticalHeader()->width();
    window->act({"select available 0", "popup", "change"});
    QApplication::processEvents();
    QVERIFY(window->stateView()->model(ListName::Available)->row(0).editedRow);
    QCOMPARE(available->verticalHeader()->width(), before);
    QCOMPARE(run->verticalHeader()->width(), runBefore);
    QCOMPARE(runBefore, before);  // the lists' columns stand under each other
  }

  // In a small window, on the first start and with the docks of the last
  // one, with a change pending and after an edition change, every command
  // is in view and whole.
  void theCommandsStayInView_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("edition");
    QTest::newRow("1280x720, edition 4") << QSize(1280, 690) << 4;
    QTest::newRow("1280x720, edition 1") << QSize(1280, 690) << 1;
    QTest::newRow("960x520 (scale 2)") << QSize(960, 520) << 3;
  }
  void theCommandsStayInView() {
    QFETCH(QSize, size);
    QFETCH(int, edition);
    for (int start = 0; start < 2; ++start) {
      auto window = makeWindow(*procsim::editionByNumber(edition), size);
      QTest::qWait(0);  // the docks get their sizes once the window is shown
      QApplication::processEvents();
      const auto check = [&](const char* when) {
        QApplication::processEvents();
        for (QPushButton* b : commands(*window->panelView()))
          QVERIFY2(wholeInView(b, window.get()),
                   qPrintable(QStringLiteral("start %1, %2: %3 at %4")
                                  .arg(start + 1)
                                  .arg(QLatin1String(when), b->text())
                                  .arg(QString::number(b->mapTo(window.get(), QPoint()).y()))));
      };
      check("as opened");
      window->act({"name A", "ok"});
      window->act({"select run 0", "popup", "change"});
      QVERIFY(window->panelView()->editingNote()->isVisible());
      check("with a change pending");
      window->setEdition(edition == 1 ? 4 : 1);
      check("after an edition change");
      window->resize(size.width() - 200, size.height());
      check("narrower");
      window->resize(size);
      dialogs_->discardChanges = true;
      QVERIFY(window->close());  // the second start restores these docks
    }
  }
};

QTEST_MAIN(UsabilityTest)
#include "usability_test.moc"
