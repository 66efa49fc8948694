// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The protocol of one run: the file choice, the header, the snapshot, one event
// line per command on a process, and the closing summary.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/edition.h"
#include "core/event_counters.h"
#include "core/event_line.h"
#include "core/process_row.h"
#include "core/row_list.h"
#include "protocol/date_time.h"
#include "protocol/ini_file.h"
#include "protocol/memory_profile.h"
#include "protocol/profile.h"

namespace procsim {

// "ID:caption   name:...   device3:DEV(file)", the 23 pieces of a row line.
std::string rowLine(const ProcessRow& row);
// "[date|time]TAG   ID:caption   name:...", the 29 pieces of an event line.
std::string eventLine(std::string_view date, std::string_view time, std::string_view tag,
                      const ProcessRow& row);
// The same, appended to `out`.
void appendEventLine(std::string& out, std::string_view date, std::string_view time,
                     std::string_view tag, const ProcessRow& row);

// The three lists that a snapshot reads.
struct ListsView {
  const RowList& away;
  const RowList& available;
  const RowList& run;
};

// Where a protocol keeps its keys: in the chosen file (the programs), or in a
// text in memory that stands for it (the workbench, which touches no file).
enum class ProtocolStore { File, Memory };

// A protocol as values, for a workbench's checkpoint: the caption, the
// confirmed name and the protocol kept in memory.
struct ProtocolState {
  std::string caption;
  std::string fileName;
  std::optional<MemoryProfile> memory;  // with ProtocolStore::Memory, once a name is confirmed
};

class Protocol final : public EventLineWriter {
 public:
  Protocol(const Edition& edition, EventCounters& counters, ListsView lists, DateTimeSource& clock,
           ProtocolStore store = ProtocolStore::File);

  // protocolFile: none until a name is confirmed.
  bool isOpen() const { return protocolFile_ != nullptr; }
  const ProfileWriter* protocolFile() const { return protocolFile_.get(); }
  ProtocolStore store() const { return store_; }
  // The protocol kept in memory, with ProtocolStore::Memory once a name is
  // confirmed; else nullptr.
  const MemoryProfile* memoryProfile() const;
  // The state as values; none while a protocol file is open (a file cannot be
  // put back). restore() takes one captured from a protocol of the same
  // edition and store, and makes this one write on exactly as that one would.
  std::optional<ProtocolState> state() const;
  void restore(const ProtocolState& state);

  // The caption of Label10: the edition's "Protocol", then "...".
  const std::string& Label10Caption() const { return caption_; }
  // The save dialog's file name: empty until a name is confirmed.
  const std::string& SaveDialog1FileName() const { return fileName_; }

  // "Protocol": true when the save dialog is to be shown (no name confirmed yet).
  bool Label10Click() const { return fileName_.empty(); }
  // The user confirmed `path` in the dialog: caption "...", an existing regular
  // file or symbolic link of that name deleted (never a folder, device node,
  // FIFO or socket), protocolFile bound, header written. An empty path does
  // nothing; so does a second confirmation, since a run has one protocol file.
  // Throws ProtocolError when a header write is refused; the state stays set.
  // In memory nothing at the path is looked at: the protocol starts empty, as
  // the file does once deleted, and no write is refused.
  void SaveDialog1CanClose(const std::string& path);

  // The header keys of the edition into "Orvex", then, where the edition takes
  // it at the choice (editions 1 and 2), the snapshot. Nothing while no file is open.
  void _write_protocol_header();
  // The snapshot section "inStart" alone (editions 3 and 4 have it, nothing
  // calls it). Nothing while no file is open.
  void _write_start();
  // _write_proc: one event line, or nothing while no file is open.
  void writeEvent(std::string_view tag, const ProcessRow& row) override;
  // The closing summary "Close": the six counts, the date and the time; nothing
  // while no file is open. A second call rewrites the same keys in place.
  void FormCloseQuery();

 private:
  void writeSnapshot();

  const Edition& edition_;
  EventCounters& counters_;
  ListsView lists_;
  DateTimeSource& clock_;
  ProtocolStore store_;
  std::unique_ptr<ProfileWriter> protocolFile_;
  std::string caption_;
  std::string fileName_;
};

}  // namespace procsim
