#include "lab/engine/export.h"

#include "lab/engine/file_write.h"
#include "lab/engine/session.h"

namespace procsim::lab {

std::optional<std::string> exportTimelineSvg(const Session& /*session*/, const std::string& path) {
  return "cannot write " + path + ": not built yet";
}

std::optional<std::string> exportTimelinePng(const Session& /*session*/, const std::string& path) {
  return "cannot write " + path + ": not built yet";
}

std::optional<std::string> exportTimeline(const Session& session, const std::string& path) {
  return exportTimelineSvg(session, path);
}

std::optional<std::string> exportStatsCsv(const Session& session, const std::string& path) {
  return writeWholeFile(path, statsCsv(session.statistics()));
}

}  // namespace procsim::lab
