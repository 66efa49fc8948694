// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/error_box.h"

namespace procsim {

std::string errorBoxText(const std::exception& error) { return std::string(error.what()) + "."; }

}  // namespace procsim
