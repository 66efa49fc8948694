// SPDX-License-Identifier: GPL-3.0-or-later
// One edition's windows on a real X server (tests/app/x11_run.sh starts a
// private one, with a window manager where one is installed), read back with
// xprop as a window manager and a task bar read them: the titles exactly as
// captioned, the window's class, the decorations asked for, and the frame in
// the middle of the screen. The edition comes from PROCSIM_EDITION.

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "app/program.h"
#include "app/save_dialog.h"
#include "app/window.h"
#include "editor/form.h"
#include "protocol/date_time.h"

using namespace procsim;
using namespace procsim::app;

namespace {

// Far above what the X server and the window manager take on a loaded
// machine: a wait ends as soon as its condition holds.
constexpr int kFar = 60000;

const Edition& edition() {
  return *editionByNumber(qEnvironmentVariableIntValue("PROCSIM_EDITION"));
}

// One property of a window as xprop prints it without its type: `"Orvex"`,
// `"procsim4", "Drimble.OS"`, `0x3, 0x26, 0x1e, 0x0, 0x0`.
QString windowProperty(WId window, const char* name) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-notype"), QStringLiteral("-id"),
                                        QString::number(window), QString::fromLatin1(name)});
  if (!xprop.waitForFinished(kFar)) return QStringLiteral("(xprop did not answer)");
  const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
  const qsizetype at = line.indexOf(QLatin1String(" = "));
  return at < 0 ? line : line.mid(at + 3);
}

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

bool windowManagerRuns() {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
  return xprop.waitForFinished(kFar) && xprop.readAllStandardOutput().contains("window id");
}

// Runs `open`, which shows a modal box; the box, once up, is read by `read` and answered with no.
void withNextBox(const std::function<void()>& open, const std::function<void(QMessageBox&)>& read) {
  QTimer::singleShot(0, [read] {
    // A failed wait below still answers the box, so that open() returns.
    const auto answer = qScopeGuard([] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
    });
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), kFar);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QTRY_VERIFY_WITH_TIMEOUT(box->windowHandle() && box->windowHandle()->isExposed(), kFar);
    read(*box);
    box->reject();
  });
  open();
}

}  // namespace

class X11Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void mainWindow();
  void frameCentred();
  void errorBox();
  void saveDialog();

 private:
  std::unique_ptr<FixedDateTime> clock_;
  std::unique_ptr<Form> form_;
  std::unique_ptr<Window> window_;
  QString applicationTitle_;
};

void X11Test::initTestCase() {
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  // As the programs start: the title and class before the first window.
  setUpApplication(*qApp, edition());
  applicationTitle_ = edition().applicationTitle.empty()
                          ? defaultApplicationTitle(QCoreApplication::applicationFilePath())
                          : QStringLiteral("Drimble.OS");
  clock_ = std::make_unique<FixedDateTime>("21.12.2005", "9:05:07");
  form_ = std::make_unique<Form>(edition(), *clock_);
  window_ = std::make_unique<Window>(*form_);
  window_->showError = [](Window&, const QString&, const QString&) {};
  showCentred(*window_);
  QVERIFY(QTest::qWaitForWindowExposed(window_.get(), kFar));
}

void X11Test::mainWindow() {
  const QString caption = edition().number <= 2 ? QStringLiteral("Run") : QStringLiteral("Orvex");
  const WId id = window_->winId();
  QCOMPARE(windowProperty(id, "WM_NAME"), quoted(caption));
  QCOMPARE(windowProperty(id, "_NET_WM_NAME"), quoted(caption));
  // Instance and class: the program file's name, and the application title.
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  QCOMPARE(windowProperty(id, "WM_CLASS"),
           quoted(program) + QStringLiteral(", ") + quoted(applicationTitle_));
  // Motif hints: functions and decorations given (0x3); move, resize, close
  // (0x26); border, resize handle, title and menu (0x1e): no minimise or
  // maximise box.
  QCOMPARE(windowProperty(id, "_MOTIF_WM_HINTS"), QStringLiteral("0x3, 0x26, 0x1e, 0x0, 0x0"));
}

void X11Test::frameCentred() {
  if (!windowManagerRuns()) QSKIP("no window manager: the window has no frame");
  // The window manager frames the window after it is shown; the program then
  // centres the frame once.
  QTRY_VERIFY_WITH_TIMEOUT(window_->frameGeometry() != window_->geometry(), kFar);
  const QPoint centre = window_->screen()->availableGeometry().center();
  QTRY_COMPARE_WITH_TIMEOUT(window_->frameGeometry().center(), centre, kFar);
}

void X11Test::errorBox() {
  Window plain(*form_);  // with the window's own error box
  plain.show();
  QVERIFY(QTest::qWaitForWindowExposed(&plain, kFar));
  withNextBox(
      [&] {
        plain.showError(plain, Window::errorTitle(),
                        QStringLiteral("Unable to write to /dev/full."));
      },
      [this](QMessageBox& box) {
        QCOMPARE(windowProperty(box.winId(), "_NET_WM_NAME"), quoted(applicationTitle_));
        QCOMPARE(windowProperty(box.winId(), "WM_NAME"), quoted(applicationTitle_));
      });
}

void X11Test::saveDialog() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("p.log"));
  QFile file(existing);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  const QString title = QStringLiteral("Input file for save protocol...");
  auto dialog = makeSaveDialog(window_.get());
  dialog->setDirectory(dir.path());
  dialog->selectFile(existing);
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog.get(), kFar));
  QCOMPARE(windowProperty(dialog->winId(), "_NET_WM_NAME"), quoted(title));
  // The question before an existing file is replaced.
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  QVERIFY(buttons && buttons->button(QDialogButtonBox::Save));
  withNextBox([&] { buttons->button(QDialogButtonBox::Save)->click(); },
              [&title](QMessageBox& box) {
                QCOMPARE(windowProperty(box.winId(), "_NET_WM_NAME"), quoted(title));
              });
  dialog->reject();
}

QTEST_MAIN(X11Test)
#include "x11_test.moc"
