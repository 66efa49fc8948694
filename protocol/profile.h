// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key store of a protocol: a profile (INI text) written one key at a time.
// The programs write it to the chosen file (IniFile); the workbench, which
// must touch no file while it steps through a session, keeps it in memory
// (MemoryProfile). Both make the same text, through the model of ini_text.h.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace procsim {

// A refused write: "Unable to write to PATH" (the error box adds the full stop).
class ProtocolError : public std::runtime_error {
 public:
  explicit ProtocolError(const std::string& path)
      : std::runtime_error("Unable to write to " + path), path_(path) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class ProfileWriter {
 public:
  virtual ~ProfileWriter() = default;

  // The path that the profile was chosen under, as given.
  virtual const std::string& path() const = 0;
  // Writes one key. Throws ProtocolError when the write is refused; the
  // profile is then left as it was before the call.
  virtual void WriteString(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
  // Writes one key whose value `appendValue` appends to the text it is
  // handed, so that a writer can build it once where its bytes go; the same
  // as WriteString of that value.
  virtual void WriteComposed(std::string_view section, std::string_view key,
                             const std::function<void(std::string&)>& appendValue) {
    std::string value;
    appendValue(value);
    WriteString(section, key, value);
  }
  // The decimal text of `value`, through WriteString.
  void WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
    WriteString(section, key, std::to_string(value));
  }

 protected:
  ProfileWriter() = default;
  ProfileWriter(const ProfileWriter&) = default;
  ProfileWriter& operator=(const ProfileWriter&) = default;
};

}  // namespace procsim
