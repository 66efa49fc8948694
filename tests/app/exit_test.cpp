// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program's entry as procsim1 to procsim4 do, chooses a protocol file,
// admits a process and asks the window to close. Passes when the event loop
// ends by itself and the entry returns exit code 0, with the closing summary
// in the file (mode "summary"), or with every refused write reported in the
// error box (mode "refused": the protocol goes to /dev/full).
//
//   app_exit_test EDITION summary|refused

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "app/widgets.h"
#include "app/window.h"
#include "core/edition.h"
#include "editor/form.h"

int main(int argc, char** argv) {
  const procsim::Edition* edition =
      argc == 3 ? procsim::editionByNumber(std::atoi(argv[1])) : nullptr;
  const std::string mode = argc == 3 ? argv[2] : "";
  if (!edition || (mode != "summary" && mode != "refused")) {
    std::fprintf(stderr, "usage: app_exit_test EDITION summary|refused\n");
    return 2;
  }
  QTemporaryDir tmp;
  if (!tmp.isValid()) return 2;
  const QString path =
      mode == "refused" ? QStringLiteral("/dev/full") : tmp.filePath(QStringLiteral("exit.log"));
  QStringList errors;

  const int code =
      procsim::app::runProgram(argc, argv, *edition, [&](QApplication&, procsim::app::Window& w) {
        w.askProtocolPath = [&](procsim::app::Window&) { return path; };
        w.showError = [&](procsim::app::Window&, const QString&, const QString& text) {
          errors << text;
        };
        // Should the loop not end by itself, fail instead of hanging; far
        // above what a loaded machine takes.
        QTimer::singleShot(100000, [] {
          std::fprintf(stderr, "the event loop did not end when the window closed\n");
          std::_Exit(3);
        });
        QTimer::singleShot(0, &w, [&w] {
          w.findChild<procsim::app::LabelButton*>(QStringLiteral("Label10"))->click();
          w.findChild<procsim::app::LabelButton*>(QStringLiteral("Label6"))
              ->click();  // "proces" with the start values
          w.close();
        });
      });

  QByteArray text;
  if (mode == "summary") {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) text = file.readAll();
  }
  bool ok = code == 0;
  if (mode == "summary")
    ok = ok && text.contains("[Close]") && text.contains("process_count=1") && errors.isEmpty();
  // The header, the event line of "Ok" and the summary: each refused, each reported.
  if (mode == "refused")
    ok = ok && errors == QStringList(3, QStringLiteral("Unable to write to /dev/full."));
  std::fprintf(stderr, "exit code %d, %lld error box(es), summary %s\n", code,
               static_cast<long long>(errors.size()),
               text.contains("[Close]") ? "written" : "absent");
  return ok ? 0 : 1;
}
