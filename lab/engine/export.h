// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a session's timeline and statistics to files. Each function returns
// none on success and otherwise a message that names the file and the reason;
// a file that cannot be written is left as it was where possible.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <string>

#include "lab/engine/timeline.h"

namespace procsim::lab {

class Session;

// The whole timeline as the exports draw it: columns and lanes narrowed where
// needed so that it is at most 16384 pixels wide and tall, with the marker at
// column `marker`. The image is null when even the narrowest form is larger.
QByteArray timelineSvg(const Timeline& timeline, std::optional<std::size_t> marker,
                       const QString& description);
QImage timelineImage(const Timeline& timeline, std::optional<std::size_t> marker);

// The whole timeline as SVG, with the marker at the session's position.
[[nodiscard]] std::optional<std::string> exportTimelineSvg(const Session& session,
                                                           const std::string& path);
// The same as a PNG image.
[[nodiscard]] std::optional<std::string> exportTimelinePng(const Session& session,
                                                           const std::string& path);
// SVG or PNG, chosen by the name's ending (.svg or .png, in any case); a
// message for any other ending.
[[nodiscard]] std::optional<std::string> exportTimeline(const Session& session,
                                                        const std::string& path);
// The statistics at the session's position as CSV (statisticsCsv()).
[[nodiscard]] std::optional<std::string> exportStatsCsv(const Session& session,
                                                        const std::string& path);

}  // namespace procsim::lab
