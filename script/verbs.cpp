// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/verbs.h"

#include <cstddef>
#include <iterator>

#include "editor/control.h"
#include "script/script_driver.h"
#include "script/script_line.h"

namespace procsim::script {

namespace {

// Preconditions: the events that this window cannot receive.

std::string noIoBox(const Driver& d, const Command&) {
  // The panel itself is asked for the control, not the edition number, so the "edition 4 only" in
  // the message is fixed text that has to be kept in step by hand.
  if (d.form().panel.hasControl(Control::Edit8)) return {};
  return "this edition has no In\\Out box (edition 4 only)";
}

// Shared by `runos` and `tick`. It refuses only where the edition has no clock at all; a clock
// that exists but is stopped passes, and the action of `tick` then does nothing.
std::string noClock(const Driver& d, const Command&) {
  if (d.form().edition().hasClock) return {};
  return "this edition has no clock (editions 2 to 4 only)";
}

// c.box counts from 0 while scripts count from 1, hence the + 1 in the message: box 0 is reported
// as "file-name box 1".
std::string hiddenFileBox(const Driver& d, const Command& c) {
  if (d.form().panel.fileShown(c.box)) return {};
  return "file-name box " + std::to_string(c.box + 1) +
         " is hidden (its device box holds no storage device)";
}

// Rows count from 0, so with 3 rows index 2 passes and index 3 is refused; an empty list refuses
// every index. An index that the parser saturated at the largest value is refused here too.
std::string beyondTheList(const Driver& d, const Command& c) {
  const RowList& l = d.list(c.list);
  if (c.index < l.count()) return {};
  return "row " + std::to_string(c.index) + " is beyond the end of the " +
         std::string(listWord(c.list)) + " list, which has " + std::to_string(l.count()) +
         (l.count() == 1 ? " row" : " rows");
}

// Text goes in through the panel, so the panel's own rules decide what the box keeps, which may be
// less than the script gave.
void typeInto(Driver& d, Control box, const std::string& text) { d.form().panel.type(box, text); }

// The actions do not repeat their row's precondition: `file` indexes kFileBoxes and `select`
// fetches a row directly, so refusal has to be asked first. The lambdas capture nothing, which
// lets them convert to the plain function pointers of VerbSpec.
constexpr VerbSpec kVerbs[] = {
    {Verb::Name, "name", Shape::Text, "name TEXT", nullptr,
     [](Driver& d, const Command& c) { typeInto(d, Control::Edit1, c.text); }},
    {Verb::Priority, "priority", Shape::Text, "priority TEXT", nullptr,
     [](Driver& d, const Command& c) { typeInto(d, Control::Edit2, c.text); }},
    {Verb::Memory, "memory", Shape::Text, "memory TEXT", nullptr,
     [](Driver& d, const Command& c) { typeInto(d, Control::Edit3, c.text); }},
    {Verb::Io, "io", Shape::Text, "io TEXT", noIoBox,
     [](Driver& d, const Command& c) { typeInto(d, Control::Edit8, c.text); }},
    {Verb::Device, "device", Shape::Device, "device N ENTRY", nullptr,
     [](Driver& d, const Command& c) { d.form().panel.pick(c.box, c.entry); }},
    {Verb::File, "file", Shape::File, "file N TEXT", hiddenFileBox,
     [](Driver& d, const Command& c) { typeInto(d, kFileBoxes[c.box], c.text); }},
    {Verb::Ok, "ok", Shape::None, "ok", nullptr,
     [](Driver& d, const Command&) { d.form().Label6Click(); }},
    {Verb::Select, "select", Shape::Select, "select LIST INDEX", beyondTheList,
     [](Driver& d, const Command& c) {
       RowList& l = d.list(c.list);
       // The narrowing cast loses nothing once beyondTheList() has passed, because the index is
       // then below the list's count.
       l.select(l.item(static_cast<std::size_t>(c.index)));
     }},
    {Verb::Deselect, "deselect", Shape::Deselect, "deselect LIST", nullptr,
     [](Driver& d, const Command& c) { d.form().ListView1Exit(d.list(c.list)); }},
    {Verb::Popup, "popup", Shape::None, "popup", nullptr,
     [](Driver& d, const Command&) { d.form().PopupMenu1Popup(); }},
    {Verb::Delete, "delete", Shape::None, "delete", nullptr,
     [](Driver& d, const Command&) { d.form().Ydalit1Click(); }},
    {Verb::Change, "change", Shape::None, "change", nullptr,
     [](Driver& d, const Command&) { d.form().Ismenit1Click(); }},
    {Verb::Up, "up", Shape::None, "up", nullptr,
     [](Driver& d, const Command&) { d.form().Up1Click(); }},
    {Verb::Down, "down", Shape::None, "down", nullptr,
     [](Driver& d, const Command&) { d.form().Down1Click(); }},
    {Verb::EndProc, "endproc", Shape::None, "endproc", nullptr,
     [](Driver& d, const Command&) { d.form().Label11Click(); }},
    {Verb::RunOs, "runos", Shape::None, "runos", noClock,
     [](Driver& d, const Command&) { d.form().Label9Click(); }},
    {Verb::Tick, "tick", Shape::None, "tick", noClock,
     [](Driver& d, const Command&) {
       // A stopped clock does not tick.
       if (d.form().Timer1Enabled()) d.form().Timer1Timer();
     }},
    {Verb::Protocol, "protocol", Shape::Path, "protocol PATH", nullptr,
     [](Driver& d, const Command& c) {
       // The path is handed over only if the click returns true; otherwise it is dropped.
       // `protocol-cancel` makes the same click and supplies no path, like a user who dismisses
       // the dialog.
       if (d.form().Label10Click()) d.form().SaveDialog1CanClose(c.text);
     }},
    {Verb::ProtocolCancel, "protocol-cancel", Shape::None, "protocol-cancel", nullptr,
     [](Driver& d, const Command&) { d.form().Label10Click(); }},
    {Verb::Close, "close", Shape::None, "close", nullptr,
     [](Driver& d, const Command&) {
       // Closed before the summary is written: a close whose summary is
       // refused still closes, as the window does not trap its user.
       d.close();
       d.form().FormCloseQuery();
     }},
    {Verb::Show, "show", Shape::None, "show", nullptr,
     [](Driver& d, const Command&) { d.print(d.stateJson()); }},
    {Verb::Stats, "stats", Shape::None, "stats", nullptr,
     [](Driver& d, const Command&) { d.print(d.statisticsJson()); }},
};

// Evaluated at compile time. If the rows of Up (12) and Down (13) were swapped, the loop would
// find 13 at i = 12 and the build would stop.
constexpr bool wellFormed() {
  for (std::size_t i = 0; i < std::size(kVerbs); ++i)
    if (static_cast<std::size_t>(kVerbs[i].verb) != i || !kVerbs[i].act) return false;
  return true;
}
static_assert(wellFormed(), "one row per verb, in the order of enum Verb, each with its action");

}  // namespace

// The span views a constant with static storage, so it and pointers to its rows stay valid for the
// whole run.
std::span<const VerbSpec> verbs() { return kVerbs; }

// The match is exact and case-sensitive: "up" finds its row, "Up" gives nullptr, which callers
// must check.
const VerbSpec* verbNamed(std::string_view word) {
  for (const VerbSpec& v : kVerbs)
    if (v.word == word) return &v;
  return nullptr;
}

// Uses the enumerator as the row number, with no search and no range check: Verb::Select is 7 and
// reads row 7. This is why the table's order matters.
const VerbSpec& verbSpec(Verb verb) { return kVerbs[static_cast<std::size_t>(verb)]; }

}  // namespace procsim::script
