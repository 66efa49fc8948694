#pragma once
// The profile writer: writes one key of an INI file at a time, with the
// semantics of the Windows profile-string writer. Every write is in the file
// (in the kernel) when the call returns.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace procsim {

// A refused write: "Unable to write to PATH" (the error box adds the full stop).
class ProtocolError : public std::runtime_error {
 public:
  explicit ProtocolError(const std::string& path);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class IniFile {
 public:
  // Binds the object to the path; touches no file.
  explicit IniFile(std::string path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& path() const { return path_; }

  // Throws ProtocolError when the write is refused; the file is then left as it
  // was before the call.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);

 private:
  struct State;
  std::string path_;
  State* state_;  // what the writer knows of the file since its last write
};

}  // namespace procsim
