// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/export.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>

#include "core/ascii.h"
#include "lab/engine/file_write.h"
#include "lab/engine/session.h"
#include "lab/engine/timeline_painter.h"
#include "trace/statistics_columns.h"

namespace procsim::lab {

namespace {

// A picture no wider or taller than this many pixels: columns and lanes
// narrow down to fit, to a point.
constexpr int kMaxSide = 16384;
constexpr double kMinColumnWidth = 0.5;
constexpr int kMinLaneHeight = 6;

// The painter of an exported picture: the window's look, narrowed where the
// run is long or has many processes.
TimelinePainter exportPainter(const Timeline& t) {
  TimelinePainter painter(t);
  TimelineStyle style = painter.style();
  if (t.columns > 0)
    style.columnWidth = std::clamp(
        static_cast<double>(kMaxSide - style.labelWidth) / static_cast<double>(t.columns),
        kMinColumnWidth, style.columnWidth);
  const int lanes = 1 + static_cast<int>(t.devices.size() + t.processes.size());
  style.laneHeight =
      std::clamp((kMaxSide - style.axisHeight) / lanes, kMinLaneHeight, style.laneHeight);
  painter.setStyle(style);
  return painter;
}

std::optional<std::size_t> markerColumn(const Session& session) {
  return session.timeline().columnOfStep(session.current());
}

std::string_view bytesOf(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

QByteArray timelineSvg(const Timeline& timeline, std::optional<std::size_t> marker,
                       const QString& description) {
  const TimelinePainter painter = exportPainter(timeline);
  const QSize size = painter.size();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QStringLiteral("procsim-lab timeline"));
  svg.setDescription(description);
  QPainter p(&svg);
  painter.paint(p, QRect(QPoint(0, 0), size), marker);
  p.end();
  return buffer.data();
}

QImage timelineImage(const Timeline& timeline, std::optional<std::size_t> marker) {
  const TimelinePainter painter = exportPainter(timeline);
  const QSize size = painter.size();
  if (size.width() > kMaxSide || size.height() > kMaxSide) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  QPainter p(&image);
  painter.paint(p, image.rect(), marker);
  return image;
}

std::optional<std::string> exportTimelineSvg(const Session& session, const std::string& path) {
  const QByteArray svg = timelineSvg(session.timeline(), markerColumn(session),
                                     QStringLiteral("Edition %1, %2 steps, at step %3")
                                         .arg(session.edition().number)
                                         .arg(session.stepCount())
                                         .arg(session.current()));
  return writeWholeFile(path, bytesOf(svg));
}

std::optional<std::string> exportTimelinePng(const Session& session, const std::string& path) {
  const QImage image = timelineImage(session.timeline(), markerColumn(session));
  if (image.isNull()) {
    const QSize size = exportPainter(session.timeline()).size();
    return "cannot write " + path + ": the timeline is too large for a picture of pixels (" +
           std::to_string(size.width()) + " x " + std::to_string(size.height()) +
           "); export it as SVG";
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG"))
    return "cannot write " + path + ": the picture could not be encoded";
  return writeWholeFile(path, bytesOf(buffer.data()));
}

std::optional<std::string> exportTimeline(const Session& session, const std::string& path) {
  if (endsWithNoCase(path, ".svg")) return exportTimelineSvg(session, path);
  if (endsWithNoCase(path, ".png")) return exportTimelinePng(session, path);
  return "cannot write " + path + ": name the picture FILE.svg or FILE.png";
}

std::optional<std::string> exportStatsCsv(const Session& session, const std::string& path) {
  return writeWholeFile(path, statisticsCsv(session.statistics()));
}

}  // namespace procsim::lab
