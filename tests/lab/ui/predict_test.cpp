// SPDX-License-Identifier: GPL-3.0-or-later
// Predict in the workbench: while it is on, nothing after the current step
// is on show; "Check" grades the typed lists with the exercises' grader (the
// right lists get full marks, a wrong order part of them and the reasons)
// and carries the step out.

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <utility>
#include <vector>

#include "exercise/prediction.h"
#include "fixture.h"
#include "lab/engine/session.h"
#include "lab/ui/predict_mode.h"
#include "lab/ui/predict_view.h"
#include "lab/ui/steps_view.h"
#include "lab/ui/timeline_widget.h"

using namespace procsim;
using namespace procsim::lab::ui;
using namespace procsim::lab::ui::test;

namespace {

// A, B and C of one priority queue up in the order they came; D outranks them.
const char* const kQueue = "name A\nok\nname B\nok\nname C\nok\nname D\npriority 9\nok\n";
constexpr std::size_t kLastStep = 9;

// The names of a list of procsim-script's `show`, as a student types them.
QString typed(const Json& rows) {
  QStringList names;
  for (const Json& r : rows) names << QString::fromStdString(r[1].get<std::string>());
  return names.isEmpty() ? QStringLiteral("-") : names.join(QStringLiteral(", "));
}

void type(PredictView& v, const QString& run, const QString& available, const QString& away) {
  v.runBox()->setText(run);
  v.availableBox()->setText(available);
  v.awayBox()->setText(away);
}

QString stepText(const LabWindow& w, int row) {
  return w.stepsView()->model()->index(row, 1).data().toString();
}

}  // namespace

class PredictTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QApplication::setOrganizationName(QStringLiteral("procsim-test"));
    QApplication::setApplicationName(QStringLiteral("procsim-lab-predict-test"));
  }

  void theFutureIsHiddenAndAPredictionIsGradedThenSeen() {
    LabWindow w(kEdition2);
    w.setDialogs(std::make_unique<FakeDialogs>());
    w.openLesson(kQueue, 2);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PredictMode& mode = *w.predictMode();
    PredictView& view = *mode.view();
    QDockWidget* stats = w.dock(QStringLiteral("statsDock"));
    QDockWidget* predictDock = w.dock(QStringLiteral("predictDock"));
    QVERIFY(predictDock && predictDock->isHidden());
    QVERIFY(!stats->isHidden());

    // The lists after the last line, as the engine has them.
    lab::Session truth(kEdition2);
    truth.load(kQueue);
    truth.seek(kLastStep);
    const Json key = Json::parse(truth.stateJson());
    QVERIFY(key["available"].size() >= 2);

    w.seekTo(kLastStep - 1);
    // On the tool bar, with a name a screen reader says; and its key, from the steps list.
    const QToolBar* bar = w.findChild<QToolBar*>(QStringLiteral("sessionBar"));
    QVERIFY(bar && bar->widgetForAction(mode.action()));
    QCOMPARE(bar->widgetForAction(mode.action())->accessibleName(),
             QStringLiteral("Predict the next step"));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.stepsView(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(mode.on());
    QCOMPARE(w.session().current(), kLastStep - 1);
    QVERIFY(!predictDock->isHidden());
    QVERIFY(stats->isHidden());
    QVERIFY(w.dock(QStringLiteral("compareDock"))->isHidden());
    QVERIFY(!stats->toggleViewAction()->isEnabled());
    QVERIFY(!stepText(w, static_cast<int>(kLastStep) - 1).isEmpty());
    QCOMPARE(stepText(w, static_cast<int>(kLastStep)), QString());
    QVERIFY(w.stepsView()->model()->index(kLastStep, 1).data(Qt::ToolTipRole).isNull());
    QVERIFY2(view.question()->text().contains(QStringLiteral("line 9: ok")),
             qPrintable(view.question()->text()));

    // The right lists: full marks, and the step is carried out.
    type(view, typed(key["run"]), typed(key["available"]), typed(key["away"]));
    QTest::mouseClick(view.checkButton(), Qt::LeftButton);
    QVERIFY(view.checking());
    QVERIFY(!view.checkButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!view.checking(), 20000);
    const QString right = view.outcome()->toPlainText();
    QVERIFY2(right.contains(QStringLiteral("1 of 1.")), qPrintable(right));
    QVERIFY2(!right.contains(QStringLiteral("wrong")), qPrintable(right));
    QCOMPARE(w.session().current(), kLastStep);
    QCOMPARE(shownState(w)["available"], key["available"]);
    QVERIFY(!stepText(w, static_cast<int>(kLastStep)).isEmpty());
    QVERIFY(!view.checkButton()->isEnabled());  // nothing after the end

    // Two of the available list swapped: part of the marks, the reasons named.
    w.seekTo(kLastStep - 1);
    QCOMPARE(stepText(w, static_cast<int>(kLastStep)), QString());
    Json swapped = key["available"];
    std::swap(swapped[0], swapped[1]);
    type(view, typed(key["run"]), typed(swapped), typed(key["away"]));
    view.check();
    QTRY_VERIFY_WITH_TIMEOUT(!view.checking(), 20000);
    const QString wrong = view.outcome()->toPlainText();
    QVERIFY2(wrong.contains(QStringLiteral("Available: wrong")), qPrintable(wrong));
    QVERIFY2(wrong.contains(QStringLiteral("Runs: right")), qPrintable(wrong));
    QVERIFY2(!wrong.contains(QStringLiteral("1 of 1.")), qPrintable(wrong));
    const auto p = exercise::predictionAfter(kEdition2, kQueue, kLastStep);
    QVERIFY(p);
    exercise::Json answer = p->question().answer;
    std::swap(answer["available"][0], answer["available"][1]);
    const exercise::PredictionOutcome o = exercise::gradePrediction(*p, answer);
    QVERIFY(o.grade.score > 0 && o.grade.score < 1);
    QVERIFY2(wrong.contains(QString::number(o.grade.score, 'g', 4) + QStringLiteral(" of 1.")),
             qPrintable(wrong));
    QVERIFY(!o.grade.explanation.empty());
    for (const std::string& why : o.grade.explanation)
      QVERIFY2(wrong.contains(QString::fromStdString(why)), why.c_str());
    QCOMPARE(w.session().current(), kLastStep);

    // Empty boxes are no prediction: nothing is graded, the step waits.
    w.seekTo(2);
    view.check();
    QCOMPARE(w.session().current(), std::size_t{2});
    QVERIFY(view.outcome()->toPlainText().startsWith(QStringLiteral("Nothing to check")));

    // Off again: every step and the panes it hid are back.
    mode.action()->trigger();
    QVERIFY(!mode.on());
    QVERIFY(predictDock->isHidden());
    QVERIFY(!stats->isHidden());
    QVERIFY(stats->toggleViewAction()->isEnabled());
    QVERIFY(!stepText(w, static_cast<int>(kLastStep)).isEmpty());
  }
  // While predicting, only Check carries the session on: every other way
  // forward is refused with a sentence saying why; back still goes.
  void onlyCheckMovesOnWhilePredicting() {
    LabWindow w(kEdition2);
    w.setDialogs(std::make_unique<FakeDialogs>());
    w.openLesson(kQueue, 2);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PredictMode& mode = *w.predictMode();
    auto* canvas = w.findChild<TimelineCanvas*>();
    QVERIFY(canvas);
    const auto trigger = [&w](const char* name) {
      QAction* a = w.findChild<QAction*>(QLatin1String(name));
      QVERIFY2(a, name);
      a->trigger();
    };
    constexpr std::size_t kHere = 3;
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Play", [&] { trigger("playPause"); }},
        {"Step Forward", [&] { trigger("forward"); }},
        {"End", [&] { trigger("end"); }},
        {"a click on a hidden step",
         [&] { w.stepsView()->setCurrentIndex(w.stepsView()->model()->index(kLastStep, 0)); }},
        {"a click on the timeline",
         [&] {
           const auto& lastStep = w.session().timeline().lastStep;
           QVERIFY(!lastStep.empty() && lastStep.back() > kHere);
           emit canvas->columnClicked(lastStep.size() - 1);
         }},
    };
    for (const auto& [way, move] : ways) {
      w.seekTo(kHere);
      mode.setOn(true);
      w.statusBar()->clearMessage();
      move();
      QVERIFY2(w.session().current() == kHere, way);
      QVERIFY2(!w.playing(), way);
      QVERIFY2(stepText(w, static_cast<int>(kHere) + 1).isEmpty(), way);
      QCOMPARE(w.stepsView()->currentIndex().row(), static_cast<int>(kHere));
      QCOMPARE(w.statusBar()->currentMessage(),
               QStringLiteral("Predict is on: check your prediction to see the next step."));
    }
    trigger("back");
    QCOMPARE(w.session().current(), kHere - 1);
    mode.setOn(false);
    trigger("end");
    QCOMPARE(w.session().current(), kLastStep);
  }
  // A grade that comes after the student moved back, or ended Predict, is
  // dropped: it neither shows nor carries the session on.
  void aCheckOvertakenIsDropped() {
    LabWindow w(kEdition2);
    w.setDialogs(std::make_unique<FakeDialogs>());
    w.openLesson(kQueue, 2);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PredictMode& mode = *w.predictMode();
    PredictView& view = *mode.view();
    struct Overtaker {
      const char* name;
      std::function<void()> overtake;
      std::size_t position;  // where the session then stands
    };
    const std::vector<Overtaker> overtakers = {
        {"a step back", [&] { w.findChild<QAction*>(QStringLiteral("back"))->trigger(); }, 3},
        {"Predict off", [&] { mode.setOn(false); }, 4},
    };
    for (const auto& [overtaker, overtake, position] : overtakers) {
      mode.setOn(false);
      w.seekTo(4);
      mode.setOn(true);
      type(view, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"));
      view.check();
      QVERIFY2(view.checking(), overtaker);
      overtake();
      QVERIFY2(!view.checking(), overtaker);
      QTRY_VERIFY_WITH_TIMEOUT(!view.busy(), 20000);
      QVERIFY2(w.session().current() == position, overtaker);
      QVERIFY2(view.outcome()->toPlainText().isEmpty(), overtaker);
      mode.setOn(true);
      QVERIFY2(view.checkButton()->isEnabled(), overtaker);
    }
  }
};

QTEST_MAIN(PredictTest)
#include "predict_test.moc"
