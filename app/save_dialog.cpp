// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/save_dialog.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QTreeView>
#include <algorithm>

namespace procsim::app {

namespace {

const char* const kSaveFilters[] = {
    "Log file (*.log)", "QEV file (*.qev)",  "Info file (*.nfo)",
    "Ini file (*.ini)", "Text file (*.txt)", "All files (*.*)",
};

// Icons and types from the name and the kind of entry alone. Qt's own provider
// guesses a type from a file's first bytes, on the user-interface thread, for
// every file listed: a read of /proc/kmsg, a terminal in /dev or a FIFO
// waits for ever, and the whole window with it.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    return icon(File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QStringLiteral("Drive");
    if (info.isDir()) return QStringLiteral("Folder");
    if (!info.isFile()) return QStringLiteral("Special file");  // device, FIFO, socket
    const QMimeType mime = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (mime.isDefault()) return QStringLiteral("File");
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  QMimeDatabase mimes_;
};

// Widens the size and date columns to their longest texts, and the dialog with
// them, so that neither is cut when it opens; a wider choice of the user's
// (which the dialog keeps from one time to the next) stays.
void fitColumns(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view) return;
  QHeaderView* header = view->header();
  if (header->count() < 4) return;
  const QFontMetrics fm(view->font());
  const QLocale locale = QLocale::system();  // as the file system model writes them
  const auto widest = [&fm](const QStringList& texts) {
    int w = 0;
    for (const QString& t : texts) w = std::max(w, fm.horizontalAdvance(t));
    return w;
  };
  QStringList sizes, dates;
  for (qint64 bytes :
       {Q_INT64_C(1023), Q_INT64_C(1022976), Q_INT64_C(1047527424), Q_INT64_C(1072668082176)})
    sizes << locale.formattedDataSize(bytes);
  for (int month = 1; month <= 12; ++month)
    dates << locale.toString(QDateTime(QDate(2000, month, 28), QTime(23, 59, 59)),
                             QLocale::ShortFormat);
  constexpr int kCellMargins = 16;
  const int wanted[] = {0, widest(sizes) + kCellMargins, header->sectionSize(2),
                        widest(dates) + kCellMargins};
  int grown = 0;
  for (int c = 1; c <= 3; ++c) {
    const int want = std::max({wanted[c], header->sectionSize(c), header->sectionSizeHint(c)});
    grown += want - header->sectionSize(c);
    header->resizeSection(c, want);
  }
  dialog.resize(dialog.width() + grown, dialog.height());
}

}  // namespace

void makeListingSafe(QFileDialog& dialog) {
  // Before anything is listed: the provider is asked for every entry shown.
  auto* icons = new NameOnlyIconProvider;
  dialog.setIconProvider(icons);
  QObject::connect(&dialog, &QObject::destroyed, [icons] { delete icons; });
  fitColumns(dialog);
}

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent) {
  auto dialog =
      std::make_unique<QFileDialog>(parent, QStringLiteral("Input file for save protocol..."));
  // Qt's own dialog rather than the desktop's: it lists hidden files when
  // asked to and adds nothing to the desktop's recent documents.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const char* f : kSaveFilters) filters << QString::fromLatin1(f);
  dialog->setNameFilters(filters);
  dialog->selectNameFilter(filters.first());
  dialog->setDefaultSuffix(QString());  // a name without extension is taken as typed
  // Hidden files are listed.
  dialog->setFilter(dialog->filter() | QDir::Hidden);
  // The overwrite prompt is on: DontConfirmOverwrite stays unset.
  // For the rest there is no Qt switch, and none is needed: Qt's dialog has no
  // read-only check box to hide; a read-only file can be picked, and its first
  // refused write shows the error box; there is no include-notify callback
  // outside Windows; the dialog can be resized (size grip below).
  dialog->setSizeGripEnabled(true);
  makeListingSafe(*dialog);
  // On Windows "*.*" means every file; here it would leave out names without
  // a full stop, which the protocol may well have. Show every file for it.
  const QString all = filters.last();
  QObject::connect(dialog.get(), &QFileDialog::filterSelected, dialog.get(),
                   [d = dialog.get(), all](const QString& f) {
                     if (f != all) return;
                     if (auto* model = d->findChild<QFileSystemModel*>())
                       model->setNameFilters({QStringLiteral("*")});
                   });
  return dialog;
}

}  // namespace procsim::app
