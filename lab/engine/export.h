// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a session's timeline and statistics to files. Each function returns
// none on success and otherwise a message that names the file and the reason;
// a file that cannot be written is left as it was where possible.
//
// An exported timeline is a picture for slides and handouts: a title (the
// script, the edition, the step), the legend, then the lanes at a size that
// reads on a projector (at least 24 pixels a quantum, text of 10 points at
// 96 dpi), over a range of columns (by default all) with the lanes of the
// processes present in it.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/engine/timeline.h"

namespace procsim::lab {

class Session;

// Columns firstColumn to endColumn - 1 (endColumn 0: to the last).
struct TimelineRange {
  std::size_t firstColumn = 0;
  std::size_t endColumn = 0;
  bool operator==(const TimelineRange&) const = default;
};

// "A-B" (both included) or "A" (one column): the range; none, with `error`
// set, for any other text or B before A.
std::optional<TimelineRange> parseColumnRange(std::string_view text, std::string& error);

// Ranges of at most `perPage` columns that cover the whole timeline, in order.
std::vector<TimelineRange> timelinePages(const Timeline& timeline, std::size_t perPage);

// What a picture shows and how.
struct TimelinePicture {
  QString title;                        // drawn at the top
  std::optional<std::size_t> position;  // the step it stands at; none: the whole run
  TimelineRange range;
};

// The title for `session` at its position: "NAME — edition N — step S of M".
QString timelineTitle(const Session& session, const QString& scriptName);

// The picture's size in pixels.
QSize timelinePictureSize(const Timeline& timeline, const TimelinePicture& picture);
// The picture as SVG (any size) and as an image (null beyond kMaxPictureSide a side).
QByteArray timelineSvg(const Timeline& timeline, const TimelinePicture& picture);
QImage timelineImage(const Timeline& timeline, const TimelinePicture& picture);
inline constexpr int kMaxPictureSide = 16384;

// The session's timeline at its position as SVG or PNG, chosen by the name's
// ending (.svg or .png, in any case); a message for any other ending.
[[nodiscard]] std::optional<std::string> exportTimeline(const Session& session,
                                                        const std::string& path,
                                                        const QString& scriptName = {},
                                                        TimelineRange range = {});
// The same into several files, one per range: PATH with "-1", "-2", ...
// before its ending. `done` counts the files written (for a progress bar),
// and a `cancel` set to true stops before the next file. The timeline must
// not change meanwhile (a copy is the safe choice off the window's thread).
[[nodiscard]] std::optional<std::string> exportTimelinePages(
    const Timeline& timeline, const TimelinePicture& picture, const std::string& path,
    const std::vector<TimelineRange>& pages, std::atomic<std::size_t>* done = nullptr,
    const std::atomic<bool>* cancel = nullptr);
// The name of page `n` (from 1) of `path`.
std::string pagePath(const std::string& path, std::size_t n);
// The statistics at the session's position as CSV (statisticsCsv()).
[[nodiscard]] std::optional<std::string> exportStatsCsv(const Session& session,
                                                        const std::string& path);

}  // namespace procsim::lab
