// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the workbench's committed art: `procsim_lab_art icons DIR` writes
// its icon as DIR/<size>x<size>/procsim-lab.png; `procsim_lab_art screenshots
// DIR` opens the window on a sample lesson and writes DIR/procsim-lab.png
// (a step where a process takes a device), DIR/procsim-lab-compare.png (the
// same lesson against another edition) and DIR/procsim-lab-statistics.png.
// Run it on the offscreen platform with the Fusion style for stable results.

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <fstream>

#include "lab/engine/session.h"
#include "lab/ui/compare_view.h"
#include "lab/ui/icon.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/steps_view.h"
#include "lab/ui/timeline_widget.h"
#include "lab/ui/why_view.h"
#include "lab/ui/workbench.h"

namespace {

using procsim::lab::ui::LabWindow;

// A lesson: three processes, two disks; C outranks A and takes DISK0 from it.
constexpr const char* kLesson =
    "# Three processes share two disks.\n"
    "name A\npriority 3\ndevice 1 DISK0\nfile 1 a.dat\nok\n"
    "name B\npriority 5\ndevice 1 DISK1\nfile 1 b.dat\nok\n"
    "runos\ntick\ntick\n"
    "# C wants DISK0, which A holds, and outranks A.\n"
    "name C\npriority 9\ndevice 1 DISK0\nfile 1 c.dat\nok\n"
    "tick\ntick\nendproc\ntick\ntick\ntick\n";

bool save(QWidget& w, const QString& path) {
  QApplication::processEvents();
  if (!w.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

int icons(const QString& dir) {
  for (int size : {32, 48, 64, 128, 256}) {
    const QString sub = dir + QStringLiteral("/%1x%1").arg(size);
    QDir().mkpath(sub);
    const QString path = sub + QStringLiteral("/procsim-lab.png");
    if (!procsim::lab::ui::drawLabIcon(size).save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
  }
  return 0;
}

int screenshots(const QString& dir) {
  QDir().mkpath(dir);
  QTemporaryDir work;
  const QString script = work.filePath(QStringLiteral("lesson.script"));
  std::ofstream(script.toStdString(), std::ios::binary) << kLesson;

  LabWindow window(procsim::kEdition3);
  // Of a fixed size, whatever the offscreen screen (where the window would
  // start maximized).
  window.setWindowState(Qt::WindowNoState);
  window.resize(1440, 900);
  window.show();
  if (!window.openScript(script)) return 1;
  QApplication::processEvents();
  // The step of C's "ok": C takes DISK0 from A.
  std::size_t takeover = 0;
  for (std::size_t n = 1, c = 0; n <= window.session().stepCount() && !takeover; ++n) {
    const std::string& text = window.session().step(n).text;
    if (text == "name C") c = n;
    if (c && text == "ok") takeover = n;
  }
  window.seekTo(takeover);
  // C chosen in the reasons: drawn out in the lists and the timeline.
  QTreeWidget* why = window.whyView()->tree();
  if (why->topLevelItemCount() > 0) why->setCurrentItem(why->topLevelItem(0));
  window.stepsView()->setFocus();
  if (!save(window, dir + QStringLiteral("/procsim-lab.png"))) return 1;

  window.dock(QStringLiteral("statsDock"))->raise();
  window.seekTo(window.session().stepCount());
  if (!save(window, dir + QStringLiteral("/procsim-lab-statistics.png"))) return 1;

  window.dock(QStringLiteral("compareDock"))->raise();
  window.resizeDocks({window.dock(QStringLiteral("compareDock"))}, {520}, Qt::Vertical);
  window.compareView()->setOtherEdition(2);
  window.seekTo(takeover);
  if (!save(window, dir + QStringLiteral("/procsim-lab-compare.png"))) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The window's settings of whoever runs this stay as they are.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  procsim::lab::ui::setUpApplication(app);
  QSettings().clear();
  const QStringList args = QApplication::arguments();
  const QString what = args.size() == 3 ? args[1] : QString();
  if (what == QLatin1String("icons")) return icons(args[2]);
  if (what == QLatin1String("screenshots")) return screenshots(args[2]);
  std::fprintf(stderr, "usage: procsim_lab_art icons DIR | screenshots DIR\n");
  return 2;
}
