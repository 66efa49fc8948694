// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tool bar's icons, drawn by the workbench itself at whatever size and
// scale they are shown: asking the style for its standard icons costs more
// at start-up than the rest of the tool bar, and looks different on every
// desktop.

#include <QIcon>

namespace procsim::lab::ui {

enum class ToolIcon { New, Open, Save, ToStart, Back, Play, Pause, Forward, ToEnd };

QIcon toolIcon(ToolIcon which);

}  // namespace procsim::lab::ui
