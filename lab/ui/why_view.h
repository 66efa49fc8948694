// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why: what the current step did, in order, each change with its reason;
// above them the comment lines that lead up to the step, the refusal of a
// line and the error boxes it showed. Choosing a change names its process.

#include <QWidget>
#include <cstdint>

class QLabel;
class QTreeWidget;

namespace procsim::lab {
class Session;
}

namespace procsim::lab::ui {

class WhyView : public QWidget {
  Q_OBJECT
 public:
  explicit WhyView(QWidget* parent = nullptr);

  void showStep(const Session& session);
  QSize sizeHint() const override { return {370, 400}; }
  QTreeWidget* tree() const { return tree_; }
  QLabel* heading() const { return heading_; }

 signals:
  void processChosen(std::uint64_t id);

 private:
  QLabel* heading_ = nullptr;
  QTreeWidget* tree_ = nullptr;
};

}  // namespace procsim::lab::ui
