// SPDX-License-Identifier: GPL-3.0-or-later
// The glossary holds every word the reasons lean on, one sentence each, and
// says of each edition only what is true there; it speaks the reasons' words.

#include "trace/glossary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace procsim {
namespace {

// Flattens one edition's glossary into a map from term to meaning, which both tests below read.
// The first test checks the form of the entries, the second looks for phrases that must or must
// not appear in a given edition. The map is built anew for each lookup, so the tests share no
// state. A repeated term overwrites the earlier meaning.
std::map<std::string, std::string> byTerm(const Edition& edition) {
  std::map<std::string, std::string> terms;
  for (const GlossaryEntry& e : glossary(edition)) terms[e.term] = e.meaning;
  return terms;
}

TEST(Glossary, EveryTermOnceASentenceEachInEveryEdition) {
  for (const Edition* edition : {&kEdition1, &kEdition2, &kEdition3, &kEdition4}) {
    const auto terms = byTerm(*edition);
    // A repeated term collapses in the map: eleven entries with one term given twice leave ten
    // keys, and the sizes differ. Terms beyond the list below are accepted.
    EXPECT_EQ(terms.size(), glossary(*edition).size()) << "a term given twice";
    for (const char* term : {"key", "run list", "available list", "away list", "pass", "rotation",
                             "quantum", "outrank", "takeover", "In\\Out"}) {
      // Must be an ASSERT: going on without the term would make at() throw.
      ASSERT_TRUE(terms.count(term)) << term << " in edition " << edition->number;
      const std::string& m = terms.at(term);
      EXPECT_EQ(m.back(), '.') << term;
      // The closing full stop has no space after it, so one sentence passes, while "One. Two." is
      // caught at the first stop.
      EXPECT_EQ(m.find(". "), std::string::npos) << "more than one sentence: " << m;
    }
  }
}

TEST(Glossary, SaysOfEachEditionWhatHoldsThere) {
  struct Case {
    const Edition* edition;
    const char* term;
    const char* says;
  };
  for (const Case& c : {
           Case{&kEdition1, "key", "memory does not count"},
           Case{&kEdition2, "key", "then its memory"},
           Case{&kEdition1, "quantum", "no clock"},
           Case{&kEdition2, "quantum", "a dispatcher pass, then a rotation"},
           Case{&kEdition3, "quantum", "a rotation, then a dispatcher pass"},
           Case{&kEdition1, "outrank", "memory does not count"},
           Case{&kEdition2, "outrank", "less memory"},
           Case{&kEdition2, "takeover", "no takeover"},
           Case{&kEdition3, "takeover", "strictly outranks"},
           Case{&kEdition4, "takeover", "input/output operation"},
           Case{&kEdition3, "In\\Out", "no input/output operations"},
           Case{&kEdition4, "In\\Out", "asks for no device"},
           Case{&kEdition2, "away list", "every new process"},
           Case{&kEdition3, "away list", "new or changed"},
           Case{&kEdition2, "pass", "\"Down\" and at every quantum tick"},
           Case{&kEdition4, "pass", "after \"EndProc\""},
           Case{&kEdition4, "rotation", "after one input/output operation"},
       }) {
    // Held by value, because the map is a temporary that dies at the end of this statement; a
    // reference into it would dangle.
    const std::string m = byTerm(*c.edition).at(c.term);
    EXPECT_NE(m.find(c.says), std::string::npos)
        << c.term << " in edition " << c.edition->number << ": " << m;
  }
  // The table proves only that phrases are present; these two prove that words of a later edition
  // do not leak into an earlier one.
  EXPECT_EQ(byTerm(kEdition3).at("rotation").find("input/output"), std::string::npos);
  EXPECT_EQ(byTerm(kEdition2).at("pass").find("EndProc"), std::string::npos);
}

}  // namespace
}  // namespace procsim
