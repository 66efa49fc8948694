// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SaveDialog1: Qt's own save dialog with the protocol's title and filters,
// made so that listing a folder never opens a file in it.

#include <QFileDialog>
#include <memory>

namespace procsim::app {

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent);

// What a file dialog of Qt's own needs here: it lists a folder without
// opening any file in it (icons and types from the names alone), and opens
// with its size and date columns whole. Call before it is shown.
void makeListingSafe(QFileDialog& dialog);

}  // namespace procsim::app
