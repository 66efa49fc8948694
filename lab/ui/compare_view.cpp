// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/compare_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <set>

#include "lab/engine/session.h"
#include "lab/ui/event_text.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

namespace {

// Runs the session's script a second time under another edition and shows both runs at the same
// step. A change of script or of the chosen edition sets stale_, and rerun() then loads the second
// session, collects the divergences and fills the list; a mere move of the session goes straight
// to showSides(). Both wait while the view is inactive, and setActive() makes up for what was put
// off. Buttons and list never move anything themselves: they emit positionRequested, and the
// picture changes once positionChanged() is called. The role below keeps each list item's step
// number, which the click handlers read back.
constexpr int kStepRole = Qt::UserRole + 1;

// The switch has no default, so compilers that check enum switches can warn when a kind is added.
// Lists leaves by break, so the last return serves it and any value outside the enumerators.
QString kindText(Divergence::Kind kind) {
  switch (kind) {
    case Divergence::Kind::RefusedByOne: return CompareView::tr("refused by one edition only");
    case Divergence::Kind::Outcome: return CompareView::tr("other changes");
    case Divergence::Kind::Lists: break;
  }
  return CompareView::tr("the lists in another order");
}

// The rows of `mine` that stand elsewhere (another list or place) or not at
// all in `theirs`, by name.
std::vector<std::uint64_t> rowsApart(const Form& mine, const Form& theirs) {
  // Both arrays must name the lists in the same order, since a[l] is compared only with b[l].
  const RowList* a[3] = {&mine.away, &mine.available, &mine.run};
  const RowList* b[3] = {&theirs.away, &theirs.available, &theirs.run};
  std::vector<std::uint64_t> out;
  for (std::size_t l = 0; l < 3; ++l)
    for (std::size_t i = 0; i < a[l]->count(); ++i) {
      const ProcessRow* row = a[l]->item(i);
      // Rows are compared place by place, by name and caption, while the ids returned are those of
      // `mine`. The count test must come first, as it keeps item(i) within the other list. With A,
      // B here and only B there, A is marked because B stands at place 0, and B because place 1
      // does not exist there. One row missing near the top can thus mark the rows below it too.
      if (i >= b[l]->count() || b[l]->item(i)->subItem(sub::Name) != row->subItem(sub::Name) ||
          b[l]->item(i)->caption() != row->caption())
        out.push_back(row->id());
    }
  return out;
}

// A step that is not Done shows its message first, then whatever events it has. The "No change"
// line is kept for Done steps without events, so a step with another status never gets it.
void fillReasons(QListWidget* list, const Session& session) {
  list->clear();
  const Step* step = session.currentStep();
  // There is no current step at the start position, so this return also guards the uses of `step`
  // below.
  if (!step) {
    list->addItem(CompareView::tr("The start: nothing has happened yet."));
    return;
  }
  if (step->status != StepStatus::Done) list->addItem(qstr(step->message));
  for (const TraceEvent& e : session.currentEvents())
    list->addItem(QStringLiteral("%1: %2\n%3")
                      .arg(kindWord(e.kind), eventSummary(e), eventReason(e, session.edition())));
  if (step->status == StepStatus::Done && session.currentEvents().empty())
    list->addItem(CompareView::tr("No change in the lists."));
}

}  // namespace

CompareView::CompareView(QWidget* parent)
    : QWidget(parent),
      edition_(new QComboBox(this)),
      previous_(new QPushButton(tr("◀ Previous"), this)),
      next_(new QPushButton(tr("Next ▶"), this)),
      skipRefused_(new QCheckBox(tr("Pass over lines refused by one edition only"), this)),
      count_(new QLabel(this)),
      sentence_(new QLabel(this)),
      list_(new QListWidget(this)),
      leftTitle_(new QLabel(this)),
      rightTitle_(new QLabel(this)),
      left_(new StateView(false, this)),
      right_(new StateView(false, this)),
      leftWhy_(new QListWidget(this)),
      rightWhy_(new QListWidget(this)) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  auto* label = new QLabel(tr("Compare with edition:"), this);
  label->setBuddy(edition_);
  top->addWidget(label);
  edition_->setObjectName(QStringLiteral("compareEdition"));
  edition_->setAccessibleName(tr("Edition to compare with"));
  for (int n = 1; n <= 4; ++n) edition_->addItem(tr("Edition %1").arg(n), n);
  // Index 2 is edition 3, as the items count from 1. The choice is made before the signal is
  // connected, so it starts no run.
  edition_->setCurrentIndex(2);
  top->addWidget(edition_);
  previous_->setObjectName(QStringLiteral("comparePrevious"));
  previous_->setAccessibleName(tr("Go to the previous divergence"));
  next_->setObjectName(QStringLiteral("compareNext"));
  next_->setAccessibleName(tr("Go to the next divergence"));
  skipRefused_->setObjectName(QStringLiteral("compareSkipRefused"));
  count_->setObjectName(QStringLiteral("compareCount"));
  top->addWidget(previous_);
  top->addWidget(next_);
  top->addWidget(skipRefused_);
  top->addWidget(count_, 1);
  layout->addLayout(top, 0, 0, 1, 2);
  sentence_->setObjectName(QStringLiteral("compareSentence"));
  sentence_->setAccessibleName(tr("How the two editions differ here"));
  sentence_->setWordWrap(true);
  sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(sentence_, 1, 0, 1, 2);
  list_->setObjectName(QStringLiteral("compareList"));
  list_->setAccessibleName(tr("Every step where the editions part"));
  // Low minimums, so that the dock can be as low as the user likes.
  list_->setMaximumHeight(list_->fontMetrics().height() * 5 + 8);
  list_->setMinimumHeight(list_->fontMetrics().height() + 8);
  layout->addWidget(list_, 2, 0, 1, 2);
  layout->addWidget(leftTitle_, 3, 0);
  layout->addWidget(rightTitle_, 3, 1);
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
    scroll->setMinimumHeight(0);
    layout->addWidget(scroll, 4, column);
  }
  for (auto [why, column] : {std::pair{leftWhy_, 0}, std::pair{rightWhy_, 1}}) {
    why->setObjectName(column == 0 ? QStringLiteral("compareLeftWhy")
                                   : QStringLiteral("compareRightWhy"));
    why->setAccessibleName(column == 0 ? tr("Why, in the session")
                                       : tr("Why, under the other edition"));
    why->setWordWrap(true);
    why->setAlternatingRowColors(true);
    why->setMinimumHeight(why->fontMetrics().height() + 8);
    layout->addWidget(why, 5, column);
  }
  // Spare height is shared 3 to 2 between the states in row 4 and the reasons in row 5.
  layout->setRowStretch(4, 3);
  layout->setRowStretch(5, 2);

  connect(edition_, &QComboBox::currentIndexChanged, this, [this] {
    // Set even when nothing can run yet, so that the next activation or move picks up the new
    // choice.
    stale_ = true;
    if (active_ && session_) rerun();
  });
  connect(next_, &QPushButton::clicked, this, [this] {
    if (const Divergence* d = neighbour(true)) emit positionRequested(d->step);
  });
  connect(previous_, &QPushButton::clicked, this, [this] {
    if (const Divergence* d = neighbour(false)) emit positionRequested(d->step);
  });
  // The box changes where Previous and Next lead, not the list, which goes on showing the refused
  // lines.
  connect(skipRefused_, &QCheckBox::toggled, this, [this] { updateButtons(); });
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    emit positionRequested(item->data(kStepRole).toULongLong());
  });
  // Neither itemClicked nor itemActivated is emitted when showSides() selects a row from code, so
  // following the session does not request a position again.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    emit positionRequested(item->data(kStepRole).toULongLong());
  });
}

// Defined here because the header only declares Session, and unique_ptr needs the complete type to
// delete it.
CompareView::~CompareView() = default;

int CompareView::otherEdition() const { return edition_->currentData().toInt(); }

void CompareView::setOtherEdition(int number) {
  const int i = edition_->findData(number);
  // An edition that is not in the box gives -1 and leaves the choice alone. Choosing the current
  // one again emits no signal and so causes no rerun.
  if (i >= 0) edition_->setCurrentIndex(i);
}

void CompareView::scriptChanged(Session& session) {
  // The pointer is borrowed and kept after the call, so the session must stay alive for as long as
  // the view may use it.
  session_ = &session;
  stale_ = true;
  if (active_) rerun();
}

void CompareView::positionChanged(Session& session) {
  session_ = &session;
  if (!active_) return;
  // rerun() ends in showSides(), so the new position is shown on this path as well.
  if (stale_) return rerun();
  showSides();
}

void CompareView::setActive(bool active) {
  active_ = active;
  if (!active_ || !session_) return;
  if (stale_)
    rerun();
  else
    positionChanged(*session_);
}

// Relies on divergences_ being in ascending order of step. The comparisons are strict: with
// divergences at 3, 7 and 9 and the session at 7, forward gives 9 and backward 3. The pointer
// leads into divergences_ and is valid only until the next rerun().
const Divergence* CompareView::neighbour(bool forward) const {
  if (!session_) return nullptr;
  const std::size_t at = session_->current();
  const bool skip = skipRefused_->isChecked();
  const auto wanted = [&](const Divergence& d) {
    return !(skip && d.kind == Divergence::Kind::RefusedByOne);
  };
  if (forward) {
    for (const Divergence& d : divergences_)
      if (d.step > at && wanted(d)) return &d;
  } else {
    for (auto it = divergences_.rbegin(); it != divergences_.rend(); ++it)
      if (it->step < at && wanted(*it)) return &*it;
  }
  return nullptr;
}

void CompareView::updateButtons() {
  next_->setEnabled(neighbour(true) != nullptr);
  previous_->setEnabled(neighbour(false) != nullptr);
}

void CompareView::rerun() {
  stale_ = false;
  const Edition* edition = editionByNumber(otherEdition());
  if (!edition) return;
  // The second session is kept while the edition stays the same, which is judged by address, and
  // only loads the lines again.
  if (!other_ || &other_->edition() != edition) other_ = std::make_unique<Session>(*edition);
  other_->load(session_->lines());
  left_->setEdition(session_->edition());
  right_->setEdition(*edition);
  leftTitle_->setText(tr("<b>Edition %1</b> (the session)").arg(session_->edition().number));
  rightTitle_->setText(tr("<b>Edition %1</b>").arg(edition->number));
  divergences_.clear();
  // Comparing an edition with itself is skipped, which leaves the list empty; showSides() tells
  // this case from two editions that really run alike.
  if (edition != &session_->edition()) divergences_ = allDifferences(*session_, *other_);
  list_->clear();
  for (const Divergence& d : divergences_) {
    // Giving list_ as parent appends the item and hands over its ownership. Rows therefore follow
    // the order of divergences_, and showSides() uses an index into one as a row of the other.
    auto* item = new QListWidgetItem(
        tr("Step %1 (line %2): %3").arg(d.step).arg(d.line).arg(kindText(d.kind)), list_);
    item->setData(kStepRole, static_cast<qulonglong>(d.step));
  }
  showSides();
}

void CompareView::showSides() {
  // Needs session_ and other_ to be set. The seek comes first because the forms, reasons and
  // sentence below are all read at the current position of both sessions.
  other_->seek(session_->current());
  const RowIdentity identity = [](const ProcessRow& row) { return row.id(); };
  left_->showState(session_->form(), identity);
  right_->showState(other_->form(), identity);
  // Called once each way, because each call finds only rows of its first form: a process present
  // on one side alone is marked on that side.
  left_->setMarked(rowsApart(session_->form(), other_->form()));
  right_->setMarked(rowsApart(other_->form(), session_->form()));
  fillReasons(leftWhy_, *session_);
  fillReasons(rightWhy_, *other_);

  const int a = session_->edition().number, b = other_->edition().number;
  const std::size_t at = session_->current();
  const auto here = std::find_if(divergences_.begin(), divergences_.end(),
                                 [&](const Divergence& d) { return d.step == at; });
  // Tested before the empty case, since divergences_ is empty here too and the view would
  // otherwise report that no step differs.
  if (&other_->edition() == &session_->edition()) {
    sentence_->setText(tr("Choose another edition than the session's own."));
    count_->clear();
  } else if (divergences_.empty()) {
    sentence_->setText(
        tr("Editions %1 and %2 run this script alike: no step differs.").arg(a).arg(b));
    count_->setText(tr("No divergence."));
  } else {
    // When no divergence lies at this step, `here` is the end and index equals the size, so it is
    // used only inside the check below. With divergences at 2, 5 and 9, step 5 gives index 1 and
    // "Divergence 2 of 3."; step 6 keeps the total, "3 divergences."
    const auto index = static_cast<int>(here - divergences_.begin());
    count_->setText(divergences_.size() == 1 ? tr("One divergence.")
                                             : tr("%1 divergences.").arg(divergences_.size()));
    if (here != divergences_.end()) {
      count_->setText(tr("Divergence %1 of %2.").arg(index + 1).arg(divergences_.size()));
      sentence_->setText(
          tr("Step %1: %2").arg(at).arg(qstr(describeDifference(*session_, *other_))));
      list_->setCurrentRow(index);
    } else {
      // neighbour() heeds the skip box, so the step named is the one Next leads to at this moment.
      const Divergence* next = neighbour(true);
      sentence_->setText(
          next ? tr("Step %1: the editions do alike here. The next divergence is at step %2 (line "
                    "%3).")
                     .arg(at)
                     .arg(next->step)
                     .arg(next->line)
               : tr("Step %1: the editions do alike here, and no divergence follows.").arg(at));
      list_->clearSelection();
    }
  }
  // Comes last, as the buttons depend on both the new position and the divergences.
  updateButtons();
}

}  // namespace procsim::lab::ui
