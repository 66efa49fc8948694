// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the committed art: `procsim_art icons DIR` writes the programs'
// icons as DIR/<size>x<size>/procsimN.png; `procsim_art picture FILE` the
// window's picture; `procsim_art screenshots DIR`
// renders each edition's window, with processes in all three lists, as
// DIR/procsimN.png. Run it on the offscreen platform for stable results.

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <string>

#include "app/picture.h"
#include "app/program.h"
#include "app/window.h"
#include "core/device_table.h"
#include "editor/form.h"
#include "protocol/date_time.h"

namespace {

using procsim::Control;

// Produces image files in one of three modes, which main picks by the first argument. The icon and
// picture modes save what the drawing functions return, while the screenshot mode feeds the
// workload below through each edition's real form and grabs the window. Every mode sets up the
// application before it draws and prints the path of each file it has written. The first failed
// save ends the run with exit code 1, leaving the files already written in place.
struct Descriptor {
  const char* name;
  const char* priority;
  const char* memory;
  int devices[3];  // entry indexes, 6 for none
  const char* files[3];
  const char* inOut;
};

// A small workload: a few processes hold devices that others wait for.
constexpr Descriptor kWorkload[] = {
    {"kernel", "9", "256", {1, 6, 6}, {"swap", "", ""}, "40"},
    {"editor", "5", "120", {0, 6, 6}, {"doc1", "", ""}, "12"},
    {"backup", "2", "300", {1, 2, 6}, {"home", "arch", ""}, "30"},
    {"printq", "6", "64", {5, 6, 6}, {"", "", ""}, "25"},
    {"report", "3", "96", {5, 0, 6}, {"", "tab", ""}, "8"},
    {"shell", "4", "48", {6, 6, 6}, {"", "", ""}, "0"},
    {"plot", "4", "80", {4, 6, 6}, {"", "", ""}, "5"},
    {"daemon", "1", "32", {6, 6, 6}, {"", "", ""}, "0"},
};

// Enters one descriptor through the panel's controls, then submits it with Label6Click, which has
// to come last, when every field is filled.
void admit(procsim::Form& form, const Descriptor& d) {
  auto& panel = form.panel;
  panel.type(Control::Edit1, d.name);
  panel.type(Control::Edit2, d.priority);
  panel.type(Control::Edit3, d.memory);
  // All three boxes are blanked before the first pick, so that no pick below meets a device still
  // standing in a later box from the descriptor before.
  for (int box = 0; box < 3; ++box) panel.pick(box, procsim::DeviceTable::kBlank);
  for (int box = 0; box < 3; ++box) {
    panel.pick(box, d.devices[box]);
    // Asked only after the pick, so that the answer fits the device now in the box.
    if (panel.fileShown(box))
      panel.type(procsim::kFileBoxes[static_cast<std::size_t>(box)], d.files[box]);
  }
  // Where the panel has no Edit8, the descriptor's inOut value goes unused.
  if (panel.hasControl(Control::Edit8)) panel.type(Control::Edit8, d.inOut);
  form.Label6Click();
}

int screenshots(QApplication& app, const QString& dir) {
  for (const procsim::Edition* edition :
       {&procsim::kEdition1, &procsim::kEdition2, &procsim::kEdition3, &procsim::kEdition4}) {
    // Style, font, title and icon belong to the whole application, so they are set anew for each
    // edition, before its window is built.
    procsim::app::setUpApplication(app, *edition);
    // A fixed date and time keeps the clock from changing the picture between runs.
    procsim::FixedDateTime clock("01.09.2004", "12:00:00");
    procsim::Form form(*edition, clock);
    procsim::app::Window window(form);
    window.show();
    for (const Descriptor& d : kWorkload) admit(form, d);
    // A descriptor in the panel, ready for the next "Ok".
    form.panel.type(Control::Edit1, "newproc");
    // No event loop runs in this tool, so pending events are handled here, before the window is
    // grabbed.
    QApplication::processEvents();
    // An empty list only gives a warning: the picture is still saved and the exit code stays as it
    // was.
    if (form.away.empty() || form.available.empty() || form.run.empty())
      std::fprintf(stderr, "edition %d: a list is empty (away %zu, available %zu, run %zu)\n",
                   edition->number, form.away.count(), form.available.count(), form.run.count());
    const QString path = dir + QStringLiteral("/procsim%1.png").arg(edition->number);
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
  }
  return 0;
}

int icons(QApplication& app, const QString& dir) {
  procsim::app::setUpApplication(app, procsim::kEdition4);
  for (int size : {32, 48, 64, 128, 256}) {
    // Both %1 marks are replaced by the one argument, so size 48 gives DIR/48x48.
    const QString sub = dir + QStringLiteral("/%1x%1").arg(size);
    QDir().mkpath(sub);
    for (int n = 1; n <= 4; ++n) {
      const QString path = sub + QStringLiteral("/procsim%1.png").arg(n);
      if (!procsim::app::drawIcon(n, size).save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
      }
      std::printf("%s\n", qPrintable(path));
    }
  }
  return 0;
}

}  // namespace

int picture(QApplication& app, const QString& path) {
  procsim::app::setUpApplication(app, procsim::kEdition4);
  if (!procsim::app::drawPicture().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }
  std::printf("%s\n", qPrintable(path));
  return 0;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // Qt has already taken out the options it knows, such as -platform. Anything but a mode and a
  // path leaves the mode empty, which leads to the usage text and exit code 2.
  const QString what = args.size() == 3 ? args[1] : QString();
  // The picture mode takes a file, not a folder, so nothing is created for it and the file's
  // folder must exist already.
  if (what == QLatin1String("icons") || what == QLatin1String("screenshots"))
    QDir().mkpath(args[2]);
  if (what == QLatin1String("icons")) return icons(app, args[2]);
  if (what == QLatin1String("screenshots")) return screenshots(app, args[2]);
  if (what == QLatin1String("picture")) return picture(app, args[2]);
  std::fprintf(stderr, "usage: procsim_art icons DIR | picture FILE | screenshots DIR\n");
  return 2;
}
