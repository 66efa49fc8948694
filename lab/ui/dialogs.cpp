// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/save_dialog.h"

namespace procsim::lab::ui {

namespace {

// Qt's own dialog, not the desktop's: the same on every desktop, and one that
// can be kept from reading a FIFO's content to guess its type, which would
// hang the window.
QFileDialog::Options dialogOptions() { return QFileDialog::DontUseNativeDialog; }

// The ending of the first filter's first pattern: "script" for
// "procsim scripts (*.script *.txt);;All files (*)".
QString defaultSuffix(const QString& filter) {
  const qsizetype star = filter.indexOf(QLatin1String("*."));
  if (star < 0) return {};
  qsizetype end = star + 2;
  while (end < filter.size() && filter[end].isLetterOrNumber()) ++end;
  return filter.mid(star + 2, end - star - 2);
}

QString runFileDialog(QWidget* parent, const QString& title, const QString& start,
                      const QString& filter, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, title, start, filter);
  dialog.setOptions(dialogOptions());
  dialog.setAcceptMode(mode);
  // Opening needs a file that exists; saving confirms the replacement of one.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // The dialog adds the ending before it asks about replacing a file, so the
  // question is about the file that will be written.
  if (mode == QFileDialog::AcceptSave) dialog.setDefaultSuffix(defaultSuffix(filter));
  dialog.resize(760, 480);
  app::makeListingSafe(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

QString QtDialogs::openFile(QWidget* parent, const QString& title, const QString& dir,
                            const QString& filter) {
  return runFileDialog(parent, title, dir, filter, QFileDialog::AcceptOpen);
}

QString QtDialogs::saveFile(QWidget* parent, const QString& title, const QString& suggested,
                            const QString& filter) {
  return runFileDialog(parent, title, suggested, filter, QFileDialog::AcceptSave);
}

LaterSteps QtDialogs::askLaterSteps(QWidget* parent, std::size_t later) {
  QMessageBox box(parent);
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(QObject::tr("Act at an earlier step"));
  box.setText(later == 1 ? QObject::tr("One later step follows the current one.")
                         : QObject::tr("%1 later steps follow the current one.").arg(later));
  box.setInformativeText(later == 1 ? QObject::tr("Discard it, or insert what you do here and run "
                                                  "it again after it?")
                                    : QObject::tr("Discard them, or insert what you do here and "
                                                  "run them again after it?"));
  QPushButton* discard = box.addButton(
      later == 1 ? QObject::tr("&Discard the later step") : QObject::tr("&Discard later steps"),
      QMessageBox::DestructiveRole);
  QPushButton* keep = box.addButton(
      later == 1 ? QObject::tr("&Insert and keep it") : QObject::tr("&Insert and keep them"),
      QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(keep);
  box.exec();
  if (box.clickedButton() == discard) return LaterSteps::Discard;
  if (box.clickedButton() == keep) return LaterSteps::Keep;
  return LaterSteps::Cancel;
}

UnsavedChanges QtDialogs::askUnsavedChanges(QWidget* parent, const QString& what) {
  QMessageBox box(parent);
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(what);
  box.setText(QObject::tr("The script has changes that are not saved."));
  box.setInformativeText(QObject::tr("Save them first?"));
  box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save: return UnsavedChanges::Save;
    case QMessageBox::Discard: return UnsavedChanges::Discard;
    default: return UnsavedChanges::Cancel;
  }
}

void QtDialogs::showError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, QObject::tr("procsim-lab"), text);
}

QString QtDialogs::askText(QWidget* parent, const QString& title, const QString& label,
                           const QString& initial) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
  return ok ? text : QString();
}

}  // namespace procsim::lab::ui
