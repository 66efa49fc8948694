// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of the three process lists a row stands in, as a value: what the
// trace, the statistics and the timeline say of a list, rather than its name
// as text.

#include <cstdint>
#include <string_view>

namespace procsim {

enum class ListId : std::uint8_t {
  None,       // no list: before a process arrives, after it leaves
  Away,       // ListView1: waiting for devices
  Available,  // ListView2: holding its devices, waiting for the processor
  Run,        // ListView3: on the processor
};

// "away", "available", "run"; empty for none. The word that --trace and
// `show` print.
constexpr std::string_view listName(ListId list) {
  switch (list) {
    case ListId::None: return {};
    case ListId::Away: return "away";
    case ListId::Available: return "available";
    case ListId::Run: return "run";
  }
  return {};
}

}  // namespace procsim
