// SPDX-License-Identifier: GPL-3.0-or-later
// The window's files: opening, saving, the recent files, dropping a script on
// the window, and the exports of the timeline, the statistics and the protocol.
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>

#include "lab/engine/export.h"
#include "lab/engine/script_file.h"
#include "lab/engine/session.h"
#include "lab/ui/exercise_view.h"
#include "lab/ui/export_job.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/text.h"
#include "script/options.h"

namespace procsim::lab::ui {

namespace {

// Because the list stops at eight, the numbers that fillRecentMenu() puts before the names stay
// single digits, and each works as a keyboard mnemonic.
constexpr int kMaxRecent = 8;
const QString kScriptFilter = QStringLiteral("procsim scripts (*.script *.txt);;All files (*)");

// The engine takes paths as std::string; encodeName() gives the bytes in the encoding Qt uses for
// file names on the platform, so names outside ASCII survive the conversion.
std::string fileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// ---- Recent files ---------------------------------------------------------------

void LabWindow::addRecent(const QString& path) {
  // Stores absolute paths, so a script opened once by a relative and once by an absolute path
  // makes one entry. With eight entries, reopening the third moves it to the front and drops
  // nothing; a new ninth path pushes out the last.
  QSettings s;
  QStringList recent = s.value(QStringLiteral("recentFiles")).toStringList();
  const QString full = QFileInfo(path).absoluteFilePath();
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > kMaxRecent) recent.removeLast();
  s.setValue(QStringLiteral("recentFiles"), recent);
  fillRecentMenu();
}

// Rebuilds the whole menu from the settings, the only place the list is kept, so it must run after
// each change to them, as addRecent() does.
void LabWindow::fillRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = QSettings().value(QStringLiteral("recentFiles")).toStringList();
  int n = 0;
  for (const QString& path : recent) {
    // The number becomes the mnemonic: the first entry might read "&1 lesson.script". Two scripts
    // of the same name in different folders look alike here, which is why the full path goes into
    // the tooltip and the data.
    QAction* a =
        recentMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QFileInfo(path).fileName()));
    a->setToolTip(path);
    a->setData(path);
    // The path is captured by value, since the loop variable is gone by the time the entry is
    // chosen.
    connect(a, &QAction::triggered, this, [this, path] {
      if (mayDiscardChanges(tr("Open %1").arg(QFileInfo(path).fileName()))) openScript(path);
    });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

// ---- Files ----------------------------------------------------------------------

bool LabWindow::mayDiscardChanges(const QString& what) {
  // An unmodified session passes without a dialog. A caller may replace the session only when this
  // function returns true.
  if (!isWindowModified()) return true;
  switch (dialogs_->askUnsavedChanges(this, what)) {
    // Choosing Save is not enough: a cancelled file dialog or a failed write makes saveAsked()
    // return false, and the caller then leaves the session as it is.
    case UnsavedChanges::Save: return saveAsked();
    case UnsavedChanges::Discard: return true;
    case UnsavedChanges::Cancel: return false;
  }
  return false;
}

void LabWindow::openAsked() {
  if (!mayDiscardChanges(tr("Open another script"))) return;
  // The dialog starts in the folder of the current script; a session without a file falls back to
  // the folder of the last script opened.
  const QString dir = path_.isEmpty() ? QSettings().value(QStringLiteral("lastDir")).toString()
                                      : QFileInfo(path_).path();
  const QString path = dialogs_->openFile(this, tr("Open a script"), dir, kScriptFilter);
  if (!path.isEmpty()) openScript(path);
}

bool LabWindow::openScript(const QString& path) {
  setPlaying(false);
  // Loading comes before any change to the path, the title or the recent files, so a failure
  // returns with those still describing the earlier script. Playback has been stopped by then in
  // either case.
  if (const auto error = session_->loadFile(fileName(path))) {
    dialogs_->showError(this, tr("The script was not opened.\n%1").arg(sentence(*error)));
    return false;
  }
  path_ = QFileInfo(path).absoluteFilePath();
  keepLater_ = false;
  highlighted_ = 0;
  setWindowModified(false);
  QSettings().setValue(QStringLiteral("lastDir"), QFileInfo(path).absolutePath());
  addRecent(path);
  // A lesson written for one edition says so in its first line, as the
  // scenario scripts do ("#! --edition 3"); unless the command line chose one.
  script::EditionLine line;
  if (followScriptEdition_ && !session_->lines().empty())
    line = script::editionOf(session_->lines().front());
  // Zero stands for "no edition asked": the command line chose one, the script is empty, or its
  // first line names none.
  const int asked = line.edition ? line.edition->number : 0;
  // Exactly one of the two calls runs, so the views follow the new script either way. A script
  // asking for edition 3 in a session under edition 4 goes through setEdition(3); under edition 3
  // already, structureChanged() is enough.
  if (asked != 0 && asked != session_->edition().number)
    setEdition(asked);
  else
    structureChanged();
  updateTitle();
  // Refused lines are part of a lesson (a line of another edition, say): they
  // are told here and marked in the steps, not put in the user's way.
  const auto [refused, first] = session_->refusedSteps();
  QString message = tr("Opened %1").arg(QFileInfo(path).fileName());
  if (asked != 0) message += tr(" under edition %1, as its first line asks").arg(asked);
  if (!line.problem.empty()) message += tr(" (%1)").arg(qstr(line.problem));
  if (first)
    message +=
        tr(": %1 refused, marked in red; the first, %2")
            .arg(counted(static_cast<long long>(refused), "line", "lines"), qstr(first->message));
  statusBar()->showMessage(message, 15000);
  return true;
}

// A session that has no file yet goes through the file dialog.
bool LabWindow::saveAsked() { return path_.isEmpty() ? saveAsAsked() : saveScript(path_); }

bool LabWindow::saveAsAsked() {
  const QString suggested = path_.isEmpty() ? QStringLiteral("session.script") : path_;
  // Not const, as an ending may be added below: "lesson" becomes "lesson.script", "lesson." gets
  // only the missing word and becomes the same, and "lesson.txt" stays as typed.
  QString path = dialogs_->saveFile(this, tr("Save the script"), suggested, kScriptFilter);
  if (path.isEmpty()) return false;
  // A name without an ending gets ".script", which the Open filter shows.
  if (QFileInfo(path).suffix().isEmpty())
    path += path.endsWith(QLatin1Char('.')) ? QStringLiteral("script") : QStringLiteral(".script");
  return saveScript(path);
}

bool LabWindow::saveScript(const QString& path) {
  // The file says which edition it was made under, so that it opens under
  // that edition wherever it goes: the first line is kept current.
  std::vector<std::string> before = session_->lines();
  std::vector<std::string> lines = withEditionLine(before, session_->edition().number);
  const bool newFirstLine = lines != before;
  // Read before load() replaces the lines, so that seek() can return the session to the same
  // position afterwards, on success and on failure alike.
  const std::size_t position = session_->current();
  if (newFirstLine) {
    session_->load(std::move(lines));
    session_->seek(position);
  }
  if (const auto error = session_->save(fileName(path))) {
    // The session already holds the new first line when the write fails; putting the old lines and
    // position back makes the message below true.
    if (newFirstLine) {
      session_->load(std::move(before));
      session_->seek(position);
    }
    dialogs_->showError(
        this, tr("The script was not saved; the session is unchanged.\n%1").arg(sentence(*error)));
    return false;
  }
  // The views are told only after the write has succeeded, so the rollback above has nothing to
  // undo in them.
  if (newFirstLine) structureChanged();
  // Set only now, so a failed "save as" leaves the session attached to its earlier file.
  path_ = QFileInfo(path).absoluteFilePath();
  setWindowModified(false);
  addRecent(path);
  updateTitle();
  statusBar()->showMessage(tr("Saved %1").arg(QFileInfo(path).fileName()), 5000);
  return true;
}

void LabWindow::openExerciseAsked() {
  const QString path = dialogs_->openFile(this, tr("Open an exercise set"),
                                          QSettings().value(QStringLiteral("lastDir")).toString(),
                                          tr("Exercise sets (*.json);;All files (*)"));
  QString error;
  if (path.isEmpty()) return;
  // The order matters: the set is opened only once the user has agreed to give up the changes. If
  // the user cancels, error is still empty and the function returns without a message.
  if (!mayDiscardChanges(tr("Open an exercise")) || !exercise_->openSet(path, error)) {
    if (!error.isEmpty())
      dialogs_->showError(this, tr("The exercise set was not opened.\n%1").arg(sentence(error)));
    return;
  }
  dock(QStringLiteral("exerciseDock"))->raise();
}

// Replaces the session without asking about unsaved changes, so that question must be settled
// before the call.
void LabWindow::openLesson(const std::string& script, int edition) {
  setPlaying(false);
  session_->load(script);
  // A lesson comes as text, not from a file; with the path empty, the next save asks for a name
  // instead of overwriting the script opened before.
  path_.clear();
  keepLater_ = false;
  highlighted_ = 0;
  setWindowModified(false);
  setEdition(edition);  // every view again, under the same edition too
  seekTo(0);
}

void LabWindow::newAsked() {
  if (!mayDiscardChanges(tr("Start a new script"))) return;
  setPlaying(false);
  // The type is spelled out because load() also accepts a script as one string.
  session_->load(std::vector<std::string>{});
  path_.clear();
  keepLater_ = false;
  highlighted_ = 0;
  setWindowModified(false);
  structureChanged();
  updateTitle();
}

// A file beside the script, named after it.
QString LabWindow::suggestedPath(const QString& fallback, const QString& suffix) const {
  // For "run.v2.script" and ".svg" this gives "run.v2.svg" in the script's folder, as only the
  // last ending is dropped; an unsaved session gives, say, "timeline.svg".
  if (path_.isEmpty()) return fallback + suffix;
  const QFileInfo script(path_);
  return script.dir().filePath(script.completeBaseName() + suffix);
}

void LabWindow::exportTimelineAsked(const QString& kind) {
  const bool svg = kind == QLatin1String("svg");
  const QString path = dialogs_->saveFile(
      this, svg ? tr("Export the timeline as SVG") : tr("Export the timeline as PNG"),
      suggestedPath(QStringLiteral("timeline"),
                    svg ? QStringLiteral(".svg") : QStringLiteral(".png")),
      svg ? tr("SVG pictures (*.svg)") : tr("PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  // Written off the window's thread, a long run in pages.
  const QString name = path_.isEmpty() ? QString() : QFileInfo(path_).fileName();
  auto* job =
      new ExportJob(session_->timeline(),
                    TimelinePicture{timelineTitle(*session_, name), session_->current(), {}},
                    fileName(path), this);
  const std::size_t pages = job->pages();
  connect(
      job, &ExportJob::finished, this,
      [this, job, path, pages](const QString& error, bool cancelled) {
        // The job is the sender of this signal, so it must outlive the handler; deleteLater()
        // frees it once control is back in the event loop.
        job->deleteLater();
        if (!error.isEmpty())
          dialogs_->showError(
              this, tr("The timeline was not exported.\n%1").arg(sentence(error.toStdString())));
        else if (cancelled)
          statusBar()->showMessage(tr("The export was cancelled."), 5000);
        else
          statusBar()->showMessage(pages > 1 ? tr("Wrote %1 pages beside %2").arg(pages).arg(path)
                                             : tr("Wrote %1").arg(path),
                                   5000);
        // Sent on all three outcomes. The argument is the error text alone, so it does not tell a
        // cancelled export from a finished one.
        emit timelineExported(error);
      });
}

void LabWindow::exportStatsAsked() {
  const QString path =
      dialogs_->saveFile(this, tr("Export the statistics as CSV"),
                         suggestedPath(QStringLiteral("statistics"), QStringLiteral(".csv")),
                         tr("CSV tables (*.csv)"));
  if (path.isEmpty()) return;
  // Unlike the timeline, the table is written before this call returns.
  if (const auto error = exportStatsCsv(*session_, fileName(path)))
    dialogs_->showError(this, tr("The statistics were not exported.\n%1").arg(sentence(*error)));
  else
    statusBar()->showMessage(tr("Wrote %1").arg(path), 5000);
}

void LabWindow::saveProtocolAsked() {
  // Nothing to save before a protocol is started: the button and the menu
  // say so by being disabled, and no empty file is written.
  if (session_->protocolText().empty()) return;
  const QString path =
      dialogs_->saveFile(this, tr("Save the protocol as it stands"),
                         suggestedPath(QStringLiteral("protocol"), QStringLiteral(".log")),
                         tr("Log files (*.log);;All files (*)"));
  if (path.isEmpty()) return;
  if (const auto error = session_->saveProtocol(fileName(path)))
    dialogs_->showError(this, tr("The protocol was not saved.\n%1").arg(sentence(*error)));
  else
    statusBar()->showMessage(tr("Wrote %1").arg(path), 5000);
}

void LabWindow::updateTitle() {
  const QString name = path_.isEmpty() ? tr("untitled") : QFileInfo(path_).fileName();
  // Qt shows the "[*]" as an asterisk while the window is marked modified and as nothing
  // otherwise, so setWindowModified() needs no new title. It must stay in the text for that to
  // work.
  setWindowTitle(tr("%1[*] — edition %2 — procsim-lab").arg(name).arg(session_->edition().number));
}

// ---- Dropping a script ------------------------------------------------------------

void LabWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Several files at once, or a link to something that is not a local file, are left unaccepted.
  if (urls.size() == 1 && urls.first().isLocalFile()) event->acceptProposedAction();
}

void LabWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return;
  // Accepted before the question about unsaved changes, so the drop counts as taken even if the
  // user then cancels.
  event->acceptProposedAction();
  const QString path = urls.first().toLocalFile();
  if (mayDiscardChanges(tr("Open %1").arg(QFileInfo(path).fileName()))) openScript(path);
}
}  // namespace procsim::lab::ui
