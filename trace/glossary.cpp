// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace/glossary.h"

namespace procsim {

// Chooses each wording by the edition's feature fields, not by its number, so a text stays true
// only while its condition tests the field that governs that behaviour. Entries come out in the
// order they are pushed.
std::vector<GlossaryEntry> glossary(const Edition& e) {
  std::vector<GlossaryEntry> g;
  // Subtracting from 255 makes a higher priority a smaller key, so it comes first in ascending
  // text order: priority 3 gives 252, FC, and priority 4 gives FB, which sorts ahead. Memory 512
  // is 0200 in hexadecimal, hence FC0200.
  g.push_back(
      {"key",
       e.keyHasMemory
           ? "A process's key is 255 minus its priority, then its memory, in hexadecimal "
             "(priority 3 and memory 512 give FC0200); every list keeps its rows ordered by key, "
             "compared as text, and a newcomer lines up behind the rows of its key."
           : "A process's key is 255 minus its priority in hexadecimal (priority 3 gives FC), "
             "and memory does not count in this edition; every list keeps its rows ordered by "
             "key, compared as text, and a newcomer lines up behind the rows of its key."});
  g.push_back({"run list", "The run list holds the process on the processor, one at most."});
  g.push_back({"available list",
               "The available list holds the processes that hold every device they asked for "
               "and wait for the processor; the first one there is the next to take it."});
  // The std::string is needed because the next operand is a plain character pointer, and two
  // pointers cannot be added.
  g.push_back({"away list", std::string("The away list holds the processes that wait for a "
                                        "device, and every new ") +
                                (e.changeMovesToAway ? "or changed " : "") +
                                "process until the next dispatcher pass places it."});
  // Grown piece by piece: first when a pass runs, then its steps in the order they are taken. Each
  // optional piece brings its own leading comma or "and", so the sentence reads well with any of
  // them left out.
  std::string pass = "A dispatcher pass runs after \"Ok\", \"Ydalit\", \"Up\" and \"Down\"";
  if (e.endProc == EndProcForm::PassThenRotation) pass += ", after \"EndProc\"";
  if (e.hasClock) pass += " and at every quantum tick";
  pass +=
      ": it forgets a pending change, moves each waiting process whose devices are all free "
      "to the available list";
  // Has to stay between the move to the available list and the handing over of the processor,
  // since the sentence lists the steps in order.
  if (e.preemptsDevices) pass += ", lets a waiting process take over devices";
  pass +=
      ", and gives the processor to the first available process when the processor is free "
      "or that process outranks the running one.";
  g.push_back({"pass", pass});
  g.push_back(
      {"rotation", std::string("A rotation puts the running process back in the available list, "
                               "behind the processes of its key") +
                       (e.rotationDoesInOut ? ", after one input/output operation" : "") +
                       ", and gives the processor to the first available process, which may be the "
                       "same one."});
  // Both branches push the same term, so an edition without a clock still explains the word. With
  // a clock, tickOrder matters to the reader: a pass before the rotation can change who is first
  // in the available list when the rotation picks.
  if (e.hasClock)
    g.push_back(
        {"quantum",
         std::string(
             "A quantum is the second from one tick of the running clock to the "
             "next; at each tick the quantum of the running process, if one runs, is over, and ") +
             (e.tickOrder == TickOrder::PassThenRotation
                  ? "this edition runs a dispatcher pass, then a rotation."
                  : "this edition runs a rotation, then a dispatcher pass.")});
  else
    g.push_back({"quantum",
                 "This edition has no clock and no quanta: the processor changes hands only "
                 "through a dispatcher pass and \"EndProc\"."});
  // Depends on runOutrank, while the "key" entry depends on keyHasMemory. List order and
  // outranking are separate settings, so a change to one wording does not carry over to the other.
  g.push_back(
      {"outrank",
       e.runOutrank == RunOutrank::PriorityOnly
           ? "A process outranks another when its priority is higher; memory does not count in "
             "this edition."
           : "A process outranks another when its priority is higher, or the priorities are "
             "equal and it needs less memory; with equal priority and memory neither outranks "
             "the other."});
  // Two nested choices: the input/output remark is added just where takeovers exist and operations
  // are counted. The outer std::string makes the first branch a string, and the literal of the
  // second converts to match.
  g.push_back(
      {"takeover",
       e.preemptsDevices
           ? std::string("In a takeover a waiting process that strictly outranks the holder of "
                         "every busy device it wants takes them, and each holder goes back to "
                         "the away list, giving up all it holds") +
                 (e.hasInOut ? " (a running holder does one input/output operation as it leaves "
                               "the processor)."
                             : ".")
           : "This edition has no takeover: a busy device stays with its holder whatever the "
             "priorities."});
  // The doubled backslash is an escape: the term reads In\Out, with one.
  g.push_back(
      {"In\\Out", e.hasInOut
                      ? "The In\\Out count is how many input/output operations a process has left: "
                        "it does one each time it leaves the processor, and at 0 it gives up its "
                        "devices and file names, so a process with a count of 0 asks for no device."
                      : "This edition counts no input/output operations."});
  return g;
}

// Keeps the order of glossary() and ends every line, the last included, with a newline. The
// meanings hold no line breaks, so one entry is one line.
std::string glossaryText(const Edition& edition) {
  std::string text;
  for (const GlossaryEntry& entry : glossary(edition))
    text += entry.term + ": " + entry.meaning + "\n";
  return text;
}

}  // namespace procsim
