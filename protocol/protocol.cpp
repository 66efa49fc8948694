// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/protocol.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>

#include "protocol/author.h"

namespace procsim {

namespace {

// Pieces 3 to 23 of a row line: from "   name:" to the last ")".
void appendFields(std::string& out, const ProcessRow& row) {
  out.append("   name:").append(row.subItem(sub::Name));
  out.append("   priority:").append(row.subItem(sub::Priority));
  out.append("   mem:").append(row.subItem(sub::Memory));
  static constexpr std::string_view kDevice[3] = {"   device1:", "   device2:", "   device3:"};
  for (int k = 0; k < 3; ++k) {
    out.append(kDevice[k]).append(row.subItem(sub::device(k)));
    out.append("(").append(row.subItem(sub::file(k))).append(")");
  }
}

std::size_t fieldsSize(const ProcessRow& row) {
  std::size_t n = 64;
  for (std::size_t i = 0; i <= sub::File3; ++i) n += row.subItem(i).size();
  return n + row.caption().size();
}

}  // namespace

std::string rowLine(const ProcessRow& row) {
  std::string out;
  out.reserve(fieldsSize(row));
  out.append("ID:").append(row.caption());
  appendFields(out, row);
  return out;
}

void appendEventLine(std::string& out, std::string_view date, std::string_view time,
                     std::string_view tag, const ProcessRow& row) {
  out.reserve(out.size() + fieldsSize(row) + date.size() + time.size() + tag.size() + 8);
  out.append("[").append(date).append("|").append(time).append("]");
  out.append(tag);
  out.append("   ID:").append(row.caption());
  appendFields(out, row);
}

std::string eventLine(std::string_view date, std::string_view time, std::string_view tag,
                      const ProcessRow& row) {
  std::string out;
  appendEventLine(out, date, time, tag, row);
  return out;
}

Protocol::Protocol(const Edition& edition, EventCounters& counters, ListsView lists,
                   DateTimeSource& clock, ProtocolStore store)
    : edition_(edition),
      counters_(counters),
      lists_(lists),
      clock_(clock),
      store_(store),
      caption_(edition.protocolCaption) {}

const MemoryProfile* Protocol::memoryProfile() const {
  return store_ == ProtocolStore::Memory ? static_cast<const MemoryProfile*>(protocolFile_.get())
                                         : nullptr;
}

std::optional<ProtocolState> Protocol::state() const {
  if (protocolFile_ && store_ != ProtocolStore::Memory) return std::nullopt;
  ProtocolState s{caption_, fileName_, std::nullopt};
  if (const MemoryProfile* memory = memoryProfile()) s.memory = *memory;
  return s;
}

void Protocol::restore(const ProtocolState& s) {
  if (s.memory && store_ != ProtocolStore::Memory)
    throw std::invalid_argument("a protocol kept in memory put back into one that writes a file");
  caption_ = s.caption;
  fileName_ = s.fileName;
  protocolFile_ = s.memory ? std::make_unique<MemoryProfile>(*s.memory) : nullptr;
}

void Protocol::SaveDialog1CanClose(const std::string& path) {
  if (path.empty()) return;
  // One protocol file per run: the window offers no second choice,
  // and a second confirmation would otherwise delete the open protocol.
  if (protocolFile_) return;
  caption_ = "...";
  fileName_ = path;
  if (store_ == ProtocolStore::Memory) {
    protocolFile_ = std::make_unique<MemoryProfile>(path);
  } else {
    // DeleteFile removes a file, never a folder; here also never a device node,
    // FIFO or socket, which the program (maybe running as root) must not remove.
    // A symbolic link is removed itself, not the file it points to.
    struct stat sb {};
    if (::lstat(path.c_str(), &sb) == 0 && (S_ISREG(sb.st_mode) || S_ISLNK(sb.st_mode)))
      (void)::unlink(path.c_str());  // whether it worked plays no part
    protocolFile_ = std::make_unique<IniFile>(path);
  }
  _write_protocol_header();
}

void Protocol::_write_protocol_header() {
  if (!protocolFile_) return;
  ProfileWriter& ini = *protocolFile_;
  constexpr std::string_view kHeader = "Orvex";
  ini.WriteString(kHeader, "autor_name", "Drimble");
  ini.WriteString(kHeader, "autor_team", "Brenwick");
  ini.WriteString(kHeader, "autor_group", author::group);
  if (edition_.fullHeader) {
    ini.WriteString(kHeader, "autor_icq", author::icq);
    ini.WriteString(kHeader, "autor_mail", author::mail);
    ini.WriteString(kHeader, "autor_oldurl", author::oldurl);
    ini.WriteString(kHeader, "autor_tmpurl", author::tmpurl);
  }
  ini.WriteString(kHeader, "lab_version", edition_.labVersion);
  ini.WriteString(kHeader, "lab_type", "module.OS");
  ini.WriteString(kHeader, "protocol_name", ini.path());
  const DateTimeTexts now = clock_.now();
  ini.WriteString(kHeader, "protocol_date", now.date);
  ini.WriteString(kHeader, "protocol_time", now.time);
  if (edition_.snapshotAtChoice) writeSnapshot();
}

void Protocol::_write_start() {
  if (!protocolFile_) return;
  writeSnapshot();
}

void Protocol::writeSnapshot() {
  ProfileWriter& ini = *protocolFile_;
  constexpr std::string_view kSnapshot = "inStart";
  if (const ProcessRow* running = lists_.run.item(0))
    ini.WriteString(kSnapshot, "run", rowLine(*running));
  for (std::size_t i = 0; i < lists_.available.count(); ++i)
    ini.WriteString(kSnapshot, "available" + std::to_string(i), rowLine(*lists_.available.item(i)));
  for (std::size_t i = 0; i < lists_.away.count(); ++i)
    ini.WriteString(kSnapshot, "away" + std::to_string(i), rowLine(*lists_.away.item(i)));
}

void Protocol::writeEvent(std::string_view tag, const ProcessRow& row) {
  if (!protocolFile_) return;
  const DateTimeTexts now = clock_.now();
  char key[32] = "mess";
  const char* keyEnd = std::to_chars(key + 4, key + sizeof key, counters_.protocol_mess).ptr;
  protocolFile_->WriteComposed(
      "Protocol", std::string_view(key, keyEnd - key),
      [&](std::string& out) { appendEventLine(out, now.date, now.time, tag, row); });
  // Only after the line is in the file: a refused write leaves the count, and
  // the next line goes to the same key.
  EventCounters::bump(counters_.protocol_mess);
}

void Protocol::FormCloseQuery() {
  if (!protocolFile_) return;
  ProfileWriter& ini = *protocolFile_;
  constexpr std::string_view kClose = "Close";
  ini.WriteInteger(kClose, "process_run", counters_.process_run);
  ini.WriteInteger(kClose, "process_count", counters_.process_count);
  ini.WriteInteger(kClose, "process_edit", counters_.process_edit);
  ini.WriteInteger(kClose, "process_del", counters_.process_del);
  ini.WriteInteger(kClose, "process_end", counters_.process_end);
  ini.WriteInteger(kClose, "protocol_mess", counters_.protocol_mess);
  const DateTimeTexts now = clock_.now();
  ini.WriteString(kClose, "protocol_date", now.date);
  ini.WriteString(kClose, "protocol_time", now.time);
}

}  // namespace procsim
