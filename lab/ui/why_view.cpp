#include "lab/ui/why_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lab/engine/session.h"
#include "lab/ui/event_text.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

}  // namespace

WhyView::WhyView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("whyHeading"));
  heading_->setWordWrap(true);
  heading_->setTextFormat(Qt::PlainText);
  layout->addWidget(heading_);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("why"));
  tree_->setAccessibleName(tr("Changes of the current step with their reasons"));
  tree_->setColumnCount(3);
  tree_->setHeaderLabels({tr("Change"), tr("What"), tr("Why")});
  tree_->setRootIsDecorated(false);
  tree_->setWordWrap(true);
  tree_->setUniformRowHeights(false);
  tree_->setAlternatingRowColors(true);
  tree_->header()->setStretchLastSection(true);
  tree_->setColumnWidth(0, 70);
  tree_->setColumnWidth(1, 220);
  layout->addWidget(tree_);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(0, kIdRole).toULongLong() != 0) emit processChosen(item->data(0, kIdRole).toULongLong());
  });
}

void WhyView::showStep(const Session& session) {
  tree_->clear();
  const Step* step = session.currentStep();
  if (!step) {
    heading_->setText(tr("The start: the window as it opens. Step forward to see what each line does."));
    return;
  }
  heading_->setText(tr("Step %1 of %2, line %3: %4")
                        .arg(session.current())
                        .arg(session.stepCount())
                        .arg(step->line)
                        .arg(qstr(step->text)));

  const auto add = [&](const QString& kind, const QString& what, const QString& why, const QColor& colour = {}) {
    auto* item = new QTreeWidgetItem(tree_, {kind, what, why});
    if (colour.isValid())
      for (int c = 0; c < 3; ++c) item->setForeground(c, colour);
    for (int c = 1; c < 3; ++c) item->setToolTip(c, item->text(c));
    return item;
  };

  // The comment lines just above the step: the script's own explanation.
  const std::vector<std::string>& lines = session.lines();
  std::size_t first = step->line - 1;
  while (first > 0) {
    const std::string& l = lines[first - 1];
    if (l.empty() || l[0] != '#') break;
    --first;
  }
  for (std::size_t i = first; i + 1 < step->line; ++i)
    if (lines[i].rfind("#!", 0) != 0) add(tr("note"), qstr(lines[i]).mid(1).trimmed(), {}, Qt::darkGray);

  if (step->status != StepStatus::Done)
    add(step->status == StepStatus::Refused ? tr("refused") : tr("not run"), qstr(step->message),
        step->status == StepStatus::Refused ? tr("The line changed nothing; the session goes on with the next line.")
                                            : tr("The window closed at an earlier close line."),
        QColor(0xc6, 0x28, 0x28));
  for (const std::string& box : step->errorBoxes)
    add(tr("error box"), qstr(box), tr("The window would show this message."), QColor(0xe6, 0x51, 0x00));

  const Edition& edition = session.edition();
  for (const TraceEvent& e : step->events) {
    QTreeWidgetItem* item = add(kindWord(e.kind), eventSummary(e), eventReason(e, edition));
    item->setData(0, kIdRole, static_cast<qulonglong>(e.process.id));
  }
  if (step->status == StepStatus::Done && step->events.empty() && step->errorBoxes.empty())
    add({}, tr("Nothing in the lists changed."), tr("This line changes the panel or a selection only, or has no effect here."),
        Qt::darkGray);
}

}  // namespace procsim::lab::ui
