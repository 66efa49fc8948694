// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <optional>

#include "app/fonts.h"
#include "app/layout.h"
#include "app/picture.h"
#include "app/widgets.h"
#include "app/window.h"
#include "editor/form.h"
#include "protocol/date_time.h"

// The picture and the icons are compiled into the window library; a static
// library's resources have to be asked for, or the linker leaves them out.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace procsim::app {

QString defaultApplicationTitle(const QString& programPath) {
  QString name = QFileInfo(programPath).fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

void setUpApplication(QApplication& app, const Edition& edition) {
  // The window's look is its own (colours, flat boxes), not the desktop's.
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  initResources();
  installAccessibility();
  // The window's font is the program's font: every control that sets none
  // (and the toolkit's own boxes) starts from it, and no other font is loaded.
  QApplication::setFont(makeFont(layoutFor(edition).windowFont, QApplication::font()));
  // The application title goes to the desktop as the window's class (X11's
  // WM_CLASS, which a task bar groups and names the window by) and titles the
  // error box. It is no display name: Qt would append that to every caption.
  const QString title =
      edition.applicationTitle.empty()
          ? defaultApplicationTitle(QCoreApplication::applicationFilePath())
          : QString::fromUtf8(edition.applicationTitle.data(),
                              static_cast<qsizetype>(edition.applicationTitle.size()));
  QCoreApplication::setApplicationName(title);
  QGuiApplication::setDesktopFileName(
      QString::fromUtf8(edition.program.data(), static_cast<qsizetype>(edition.program.size())));
  QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(
      loadPng(QStringLiteral(":/procsim/icons/procsim%1.png").arg(edition.number)))));
}

namespace {

// The frame the layouts were drawn for: 4 px borders and a caption bar of
// 20 px, an outer size of 728 x 484 around a client area of 720 x 460.
constexpr QMargins kDesignedFrame(4, 20, 4, 4);

// The frame's widths as the platform reports them; none before the window
// manager has framed the window, nor while it is at it (a frame that does not
// hold the client area).
std::optional<QMargins> knownFrame(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  const QMargins m(client.left() - frame.left(), client.top() - frame.top(),
                   frame.right() - client.right(), frame.bottom() - client.bottom());
  if (m.isNull() || m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
    return std::nullopt;
  return m;
}

// Where the frame's top left goes for the frame to sit in the middle of the
// screen's free area. A top-level move() places the frame, not the client area.
QPoint centredFramePosition(const QWidget& window, const QMargins& frame) {
  const QScreen* screen = window.screen();
  if (!screen) return window.pos();
  QRect outer(QPoint(), window.size().grownBy(frame));
  outer.moveCenter(screen->availableGeometry().center());
  return outer.topLeft();
}

// An X11 window manager frames the window only once it is mapped, and only
// then tells the frame's widths. Should they differ from the designed ones,
// the window is moved once, at that moment. Ten seconds on (a slow start
// included), a move is taken to be the user's and left alone.
class CentreWhenFramed : public QObject {
 public:
  explicit CentreWhenFramed(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
    QTimer::singleShot(10000, this, [this] { deleteLater(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == &window_ && e->type() == QEvent::Move) {
      if (const auto frame = knownFrame(window_)) {
        const QPoint target = centredFramePosition(window_, *frame);
        window_.removeEventFilter(this);
        deleteLater();
        if (window_.pos() != target) window_.move(target);
      }
    }
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

void showCentred(Window& window) {
  window.move(centredFramePosition(window, knownFrame(window).value_or(kDesignedFrame)));
  window.show();
  // Some platforms know the frame as soon as the window is shown; the others
  // tell it when their window manager has framed it.
  if (const auto frame = knownFrame(window)) {
    window.move(centredFramePosition(window, *frame));
  } else {
    new CentreWhenFramed(window);
  }
}

int runProgram(int argc, char** argv, const Edition& edition,
               const std::function<void(QApplication&, Window&)>& started) {
  // The programs take no command line: the toolkit sees the program name only
  // (its own settings still come from its environment, such as QT_QPA_PLATFORM).
  int qtArgc = argc > 0 ? 1 : 0;
  char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  QApplication app(qtArgc, qtArgv);
  setUpApplication(app, edition);

  SystemDateTime clock;
  Form form(edition, clock);
  Window window(form);
  showCentred(window);
  if (started) started(app, window);
  return app.exec();
}

}  // namespace procsim::app
