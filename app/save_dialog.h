// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SaveDialog1: Qt's own save dialog with the protocol's title and filters,
// made so that listing a folder never opens a file in it.

#include <QFileDialog>
#include <memory>

namespace procsim::app {

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent);

}  // namespace procsim::app
