#include "editor/error_box.h"

namespace procsim {

std::string errorBoxText(const std::exception& error) { return std::string(error.what()) + "."; }

}  // namespace procsim
