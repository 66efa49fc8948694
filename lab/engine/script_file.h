// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a script file holds besides its commands: the first line that names the
// edition it was written for ("#! --edition 3", as the scenario scripts begin;
// script::editionOf reads it), written for a session, and whether the bytes
// are text at all.

#include <string>
#include <string_view>
#include <vector>

namespace procsim::lab {

// `lines` with a first line that asks for `edition`: an existing "#!" line
// keeps its other options and gets `--edition N` in place of any it had; a
// script without one gets "#! --edition N" before its first line.
std::vector<std::string> withEditionLine(std::vector<std::string> lines, int edition);

// Whether `bytes` can be a script: no NUL and no control character other than
// tab, line and page ends and escape. A picture or a program fails this.
bool isScriptText(std::string_view bytes);

}  // namespace procsim::lab
