// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench on a real X server under a window manager
// (tests/app/x11_run.sh), at the screen size and scale the test is run with:
// the window fits the screen's work area, and the Act commands, the status
// bar, the bottom tabs, the counters, the clock and the device boxes are in
// view and whole, on the first start, on a second one with the layout that
// the first saved, with a change pending and after an edition change.

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>

#include "lab/engine/session.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/panel_view.h"
#include "lab/ui/state_view.h"
#include "tests/lab/ui/fixture.h"

using procsim::lab::ui::LabWindow;
using procsim::lab::ui::test::FakeDialogs;

namespace {

constexpr const char* kLesson =
    "#! --edition 3\n"
    "name A\npriority 3\ndevice 1 DISK0\nfile 1 a.dat\nok\n"
    "name B\npriority 5\ndevice 1 DISK1\nfile 1 b.dat\nok\n"
    "runos\ntick\ntick\n"
    "name C\npriority 9\ndevice 1 DISK0\nfile 1 c.dat\nok\n"
    "tick\ntick\n";

// What of `w` the user can see, as a rectangle of its own: all of it when
// nothing clips it (a scroll area's viewport, a dock, the window's edge).
bool whole(const QWidget* w) {
  return w->isVisible() && w->visibleRegion().boundingRect() == w->rect();
}

QString where(const QWidget* w) {
  const QRect r(w->mapTo(w->window(), QPoint()), w->size());
  return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6, seen %7x%8 in a window of %9x%10")
      .arg(QLatin1String(w->metaObject()->className()), w->accessibleName())
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .arg(w->visibleRegion().boundingRect().width())
      .arg(w->visibleRegion().boundingRect().height())
      .arg(w->window()->width())
      .arg(w->window()->height());
}

}  // namespace

class LabX11Test : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString lesson_;

  // Everything a user must see, checked on `window` as it stands.
  void expectInView(LabWindow& window, const char* when) {
    QApplication::processEvents();
    const QString context = QStringLiteral("%1, %2").arg(
        QLatin1String(when), qEnvironmentVariable("PROCSIM_LAB_SCREEN"));
    // The frame within the work area: nothing below the task bar or off screen.
    // (A frame of an odd number of device pixels rounds to one more at scale 2.)
    const QRect work = window.screen()->availableGeometry().adjusted(-1, -1, 1, 1);
    QVERIFY2(work.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1: frame %2,%3 %4x%5, work area %6x%7")
                            .arg(context)
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())
                            .arg(work.width())
                            .arg(work.height())));
    std::vector<const QWidget*> parts;
    const procsim::lab::ui::PanelView& panel = *window.panelView();
    for (const QPushButton* b : {panel.okButton(), panel.endProcButton(), panel.protocolButton(),
                                 panel.runOsButton(), panel.tickButton()})
      if (b->isVisibleTo(&panel)) parts.push_back(b);
    if (panel.editingNote()->isVisibleTo(&panel)) parts.push_back(panel.editingNote());
    parts.push_back(window.statusBar());
    parts.push_back(window.findChild<QLabel*>(QStringLiteral("position")));
    for (const QTabBar* tabs : window.findChildren<QTabBar*>())
      if (tabs->isVisible()) parts.push_back(tabs);
    const procsim::lab::ui::StateView& state = *window.stateView();
    parts.push_back(state.countersLabel());
    parts.push_back(state.findChild<QLabel*>(QStringLiteral("clock")));
    parts.push_back(state.deviceMapLabel());
    for (const QLabel* label : state.findChildren<QLabel*>())
      if (label->accessibleName().startsWith(QStringLiteral("Holder of"))) parts.push_back(label);
    for (const QWidget* w : parts)
      QVERIFY2(whole(w), qPrintable(context + QStringLiteral(": ") + where(w)));
  }

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QApplication::setOrganizationName(QStringLiteral("procsim-test"));
    QApplication::setApplicationName(QStringLiteral("procsim-lab-x11-test"));
    QSettings().clear();
    lesson_ = dir_.filePath(QStringLiteral("lesson.script"));
    std::ofstream(lesson_.toStdString()) << kLesson;
  }

  // Two starts as a user makes them: the second restores what the first saved.
  void theCommandsAndTheWindowStayInView() {
    for (int start = 1; start <= 2; ++start) {
      LabWindow window(procsim::kEdition4);
      window.setDialogs(std::make_unique<FakeDialogs>());
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window, 60000));  // far, on a loaded machine
      QVERIFY(window.openScript(lesson_));
      // The window manager places and sizes the frame after the window is
      // mapped; the docks get their sizes once it has.
      const QRect work = window.screen()->availableGeometry().adjusted(-1, -1, 1, 1);
      QTRY_VERIFY_WITH_TIMEOUT(
          window.frameGeometry() != window.geometry() && work.contains(window.frameGeometry()),
          60000);
      const QString first =
          start == 1 ? QStringLiteral("first start") : QStringLiteral("second start");
      expectInView(window, qPrintable(first));
      window.seekTo(window.session().stepCount());
      QVERIFY(window.act({"select available 0", "popup", "change"}));
      QVERIFY(window.panelView()->editingNote()->isVisible());
      expectInView(window, qPrintable(first + QStringLiteral(", a change pending")));
      window.setEdition(4);
      expectInView(window, qPrintable(first + QStringLiteral(", edition 4")));
      window.setWindowModified(false);
      QVERIFY(window.close());
    }
  }
};

QTEST_MAIN(LabX11Test)
#include "x11_test.moc"
