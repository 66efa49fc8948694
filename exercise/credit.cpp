// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/credit.h"

#include <algorithm>
#include <set>

namespace procsim::exercise {

// Scores an answer against its key as a share from 0 to 1. JSON lists become name vectors through
// namesOf(); orderedShare() rates them by longest common subsequence and setShare() by membership,
// and listsCredit() and waitsCredit() average those shares into the credit for a whole answer.
// inOrder() walks the same subsequence table to return the matching names themselves.
Names namesOf(const Json& array) {
  Names n;
  for (const Json& v : array) n.push_back(v.get<std::string>());
  return n;
}

namespace {

// The lengths table of a longest common subsequence of a and b.
std::vector<std::vector<std::size_t>> lcsTable(const Names& a, const Names& b) {
  // Cell [i][j] is the length for the tails a[i..] and b[j..]; the extra row and column of zeros
  // stand for empty tails.
  std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  // Runs backwards because each cell reads its neighbours at i + 1 and j + 1. Testing before the
  // decrement keeps the unsigned index from wrapping below 0.
  for (std::size_t i = a.size(); i-- > 0;)
    for (std::size_t j = b.size(); j-- > 0;)
      t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
  return t;
}

}  // namespace

Names inOrder(const Names& given, const Names& key) {
  const auto t = lcsTable(given, key);
  Names out;
  std::size_t i = 0, j = 0;
  while (i < given.size() && j < key.size()) {
    if (given[i] == key[j]) {
      out.push_back(given[i]);
      ++i, ++j;
    } else if (t[i + 1][j] >= t[i][j + 1]) {
      // A tie also skips in `given`: for B A against the key A B both ways are worth 1, so B is
      // dropped and the result is A.
      ++i;
    } else {
      ++j;
    }
  }
  return out;
}

double orderedShare(const Names& given, const Names& key) {
  if (key.empty()) return given.empty() ? 1.0 : 0.0;
  return static_cast<double>(lcsTable(given, key)[0][0]) / static_cast<double>(key.size());
}

double setShare(const Names& given, const Names& key) {
  if (key.empty()) return given.empty() ? 1.0 : 0.0;
  const std::set<std::string> wanted(key.begin(), key.end());
  std::set<std::string> seen;
  long right = 0, wrong = 0;
  for (const std::string& n : given) {
    if (wanted.count(n) && seen.insert(n).second)
      ++right;
    else
      ++wrong;
  }
  // Key A B C with given A B X has 2 right and 1 wrong, so 1/3. The counts are signed so that the
  // difference can fall below 0 before max() lifts it.
  return std::max(0.0, static_cast<double>(right - wrong) / static_cast<double>(wanted.size()));
}

double listsCredit(const Json& given, const Json& key) {
  // Compared as JSON values, so null matches null when no process runs.
  const double run = given["run"] == key["run"] ? 1.0 : 0.0;
  const double available = orderedShare(namesOf(given["available"]), namesOf(key["available"]));
  const double away = setShare(namesOf(given["away"]), namesOf(key["away"]));
  if (run == 1.0 && available == 1.0 && away == 1.0) return 1.0;
  return (run + available + away) / 3.0;
}

double waitsCredit(const Json& given, const Json& key) {
  // The union of both answers is the divisor: a key of P1 answered rightly, with P2 named besides,
  // gives 1/2.
  std::set<std::string> processes;
  for (const auto& [name, v] : key.items()) processes.insert(name);
  for (const auto& [name, v] : given.items()) processes.insert(name);
  if (processes.empty()) return 1.0;
  double sum = 0;
  for (const std::string& p : processes) {
    // A process that does not wait is wrong to name at all.
    if (!key.contains(p)) continue;
    sum += setShare(given.contains(p) ? namesOf(given[p]) : Names{}, namesOf(key[p]));
  }
  return sum / static_cast<double>(processes.size());
}

}  // namespace procsim::exercise
