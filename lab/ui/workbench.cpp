// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/workbench.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSettings>

#include "lab/ui/icon.h"
#include "lab/ui/lab_window.h"

namespace procsim::lab::ui {

void setUpApplication(QApplication& app) {
  QApplication::setOrganizationName(QStringLiteral("procsim"));
  QApplication::setApplicationName(QStringLiteral("procsim-lab"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("procsim-lab"));
  QGuiApplication::setDesktopFileName(QStringLiteral("procsim-lab"));
  QIcon icon;
  // The sizes a task bar and a window frame show; the large ones come from
  // the icon theme (the desktop entry's), so the window's start does not
  // draw and send them.
  for (int size : {16, 32, 48, 64}) icon.addPixmap(drawLabIcon(size));
  app.setWindowIcon(icon);
}

int runWorkbench(int argc, char** argv, const LabOptions& options,
                 const std::function<void(LabWindow&)>& beforeShow) {
  QApplication app(argc, argv);
  setUpApplication(app);
  const Edition* edition = options.edition;
  if (!edition) edition = editionByNumber(QSettings().value(QStringLiteral("edition"), 4).toInt());
  if (!edition) edition = &kEdition4;
  LabWindow window(*edition);
  window.setFollowScriptEdition(options.edition == nullptr);
  if (beforeShow) beforeShow(window);
  window.show();
  // A script that cannot be read is told in a box, over the open window.
  if (options.script)
    window.openScript(QFile::decodeName(QByteArray::fromStdString(*options.script)));
  return QApplication::exec();
}

}  // namespace procsim::lab::ui
