// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of every reason over random scripts in every edition: it names
// only processes that exist at that moment, never says a process outranks
// itself, claims an order of coming to the available list only where the
// events bear it out (and no order of arrival, which the ids tell), and nests
// no brackets.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <string>

#include "tests/trace/reason_run.h"

namespace procsim::test {
namespace {

// A random script over few names, so that processes meet: negative numbers
// where the edition lets the panel hold them, devices with file names.
std::string randomScript(std::mt19937& rng, int edition, int lines) {
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const kDevices[] = {"DISK0", "DISK1", "TAPE0", "PLTTR", "PRINT", "blank"};
  static const char* const kLists[] = {"away", "available", "run"};
  std::string s;
  for (int i = 0; i < lines; ++i) {
    switch (pick(14)) {
      case 0:
      case 1: s += "name P" + std::to_string(1 + pick(7)) + "\n"; break;
      case 2: {
        const int low = edition <= 2 ? -3 : 0;
        s += "priority " + std::to_string(low + pick(8)) + "\n";
        break;
      }
      case 3:
        s += "memory " + std::to_string((edition <= 2 ? -1 : 0) + pick(3) * 100) + "\n";
        break;
      case 4: {
        const int box = 1 + pick(3);
        const char* device = kDevices[pick(6)];
        s += "device " + std::to_string(box) + " " + device + "\n";
        s += "file " + std::to_string(box) + " f\n";
        break;
      }
      case 5:
        if (edition == 4) s += "io " + std::to_string(pick(3)) + "\n";
        break;
      case 6:
      case 7: s += "ok\n"; break;
      case 8:
        s += std::string("select ") + kLists[pick(3)] + " " + std::to_string(pick(3)) + "\npopup\n";
        break;
      case 9: s += pick(2) ? "up\n" : "down\n"; break;
      case 10: s += pick(3) == 0 ? "delete\n" : "change\n"; break;
      case 11: s += "endproc\n"; break;
      case 12:
      case 13:
        if (edition >= 2) s += pick(4) == 0 ? "runos\n" : "tick\n";
        break;
    }
  }
  return s;
}

int bracketDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  for (char c : text) {
    if (c == '(') deepest = std::max(deepest, ++depth);
    if (c == ')') --depth;
  }
  return deepest;
}

bool live(const Form& form, const std::string& name) {
  for (const RowList* list : {&form.away, &form.available, &form.run})
    for (std::size_t i = 0; i < list->count(); ++i)
      if (list->item(i)->subItem(sub::Name) == name) return true;
  return false;
}

TEST(ReasonProperties, HoldOverRandomScripts) {
  const std::regex named(R"(\bP\d\b)");
  const std::regex cameBefore(R"((P\d) came to the available list before (P\d))");
  for (int edition = 1; edition <= 4; ++edition) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
      std::mt19937 rng(seed * 7919u + static_cast<unsigned>(edition));
      ReasonRun r(edition);
      std::map<std::uint64_t, std::uint64_t> cameAt;  // id: when it last came to the available list
      std::map<std::string, std::uint64_t> idOf;      // name: id, as events name them
      std::uint64_t clock = 0;
      std::string failure;
      r.onEvent = [&](const TraceEvent& e, const std::string& text) {
        if (!failure.empty()) return;
        const std::string& own = e.process.name;
        const auto fail = [&](const std::string& what) {
          failure = std::string(traceKindName(e.kind)) + ": " + what + ": " + text;
        };
        if (e.process.id != 0) idOf[own] = e.process.id;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
             it != std::sregex_iterator(); ++it) {
          const std::string name = it->str();
          const bool gone =
              (e.kind == TraceKind::End || e.kind == TraceKind::Delete) && name == own;
          if (!gone && name != e.was && !live(r.form(), name)) fail(name + " is in no list");
        }
        if (!own.empty()) {
          const bool itself =
              text.find(own + " outranks " + own) != std::string::npos ||
              (e.kind == TraceKind::Run && text.find("it outranks " + own) != std::string::npos) ||
              ((e.kind == TraceKind::Yield || e.kind == TraceKind::Evict) &&
               (text.find(": " + own + " outranks it") != std::string::npos ||
                text.find(own + ", the first available process, outranks it") !=
                    std::string::npos));
          if (itself) fail("outranks itself");
        }
        std::smatch m;
        if (std::regex_search(text, m, cameBefore)) {
          const std::uint64_t a = idOf[m[1].str()], b = idOf[m[2].str()];
          if (!cameAt.count(a) || !cameAt.count(b) || cameAt[a] >= cameAt[b])
            fail("an order of coming that the events deny");
        }
        // The one order of arrival the ids stand for is told by the arrival itself.
        if (e.kind != TraceKind::New && text.find("arriv") != std::string::npos)
          fail("an order of arrival told after the arrival");
        if (bracketDepth(text) > 1) fail("nested brackets");
        if ((e.kind == TraceKind::Admit || e.kind == TraceKind::Yield) && e.to == ListId::Available)
          cameAt[e.process.id] = ++clock;
      };
      r.run(randomScript(rng, edition, 80), false);
      ASSERT_TRUE(failure.empty()) << "edition " << edition << ", seed " << seed << ": " << failure;
    }
  }
}

}  // namespace
}  // namespace procsim::test
