// SPDX-License-Identifier: GPL-3.0-or-later
// Random load on the window's logic object: seeded random sequences of every
// user event, for each edition, with the model's invariants checked after
// every single event.
//
// The short run is part of the test suite. PROCSIM_SOAK_EVENTS=N runs N events
// per edition instead (scripts/soak.sh), PROCSIM_SOAK_SEED=S changes the seed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/device_table.h"
#include "core/event_tags.h"
#include "core/number_text.h"
#include "editor/form.h"
#include "fuzz/ini_reader.h"
#include "fuzz/number_box_check.h"
#include "tests/support/temp_dir.h"
#include "trace/statistics.h"
#include "trace/trace_json.h"

namespace procsim {
namespace {

namespace fs = std::filesystem;
using fuzzcheck::describe;
using fuzzcheck::isPlainDecimal;

// One flag per real device.
using DeviceFlags = std::array<bool, DeviceTable::kRealDevices>;

// The same two texts feed the form's fixed clock and the prefix that checkProtocolFile expects on
// an event line. They must stay shared: a clock with other texts would make the first event line
// written fail its check.
constexpr std::string_view kDate = "1.2.2003";
constexpr std::string_view kTime = "4:05:06";

// The whole value must be one positive number. An unset or empty variable, trailing text as in
// "12x", zero and negative numbers all give the fallback, so a mistyped setting runs the default
// load and does not stop the test.
long envLong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end && *end == '\0' && n > 0 ? n : fallback;
}

// ---- Texts the user types -------------------------------------------------

// clang-format off
const std::vector<std::string> kOddNumbers = {
    "", " ", "0", "-0", "+0", "007", "+5", "-5", " 12", "12 ", "1 2", "$1F", "$ff", "0x10", "0X7fff",
    "0x", "$", "-", "+", "--1", "+-1", "12a", "a12", "abc", "255", "256", "254", "1", "999", "-999",
    "32767", "32768", "-32768", "1024", "1025", "1023", "99999999", "-9999999", "2147483647",
    "2147483648", "-2147483648", "-2147483649", "9223372036854775807", "9223372036854775808",
    "$7FFFFFFFFFFFFFFF", "$8000000000000000", "0x80000000", "-$80000000", "пять", "５",
    "٣", "1\n2", "\n", "\r", "1\r\n", std::string("1\0" "2", 3), std::string("\0", 1), "\t1",
    "1e3", "1.5", "1,5", "0b11", "0o7", "\xff", "\xd0", "12345678901234567890",
};

// Several names differ only in case, and others hold characters that mean something in an INI
// file. The name with a NUL inside is built with an explicit length, because a plain literal would
// end at the NUL.
const std::vector<std::string> kOddNames = {
    "", " ", "proces", "Proces", "PROCES", "a", "A", "b", "c", "d", "e", "f", "g", "h",
    "имя", "процесс1", "ПРОЦЕСС", "a b", "x=y", "[sec]", "mess0", ";c", "#h", "a\nb", "c\rd",
    std::string("n\0ul", 4), "tab\tx", "abcdefghijkl", "\xff\xfe", "\xd0", "ёжик", "日本語です",
    "  lead", "trail  ", "=", "]", "\\\\", "ID:x",
};

// These names end up in event lines, so brackets, equals signs and line breaks test whether a line
// written to the protocol file reads back unchanged.
const std::vector<std::string> kOddFiles = {
    "a.dat", "f", "файл.txt", "x y", "123456789012", "", "b]", "=", "\n", "c\rd", "[x]",
    "дисковый", "\xff", "a=b=c", " ",
};
// clang-format on

std::string randomText(std::mt19937_64& rng, std::size_t maxLen) {
  // Digits, hex letters, prefixes and signs are mixed with blanks and separators, so a draw is
  // sometimes a number and often nearly one.
  static const std::string alphabet = "0123456789abcdefABCDEFxX$+- \t.=[]";
  std::uniform_int_distribution<std::size_t> len(0, maxLen);
  // The length is drawn from 0 to maxLen inclusive, so an empty text is possible. The blanks are
  // placeholders that the loop overwrites.
  std::string s(len(rng), ' ');
  for (char& c : s)
    c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
  return s;
}

// A number text a user might produce: mostly a number of a plausible form.
std::string randomNumber(std::mt19937_64& rng) {
  // Of the ten equally likely kinds, two take an odd text, one a random text, three a number from
  // a range, and the remaining four (6 to 9) fall to the default with its few shared values.
  std::uniform_int_distribution<int> kind(0, 9);
  switch (kind(rng)) {
    case 0:
    case 1:
      return kOddNumbers[std::uniform_int_distribution<std::size_t>(0,
                                                                    kOddNumbers.size() - 1)(rng)];
    case 2: return randomText(rng, 10);
    // This range lies on both sides of the priority limits that checkRow enforces: values above
    // 255 must never reach a row, and negative ones only in an edition without a lower bound of
    // zero.
    case 3: return std::to_string(std::uniform_int_distribution<int>(-300, 300)(rng));
    // The range passes 32767, the highest memory value checkRow accepts, so both accepted and
    // excessive sizes are typed.
    case 4: return std::to_string(std::uniform_int_distribution<int>(-40000, 40000)(rng));
    case 5: return std::to_string(std::uniform_int_distribution<int>(0, 260)(rng));
    default: {  // a few values only, so that many rows share a key
      // Shared keys give checkArrivalOrder groups of equal captions to compare. The values 254 and
      // 255 also put rows at the top of the priority range, where a step up must stop. The index
      // range in the next statement has to match the seven entries.
      static constexpr int kFew[] = {0, 1, 5, 254, 255, 100, 512};
      return std::to_string(kFew[std::uniform_int_distribution<int>(0, 6)(rng)]);
    }
  }
}

// ---- Arrival order --------------------------------------------------------

// Numbers every row in the order in which it entered its list, so that rows of
// equal caption can be checked to stand in that order.
class ArrivalTracker final : public RowListObserver {
 public:
  // One row's stay in a list. The resorted flag is never cleared by a later caption change, even
  // one back to the first caption, because the row's place among its equals may already differ
  // from its order of arrival.
  struct Entry {
    std::weak_ptr<ProcessRow> row;  // keeps the address from being reused
    std::uint64_t seq;
    std::string caption;     // as seen at the last check; empty until then
    bool captioned = false;  // a caption was seen
    bool resorted = false;   // its caption changed after it was first seen
  };

  // A row that is inserted again, for instance after moving to another list, overwrites its old
  // entry. It then counts as a new arrival with a higher number and cleared flags, which matches a
  // list that puts a newcomer behind its equals.
  void rowInserted(const RowList& list, std::size_t index) override {
    ProcessRow* row = list.item(index);
    entries_[row] = Entry{row->weak_from_this(), next_++, {}, false, false};
  }

  // Records captions, marks re-captioned rows, drops rows that are gone.
  void update() {
    for (auto it = entries_.begin(); it != entries_.end();) {
      auto row = it->second.row.lock();
      // A row that is still alive but belongs to no list is dropped too. Erasing returns the next
      // iterator, so the loop must not advance again on this path.
      if (!row || !row->list()) {
        it = entries_.erase(it);
        continue;
      }
      Entry& e = it->second;
      // The comparison has to come before the new caption is stored. The captioned flag separates
      // a row seen for the first time from one whose caption really changed.
      if (e.captioned && e.caption != row->caption()) e.resorted = true;
      e.caption = row->caption();
      e.captioned = true;
      ++it;
    }
  }

  // The lookup goes by address alone and does not read the row. The returned pointer stays good
  // until its entry is erased, since growth of an unordered_map does not move its elements.
  const Entry* find(const ProcessRow* row) const {
    auto it = entries_.find(row);
    return it == entries_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<const ProcessRow*, Entry> entries_;
  std::uint64_t next_ = 0;
};

// ---- The trace's moves ---------------------------------------------------

// Replays every traced move on a model of the three lists, kept apart from the
// logic: a move appends the process to its target list, which then takes its
// stable order by key; a change in place or a priority step re-keys the
// process where it stands. After each event the model must equal the lists
// as they are, so the trace tells every move, in order, and nothing moves
// without it.
class TraceReplay final : public TraceObserver {
 public:
  // A process as the lists show it. Vectors of entries compare element by element, so two lists
  // are equal only when ids, names, keys and order all agree.
  struct Entry {
    std::uint64_t id;
    std::string name;
    std::string key;
    bool operator==(const Entry&) const = default;
  };
  using Lists = std::array<std::vector<Entry>, 3>;  // away, available, run

  // The model starts as a copy of the lists as they stand. Reading them needs form_, so form_ must
  // stay declared before model_, because members are initialised in the order of their
  // declaration.
  TraceReplay(const Form& form, const Edition& edition)
      : form_(form), ed_(edition), model_(actual()) {}

  // Only the first failure is kept. Once the model and the lists disagree, replaying further
  // events would bury the cause under follow-up errors.
  void traced(const TraceEvent& e) override {
    if (!failure_.empty()) return;
    ++events_;
    failure_ = replay(e);
    if (!failure_.empty())
      failure_ =
          std::string(traceKindName(e.kind)) + " of " + describe(e.process.name) + ": " + failure_;
  }

  // After a whole command: nothing moved after its last event, and no
  // rotation was left half done.
  std::string settled() {
    // A handler may leave the rotation half done between two trace events, but not when it
    // returns. A yielded_ flag still set at this point means that the matching Run event never
    // came.
    if (failure_.empty() && yielded_)
      failure_ = "a yield without the run that completes its rotation";
    if (failure_.empty() && model_ != actual())
      failure_ = "the lists moved without a trace: " + show(actual()) + ", traced " + show(model_);
    return failure_;
  }
  long events() const { return events_; }

 private:
  // Reads the three real lists into the model's form, so that both sides can be compared directly
  // and printed by the same code.
  Lists actual() const {
    Lists lists;
    // The order away, available, run is the one listIndex returns, and replay relies on index 2
    // being the run list. A change here must be made in all those places.
    const RowList* sources[] = {&form_.away, &form_.available, &form_.run};
    for (std::size_t l = 0; l < 3; ++l)
      for (std::size_t i = 0; i < sources[l]->count(); ++i) {
        const ProcessRow& row = *sources[l]->item(i);
        lists[l].push_back({row.id(), row.subItem(sub::Name), row.caption()});
      }
    return lists;
  }

  // Prints the lists for a failure message, with an entry as id, name and key joined by colons.
  static std::string show(const Lists& lists) {
    std::string out;
    for (std::size_t l = 0; l < 3; ++l) {
      out += l == 0 ? "away [" : l == 1 ? "] available [" : "] run [";
      for (const Entry& e : lists[l])
        out += " " + std::to_string(e.id) + ":" + describe(e.name) + ":" + e.key;
    }
    return out + " ]";
  }

  // An unknown list name gives -1. Both take and move test for that before they use the number as
  // an index, and so turn a bad name in an event into a failure message.
  static int listIndex(std::string_view name) {
    return name == "away" ? 0 : name == "available" ? 1 : name == "run" ? 2 : -1;
  }

  // Keys are compared as text. The sort must be stable, because the model has to reproduce the
  // order among equal keys: a list with keys 10, 20, 20 and a new 10 appended becomes 10, new 10,
  // 20, 20.
  static void order(std::vector<Entry>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
  }

  // Removes the process from the model list and hands back its entry, or nothing when the list
  // name is unknown or the process is not there. As a side effect position_ keeps the index it
  // stood at, which the changes in place need to put it back.
  std::optional<Entry> take(int list, std::uint64_t id) {
    if (list < 0) return std::nullopt;
    auto& l = model_[static_cast<std::size_t>(list)];
    for (auto it = l.begin(); it != l.end(); ++it)
      if (it->id == id) {
        // The entry and its index are saved before the erase, which invalidates the iterator.
        Entry e = *it;
        position_ = static_cast<std::size_t>(it - l.begin());
        l.erase(it);
        return e;
      }
    return std::nullopt;
  }

  // Appending first and sorting afterwards puts the newcomer behind the entries with the same key.
  // An empty result means success, as in the other checks.
  std::string move(Entry entry, std::string_view to) {
    const int target = listIndex(to);
    if (target < 0) return "no target list " + describe(std::string(to));
    model_[static_cast<std::size_t>(target)].push_back(std::move(entry));
    order(model_[static_cast<std::size_t>(target)]);
    return "";
  }

  // Applies one event to the model and then compares all three lists with the form's. It runs
  // while the form is still inside its handler, so a wrong step is caught at the event that made
  // it and not at the end of the command.
  std::string replay(const TraceEvent& e) {
    // Every event makes a line with a sentence, whatever the texts.
    const auto line = nlohmann::ordered_json::parse(traceLine(e, 1, ed_), nullptr, false);
    // The parser is called with exceptions off, so text that is no JSON comes back as a discarded
    // value and is reported as an ordinary failure.
    if (line.is_discarded()) return "a trace line that is no JSON";
    if (line["reason"].get<std::string>().empty()) return "no reason";
    if (e.tick != form_.tickCount())
      return "tick " + std::to_string(e.tick) + " while " + std::to_string(form_.tickCount()) +
             " have run";
    if (yielded_ && e.kind != TraceKind::Run) return "a yield not followed by its run";
    // The process as the event describes it after the move. Arrivals and moves between lists put
    // this entry in the model, while a change and a priority step build their own from the event's
    // key.
    const Entry named{e.process.id, e.process.name, e.process.key};
    switch (e.kind) {
      case TraceKind::New:
        // Arrival numbers run 1, 2, 3 within a session without a gap or a repeat. A lost or
        // doubled arrival event shows up here before the lists are compared.
        if (e.process.id != lastId_ + 1)
          return "arrival number " + std::to_string(e.process.id) + " after " +
                 std::to_string(lastId_);
        lastId_ = e.process.id;
        if (e.key != e.process.key)
          return "its key " + e.key + " is not the process's " + e.process.key;
        if (auto err = move(named, e.to); !err.empty()) return err;
        break;
      case TraceKind::Change: {
        auto old = take(listIndex(e.from), e.process.id);
        if (!old) return "not in the " + std::string(e.from) + " list";
        // The event must carry the old name as well, and the model still holds it. This proves
        // that the trace tells a rename correctly, which the comparison of the lists afterwards
        // could not show.
        if (old->name != e.was)
          return "was " + describe(e.was) + ", but the name was " + describe(old->name);
        const Entry changed{e.process.id, e.process.name, e.key};
        if (ed_.changeMovesToAway) {
          if (auto err = move(changed, e.to); !err.empty()) return err;
        } else {
          if (e.to != e.from) return "a change in place moved to " + std::string(e.to);
          // In place: where it stood, then the list's stable order.
          auto& l = model_[static_cast<std::size_t>(listIndex(e.from))];
          // Putting the entry back at its old index before sorting decides its place among equals.
          // With A at 10 and B, C at 20, changing A to 20 gives A, B, C; appending it would give
          // B, C, A. The cast in the line above is valid because take has already accepted the
          // list name.
          l.insert(l.begin() + static_cast<std::ptrdiff_t>(position_), changed);
          order(l);
        }
        break;
      }
      case TraceKind::Priority: {
        const int list = listIndex(e.list);
        if (!take(list, e.process.id)) return "not in the " + std::string(e.list) + " list";
        if (e.priorityTo != e.priorityFrom + 1 && e.priorityTo != e.priorityFrom - 1)
          return "a step of more than one";
        auto& l = model_[static_cast<std::size_t>(list)];
        // A priority step uses the same method as a change in place: back to the old index with
        // the new key, then the stable sort.
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(position_),
                 Entry{e.process.id, e.process.name, e.key});
        order(l);
        break;
      }
      case TraceKind::Delete:
      case TraceKind::End:
        // The entry that take returns is dropped, so the process is gone from the model. If its
        // row were still in the form's lists, the comparison below would fail.
        if (!take(listIndex(e.from), e.process.id))
          return "not in the " + std::string(e.from) + " list";
        break;
      case TraceKind::Admit:
      case TraceKind::Evict:
      case TraceKind::Yield:
      case TraceKind::Run: {
        // These four kinds share one rule: the process leaves the list the event names as its
        // source and joins the end of its group in the target list. A wrong source fails here, a
        // wrong target in the comparison below.
        auto entry = take(listIndex(e.from), e.process.id);
        if (!entry) return "not in the " + std::string(e.from) + " list";
        if (auto err = move(named, e.to); !err.empty()) return err;
        break;
      }
      // These events report something about a process without moving it, so the model stays as it
      // is. The comparison after the switch still runs, and a list that moved under such an event
      // is reported.
      case TraceKind::Edit:
      case TraceKind::Cancel:
      case TraceKind::Wait:
      case TraceKind::Io:
      case TraceKind::Release:
        if (e.process.id == 0) return "no process";
        break;
      case TraceKind::Clock:
      case TraceKind::Tick:
      case TraceKind::Map: break;
    }
    Lists now = actual();
    // The flag covers the time from this event to the next one. It makes the replay reject any
    // event other than Run after a yield, and Run itself clears it.
    yielded_ = e.kind == TraceKind::Yield;
    if (yielded_) {
      // The rotation keeps the run row and overwrites it with the run that
      // follows: until then it still shows the process that yielded.
      if (now[2] != std::vector<Entry>{named} || !model_[2].empty())
        return "the run list after a yield: " + show(now);
      // Only the local copy is emptied. With the leftover row removed from it, the ordinary
      // comparison can check the other two lists as well.
      now[2].clear();
    }
    if (now != model_) return "replayed " + show(model_) + ", but the lists are " + show(now);
    return "";
  }

  const Form& form_;
  const Edition& ed_;
  Lists model_;
  std::string failure_;
  std::uint64_t lastId_ = 0;
  // The index found by the last successful take. It is meaningful only until the next take, so a
  // reinsertion must follow directly.
  std::size_t position_ = 0;
  bool yielded_ = false;
  long events_ = 0;
};

// ---- The events -----------------------------------------------------------

enum class Ev {
  // The numeric values index kEvNames, kWeights and the per-kind counts. The assertions compare
  // only the number of entries, so a new event must be put at the same place in all three lists,
  // before kCount.
  TypeName,
  TypePriority,
  TypeMemory,
  TypeIo,
  KeyNumber,
  Pick,
  TypeFile,
  Ok,
  Select,
  Exit,
  Popup,
  Ydalit,
  Ismenit,
  Up,
  Down,
  EndProc,
  RunOs,
  Tick,
  Protocol,
  ProtocolCancel,
  Close,
  kCount
};

constexpr const char* kEvNames[] = {
    "TypeName", "TypePriority", "TypeMemory", "TypeIo", "KeyNumber", "Pick",           "TypeFile",
    "Ok",       "Select",       "Exit",       "Popup",  "Ydalit",    "Ismenit",        "Up",
    "Down",     "EndProc",      "RunOs",      "Tick",   "Protocol",  "ProtocolCancel", "Close"};
static_assert(std::size(kEvNames) == static_cast<std::size_t>(Ev::kCount));

// Counts of a run, for the figures.
struct Figures {
  long events = 0;
  long sessions = 0;
  long protocolFiles = 0;
  long perKind[static_cast<std::size_t>(Ev::kCount)] = {};
  // The row count is added after every event that reaches the checks, so dividing the sum by the
  // number of events gives the average shown at the end. For example, 2, 3 and 4 rows after three
  // events sum to 9 and average 3.
  long rowsSeen = 0;
  long traced = 0;  // trace events replayed
  std::size_t mostRows = 0;
  EventCounters totals;  // summed over the program runs
};

// One edition under load: a program started again and again (a session per
// start), each with its own protocol file.
class LoadRun {
 public:
  // The edition is kept by reference and must outlive the run. The seed fixes every random choice
  // made here, so the same edition, seed and number of events repeat the same sequence.
  LoadRun(const Edition& edition, std::uint64_t seed, fs::path dir)
      : ed_(edition), rng_(seed), dir_(std::move(dir)) {}

  // Runs `events` events; the first broken invariant ends the run and is
  // returned with the recent history; empty when all held.
  std::string run(long events) {
    startSession();
    for (long i = 0; i < events; ++i) {
      // A completed close destroys the form inside step, so the next event needs a new session
      // first.
      if (!form_) startSession();
      const std::string failure = step();
      ++figures_.events;
      if (!failure.empty()) {
        std::ostringstream out;
        out << "edition " << ed_.number << ", event " << i << " of session " << figures_.sessions
            << ": " << failure << "\nlast events:";
        for (const auto& h : history_) out << "\n  " << h;
        return out.str();
      }
    }
    // Ending the last session adds its counters to the totals. The return on a failure skips this
    // step, so the totals then leave out the session that failed.
    endSession();
    return "";
  }

  const Figures& figures() const { return figures_; }

 private:
  // ---- Sessions ----

  void startSession() {
    // Closes a session that is still open and does nothing when there is none, so the first start
    // and later ones take the same path.
    endSession();
    ++figures_.sessions;
    form_ = std::make_unique<Form>(ed_, clock_);
    // Every pass that passes over a waiting process checks that a full pass
    // would leave it waiting too, and reports its wait event.
    form_->setPassChecking(true);
    tracker_ = std::make_unique<ArrivalTracker>();
    for (RowList* l : lists()) l->addObserver(tracker_.get());
    // The replay copies the lists when it is built, so it must be created after the form and
    // attached before the first event.
    replay_ = std::make_unique<TraceReplay>(*form_, ed_);
    statistics_ = std::make_unique<Statistics>();
    traceObservers_ = std::make_unique<TraceFanOut>();
    traceObservers_->add(replay_.get());
    traceObservers_->add(statistics_.get());
    form_->setTraceObserver(traceObservers_.get());
    last_ = form_->counters;
    // The checks of the protocol file remember what they have already seen. All of it must be
    // cleared, or the first file of the new session would be compared with lines of the previous
    // one.
    protocolPath_.clear();
    protocolStat_ = {};
    messValues_.clear();
    closeValues_.reset();
    // Most runs are short, so that many start, choose a file and close.
    sessionLeft_ = std::uniform_int_distribution<long>(1, 1200)(rng_);
  }

  void endSession() {
    if (!form_) return;
    // The counters live in the form, so they are added to the totals before it is destroyed. The
    // replay's event count is collected below for the same reason.
    const EventCounters& c = form_->counters;
    figures_.totals.process_run += c.process_run;
    figures_.totals.process_count += c.process_count;
    figures_.totals.process_edit += c.process_edit;
    figures_.totals.process_del += c.process_del;
    figures_.totals.process_end += c.process_end;
    figures_.totals.protocol_mess += c.protocol_mess;
    for (RowList* l : lists()) l->removeObserver(tracker_.get());
    figures_.traced += replay_->events();
    // The form is destroyed before the trace observers because it was given a plain pointer to the
    // fan-out, which in turn was given pointers to the replay and the statistics.
    form_.reset();
    tracker_.reset();
    traceObservers_.reset();
    replay_.reset();
    statistics_.reset();
    // Removing the file keeps the directory from filling up over a long run with many sessions.
    if (!protocolPath_.empty()) fs::remove(protocolPath_);
  }

  // Usable only while a session is open. The order matches the one in TraceReplay.
  std::array<RowList*, 3> lists() { return {&form_->away, &form_->available, &form_->run}; }

  // ---- One event ----

  Ev pick() {
    // Weights: the commands on rows come often, and the popup flow is likely
    // to follow a selection.
    static constexpr int kWeights[] = {
        /*TypeName*/ 10, /*TypePriority*/ 6, /*TypeMemory*/ 6,
        /*TypeIo*/ 6,    /*KeyNumber*/ 5,
        /*Pick*/ 10,     /*TypeFile*/ 6,     /*Ok*/ 14,
        /*Select*/ 12,   /*Exit*/ 3,         /*Popup*/ 10,
        /*Ydalit*/ 1,    /*Ismenit*/ 4,      /*Up*/ 4,
        /*Down*/ 4,      /*EndProc*/ 1,      /*RunOs*/ 2,
        /*Tick*/ 8,      /*Protocol*/ 2,     /*ProtocolCancel*/ 1,
        /*Close*/ 0};
    // An index is drawn with its weight divided by the sum, here 115, so "Ok" comes in about 12
    // percent of the random draws. Close has weight 0 and is never drawn: it comes only from the
    // countdown below.
    static_assert(std::size(kWeights) == static_cast<std::size_t>(Ev::kCount));
    // The countdown is tested before the plan, so a close can cut into a planned sequence. What is
    // left of the plan stays queued and is carried out in the next session.
    if (--sessionLeft_ <= 0) return Ev::Close;
    if (!plan_.empty()) {
      const Ev e = plan_.front();
      // Planned events are returned without a random draw, so nothing but a close comes between
      // the steps of a sequence.
      plan_.pop_front();
      return e;
    }
    std::discrete_distribution<int> d(std::begin(kWeights), std::end(kWeights));
    const Ev e = static_cast<Ev>(d(rng_));
    if (e == Ev::TypeName && chance(0.6)) plan_.push_back(Ev::Ok);  // a new process, most likely
    // Half of the selections are followed by the popup and one of seven equally likely entries:
    // delete once, change, up and down twice each. Left to independent draws, such chains would be
    // rare.
    if (e == Ev::Select && chance(0.5)) {
      plan_.push_back(Ev::Popup);
      static constexpr Ev kCommands[] = {Ev::Ydalit, Ev::Ismenit, Ev::Ismenit, Ev::Up,
                                         Ev::Up,     Ev::Down,    Ev::Down};
      plan_.push_back(kCommands[std::uniform_int_distribution<int>(0, 6)(rng_)]);
      // Opening a row for change does little by itself. A typed priority and "Ok" after it carry
      // the change through, which is where rows are re-keyed or moved.
      if (plan_.back() == Ev::Ismenit && chance(0.6)) {
        plan_.push_back(Ev::TypePriority);
        plan_.push_back(Ev::Ok);
      }
    }
    return e;
  }

  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <typename T>
  const T& oneOf(const std::vector<T>& v) {
    // The list must not be empty: size minus one would wrap around to a huge upper bound.
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng_)];
  }
  // With only 26 letters for most of the names, a name is often typed again while a row still
  // bears it. That puts load on the rule that check enforces, no name twice in the three lists.
  std::string name() {
    if (chance(0.7))
      return std::string(1,
                         static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(rng_)));
    return oneOf(kOddNames);
  }

  // What the checks need to know about the state before an event. Texts are copied because the
  // event may delete or overwrite the rows they came from.
  struct Before {
    EventCounters counters;
    bool protocolOpen = false;
    // This row may no longer exist after the event. The checks use the pointer as a yes or no and
    // to compare identity, and must not read the row through it.
    const ProcessRow* selected = nullptr;
    std::string selectedPriority;
    std::size_t rows = 0;
    bool runHadRow = false;
    std::map<std::string, int> inOut;  // edition 4: each process's I/O count, by name
    std::string running;               // the running process's name
    std::string edited;                // the name of the process under change
    // What an event line for each row that the event may describe would hold
    // after its tag: the selected row as it is and after a priority step, the
    // running row, and the row that "Ok" would make of the panel.
    std::string selectedLine, upLine, downLine, runningLine, panelLine;
  };

  // "   ID:caption   name:...   device3:DEV(file)" of these texts, built here
  // apart from the protocol's own code.
  static std::string linePart(const std::string& caption, const std::array<std::string, 9>& f) {
    // The nine texts are name, priority and memory, followed by three pairs of device and file.
    // Device k+1 stands at index 3+2k and its file at 4+2k, so device2 (k = 1) is f[5] with f[6].
    std::string out =
        "   ID:" + caption + "   name:" + f[0] + "   priority:" + f[1] + "   mem:" + f[2];
    for (int k = 0; k < 3; ++k)
      out += "   device" + std::to_string(k + 1) + ":" + f[3 + 2 * k] + "(" + f[4 + 2 * k] + ")";
    return out;
  }
  // The texts are taken by position, so the first nine sub-items of a row must stand in the order
  // linePart reads them.
  static std::array<std::string, 9> fieldsOf(const ProcessRow& row) {
    std::array<std::string, 9> f;
    for (std::size_t i = 0; i < 9; ++i) f[i] = row.subItem(i);
    return f;
  }
  // Builds the line that a priority step would log, with the caption computed anew for the stepped
  // priority. There is no limit test here: a row at 255 gives a line with 256, but checkCounters
  // expects no event line in that case. Texts that are no numbers give an empty line, and
  // checkProtocolFile compares no row then.
  std::string steppedLine(const ProcessRow& row, int step) {
    auto f = fieldsOf(row);
    const auto p = tryStrToInt(f[1]), m = tryStrToInt(f[2]);
    if (!p || !m) return "";
    f[1] = std::to_string(*p + step);
    return linePart(form_->RowKey(*p + step, *m), f);
  }
  // Works out from the panel which line a successful "Ok" should log. It is called before the
  // event because it needs the panel as the user left it.
  std::string panelLine() {
    const DescriptorPanel& panel = form_->panel;
    std::array<std::string, 9> f;
    f[0] = panel.text(Control::Edit1);
    f[1] = panel.text(Control::Edit2);
    f[2] = panel.text(Control::Edit3);
    const auto p = tryStrToInt(f[1]), m = tryStrToInt(f[2]);
    if (!p || !m) return "";
    // A count of exactly "0" means a process without I/O. Its line is then expected to show a
    // blank for each device and no file names, whatever the device boxes still hold.
    const bool noIo = ed_.hasInOut && panel.text(Control::Edit8) == "0";
    for (int k = 0; k < 3; ++k) {
      f[static_cast<std::size_t>(3 + 2 * k)] = noIo ? " " : std::string(panel.itemText(k));
      f[static_cast<std::size_t>(4 + 2 * k)] = noIo ? "" : panel.text(kFileBoxes[k]);
    }
    return linePart(form_->RowKey(*p, *m), f);
  }

  std::string step() {
    Form& f = *form_;
    const Ev ev = pick();
    ++figures_.perKind[static_cast<std::size_t>(ev)];
    Before b;
    b.counters = f.counters;
    b.protocolOpen = f.protocol.isOpen();
    b.selected = f.selectedRow.get();
    b.rows = rowCount();
    b.runHadRow = !f.run.empty();
    // The lines for both steps are prepared in advance, since after the event the row may have a
    // new priority or be gone.
    if (b.selected) {
      b.selectedPriority = b.selected->subItem(sub::Priority);
      b.selectedLine = linePart(b.selected->caption(), fieldsOf(*b.selected));
      b.upLine = steppedLine(*b.selected, +1);
      b.downLine = steppedLine(*b.selected, -1);
    }
    if (!f.run.empty())
      b.runningLine = linePart(f.run.item(0)->caption(), fieldsOf(*f.run.item(0)));
    if (ev == Ev::Ok) b.panelLine = panelLine();
    if (!f.run.empty()) b.running = f.run.item(0)->subItem(sub::Name);
    if (const ProcessRow* e = f.editedRow.get()) b.edited = e->subItem(sub::Name);
    // The checks after the previous event have shown that these texts are plain numbers from 0 to
    // 1024, so the conversion cannot throw. The name serves as the key because no two rows share
    // one.
    if (ed_.hasInOut)
      for (RowList* l : lists())
        for (std::size_t i = 0; i < l->count(); ++i)
          b.inOut[l->item(i)->subItem(sub::Name)] = std::stoi(l->item(i)->subItem(sub::InOut));
    std::string what = kEvNames[static_cast<std::size_t>(ev)];
    bool closed = false;
    // Set again only when the timer handler really runs. A Tick event drawn while the clock stands
    // must not count as a quantum in the later checks.
    ticked_ = false;

    // An exception from a handler is a failure like any other: it is reported with the event's
    // text and the history, and does not abort the test without them.
    try {
      switch (ev) {
        case Ev::TypeName: {
          const std::string t = name();
          what += " " + describe(t);
          f.panel.type(Control::Edit1, t);
          break;
        }
        case Ev::TypePriority:
        case Ev::TypeMemory:
        case Ev::TypeIo: {
          const Control box = ev == Ev::TypePriority ? Control::Edit2
                              : ev == Ev::TypeMemory ? Control::Edit3
                                                     : Control::Edit8;
          // The event is still counted, but has no effect in an edition without the In\Out box.
          if (box == Control::Edit8 && !ed_.hasInOut) break;
          std::string t = randomNumber(rng_);
          // Half of the counts are small, from 0 to 4, so that processes often use up their I/O
          // operations within a session.
          if (box == Control::Edit8 && chance(0.5))
            t = std::to_string(std::uniform_int_distribution<int>(0, 4)(rng_));
          what += " " + describe(t);
          f.panel.type(box, t);
          break;
        }
        case Ev::KeyNumber: {  // one keystroke into a number box: insert or delete
          static constexpr Control kBoxes[] = {Control::Edit2, Control::Edit3, Control::Edit8};
          // In an edition without the In\Out box the upper index is 1, which leaves out Edit8.
          const Control box =
              kBoxes[std::uniform_int_distribution<int>(0, ed_.hasInOut ? 2 : 1)(rng_)];
          std::string t = f.panel.text(box);
          // The position may equal the length, which means the end of the text and is right for an
          // insertion.
          const std::size_t at = std::uniform_int_distribution<std::size_t>(0, t.size())(rng_);
          if (chance(0.3) && !t.empty()) {
            // A deletion needs an existing character, so the end position is pulled back by one.
            // For "120" and position 3 the last character, at index 2, is removed.
            t.erase(std::min(at, t.size() - 1), 1);
          } else {
            static const std::string keys = "0123456789-+$xXaF \n";
            t.insert(at, 1,
                     keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng_)]);
          }
          what += " " + describe(t);
          f.panel.type(box, t);
          break;
        }
        case Ev::Pick: {
          const int box = std::uniform_int_distribution<int>(0, 2)(rng_);
          const int index = std::uniform_int_distribution<int>(0, DeviceTable::kCount - 1)(rng_);
          what += " " + std::to_string(box + 1) + " " + std::string(DeviceTable::text(index));
          f.panel.pick(box, index);
          if (f.panel.fileShown(box) && chance(0.8)) {  // then types its file name
            const std::string t = oneOf(kOddFiles);
            what += " file " + describe(t);
            f.panel.type(kFileBoxes[box], t);
          }
          break;
        }
        case Ev::TypeFile: {
          const int box = std::uniform_int_distribution<int>(0, 2)(rng_);
          if (!f.panel.fileShown(box)) break;  // nobody can type into a hidden box
          const std::string t = oneOf(kOddFiles);
          what += " " + std::to_string(box + 1) + " " + describe(t);
          f.panel.type(kFileBoxes[box], t);
          break;
        }
        case Ev::Ok: f.Label6Click(); break;
        case Ev::Select: {
          RowList* l = lists()[std::uniform_int_distribution<std::size_t>(0, 2)(rng_)];
          // An empty list has nothing to select. The test also protects the next line, where count
          // minus one would wrap around.
          if (l->empty()) break;
          const std::size_t i = std::uniform_int_distribution<std::size_t>(0, l->count() - 1)(rng_);
          what += " " + std::string(l->name()) + " " + std::to_string(i);
          l->select(l->item(i));
          break;
        }
        case Ev::Exit: {
          RowList* l = lists()[std::uniform_int_distribution<std::size_t>(0, 2)(rng_)];
          what += " " + std::string(l->name());
          f.ListView1Exit(*l);
          break;
        }
        case Ev::Popup: f.PopupMenu1Popup(); break;
        case Ev::Ydalit: f.Ydalit1Click(); break;
        case Ev::Ismenit: f.Ismenit1Click(); break;
        case Ev::Up: f.Up1Click(); break;
        case Ev::Down: f.Down1Click(); break;
        case Ev::EndProc: f.Label11Click(); break;
        case Ev::RunOs:
          if (ed_.hasClock) f.Label9Click();
          break;
        case Ev::Tick:
          if (!f.Timer1Enabled()) break;  // no tick while the clock stands
          f.Timer1Timer();
          ticked_ = true;
          break;
        case Ev::Protocol:
        case Ev::ProtocolCancel: {
          // The click is made for a cancelled dialog too. Stopping after it, with no path handed
          // over, is what stands for the cancel.
          if (!f.Label10Click()) break;  // the dialog no longer opens
          if (ev == Ev::ProtocolCancel) break;
          const fs::path path =
              dir_ / ("p" + std::to_string(figures_.sessions) + (chance(0.5) ? ".log" : ""));
          // Each part of the old content would fail a later check if it survived: the junk line
          // has no place in the parsed document, mess0 would count as an event line, and Zzz is no
          // known section.
          if (chance(0.3)) {  // an earlier file of that name, to be replaced
            std::ofstream(path, std::ios::binary)
                << "junk line\n[Protocol]\nmess0=old\n[Zzz]\nk=v\n";
          }
          what += " " + path.string();
          // The path is stored before the file is opened, so the check after this same event
          // already looks for the file.
          protocolPath_ = path.string();
          ++figures_.protocolFiles;
          f.SaveDialog1CanClose(protocolPath_);
          break;
        }
        case Ev::Close:
          f.FormCloseQuery();
          // Taken after the handler has run, these are the values the closing summary must show.
          // Without an open protocol there is no summary to compare. A second close replaces them.
          if (f.protocol.isOpen()) closeValues_ = f.counters;
          // Now and then a shutdown that another program refuses: the window
          // stays, and a later close writes the summary again.
          closed = !chance(0.1);
          // The countdown is at zero or below here. Without a new value the next pick would return
          // Close again at once.
          if (!closed) sessionLeft_ = std::uniform_int_distribution<long>(1, 300)(rng_);
          break;
        case Ev::kCount: break;
      }
    } catch (const std::exception& e) {
      remember(what);
      return what + " threw: " + e.what();
    }
    // The event is recorded before the checks, so when one of them fails, the last line of the
    // history is the event that broke it.
    remember(what);

    std::string failure = check(ev, b);
    // The file is read once more at a real close, even if it looks unchanged, and this must happen
    // before endSession deletes it.
    if (failure.empty() && closed) {
      failure = checkProtocolFile(true);
      endSession();
    }
    return failure;
  }

  void remember(std::string what) {
    history_.push_back(std::move(what));
    // Keeps the last 24 events, enough context for a failure report without growing over a long
    // run.
    if (history_.size() > 24) history_.pop_front();
  }

  std::size_t rowCount() const {
    return form_->away.count() + form_->available.count() + form_->run.count();
  }

  // ---- The invariants ----

  std::string check(Ev ev, const Before& b) {
    Form& f = *form_;
    const std::size_t rows = rowCount();
    figures_.rowsSeen += static_cast<long>(rows);
    figures_.mostRows = std::max(figures_.mostRows, rows);
    // The captions must be recorded after each event, before the order is checked. If an event
    // were left out, a caption that changed and changed back would go unnoticed.
    tracker_->update();

    if (f.run.count() > 1) return "the run list holds " + std::to_string(f.run.count()) + " rows";
    // The processor never stands idle while a process is ready: an empty run list requires an
    // empty available list.
    if (f.run.empty() && !f.available.empty()) return "processes are available while none runs";

    std::set<std::string> names;
    DeviceFlags held{};
    for (RowList* l : lists()) {
      for (std::size_t i = 0; i < l->count(); ++i) {
        const ProcessRow& row = *l->item(i);
        // Neighbouring captions are compared as text. Equal ones are allowed, and their order is
        // left to checkArrivalOrder.
        if (i > 0 && !(l->item(i - 1)->caption() <= row.caption()))
          return std::string(l->name()) + " list out of order at " + std::to_string(i) + ": " +
                 l->item(i - 1)->caption() + " before " + row.caption();
        if (auto e = checkRow(row); !e.empty())
          return std::string(l->name()) + " row " + std::to_string(i) + ": " + e;
        // The set is shared by all three lists, so a name used once in the away list and once in
        // the run list is found too.
        if (!names.insert(row.subItem(sub::Name)).second)
          return "the name " + describe(row.subItem(sub::Name)) + " is used twice";
        // A waiting process names the devices it wants but holds none, so rows of the away list do
        // not count here.
        if (l == &f.away) continue;
        for (int k = 0; k < 3; ++k) {
          const int d = DeviceTable::realDeviceOf(row.subItem(sub::device(k)));
          if (d < 0) continue;
          // Two rows may name the same device in an edition that does not preempt devices. In the
          // others, the run and available lists together use a device at most once.
          if (ed_.preemptsDevices && held[static_cast<std::size_t>(d)])
            return std::string(DeviceTable::text(d)) +
                   " is held by two rows of the run and available lists";
          held[static_cast<std::size_t>(d)] = true;
        }
      }
      if (auto e = checkArrivalOrder(*l); !e.empty()) return e;
    }

    if (ed_.hasDeviceMap) {
      const std::string& map = f.Label8Caption();
      if (map.size() != 6 || map.find_first_not_of("01") != std::string::npos)
        return "device map " + describe(map);
      for (std::size_t d = 0; d < 6; ++d) {
        // A device in use must show as 1 in every edition with a map. The opposite, a 1 that no
        // row accounts for, is an error only under the conditions below.
        if (held[d] && map[d] != '1') return "device map " + map + " shows a held device free";
        // Without I/O operations nothing releases a device after the pass, and
        // "EndProc" with a pass leaves no ended row's device in the map.
        if (!ed_.rotationDoesInOut && ed_.endProc == EndProcForm::PassThenRotation && !held[d] &&
            map[d] == '1')
          return "device map " + map + " shows a free device busy";
      }
    } else if (!f.Label8Caption().empty() && f.Label8Caption() != kEmptyDeviceMap) {
      return "edition without a device map shows " + describe(f.Label8Caption());
    }

    // After a pass and its rotations no available process outranks the runner.
    if (ed_.runOutrank == RunOutrank::PriorityThenMemory && ed_.preemptsDevices && !f.run.empty() &&
        !f.available.empty() && f.CompareItem(*f.run.item(0), *f.available.item(0)))
      return "the first available process outranks the running one";

    // References never name a deleted row.
    for (const auto& [ref, label] :
         {std::pair{&f.selectedRow, "selectedRow"}, std::pair{&f.editedRow, "editedRow"}})
      if (const ProcessRow* row = ref->get(); row && !inItsList(row))
        return std::string(label) + " names a row out of the lists";
    // A selection must name a row that stands in this very list. A row that has moved to another
    // list while still selected in the old one is caught by the first half of the test.
    for (RowList* l : lists())
      if (const ProcessRow* row = l->selected(); row && (row->list() != l || !inItsList(row)))
        return std::string(l->name()) + " list's selection names a row out of it";

    if (auto e = replay_->settled(); !e.empty()) return "trace: " + e;
    if (auto e = checkStatistics(); !e.empty()) return "statistics: " + e;
    if (auto e = checkPanel(); !e.empty()) return "panel: " + e;
    if (auto e = checkCounters(ev, b); !e.empty()) return e;
    if (auto e = checkInOut(b); !e.empty()) return e;
    if (ed_.hasClock && f.Label9Caption() != (f.Timer1Enabled() ? "StopOs" : "RunOs"))
      return "Label9 reads " + describe(f.Label9Caption()) + " while the clock " +
             (f.Timer1Enabled() ? "runs" : "stands");
    if (!ed_.hasClock && f.Timer1Enabled()) return "a clock runs in an edition without one";
    if (f.protocol.isOpen() != (f.Label10Caption() == "..."))
      return "Label10 reads " + f.Label10Caption();
    // Lines are counted only when they are written, so without an open file the counter must still
    // be zero.
    if (!f.protocol.isOpen() && f.counters.protocol_mess != 0)
      return "event lines counted without a file";
    // This check comes last because it uses the tag and the row text that checkCounters has just
    // stored for the same event.
    return checkProtocolFile(false);
  }

  // A row without a list fails the first comparison, so a null list is not followed. The search
  // then confirms that the list really holds this row, and not only that the row points to the
  // list.
  bool inItsList(const ProcessRow* row) {
    RowList* l = row->list();
    if (l != &form_->away && l != &form_->available && l != &form_->run) return false;
    const auto i = l->indexOf(*row);
    return i && l->item(*i) == row;
  }

  // The statistics, kept from the trace alone, put every live process in the
  // list that holds it, and every process in the lists is one they know.
  std::string checkStatistics() {
    std::size_t live = 0;
    for (const ProcessStatistics& p : statistics_->processes()) {
      // Processes that have ended stay in the statistics but have no row any more, so they are
      // passed over.
      if (!p.live()) continue;
      ++live;
      const RowList* in = nullptr;
      for (RowList* l : lists())
        for (std::size_t i = 0; i < l->count(); ++i)
          if (l->item(i)->id() == p.id) in = l;
      if (!in) return "process " + std::to_string(p.id) + " lives but is in no list";
      if (in->name() != stateName(p.state))
        return "process " + std::to_string(p.id) + " is " + std::string(stateName(p.state)) +
               " but in the " + std::string(in->name()) + " list";
      // Each tick charges a live process one quantum, as running, ready or waiting. One that
      // arrived at tick 5 must therefore have a sum of 7 when 12 ticks have run.
      if (p.running + p.ready + p.waiting != form_->tickCount() - p.arrived)
        return "process " + std::to_string(p.id) + " was charged " +
               std::to_string(p.running + p.ready + p.waiting) + " quanta in " +
               std::to_string(form_->tickCount() - p.arrived) + " ticks";
    }
    // Every live process was found in a list above. With equal counts as well, no row is left that
    // the statistics do not know.
    if (live != rowCount())
      return std::to_string(live) + " live processes for " + std::to_string(rowCount()) + " rows";
    return "";
  }

  std::string checkArrivalOrder(const RowList& l) {
    if (&l == &form_->run) return "";  // one row, overwritten in place
    // Among rows of one caption that kept the caption they came with, the
    // earlier arrival stands first.
    for (std::size_t i = 0; i < l.count(); ++i) {
      const ArrivalTracker::Entry* a = tracker_->find(l.item(i));
      // No entry means that the row came into the list without its observer being told.
      if (!a) return std::string(l.name()) + " list holds a row that never arrived";
      // A row with a changed caption joined its new group from where it stood, so its arrival
      // number says nothing about its place there.
      if (a->resorted) continue;
      // The list is already known to be sorted, so equal captions stand together and the inner
      // loop can stop at the first different one. If a row with number 7 stands before one with
      // number 4 in such a group, the order is broken.
      for (std::size_t j = i + 1; j < l.count() && l.item(j)->caption() == l.item(i)->caption();
           ++j) {
        const ArrivalTracker::Entry* b = tracker_->find(l.item(j));
        if (b && !b->resorted && b->seq < a->seq)
          return std::string(l.name()) + " list: rows of the caption " + l.item(i)->caption() +
                 " are not in their order of arrival (positions " + std::to_string(i) + " and " +
                 std::to_string(j) + ")";
      }
    }
    return "";
  }

  std::string checkRow(const ProcessRow& row) {
    if (row.subItemCount() != static_cast<std::size_t>(ed_.subItemCount))
      return std::to_string(row.subItemCount()) + " sub-items";
    const std::string& name = row.subItem(sub::Name);
    if (name.empty() || name.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
      return "name " + describe(name);
    const std::string& p = row.subItem(sub::Priority);
    const std::string& m = row.subItem(sub::Memory);
    const auto pv = tryStrToInt(p), mv = tryStrToInt(m);
    // Editions without a lower bound of zero accept any negative value an int can hold. The upper
    // limits are the same for all.
    const int lower = ed_.lowerBoundZero ? 0 : std::numeric_limits<int>::min();
    if (!isPlainDecimal(p) || !pv || *pv > 255 || *pv < lower) return "priority " + describe(p);
    if (!isPlainDecimal(m) || !mv || *mv > 32767 || *mv < lower) return "memory " + describe(m);
    // The caption is the sort key, so it is computed again from the two numbers. A row that
    // changed its priority but kept its old caption would sort wrongly, and is caught here.
    if (row.caption() != form_->RowKey(*pv, *mv))
      return "caption " + row.caption() + " is not the key of priority " + p + " and memory " + m;
    DeviceFlags named{};
    bool anyDevice = false;
    for (int k = 0; k < 3; ++k) {
      const std::string& dev = row.subItem(sub::device(k));
      const int index = DeviceTable::indexOf(dev);
      if (index < 0) return "device " + describe(dev);
      if (!DeviceTable::isStorage(index) && !row.subItem(sub::file(k)).empty())
        return "a file name beside " + describe(dev);
      // Only real devices must be different from each other within a row. Table entries that are
      // no real device may stand in several boxes.
      if (DeviceTable::isReal(index)) {
        if (named[static_cast<std::size_t>(index)]) return "names " + dev + " twice";
        named[static_cast<std::size_t>(index)] = true;
        anyDevice = true;
      }
    }
    if (ed_.hasInOut) {
      const std::string& io = row.subItem(sub::InOut);
      const auto v = tryStrToInt(io);
      if (!isPlainDecimal(io) || !v || *v < 0 || *v > 1024) return "In\\Out " + describe(io);
      // A count above zero and a real device go together: 0 needs a row without devices, and 1 to
      // 1024 needs at least one.
      if ((*v > 0) != anyDevice)
        return "In\\Out " + io + (anyDevice ? " with a device" : " without a device");
    } else if (!row.subItem(sub::InOut).empty()) {
      return "an In\\Out text in an edition without it";
    }
    return "";
  }

  std::string checkPanel() {
    const DescriptorPanel& panel = form_->panel;
    for (Control c : {Control::Edit2, Control::Edit3, Control::Edit8}) {
      if (c == Control::Edit8 && !ed_.hasInOut) {
        // The box does not belong to this edition, so it must stay empty. Nothing typed elsewhere
        // may show up in it.
        if (!panel.text(c).empty()) return "Edit8 holds text in an edition without it";
        continue;
      }
      if (!fuzzcheck::boxTextHolds(panel, fuzzcheck::numberBox(ed_, c)))
        return "number box holds " + describe(panel.text(c));
    }
    if (!panel._notsel()) return "two device boxes hold one device";
    for (int box = 0; box < 3; ++box) {
      // A file box is visible exactly while its device box holds a storage device, so both a
      // missing and a leftover file box fail.
      if (panel.fileShown(box) != DeviceTable::isStorage(panel.itemIndex(box)))
        return "file box shown wrongly";
    }
    for (Control c : {Control::Edit1, Control::Edit2, Control::Edit3, Control::Edit4,
                      Control::Edit5, Control::Edit6}) {
      const std::string& t = panel.text(c);
      if (t.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
        return "a box holds a line break";
      // The limit binds what is typed; a number box's plain form may be
      // longer than the text typed ("-$999999" is -10066329).
      if (c != Control::Edit2 && c != Control::Edit3 &&
          fuzzcheck::modelFirstCharacters(t, DescriptorPanel::maxLength(c)).size() != t.size())
        return "a box holds more characters than its limit: " + describe(t);
    }
    return "";
  }

  // Compares the counters before and after the event with what this event may change. It also
  // works out which event line should have been written, and leaves that for checkProtocolFile.
  std::string checkCounters(Ev ev, const Before& b) {
    const EventCounters& now = form_->counters;
    const EventCounters& was = b.counters;
    const auto grew = [](std::int32_t a, std::int32_t bb) { return bb - a; };
    const int run = grew(was.process_run, now.process_run),
              count = grew(was.process_count, now.process_count),
              edit = grew(was.process_edit, now.process_edit),
              del = grew(was.process_del, now.process_del),
              end = grew(was.process_end, now.process_end),
              mess = grew(was.protocol_mess, now.protocol_mess);
    for (int d : {run, count, edit, del, end, mess})
      if (d < 0) return "a counter went down";
    if (run > 3) return "process_run grew by " + std::to_string(run) + " in one event";
    // Only these events may bring a process onto the processor. Typing, selecting or choosing a
    // file must not start one.
    const bool rowsMove = ev == Ev::Ok || ev == Ev::Ydalit || ev == Ev::Up || ev == Ev::Down ||
                          ev == Ev::EndProc || ev == Ev::Tick;
    if (run > 0 && !rowsMove)
      return "process_run grew on " + std::string(kEvNames[static_cast<std::size_t>(ev)]);
    if ((count || edit) && ev != Ev::Ok) return "process_count or process_edit grew without \"Ok\"";
    if (count + edit > 1) return "one \"Ok\" counted twice";
    // Exactly one deletion is counted when a row was selected before the event, and none
    // otherwise. EndProc follows the same pattern below with the running row.
    if (del != (ev == Ev::Ydalit && b.selected ? 1 : 0))
      return "process_del grew by " + std::to_string(del);
    if (end != (ev == Ev::EndProc && b.runHadRow ? 1 : 0))
      return "process_end grew by " + std::to_string(end);

    const std::size_t rows = rowCount();
    if (count && rows != b.rows + 1)
      return "\"Ok\" of a new process left " + std::to_string(rows) + " rows";
    if ((del || end) && rows + 1 != b.rows)
      return "a deletion left " + std::to_string(rows) + " rows";
    // An "Ok" that raises neither counter was refused, so it may neither add nor remove a row.
    if (ev == Ev::Ok && !count && !edit && rows != b.rows)
      return "a refused \"Ok\" changed the lists";
    // A dispatcher pass can move rows, so both references must be empty after the events that lead
    // to one.
    if ((ev == Ev::Ok && (count || edit)) || del || ticked_ ||
        (ev == Ev::EndProc && end && ed_.endProc == EndProcForm::PassThenRotation))
      if (form_->selectedRow || form_->editedRow)
        return "a row reference outlived a dispatcher pass";
    if (ev == Ev::Ismenit && b.selected && !form_->editedRow.refersTo(b.selected))
      return "\"Ismenit\" did not make the row the edited one";

    // One event line exactly for the commands that write one, with its tag.
    std::string_view tag;
    const std::string* line = nullptr;
    bool writes = false;
    switch (ev) {
      case Ev::Ok:
        // At most one of the two counters grew, so count alone tells a new process from a finished
        // change and picks the tag.
        writes = count || edit;
        tag = count ? tags::NewProc : tags::EndEditProc;
        line = &b.panelLine;
        break;
      case Ev::Ydalit:
        writes = del;
        tag = tags::DelProc;
        line = &b.selectedLine;
        break;
      case Ev::EndProc:
        writes = end;
        tag = tags::EndProc;
        line = &b.runningLine;
        break;
      case Ev::Ismenit:
        writes = b.selected;
        tag = tags::StartEditProc;
        line = &b.selectedLine;
        break;
      case Ev::Up:
      case Ev::Down: {
        // Without a selected row, p stays empty and no line is expected.
        const auto p = b.selected ? tryStrToInt(b.selectedPriority) : std::nullopt;
        // A line is due only if the step stays inside the limits: none for up at 255 or for down
        // at 0. A negative priority, possible in some editions, can be raised with a line but not
        // lowered with one.
        writes = ed_.priorityStepLogged && p && (ev == Ev::Up ? *p < 255 : *p > 0);
        tag = ev == Ev::Up ? tags::UpPriotitet : tags::DownPriotitet;
        line = ev == Ev::Up ? &b.upLine : &b.downLine;
        break;
      }
      default: break;
    }
    // Whether the file was open is taken from before the event. The counter must stand still
    // without a file, even for a command that otherwise writes a line.
    const int expected = writes && b.protocolOpen ? 1 : 0;
    if (mess != expected)
      return std::to_string(mess) + " event lines counted, expected " + std::to_string(expected);
    // Both expectations are emptied when no line is due, so those of an earlier event cannot be
    // applied to this one.
    expectedTag_ = expected ? tag : std::string_view{};
    expectedLine_ = expected && line ? *line : std::string{};
    last_ = now;
    return "";
  }

  // Edition 4: an I/O count only falls, by one operation each time its process
  // leaves the processor; only "Ok" of a change sets it anew. A quantum costs
  // the process that ran at least one operation.
  std::string checkInOut(const Before& b) {
    if (!ed_.hasInOut) return "";
    const EventCounters& c = form_->counters;
    // Only a completed change may set a count anew. The row that was under change is then exempt
    // below, while all others keep their rule.
    const bool changed = c.process_edit != b.counters.process_edit;
    for (RowList* l : lists())
      for (std::size_t i = 0; i < l->count(); ++i) {
        const ProcessRow& row = *l->item(i);
        const auto was = b.inOut.find(row.subItem(sub::Name));
        // A name that was not there before belongs to a new or renamed process, which has no
        // earlier count to compare with.
        if (was == b.inOut.end() || (changed && row.subItem(sub::Name) == b.edited)) continue;
        const int now = std::stoi(row.subItem(sub::InOut));
        if (now > was->second)
          return "the I/O count of " + describe(row.subItem(sub::Name)) + " rose from " +
                 std::to_string(was->second) + " to " + std::to_string(now);
        // For a running process with 3 operations left, the count after the tick must be 2 or
        // less. A process that already stood at 0 has nothing to lose and is exempt.
        if (ticked_ && row.subItem(sub::Name) == b.running && was->second > 0 && now >= was->second)
          return "a quantum cost the running process " + describe(b.running) + " no I/O operation";
        // Outside a quantum, a running process sent back to wait for its devices
        // did exactly one operation as it left the processor.
        if (!ticked_ && l == &form_->away && row.subItem(sub::Name) == b.running &&
            was->second > 0 && now != was->second - 1)
          return "the running process " + describe(b.running) +
                 " lost its devices with the I/O count " + std::to_string(now) + ", before " +
                 std::to_string(was->second);
      }
    return "";
  }

  // The protocol file, parsed again whenever it may have changed.
  std::string checkProtocolFile(bool closing) {
    Form& f = *form_;
    if (protocolPath_.empty()) return "";
    struct stat st {};
    if (::stat(protocolPath_.c_str(), &st) != 0) return "the protocol file is missing";
    if (!S_ISREG(st.st_mode)) return "the protocol file is no regular file";
    // The inode is part of the key, so a file that was replaced by another of the same size and
    // time is read again.
    const auto key = std::tuple(st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    // An unchanged file is skipped only if the counter also matches the lines already accepted.
    // Otherwise a line that was counted but never written would go unseen. A real close reads the
    // file in any case.
    if (key == protocolStat_ &&
        f.counters.protocol_mess == static_cast<std::int32_t>(messValues_.size()) && !closing)
      return "";
    protocolStat_ = key;

    std::string text;
    {
      std::ifstream in(protocolPath_, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      text = s.str();
    }
    const IniDocument doc = IniDocument::parse(text);
    if (!doc.junk.empty()) return "the protocol file holds the line " + describe(doc.junk.front());
    std::vector<std::string> order;
    for (const auto& s : doc.sections) order.push_back(s.name);
    // Sections stand in the order of their first write: the header, the
    // snapshot right after it, then "Protocol" and "Close" in either order (a
    // close that was refused may come before the first event line).
    std::string all;
    for (const std::string& n : order) all += " [" + n + "]";
    const std::set<std::string> known = {"Orvex", "inStart", "Protocol", "Close"};
    // A set drops repeated names, so a smaller size than the list shows that a section was written
    // twice.
    if (std::set<std::string>(order.begin(), order.end()).size() != order.size())
      return "a section stands twice:" + all;
    // The snapshot may be absent, but if present it must be the second section. Header, snapshot,
    // Close, Protocol passes, for example, while header, Protocol, snapshot does not.
    for (std::size_t i = 0; i < order.size(); ++i)
      if (!known.count(order[i]) || (order[i] == "inStart" && i != 1))
        return "unexpected sections:" + all;
    if (order.empty() || order[0] != "Orvex")
      return "the protocol file does not begin with its header";
    // The section exists, because the check just above found it as the first one.
    const IniSection* header = doc.section("Orvex");
    const std::size_t headerKeys = ed_.fullHeader ? 12 : 8;
    if (header->keys.size() != headerKeys)
      return "header has " + std::to_string(header->keys.size()) + " keys";
    if (const std::string* v = header->value("protocol_name"); !v || *v != protocolPath_)
      return "protocol_name is not the path";
    if (const std::string* v = header->value("lab_version"); !v || *v != ed_.labVersion)
      return "lab_version";

    const IniSection* events = doc.section("Protocol");
    // The section appears with the first event line, so its absence means zero lines and the
    // counter must be 0 as well.
    const std::size_t n = events ? events->keys.size() : 0;
    if (static_cast<std::int32_t>(n) != f.counters.protocol_mess)
      return "the file holds " + std::to_string(n) + " event lines, protocol_mess is " +
             std::to_string(f.counters.protocol_mess);
    for (std::size_t i = 0; i < n; ++i) {
      const auto& [k, v] = events->keys[i];
      // Keys count up from mess0 without a gap, so key and position name the same line.
      if (k != "mess" + std::to_string(i))
        return "event key " + describe(k) + " at " + std::to_string(i);
      // Lines accepted earlier must stay as they were: the file only grows. Skipping the rest for
      // them also matters because the expected tag and row belong to the newest event alone.
      if (i < messValues_.size()) {
        if (v != messValues_[i]) return "event line " + k + " changed";
        continue;
      }
      // The prefix "[1.2.2003|4:05:06]" has 18 characters, and the tag after it takes another 18.
      // The tag therefore stands at 18 to 35, and the row text starts at 36 with "   ID:".
      const std::string prefix = "[" + std::string(kDate) + "|" + std::string(kTime) + "]";
      if (v.compare(0, prefix.size(), prefix) != 0 ||
          v.compare(prefix.size() + 18, 6, "   ID:") != 0)
        return "event line " + describe(v);
      const std::string_view tag = std::string_view(v).substr(prefix.size(), 18);
      // An event writes at most one line, so only the last one can belong to it and be compared
      // with the expectation.
      if (i + 1 == n && !expectedTag_.empty() && tag != expectedTag_)
        return "event line " + k + " has the tag " + describe(tag) + ", expected " +
               describe(expectedTag_);
      if (i + 1 == n && !expectedLine_.empty() &&
          std::string_view(v).substr(prefix.size() + 18) != expectedLine_)
        return "event line " + k + " reads " + describe(v) + ", expected the row " +
               describe(expectedLine_);
      // Stored only after the line has passed all the checks. From then on it is the reference for
      // later reads.
      messValues_.push_back(v);
    }
    if (const IniSection* close = doc.section("Close")) {
      if (!closeValues_) return "a closing summary before the close";
      // The summary is compared with the values from the moment of the close. After a refused
      // close the run goes on, and the live counters may have moved past what the file shows.
      const EventCounters& c = *closeValues_;
      const std::vector<std::pair<std::string, std::int32_t>> want = {
          {"process_run", c.process_run},   {"process_count", c.process_count},
          {"process_edit", c.process_edit}, {"process_del", c.process_del},
          {"process_end", c.process_end},   {"protocol_mess", c.protocol_mess}};
      // The summary must have eight keys, and the first six must be these counters in this order.
      if (close->keys.size() != 8)
        return "the closing summary has " + std::to_string(close->keys.size()) + " keys";
      for (std::size_t i = 0; i < want.size(); ++i)
        if (close->keys[i].first != want[i].first ||
            close->keys[i].second != std::to_string(want[i].second))
          return "closing key " + close->keys[i].first + "=" + close->keys[i].second +
                 ", expected " + want[i].first + "=" + std::to_string(want[i].second);
    } else if (closeValues_) {
      return "no closing summary after the close";
    }
    return "";
  }

  const Edition& ed_;
  std::mt19937_64 rng_;
  fs::path dir_;
  // Declared before form_, so it still exists while the form that was built with it is destroyed.
  // The time never moves, which makes the prefix of event lines predictable.
  FixedDateTime clock_{std::string(kDate), std::string(kTime)};
  std::unique_ptr<Form> form_;
  std::unique_ptr<ArrivalTracker> tracker_;
  std::unique_ptr<TraceReplay> replay_;
  std::unique_ptr<Statistics> statistics_;
  std::unique_ptr<TraceFanOut> traceObservers_;
  EventCounters last_;
  std::deque<Ev> plan_;
  std::deque<std::string> history_;
  // Events left until the session closes. It is drawn anew at each start and after a refused
  // close.
  long sessionLeft_ = 0;
  std::string protocolPath_;
  std::tuple<ino_t, off_t, time_t, long> protocolStat_{};
  // The text of the accepted event lines, with index i for the key "mess" plus i. Its size tells
  // how many lines need no further check.
  std::vector<std::string> messValues_;
  // Empty until a close with an open protocol. The file must hold a closing summary exactly when
  // this has a value.
  std::optional<EventCounters> closeValues_;
  std::string_view expectedTag_;
  std::string expectedLine_;
  bool ticked_ = false;
  Figures figures_;
};

// The parameter is a pointer, so LoadRun's reference leads to the edition object itself and not to
// a copy that could end sooner.
class RandomLoad : public ::testing::TestWithParam<const Edition*> {};

TEST_P(RandomLoad, InvariantsHoldAfterEveryEvent) {
  const Edition& ed = *GetParam();
  const long events = envLong("PROCSIM_SOAK_EVENTS", 30000);
  // The edition number becomes the last digit, so the editions get different sequences from one
  // setting. With a setting of 7, edition 3 runs with 73. The output shows 73, but to repeat it
  // the variable must be set to 7 again, with the same number of events.
  const auto seed = static_cast<std::uint64_t>(envLong("PROCSIM_SOAK_SEED", 20240601)) * 10 +
                    static_cast<std::uint64_t>(ed.number);
  // The directory is created before the run, so it is removed after the run is gone and the
  // protocol files have a place for its whole life.
  TempDir dir;
  LoadRun run(ed, seed, dir.path());
  const auto start = std::chrono::steady_clock::now();
  const std::string failure = run.run(events);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const Figures& fig = run.figures();
  // The figures are printed before the result is tested, so a failing run shows them too. The two
  // guards below keep the divisions from dividing by zero.
  std::cout << "edition " << ed.number << ": " << fig.events << " events in " << seconds << " s ("
            << static_cast<long>(fig.events / std::max(seconds, 1e-9)) << " events/s), seed "
            << seed << ", " << fig.sessions << " program runs, " << fig.protocolFiles
            << " protocol files, at most " << fig.mostRows << " rows ("
            << static_cast<double>(fig.rowsSeen) / std::max(fig.events, 1L) << " on average), "
            << fig.traced
            << " trace events replayed\n  counted: process_run=" << fig.totals.process_run
            << " process_count=" << fig.totals.process_count
            << " process_edit=" << fig.totals.process_edit
            << " process_del=" << fig.totals.process_del
            << " process_end=" << fig.totals.process_end
            << " protocol_mess=" << fig.totals.protocol_mess << "\n  events:";
  for (std::size_t k = 0; k < static_cast<std::size_t>(Ev::kCount); ++k)
    std::cout << " " << kEvNames[k] << "=" << fig.perKind[k];
  std::cout << std::endl;
  // An empty text means that every check held. Otherwise the comparison prints the failure with
  // the recent events, and the seed beside it helps to repeat the run.
  EXPECT_EQ(failure, "") << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Editions, RandomLoad,
                         ::testing::Values(&kEdition1, &kEdition2, &kEdition3, &kEdition4),
                         [](const auto& p) { return "Edition" + std::to_string(p.param->number); });

}  // namespace
}  // namespace procsim
