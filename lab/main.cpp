// SPDX-License-Identifier: GPL-3.0-or-later
// procsim-lab: the workbench. With an export option it writes the files and
// exits without a window (also where no display exists); otherwise it opens
// its window.

#include <QGuiApplication>
#include <QtGlobal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "lab/engine/command_line.h"
#include "lab/engine/session.h"
#include "lab/ui/workbench.h"

namespace {

using namespace procsim;
using namespace procsim::lab;

int usageError(const std::string& message) {
  std::cerr << "procsim-lab: " << message << "\nTry 'procsim-lab --help'.\n";
  return kLabUnusable;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  const auto options = parseLabOptions(args, error);
  if (!options) return usageError(error);
  if (options->help) {
    std::cout << labHelp() << std::flush;
    return kLabDone;
  }
  if (!options->headless()) return ui::runWorkbench(argc, argv, *options);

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
