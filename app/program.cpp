#include "app/program.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include "app/fonts.h"
#include "app/layout.h"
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
  const QString title = edition.applicationTitle.empty()
                            ? defaultApplicationTitle(QCoreApplication::applicationFilePath())
                            : QString::fromUtf8(edition.applicationTitle.data(),
                                                static_cast<qsizetype>(edition.applicationTitle.size()));
  QGuiApplication::setApplicationDisplayName(title);
  QGuiApplication::setDesktopFileName(QString::fromUtf8(edition.program.data(),
                                                        static_cast<qsizetype>(edition.program.size())));
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/procsim/icons/procsim%1.png").arg(edition.number)));
}

void showCentred(Window& window) {
  if (const QScreen* screen = window.screen())
    window.move(screen->availableGeometry().center() - window.rect().center());
  window.show();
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
