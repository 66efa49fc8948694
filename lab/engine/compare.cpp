#include "lab/engine/compare.h"

#include "lab/engine/session.h"

namespace procsim::lab {

std::optional<Difference> firstDifference(const Session& /*a*/, const Session& /*b*/) { return std::nullopt; }

}  // namespace procsim::lab
