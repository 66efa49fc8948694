// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The glossary beside the reasons: what each word they use means in the
// session's edition.

#include <QTextBrowser>

namespace procsim {
struct Edition;
}

namespace procsim::lab::ui {

class GlossaryView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit GlossaryView(QWidget* parent = nullptr);
  // Shows the glossary of `edition`; nothing to do when it shows it already.
  void showEdition(const Edition& edition);

 private:
  const Edition* shown_ = nullptr;
};

}  // namespace procsim::lab::ui
