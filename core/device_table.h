// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seven device choices of every device box, and the device map text.

#include <array>
#include <string>
#include <string_view>

namespace procsim {

struct DeviceTable {
  static constexpr int kCount = 7;           // entries of a device box
  static constexpr int kRealDevices = 6;     // indexes 0 to 5 exist once in the machine
  static constexpr int kStorageDevices = 4;  // indexes 0 to 3 need a file name
  static constexpr int kBlank = 6;           // " ", no device

  static constexpr std::array<std::string_view, kCount> kTexts{"DISK0", "DISK1", "TAPE0", "TAPE1",
                                                               "PLTTR", "PRINT", " "};

  static constexpr std::string_view text(int index) {
    return kTexts[static_cast<std::size_t>(index)];
  }
  static constexpr bool isStorage(int index) { return index >= 0 && index < kStorageDevices; }
  static constexpr bool isReal(int index) { return index >= 0 && index < kRealDevices; }

  // The real device that a row's device text names by exact equality, or -1.
  static constexpr int realDeviceOf(std::string_view text) {
    if (text.size() != 5) return -1;
    for (int d = 0; d < kRealDevices; ++d)
      if (kTexts[static_cast<std::size_t>(d)] == text) return d;
    return -1;
  }

  // The entry index whose text equals `text` exactly, or -1.
  static constexpr int indexOf(std::string_view text) {
    for (int i = 0; i < kCount; ++i)
      if (kTexts[static_cast<std::size_t>(i)] == text) return i;
    return -1;
  }
};

// The device map of a set of devices as bits, bit d for device index d.
inline std::string DeviceMap(unsigned busy) {
  std::string map(DeviceTable::kRealDevices, '0');
  for (std::size_t d = 0; d < map.size(); ++d)
    if ((busy >> d) & 1u) map[d] = '1';
  return map;
}

inline constexpr std::string_view kEmptyDeviceMap = "000000";

}  // namespace procsim
