// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/compare_view.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "lab/engine/compare.h"
#include "lab/engine/session.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

CompareView::CompareView(QWidget* parent)
    : QWidget(parent),
      edition_(new QComboBox(this)),
      sentence_(new QLabel(this)),
      go_(new QPushButton(tr("Go to it"), this)),
      leftTitle_(new QLabel(this)),
      rightTitle_(new QLabel(this)),
      left_(new StateView(false, this)),
      right_(new StateView(false, this)) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  auto* label = new QLabel(tr("Compare with edition:"), this);
  label->setBuddy(edition_);
  top->addWidget(label);
  edition_->setObjectName(QStringLiteral("compareEdition"));
  edition_->setAccessibleName(tr("Edition to compare with"));
  for (int n = 1; n <= 4; ++n) edition_->addItem(tr("Edition %1").arg(n), n);
  edition_->setCurrentIndex(2);
  top->addWidget(edition_);
  go_->setObjectName(QStringLiteral("compareGo"));
  go_->setAccessibleName(tr("Go to the first differing step"));
  top->addWidget(go_);
  top->addStretch();
  layout->addLayout(top, 0, 0, 1, 2);
  sentence_->setObjectName(QStringLiteral("compareSentence"));
  sentence_->setAccessibleName(tr("First difference"));
  sentence_->setWordWrap(true);
  sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(sentence_, 1, 0, 1, 2);
  layout->addWidget(leftTitle_, 2, 0);
  layout->addWidget(rightTitle_, 2, 1);
  left_->setObjectName(QStringLiteral("compareLeft"));
  right_->setObjectName(QStringLiteral("compareRight"));
  // The two states scroll, so that the dock can be as low as the user likes.
  for (auto [view, column] : {std::pair{left_, 0}, std::pair{right_, 1}}) {
    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(column == 0 ? tr("State of the session")
                                          : tr("State under the other edition"));
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(view);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 3, column);
  }
  layout->setRowStretch(3, 1);

  connect(edition_, &QComboBox::currentIndexChanged, this, [this] {
    stale_ = true;
    if (active_ && session_) rerun();
  });
  connect(go_, &QPushButton::clicked, this, [this] {
    if (differs_ != 0) emit positionRequested(differs_);
  });
}

CompareView::~CompareView() = default;

int CompareView::otherEdition() const { return edition_->currentData().toInt(); }

void CompareView::setOtherEdition(int number) {
  const int i = edition_->findData(number);
  if (i >= 0) edition_->setCurrentIndex(i);
}

void CompareView::scriptChanged(Session& session) {
  session_ = &session;
  stale_ = true;
  if (active_) rerun();
}

void CompareView::positionChanged(Session& session) {
  session_ = &session;
  if (!active_) return;
  if (stale_) return rerun();
  other_->seek(session.current());
  left_->showState(session.form(), {});
  right_->showState(other_->form(), {});
}

void CompareView::setActive(bool active) {
  active_ = active;
  if (!active_ || !session_) return;
  if (stale_)
    rerun();
  else
    positionChanged(*session_);
}

void CompareView::rerun() {
  stale_ = false;
  const Edition* edition = editionByNumber(otherEdition());
  if (!edition) return;
  if (!other_ || &other_->edition() != edition) other_ = std::make_unique<Session>(*edition);
  other_->load(session_->lines());
  other_->seek(session_->current());

  left_->setEdition(session_->edition());
  right_->setEdition(*edition);
  leftTitle_->setText(tr("<b>Edition %1</b> (the session)").arg(session_->edition().number));
  rightTitle_->setText(tr("<b>Edition %1</b>").arg(edition->number));

  differs_ = 0;
  if (edition == &session_->edition()) {
    sentence_->setText(tr("Choose another edition than the session's own."));
  } else if (const auto d = firstDifference(*session_, *other_)) {
    differs_ = d->step;
    sentence_->setText(tr("First difference at step %1 (line %2): %3")
                           .arg(d->step)
                           .arg(d->line)
                           .arg(qstr(d->sentence)));
  } else {
    sentence_->setText(tr("Editions %1 and %2 run this script alike: no step differs.")
                           .arg(session_->edition().number)
                           .arg(edition->number));
  }
  go_->setEnabled(differs_ != 0);
  left_->showState(session_->form(), {});
  right_->showState(other_->form(), {});
}

}  // namespace procsim::lab::ui
