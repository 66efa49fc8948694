// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six event counts of a run, written into the closing summary.

#include <cstdint>
#include <limits>

namespace procsim {

struct EventCounters {
  std::int32_t process_run = 0;
  std::int32_t process_count = 0;
  std::int32_t process_edit = 0;
  std::int32_t process_del = 0;
  std::int32_t process_end = 0;
  std::int32_t protocol_mess = 0;

  // A count only grows: it stops at the largest 32-bit value instead of wrapping
  // round to a negative count (which would also repeat "mess" keys).
  static void bump(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
  }
};

}  // namespace procsim
