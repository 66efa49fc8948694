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

}  // namespace

namespace {

QString runFileDialog(QWidget* parent, const QString& title, const QString& start,
                      const QString& filter, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, title, start, filter);
  dialog.setOptions(dialogOptions());
  dialog.setAcceptMode(mode);
  // Opening needs a file that exists; saving confirms the replacement of one.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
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
  box.setText(
      QObject::tr("%n later step(s) follow the current one.", nullptr, static_cast<int>(later)));
  box.setInformativeText(
      QObject::tr("Discard them, or insert what you do here and run them again after it?"));
  QPushButton* discard =
      box.addButton(QObject::tr("&Discard later steps"), QMessageBox::DestructiveRole);
  QPushButton* keep = box.addButton(QObject::tr("&Insert and keep them"), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(keep);
  box.exec();
  if (box.clickedButton() == discard) return LaterSteps::Discard;
  if (box.clickedButton() == keep) return LaterSteps::Keep;
  return LaterSteps::Cancel;
}

bool QtDialogs::confirmDiscardChanges(QWidget* parent, const QString& what) {
  return QMessageBox::question(
             parent, QObject::tr("Unsaved changes"),
             QObject::tr("The script has changes that are not saved. %1 anyway?").arg(what),
             QMessageBox::Discard | QMessageBox::Cancel,
             QMessageBox::Cancel) == QMessageBox::Discard;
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
