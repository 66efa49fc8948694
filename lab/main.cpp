// procsim-lab: the workbench. With an export option it writes the files and
// exits without a window (also where no display exists); otherwise it opens
// its window.

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QtGlobal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "lab/engine/command_line.h"
#include "lab/engine/session.h"

namespace {

using namespace procsim;
using namespace procsim::lab;

int usageError(const std::string& message) {
  std::cerr << "procsim-lab: " << message << "\nTry 'procsim-lab --help'.\n";
  return kLabUnusable;
}

// The window. A placeholder until the workbench's window is built.
int runWindow(int argc, char** argv, const LabOptions& options) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("procsim-lab"));
  Session session(options.edition ? *options.edition : kEdition1);
  if (options.script)
    if (const auto problem = session.loadFile(*options.script)) std::cerr << "procsim-lab: " << *problem << '\n';
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("procsim-lab"));
  window.setCentralWidget(new QLabel(QStringLiteral("%1 steps").arg(session.stepCount())));
  window.show();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  const auto options = parseLabOptions(args, error);
  if (!options) return usageError(error);
  if (options->help) {
    std::cout << kLabUsage << std::flush;
    return kLabDone;
  }
  if (!options->headless()) return runWindow(argc, argv, *options);

  // The pictures need fonts, hence an application, but never a display. The
  // toolkit's own notices (a missing runtime folder, say) are no concern of
  // someone exporting files: only its errors go to standard error.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
  });
  QGuiApplication app(argc, argv);
  return runHeadless(*options, std::cerr);
}
