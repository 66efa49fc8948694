// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a timeline's pictures off the window's thread: a long run is cut
// into pages of kQuantaPerPage quanta (one file each), written by a worker
// thread from a copy of the timeline, with a progress bar that can cancel
// between pages. The window stays responsive meanwhile.

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lab/engine/export.h"
#include "lab/engine/timeline.h"

class QProgressDialog;
class QTimer;
class QWidget;

namespace procsim::lab::ui {

class ExportJob : public QObject {
  Q_OBJECT
 public:
  static constexpr std::size_t kQuantaPerPage = 200;

  // Starts writing `picture` of `timeline` to `path` (pages "-1", "-2", ...
  // when the run is longer than a page). `parent` holds the progress bar.
  ExportJob(const Timeline& timeline, TimelinePicture picture, std::string path, QWidget* parent);
  ~ExportJob() override;

  std::size_t pages() const { return pages_.size(); }
  void cancel() { cancel_ = true; }
  QProgressDialog* progress() const { return progress_; }

 signals:
  // Once, on the window's thread: none when every page was written (or the
  // user cancelled: `cancelled`), else the message naming the file.
  void finished(const QString& error, bool cancelled);

 private:
  Timeline timeline_;
  TimelinePicture picture_;
  std::string path_;
  std::vector<TimelineRange> pages_;
  std::atomic<std::size_t> done_{0};
  std::atomic<bool> cancel_{false};
  std::atomic<bool> over_{false};
  std::optional<std::string> error_;
  std::thread worker_;
  QProgressDialog* progress_;
  QTimer* poll_;
};

}  // namespace procsim::lab::ui
