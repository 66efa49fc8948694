// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon, drawn: three lanes of a timeline, the upper two in the
// colours of a running and a waiting process, with the marker across them.

#include <QPixmap>

namespace procsim::lab::ui {

QPixmap drawLabIcon(int size);

}  // namespace procsim::lab::ui
