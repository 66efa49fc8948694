// SPDX-License-Identifier: GPL-3.0-or-later
// An exercise set in the workbench: opening it makes the first exercise's
// script the session; "Check" grades the typed answers with the exercises'
// grader (the key gets full marks, a mistake its reasons) and goes to the
// asked line.

#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "exercise/exports.h"
#include "exercise/generator.h"
#include "exercise/grader.h"
#include "exercise/set_json.h"
#include "fixture.h"
#include "lab/ui/exercise_view.h"

using namespace procsim;
using namespace procsim::lab::ui;
using namespace procsim::lab::ui::test;
using exercise::Kind;
using exercise::Question;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Types the key's answer to each question into its boxes.
void typeKey(ExerciseView& view, const exercise::Exercise& ex) {
  // Widgets and questions are paired by index, so the view must already show this same exercise
  // when the key is typed.
  for (std::size_t i = 0; i < ex.questions.size(); ++i) {
    const Question& q = ex.questions[i];
    const auto& w = view.answerWidgets()[i];
    // The cast is unchecked: box k has to be a line edit, which holds for every kind below except
    // Reason, whose box is a combo box.
    const auto line = [&](std::size_t k, const std::string& text) {
      static_cast<QLineEdit*>(w[k])->setText(qs(text));
    };
    const exercise::Json& a = q.answer;
    switch (q.kind) {
      case Kind::Lists:
        // A null "run" is typed as "-", since get<std::string>() throws on null.
        line(0, a["run"].is_null() ? "-" : a["run"].get<std::string>());
        line(1, exercise::listText(a["available"]));
        line(2, exercise::listText(a["away"]));
        break;
      case Kind::Reason:
        // The key counts the reasons from 0 while the box has one entry ahead of them, so a right
        // answer of 0 selects entry 1.
        static_cast<QComboBox*>(w[0])->setCurrentIndex(a["right"].get<int>() + 1);
        break;
      // Joins the pairs as "A: ...; B: ...", with the separator only from the second process on;
      // an empty object becomes "-".
      case Kind::Waits: {
        std::string text;
        for (const auto& [name, devices] : a.items())
          text += (text.empty() ? "" : "; ") + name + ": " + exercise::listText(devices);
        line(0, text.empty() ? "-" : text);
        break;
      }
      case Kind::Map: line(0, a.get<std::string>()); break;
      case Kind::Stat: line(0, a["value"].dump()); break;
      case Kind::Divergence: line(0, a["line"].dump()); break;
    }
  }
}

}  // namespace

// Qt Test runs the private slots in order, initTestCase once before the others. They share the set
// and its file, but each test builds its own view or window.
class ExerciseViewTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString setPath_;
  exercise::ExerciseSet set_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    // These names choose the store that a plain QSettings() opens, so they must be set before the
    // workbench test clears it.
    QApplication::setOrganizationName(QStringLiteral("procsim-test"));
    QApplication::setApplicationName(QStringLiteral("procsim-lab-exercise-test"));
    // The tests below rely on the result having three exercises, all for edition 3.
    set_ = exercise::makeSet({exercise::Topic::Mixed, {3}, 5, 3});
    setPath_ = dir_.filePath(QStringLiteral("mixed.json"));
    // The file is local so that its destructor flushes and closes it before a test opens the path.
    QFile f(setPath_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(exercise::setText(set_).c_str());
  }

  void theKeyGetsFullMarksAndAMistakeItsReasons() {
    ExerciseView view;
    // The spies must exist before openSet, which already emits the first lessonWanted.
    QSignalSpy lessons(&view, &ExerciseView::lessonWanted);
    QSignalSpy lines(&view, &ExerciseView::lineWanted);
    QString error;
    QVERIFY2(view.openSet(setPath_, error), qPrintable(error));
    QCOMPARE(view.exerciseBox()->count(), 3);
    QCOMPARE(lessons.count(), 1);
    QCOMPARE(lessons.at(0).at(0).toString(), qs(set_.exercises[0].script));
    QCOMPARE(lessons.at(0).at(1).toInt(), 3);

    view.chooseExercise(1);
    const exercise::Exercise& ex = set_.exercises[1];
    QCOMPARE(lessons.last().at(0).toString(), qs(ex.script));
    typeKey(view, ex);
    QTest::mouseClick(view.checkButton(), Qt::LeftButton);
    // arg() fills every %1 with the same number, so five questions give "Total: 5 of 5, 5
    // answered."
    const QString n = QString::number(ex.questions.size());
    QVERIFY2(view.outcome()->toPlainText().contains(
                 QStringLiteral("Total: %1 of %1, %1 answered.").arg(n)),
             qPrintable(view.outcome()->toPlainText()));
    // One check emits a single lineWanted however many questions there are, and it carries the
    // first question's line.
    QCOMPARE(lines.count(), 1);
    QCOMPARE(lines.at(0).at(0).toULongLong(), ex.questions[0].afterLine);

    // A wrong map: the outcome says what the grader says.
    for (std::size_t i = 0; i < ex.questions.size(); ++i) {
      // Wrong maps typed in earlier rounds stay in their boxes, so the outcome is searched for
      // each reason instead of being compared whole.
      if (ex.questions[i].kind != Kind::Map) continue;
      static_cast<QLineEdit*>(view.answerWidgets()[i][0])->setText(QStringLiteral("111111"));
      view.check();
      const exercise::Json wrong = "111111";
      const exercise::Grade g = exercise::gradeQuestion(set_, ex, ex.questions[i], &wrong);
      // Without this an empty explanation would pass, as the loop after it would compare nothing.
      QVERIFY(!g.explanation.empty());
      for (const std::string& s : g.explanation)
        QVERIFY2(view.outcome()->toPlainText().contains(qs(s)), qPrintable(qs(s)));
    }
    // Empty boxes are unanswered.
    view.chooseExercise(2);
    view.check();
    // The leading comma and space keep a count such as "10 answered." from matching.
    QVERIFY(view.outcome()->toPlainText().contains(QStringLiteral(", 0 answered.")));
  }

  void aSetThatDoesNotFitIsRefusedWithWhatIsWrong() {
    ExerciseView view;
    const QString path = dir_.filePath(QStringLiteral("bad.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"procsim_exercise": 2})");
    // Closed here because openSet reads the path while f is still in scope, and buffered text
    // might not be on disk yet.
    f.close();
    QString error;
    QVERIFY(!view.openSet(path, error));
    QVERIFY2(error.contains(QStringLiteral("bad.json: procsim_exercise")), qPrintable(error));
    QVERIFY(!view.exerciseBox()->isEnabled());
  }

  void theWorkbenchOpensTheSetAndGoesToTheAskedLine() {
    QSettings().clear();
    // Starts under edition 1, so the 3 expected below can only come from the opened set.
    LabWindow window(kEdition1);
    auto dialogs = std::make_unique<FakeDialogs>();
    // Taken before the move, which leaves the unique_ptr empty; the test still queues answers and
    // reads errors through it.
    FakeDialogs* fake = dialogs.get();
    window.setDialogs(std::move(dialogs));
    window.show();
    // The answer has to be queued first: with an empty queue the fake returns an empty name.
    fake->files.push_back(setPath_);
    window.openExerciseAsked();
    QVERIFY2(fake->errors.isEmpty(), qPrintable(fake->errors.join('\n')));
    QCOMPARE(window.session().edition().number, 3);
    QCOMPARE(qs(window.session().text()), qs(set_.exercises[0].script));
    QCOMPARE(window.session().current(), 0u);
    QVERIFY(window.scriptPath().isEmpty());  // "Save" asks for a file, never overwrites another
    window.exerciseView()->check();
    QCOMPARE(window.session().current(),
             window.session().stepOfLine(set_.exercises[0].questions[0].afterLine));
    // Had stepOfLine given 0, the comparison above would hold without the session having moved.
    QVERIFY(window.session().current() > 0);

    // Questions about the lesson in the session, which stays as it is.
    window.openLesson(
        "name A\npriority 3\ndevice 1 DISK0\nfile 1 a.dat\nok\nname B\npriority 5\nok\n", 2);
    // A copy, so later comparisons are against the text as it stood before the questions were
    // asked.
    const std::string lesson = window.session().text();
    QTest::mouseClick(window.exerciseView()->askButton(), Qt::LeftButton);
    QCOMPARE(window.session().text(), lesson);
    QCOMPARE(window.exerciseView()->exerciseBox()->count(), 1);
    QVERIFY(!window.exerciseView()->answerWidgets().empty());
    window.exerciseView()->chooseExercise(0);
    // Choosing an exercise of an opened set loads its script; here it must leave the session's
    // text alone.
    QCOMPARE(window.session().text(), lesson);
    window.openLesson("name A\nok\n", 2);
    QVERIFY(!window.exerciseView()->askAbout(window.session().text(), 2));
    QVERIFY(!window.exerciseView()->outcome()->toPlainText().isEmpty());

    fake->files.push_back(dir_.filePath(QStringLiteral("missing.json")));
    window.openExerciseAsked();
    // The list was empty after the first opening, so this one error belongs to the missing file.
    QCOMPARE(fake->errors.size(), 1);
    QVERIFY(fake->errors[0].contains(QStringLiteral("missing.json")));
  }
};

QTEST_MAIN(ExerciseViewTest)
#include "exercise_view_test.moc"
