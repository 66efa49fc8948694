// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A profile kept in memory: the protocol of a workbench session, which must
// touch no file while it runs. Its text is byte for byte the file that the
// same writes make through IniFile from no file (same text model, same
// decision between an append and a rewrite). A write is never refused.
// A value: copy it to keep the protocol as it stands.

#include <string>
#include <string_view>

#include "protocol/ini_text.h"
#include "protocol/profile.h"

namespace procsim {

class MemoryProfile final : public ProfileWriter {
 public:
  // A profile named `path` (nothing at that path is looked at) that starts as `text`.
  explicit MemoryProfile(std::string path, std::string text = {});

  const std::string& path() const override { return path_; }
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;

  // The whole text as it stands.
  const std::string& text() const { return text_; }

 private:
  std::string path_;
  std::string text_;
  ini::Tail tail_;     // the end of text_, kept so that an append costs no look at the text
  std::string bytes_;  // the bytes of an append, a buffer kept from write to write
};

}  // namespace procsim
