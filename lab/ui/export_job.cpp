// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/export_job.h"

#include <QProgressDialog>
#include <QTimer>

namespace procsim::lab::ui {

// Runs the export on a worker thread while a 50 ms timer on the window's thread polls its atomics,
// moves the progress bar and, once over_ is set, joins the worker and emits finished.
ExportJob::ExportJob(const Timeline& timeline, TimelinePicture picture, std::string path,
                     QWidget* parent)
    : QObject(parent),
      timeline_(timeline),
      picture_(std::move(picture)),
      path_(std::move(path)),
      pages_(timelinePages(timeline_, kQuantaPerPage)),
      progress_(new QProgressDialog(parent)),
      poll_(new QTimer(this)) {
  progress_->setObjectName(QStringLiteral("exportProgress"));
  progress_->setWindowTitle(tr("Exporting the timeline"));
  progress_->setLabelText(
      pages_.size() > 1
          ? tr("Writing %1 pages of %2 quanta each…").arg(pages_.size()).arg(kQuantaPerPage)
          : tr("Writing the picture…"));
  progress_->setRange(0, static_cast<int>(pages_.size()));
  progress_->setMinimumDuration(300);
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  connect(progress_, &QProgressDialog::canceled, this, [this] { cancel_ = true; });
  worker_ = std::thread([this] {
    error_ = exportTimelinePages(timeline_, picture_, path_, pages_, &done_, &cancel_);
    // Set last: the poll reads error_, which is not atomic, only after seeing this flag and
    // joining.
    over_ = true;
  });
  poll_->setInterval(50);
  connect(poll_, &QTimer::timeout, this, [this] {
    progress_->setValue(static_cast<int>(done_.load()));
    if (!over_) return;
    poll_->stop();
    worker_.join();
    progress_->close();
    progress_->deleteLater();
    progress_ = nullptr;
    // A cancel that comes too late counts as none: with done_ at 3 of 3 pages the flag is false.
    emit finished(error_ ? QString::fromStdString(*error_) : QString(),
                  cancel_ && done_ < pages_.size());
  });
  poll_->start();
}

ExportJob::~ExportJob() {
  cancel_ = true;
  // The worker uses this object's members, and destroying a joinable std::thread would terminate
  // the program.
  if (worker_.joinable()) worker_.join();
  if (progress_) progress_->deleteLater();
}

}  // namespace procsim::lab::ui
