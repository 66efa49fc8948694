// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the protocol file under a running window: a full disk, a folder
// that disappears, the file deleted or replaced by a folder, a folder that is
// a file; and procsim-script killed with SIGKILL while it writes.
//
// Each refused write must throw "Unable to write to PATH" out of the handler
// at the point of the write, leave the message counter alone (the next line
// goes to the same key), and the window must go on. Nothing here hands a
// device path to the file choice, which deletes what it is given: /dev/full
// goes to the profile writer directly.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/device_table.h"
#include "core/event_tags.h"
#include "editor/form.h"
#include "fuzz/ini_reader.h"
#include "tests/support/temp_dir.h"

namespace procsim {
namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The "mess" values of the "Protocol" section, in file order.
std::vector<std::pair<std::string, std::string>> eventLinesOf(const IniDocument& doc) {
  const IniSection* p = doc.section("Protocol");
  return p ? p->keys : std::vector<std::pair<std::string, std::string>>{};
}
std::vector<std::pair<std::string, std::string>> eventLines(const std::string& path) {
  return eventLinesOf(IniDocument::parse(readText(path)));
}

// A file left by a program killed with SIGKILL: the text up to its last line
// end, and what follows it. SIGKILL can stop a write(2) to a regular file
// part way: the kernel copies a write page by page and looks for a fatal
// signal between the pages, so a write that crosses a page boundary may end
// after the first. The line that the program was appending when it died may
// thus end the file, cut off. That write never returned: no caller was told
// it was done.
struct KilledFile {
  std::string whole;  // every line with its line end
  std::string cut;    // the cut line after the last line end, or empty
};
KilledFile splitAtLastLineEnd(const std::string& text) {
  const std::size_t end = text.rfind('\n');
  const std::size_t keep = end == std::string::npos ? 0 : end + 1;
  return {text.substr(0, keep), text.substr(keep)};
}
// Whether `cut` is the beginning of a line that begins with `start`.
bool beginsLike(const std::string& cut, const std::string& start) {
  const std::size_t n = std::min(cut.size(), start.size());
  return cut.compare(0, n, start, 0, n) == 0;
}

// ---- /dev/full ------------------------------------------------------------

TEST(ProtocolFault, FullDeviceRefusesEveryWriteAndStaysADevice) {
  struct stat before {};
  if (::stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode))
    GTEST_SKIP() << "no /dev/full here";
  IniFile ini("/dev/full");
  // A new section, a new key in it, a key written again, an integer, and a new
  // writer object that knows nothing of earlier attempts.
  const std::vector<std::function<void(IniFile&)>> writes = {
      [](IniFile& f) { f.WriteString("Orvex", "autor_name", "Drimble"); },
      [](IniFile& f) { f.WriteString("Protocol", "mess0", "[1.2.2003|4:05:06]NewProc"); },
      [](IniFile& f) { f.WriteString("Protocol", "mess0", "again"); },
      [](IniFile& f) { f.WriteInteger("Close", "process_run", 7); },
  };
  for (std::size_t i = 0; i < writes.size(); ++i) {
    for (int fresh = 0; fresh < 2; ++fresh) {
      IniFile other("/dev/full");
      IniFile& target = fresh ? other : ini;
      try {
        writes[i](target);
        ADD_FAILURE() << "write " << i << " to /dev/full was not refused";
      } catch (const ProtocolError& e) {
        EXPECT_STREQ(e.what(), "Unable to write to /dev/full");
        EXPECT_EQ(e.path(), "/dev/full");
      }
      struct stat after {};
      ASSERT_EQ(::stat("/dev/full", &after), 0) << "/dev/full is gone";
      EXPECT_TRUE(S_ISCHR(after.st_mode)) << "/dev/full is no character device any more";
      EXPECT_EQ(after.st_rdev, before.st_rdev);
      EXPECT_EQ(after.st_ino, before.st_ino) << "/dev/full was replaced";
    }
  }
}

// ---- Faults under a running window -----------------------------------------

constexpr const char* kDate = "1.2.2003";
constexpr const char* kTime = "4:05:06";

class WindowWithProtocol {
 public:
  WindowWithProtocol(const Edition& ed, std::string file)
      : form(ed, clock), path(std::move(file)) {}

  void choose() { form.SaveDialog1CanClose(path); }
  // Types a new process and clicks "Ok"; throws what the handler throws.
  void admit(const std::string& name, int device = DeviceTable::kBlank, int io = 2) {
    form.panel.type(Control::Edit1, name);
    form.panel.pick(0, device);
    if (form.panel.fileShown(0)) form.panel.type(Control::Edit4, "f");
    if (form.edition().hasInOut) form.panel.type(Control::Edit8, std::to_string(io));
    form.Label6Click();
  }
  ProcessRow* find(const std::string& name) {
    for (RowList* l : {&form.away, &form.available, &form.run})
      for (std::size_t i = 0; i < l->count(); ++i)
        if (l->item(i)->subItem(sub::Name) == name) return l->item(i);
    return nullptr;
  }
  // Selects the row alone (the other lists lose their selection, as the focus
  // leaves them) and opens the popup menu.
  void popupOn(const std::string& name) {
    ProcessRow* row = find(name);
    ASSERT_NE(row, nullptr) << name;
    for (RowList* l : {&form.away, &form.available, &form.run}) form.ListView1Exit(*l);
    row->list()->select(row);
    form.PopupMenu1Popup();
  }
  std::size_t rows() const { return form.away.count() + form.available.count() + form.run.count(); }

  FixedDateTime clock{kDate, kTime};
  Form form;
  std::string path;
};

// Runs `handler` and expects the refusal of the protocol file.
#define EXPECT_REFUSED(window, handler)                                                    \
  do {                                                                                     \
    try {                                                                                  \
      handler;                                                                             \
      ADD_FAILURE() << #handler " was not refused";                                        \
    } catch (const ProtocolError& e) {                                                     \
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + (window).path) << #handler; \
    }                                                                                      \
  } while (0)

// A fault that comes and goes while the window runs.
struct Fault {
  const char* name;
  std::function<void(const fs::path& folder, const fs::path& file)> make;
  std::function<void(const fs::path& folder, const fs::path& file)> undo;
  bool fileSurvives;  // the lines written before the fault are still in the file afterwards
  bool needsNonRoot = false;
};

// The file may grow no further: writes fail as on a full disk (EFBIG).
struct FileSizeLimit {
  static void set(const fs::path& file) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{};
    ::getrlimit(RLIMIT_FSIZE, &rl);
    saved() = rl;
    rl.rlim_cur = static_cast<rlim_t>(fs::file_size(file));
    ::setrlimit(RLIMIT_FSIZE, &rl);
  }
  static void lift() { ::setrlimit(RLIMIT_FSIZE, &saved()); }
  static rlimit& saved() {
    static rlimit r{};
    return r;
  }
};

const std::vector<Fault>& faults() {
  static const std::vector<Fault> kFaults = {
      {"FolderDisappears", [](const fs::path& d, const fs::path&) { fs::remove_all(d); },
       [](const fs::path& d, const fs::path&) { fs::create_directory(d); }, false},
      {"FileReplacedByFolder",
       [](const fs::path&, const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       [](const fs::path&, const fs::path& f) {
         // The writer must have left the folder alone.
         EXPECT_TRUE(fs::is_directory(f)) << "the folder in the file's place was removed";
         fs::remove(f);
       },
       false},
      {"FolderReplacedByFile",
       [](const fs::path& d, const fs::path&) {
         fs::remove_all(d);
         std::ofstream(d) << "a file\n";
       },
       [](const fs::path& d, const fs::path&) {
         EXPECT_EQ(readText(d.string()), "a file\n")
             << "the file in the folder's place was changed";
         fs::remove(d);
         fs::create_directory(d);
       },
       false},
      {"DiskFull", [](const fs::path&, const fs::path& f) { FileSizeLimit::set(f); },
       [](const fs::path&, const fs::path&) { FileSizeLimit::lift(); }, true},
      {"FolderReadOnly",
       [](const fs::path& d, const fs::path&) {
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
       },
       [](const fs::path& d, const fs::path&) { fs::permissions(d, fs::perms::owner_all); }, true,
       true},
  };
  return kFaults;
}

class ProtocolFaultUnderWindow
    : public ::testing::TestWithParam<std::tuple<const Edition*, std::size_t>> {};

TEST_P(ProtocolFaultUnderWindow, RefusedWritesLeaveTheHandlerAndTheWindowGoesOn) {
  const Edition& ed = *std::get<0>(GetParam());
  const Fault& fault = faults()[std::get<1>(GetParam())];
  if (fault.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  TempDir tmp;
  const fs::path folder = tmp.path() / "logs";
  fs::create_directory(folder);
  const fs::path file = folder / "p.log";
  WindowWithProtocol w(ed, file.string());
  w.choose();
  w.admit("a", 0);  // mess0, runs with DISK0
  w.admit("b");     // mess1
  ASSERT_EQ(w.form.counters.protocol_mess, 2);
  ASSERT_EQ(eventLines(w.path).size(), 2u);

  fault.make(folder, file);

  // "Ok" of a new process: its line is written before any list changes, so the
  // refused write leaves no row, no count and no pass.
  const std::size_t rowsBefore = w.rows();
  EXPECT_REFUSED(w, w.admit("c"));
  EXPECT_EQ(w.form.counters.protocol_mess, 2);
  EXPECT_EQ(w.form.counters.process_count, 2);
  EXPECT_EQ(w.rows(), rowsBefore);
  EXPECT_EQ(w.find("c"), nullptr);

  // "Ydalit": the line comes before the deletion, so nothing is deleted.
  w.popupOn("b");
  EXPECT_REFUSED(w, w.form.Ydalit1Click());
  EXPECT_NE(w.find("b"), nullptr);
  EXPECT_EQ(w.form.counters.process_del, 0);

  // "EndProc": the line comes first; the running process stays.
  ASSERT_FALSE(w.form.run.empty());
  const std::string running = w.form.run.item(0)->subItem(sub::Name);
  EXPECT_REFUSED(w, w.form.Label11Click());
  ASSERT_FALSE(w.form.run.empty());
  EXPECT_EQ(w.form.run.item(0)->subItem(sub::Name), running);
  EXPECT_EQ(w.form.counters.process_end, 0);

  // "Ismenit": the line comes first; no change starts.
  w.popupOn("b");
  EXPECT_REFUSED(w, w.form.Ismenit1Click());
  EXPECT_FALSE(w.form.editedRow);

  // "Ydalit" once more: still refused, and still nothing is deleted.
  w.popupOn("b");
  EXPECT_REFUSED(w, w.form.Ydalit1Click());
  EXPECT_FALSE(w.form.editedRow);
  EXPECT_NE(w.find("b"), nullptr);

  // "Up" in the editions that log it: the line is refused before the row
  // changes, so the priority stays.
  if (ed.priorityStepLogged) {
    w.popupOn("a");
    EXPECT_REFUSED(w, w.form.Up1Click());
    ASSERT_NE(w.find("a"), nullptr);
    EXPECT_EQ(w.find("a")->subItem(sub::Priority), "0");
  }

  // Closing: the summary is refused too.
  EXPECT_REFUSED(w, w.form.FormCloseQuery());
  EXPECT_EQ(w.form.counters.protocol_mess, 2);

  // The cause goes away: the next line goes to the key the refused ones were for.
  fault.undo(folder, file);
  w.popupOn("b");
  ASSERT_NO_THROW(w.form.Ydalit1Click());
  EXPECT_EQ(w.find("b"), nullptr);
  EXPECT_EQ(w.form.counters.process_del, 1);
  EXPECT_EQ(w.form.counters.protocol_mess, 3);
  const auto lines = eventLines(w.path);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().first, "mess2");
  EXPECT_NE(lines.back().second.find(std::string(tags::DelProc) + "   ID:"), std::string::npos);
  if (fault.fileSurvives) {
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, "mess0");
    EXPECT_EQ(lines[1].first, "mess1");
  } else {
    EXPECT_EQ(lines.size(), 1u) << "a file made anew holds only the lines written since";
  }
  const IniDocument doc = IniDocument::parse(readText(w.path));
  EXPECT_TRUE(doc.junk.empty()) << doc.junk.front();

  // And it goes on to the end: every command works and is counted.
  ASSERT_NO_THROW(w.admit("d"));
  ASSERT_NO_THROW(w.form.Label11Click());
  ASSERT_NO_THROW(w.form.FormCloseQuery());
  EXPECT_EQ(w.form.counters.protocol_mess, 5);
  const IniDocument closed = IniDocument::parse(readText(w.path));
  ASSERT_NE(closed.section("Close"), nullptr);
  EXPECT_EQ(*closed.section("Close")->value("protocol_mess"), "5");
  EXPECT_EQ(*closed.section("Close")->value("process_del"), "1");
  EXPECT_EQ(*closed.section("Close")->value("process_end"), "1");
}

INSTANTIATE_TEST_SUITE_P(Faults, ProtocolFaultUnderWindow,
                         ::testing::Combine(::testing::Values(&kEdition1, &kEdition2, &kEdition3,
                                                              &kEdition4),
                                            ::testing::Range<std::size_t>(0, 5)),
                         [](const auto& p) {
                           return std::string(faults()[std::get<1>(p.param)].name) + "Edition" +
                                  std::to_string(std::get<0>(p.param)->number);
                         });

// A file deleted during the run is made again by the next write, which goes
// to the next key.
TEST(ProtocolFault, FileDeletedDuringTheRunIsMadeAgain) {
  for (const Edition* ed : {&kEdition1, &kEdition2, &kEdition3, &kEdition4}) {
    SCOPED_TRACE(ed->number);
    TempDir tmp;
    WindowWithProtocol w(*ed, tmp.file("p.log"));
    w.choose();
    w.admit("a");
    w.admit("b");
    ASSERT_TRUE(fs::remove(w.path));
    ASSERT_NO_THROW(w.admit("c"));
    ASSERT_TRUE(fs::is_regular_file(w.path));
    const auto lines = eventLines(w.path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "mess2");
    EXPECT_NE(lines[0].second.find("name:c   "), std::string::npos);
    EXPECT_EQ(w.form.counters.protocol_mess, 3);
    EXPECT_EQ(w.form.counters.process_count, 3);
    // Deleted again between a line and the closing summary.
    ASSERT_TRUE(fs::remove(w.path));
    ASSERT_NO_THROW(w.form.FormCloseQuery());
    const IniDocument doc = IniDocument::parse(readText(w.path));
    ASSERT_NE(doc.section("Close"), nullptr);
    EXPECT_EQ(*doc.section("Close")->value("protocol_mess"), "3");
    EXPECT_EQ(doc.section("Protocol"), nullptr);
  }
}

// The chosen path's folder is a file: the header is refused at once, the choice
// holds all the same, every later line is refused and the window goes on.
TEST(ProtocolFault, FolderThatIsAFile) {
  for (const Edition* ed : {&kEdition1, &kEdition2, &kEdition3, &kEdition4}) {
    SCOPED_TRACE(ed->number);
    TempDir tmp;
    std::ofstream(tmp.file("plain")) << "not a folder\n";
    WindowWithProtocol w(*ed, tmp.file("plain") + "/p.log");
    EXPECT_REFUSED(w, w.choose());
    EXPECT_EQ(w.form.Label10Caption(), "...");
    EXPECT_FALSE(w.form.Label10Click()) << "the dialog opens again after a confirmed name";
    EXPECT_TRUE(w.form.protocol.isOpen());
    EXPECT_REFUSED(w, w.admit("a"));
    EXPECT_EQ(w.form.counters.process_count, 0);
    EXPECT_EQ(w.form.counters.protocol_mess, 0);
    EXPECT_EQ(w.find("a"), nullptr) << "a refused line leaves the command undone";
    // A command that writes no line works as without a protocol.
    if (ed->hasClock) {
      w.form.Label9Click();
      EXPECT_TRUE(w.form.Timer1Enabled());
      EXPECT_NO_THROW(w.form.Timer1Timer());
      EXPECT_EQ(w.form.Label9Caption(), "StopOs");
    }
    EXPECT_REFUSED(w, w.admit("b"));
    EXPECT_REFUSED(w, w.form.FormCloseQuery());
    EXPECT_EQ(readText(tmp.file("plain")), "not a folder\n");
  }
}

// ---- SIGKILL while procsim-script writes ------------------------------------

#ifdef PROCSIM_SCRIPT_PROGRAM

// A script of random events, each followed by `show`, after the choice of `path`.
std::string randomScript(std::mt19937_64& rng, const Edition& ed, const std::string& path,
                         int events) {
  std::ostringstream s;
  s << "protocol " << path << "\nshow\n";
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  static const char* const kEntries[] = {"DISK0", "DISK1", "TAPE0", "TAPE1",
                                         "PLTTR", "PRINT", "blank"};
  static const char* const kLists[] = {"away", "available", "run"};
  for (int i = 0; i < events; ++i) {
    switch (pick(14)) {
      case 0:
      case 1: s << "name " << static_cast<char>('a' + pick(26)) << pick(10) << "\nok\n"; break;
      case 2: s << "priority " << pick(260) << "\n"; break;
      case 3: s << "memory " << pick(40000) << "\n"; break;
      case 4:
        s << "device " << 1 + pick(3) << " " << kEntries[pick(7)]
          << "\nfile 1 f\nfile 2 g\nfile 3 h\n";
        break;
      case 5:
        s << "select " << kLists[pick(3)] << " " << pick(4) << "\npopup\n"
          << (pick(2)   ? "delete"
              : pick(2) ? "up"
                        : "down")
          << "\n";
        break;
      case 6:
        s << "select " << kLists[pick(3)] << " " << pick(4) << "\npopup\nchange\nname z"
          << pick(100) << "\nok\n";
        break;
      case 7: s << "endproc\n"; break;
      case 8:
        if (ed.hasClock) s << "runos\n";
        break;
      case 9:
      case 10:
        if (ed.hasClock) s << "tick\n";
        break;
      case 11:
        if (ed.hasInOut) s << "io " << pick(5) << "\n";
        break;
      default: s << "ok\n"; break;
    }
    s << "show\n";
  }
  return s.str();
}

struct KillOutcome {
  std::string out;  // what procsim-script printed before it died
  int status = 0;
};

// Runs procsim-script on `scriptPath` and kills it with SIGKILL after `delay`.
KillOutcome runAndKill(const Edition& ed, const std::string& scriptPath,
                       std::chrono::microseconds delay) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(pipefd[1], STDOUT_FILENO);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, STDERR_FILENO);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    const std::string edition = std::to_string(ed.number);
    ::execl(PROCSIM_SCRIPT_PROGRAM, PROCSIM_SCRIPT_PROGRAM, "--edition", edition.c_str(), "--date",
            kDate, "--time", kTime, scriptPath.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipefd[1]);
  KillOutcome r;
  const auto deadline = std::chrono::steady_clock::now() + delay;
  char buf[65536];
  bool killed = false;
  for (;;) {
    int timeout = -1;
    if (!killed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        ::kill(pid, SIGKILL);
        killed = true;
      } else {
        timeout = static_cast<int>(left.count());
      }
    }
    pollfd p{pipefd[0], POLLIN, 0};
    const int n = ::poll(&p, 1, killed ? -1 : timeout);
    if (n == 0) continue;
    const ssize_t got = ::read(pipefd[0], buf, sizeof buf);
    if (got <= 0) break;  // the program is gone: all it printed has been read
    r.out.append(buf, static_cast<std::size_t>(got));
  }
  ::close(pipefd[0]);
  if (!killed) ::kill(pid, SIGKILL);
  ::waitpid(pid, &r.status, 0);
  return r;
}

TEST(ProtocolFault, KilledWhileWritingLeavesEveryPrintedLine) {
  if (!fs::exists(PROCSIM_SCRIPT_PROGRAM)) GTEST_SKIP() << "procsim-script not built";
  std::mt19937_64 rng(77);
  long kills = 0, cutLines = 0;
  for (const Edition* ed : {&kEdition1, &kEdition2, &kEdition3, &kEdition4}) {
    TempDir tmp;
    const std::string scriptPath = tmp.file("events.script");
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE("edition " + std::to_string(ed->number) + ", round " + std::to_string(round));
      const std::string path = tmp.file("p" + std::to_string(round) + ".log");
      std::ofstream(scriptPath, std::ios::binary) << randomScript(rng, *ed, path, 40000);
      const auto delay =
          std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 250000)(rng));
      const KillOutcome r = runAndKill(*ed, scriptPath, delay);
      if (WIFEXITED(r.status)) {
        ADD_FAILURE() << "procsim-script ended before the kill, status " << WEXITSTATUS(r.status);
        continue;
      }
      ASSERT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL);
      ++kills;

      // The last complete `show` line tells how many event lines were in the
      // file when it was printed.
      long printed = -1;
      static const std::regex kMess("\"protocol_mess\":([0-9]+)");
      std::size_t lineStart = 0;
      for (std::size_t nl; (nl = r.out.find('\n', lineStart)) != std::string::npos;
           lineStart = nl + 1) {
        std::smatch m;
        const std::string line = r.out.substr(lineStart, nl - lineStart);
        ASSERT_EQ(line.rfind("error box:", 0), std::string::npos) << line;
        if (std::regex_search(line, m, kMess)) printed = std::stol(m[1]);
      }
      if (printed < 0) continue;  // killed before the first `show`
      ASSERT_TRUE(fs::is_regular_file(path));
      const KilledFile file = splitAtLastLineEnd(readText(path));
      const IniDocument doc = IniDocument::parse(file.whole);
      EXPECT_TRUE(doc.junk.empty()) << "the file does not parse: " << doc.junk.front();
      ASSERT_NE(doc.section("Orvex"), nullptr);
      EXPECT_EQ(doc.section("Orvex")->keys.size(), ed->fullHeader ? 12u : 8u);
      const auto lines = eventLinesOf(doc);
      ASSERT_GE(static_cast<long>(lines.size()), printed) << "event lines shown were lost";
      // Every line up to the last line end is whole.
      const std::string stamp = std::string("[") + kDate + "|" + kTime + "]";
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].first, "mess" + std::to_string(i));
        const std::string& v = lines[i].second;
        EXPECT_EQ(v.rfind(stamp, 0), 0u) << v;
        EXPECT_TRUE(v.size() > 1 && v.back() == ')') << "a cut line: " << v;
      }
      // After it, at most the beginning of the line that was being written
      // when the kill came: the next event line, or the section that the first
      // one opens. Every line shown is before it.
      if (!file.cut.empty()) {
        const std::string next = doc.section("Protocol")
                                     ? "mess" + std::to_string(lines.size()) + "=" + stamp
                                     : "[Protocol]";
        EXPECT_TRUE(beginsLike(file.cut, next))
            << "the file ends in a half line that nobody wrote: " << file.cut;
        ++cutLines;
      }
      std::cout << "edition " << ed->number << ": killed after " << delay.count() / 1000 << " ms, "
                << printed << " event lines shown, " << lines.size() << " in the file"
                << (file.cut.empty() ? "" : ", and the line being written cut off") << "\n";
    }
  }
  EXPECT_GT(kills, 0);
  std::cout << kills << " kills, " << cutLines << " with the line being written cut off\n";
}

#endif  // PROCSIM_SCRIPT_PROGRAM

// A writer killed with SIGKILL `delay` after it started: `start` runs in a
// child process and gives the writes, write(i) for i = 0, 1, ... until the
// kill; the child tells of every write that returned. `last` is the last of
// them (-1 for none); `killed` whether the kill ended it (not the writer itself).
struct Killed {
  bool killed = false;
  long last = -1;
};

template <class Start>
Killed killWhileWriting(Start start, std::chrono::microseconds delay) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::close(pipefd[0]);
    auto write = start();
    for (long i = 0;; ++i) {
      write(i);
      const std::string ack = std::to_string(i) + "\n";
      if (::write(pipefd[1], ack.data(), ack.size()) < 0) ::_exit(1);
    }
  }
  ::close(pipefd[1]);
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  std::string acks;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipefd[0], buf, sizeof buf)) > 0;)
    acks.append(buf, static_cast<std::size_t>(n));
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Killed out;
  out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  std::istringstream in(acks);
  for (std::string line; std::getline(in, line);)
    if (!in.eof()) out.last = std::stol(line);  // a cut-off last ack tells nothing
  return out;
}

// The profile writer killed with SIGKILL while it appends event lines as fast
// as it can, where a kill comes into a write more often than anywhere: every
// line whose write returned is in the file, whole and in order; after them at
// most the line that was being written, cut off (see KilledFile).
TEST(ProtocolFault, KilledWhileAppendingKeepsEveryFinishedLine) {
  const auto value = [](long i) {
    return std::string("[") + kDate + "|" + kTime + "]" + std::string(tags::NewProc) +
           "   ID:FF0200   name:p" + std::to_string(i) +
           "   priority:0   mem:512   device1:DISK0(a.dat)   device2: ()   device3: ()";
  };
  std::mt19937_64 rng(53);
  long kills = 0, finished = 0, cutLines = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir tmp;
    const std::string path = tmp.file("p.log");
    const auto delay =
        std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 15000)(rng));
    const Killed run = killWhileWriting(
        [&] {
          auto ini = std::make_shared<IniFile>(path);
          ini->WriteString("Orvex", "autor_name", "Drimble");
          return [ini, &value](long i) {
            ini->WriteString("Protocol", "mess" + std::to_string(i), value(i));
          };
        },
        delay);
    ASSERT_TRUE(run.killed) << "the writer ended by itself";
    ++kills;
    const long last = run.last;  // the last write that returned
    if (last < 0) continue;
    finished += last + 1;
    const KilledFile file = splitAtLastLineEnd(readText(path));
    const IniDocument doc = IniDocument::parse(file.whole);
    EXPECT_TRUE(doc.junk.empty()) << "the file does not parse: " << doc.junk.front();
    const auto lines = eventLinesOf(doc);
    ASSERT_GE(static_cast<long>(lines.size()), last + 1) << "finished writes were lost";
    // The write after the last acknowledged one may have returned too.
    EXPECT_LE(static_cast<long>(lines.size()), last + 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].first, "mess" + std::to_string(i));
      EXPECT_EQ(lines[i].second, value(static_cast<long>(i)));
    }
    if (!file.cut.empty()) {
      const long j = static_cast<long>(lines.size());
      EXPECT_TRUE(beginsLike(file.cut, "mess" + std::to_string(j) + "=" + value(j)))
          << "the file ends in a half line that nobody wrote: " << file.cut;
      ++cutLines;
    }
  }
  std::cout << kills << " kills, " << finished << " finished writes checked, " << cutLines
            << " with the line being written cut off\n";
}

// The profile writer killed with SIGKILL while it rewrites the file (a new key
// in an earlier section, a key written again): the file parses and holds every
// write that had returned before the kill, with its value.
TEST(ProtocolFault, KilledWhileRewritingKeepsEveryFinishedWrite) {
  std::mt19937_64 rng(91);
  long kills = 0, finished = 0, leftovers = 0, cutLines = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir tmp;
    const std::string path = tmp.file("p.ini");
    const auto delay =
        std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 80000)(rng));
    const Killed run = killWhileWriting(
        [&] {
          auto ini = std::make_shared<IniFile>(path);
          // Keys go alternately into two sections, so that most writes are no
          // append; every third write changes a key written before.
          return [ini](long i) {
            const long k = i % 3 == 2 ? i / 2 : i;
            ini->WriteString(i % 2 ? "First" : "Second", "k" + std::to_string(k),
                             "value of write " + std::to_string(i));
          };
        },
        delay);
    ASSERT_TRUE(run.killed) << "the writer ended by itself";
    ++kills;
    const long last = run.last;  // the last write that returned
    if (last < 0) continue;
    finished += last + 1;
    const KilledFile file = splitAtLastLineEnd(readText(path));
    const IniDocument doc = IniDocument::parse(file.whole);
    EXPECT_TRUE(doc.junk.empty()) << "the file does not parse: " << doc.junk.front();
    // A replacement by a rename is whole or not there; an append that the kill
    // came into may end the file cut off: the beginning of the line of the
    // write after the last one that returned, or of the section it opens.
    if (!file.cut.empty()) {
      const long j = last + 1;
      const char* section = j % 2 ? "First" : "Second";
      const std::string next = doc.section(section) ? "k" + std::to_string(j % 3 == 2 ? j / 2 : j) +
                                                          "=value of write " + std::to_string(j)
                                                    : "[" + std::string(section) + "]";
      EXPECT_TRUE(beginsLike(file.cut, next))
          << "the file ends in a half line that nobody wrote: " << file.cut;
      ++cutLines;
    }
    for (long i = 0; i <= last; ++i) {
      const long k = i % 3 == 2 ? i / 2 : i;
      // The last finished write of each key decides its value.
      bool overwritten = false;
      for (long j = i + 1; j <= last && !overwritten; ++j)
        overwritten = (j % 3 == 2 ? j / 2 : j) == k && (j % 2) == (i % 2);
      if (overwritten) continue;
      const IniSection* s = doc.section(i % 2 ? "First" : "Second");
      ASSERT_NE(s, nullptr) << "a section is gone after " << last + 1 << " writes";
      const std::string* v = s->value("k" + std::to_string(k));
      ASSERT_NE(v, nullptr) << "write " << i << " of " << last + 1 << " is lost";
      // The write after the last acknowledged one may have reached the file.
      const std::string want = "value of write " + std::to_string(i);
      const bool next = [&] {
        const long j = last + 1;
        return (j % 3 == 2 ? j / 2 : j) == k && (j % 2) == (i % 2) &&
               *v == "value of write " + std::to_string(j);
      }();
      EXPECT_TRUE(*v == want || next) << "k" << k << " reads " << *v << ", expected " << want;
    }
    for (const auto& e : fs::directory_iterator(tmp.path()))
      if (e.path().filename() != "p.ini") ++leftovers;
  }
  std::cout << kills << " kills, " << finished << " finished writes checked, " << leftovers
            << " temporary files left by a kill, " << cutLines << " appends cut off\n";
}

}  // namespace
}  // namespace procsim
