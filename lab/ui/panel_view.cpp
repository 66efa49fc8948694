// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/panel_view.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "app/layout.h"
#include "core/device_table.h"
#include "editor/form.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

namespace {

// The fields in the order of edits_: their control, the verb that types into
// it, and its labels.
struct Field {
  Control control;
  script::Verb verb;
  const char* label;    // the layout's label control
  const char* english;  // the workbench's own label
  const char* accessible;
};
constexpr Field kFields[7] = {
    {Control::Edit1, script::Verb::Name, "Name", "Name", "Process name"},
    {Control::Edit2, script::Verb::Priority, "Label1", "Priority", "Priority"},
    {Control::Edit3, script::Verb::Memory, "Label2", "Memory", "Memory"},
    {Control::Edit4, script::Verb::File, nullptr, nullptr, "File name for device 1"},
    {Control::Edit5, script::Verb::File, nullptr, nullptr, "File name for device 2"},
    {Control::Edit6, script::Verb::File, nullptr, nullptr, "File name for device 3"},
    {Control::Edit8, script::Verb::Io, "Label17", "In/Out", "Input/output operations"},
};
constexpr const char* kDeviceLabels[3] = {"Label3", "Label4", "Label5"};

// The caption of `control` in the edition's own window, or empty.
QString captionOf(const Edition& edition, const char* control) {
  const app::ControlSpec* spec = app::findControl(app::layoutFor(edition), control);
  return spec ? qstr(spec->caption) : QString();
}

// The workbench's word, and beside it the edition's caption where that reads
// otherwise ("Ok (применить)"), so that a student finds the window's button.
QString withCaption(const QString& english, const QString& caption) {
  const auto plain = [](const QString& t) {
    QString letters;
    for (QChar c : t)
      if (c.isLetterOrNumber()) letters += c.toCaseFolded();
    return letters;
  };
  if (caption.isEmpty() || plain(caption) == plain(english)) return english;
  return QStringLiteral("%1 (%2)").arg(english, caption);
}

// The tooltip that names a field's caption in the edition's window.
QString captionTip(const Edition& edition, const char* control) {
  const QString caption = captionOf(edition, control);
  return caption.isEmpty()
             ? QString()
             : QObject::tr("In the window of procsim%1: %2").arg(edition.number).arg(caption);
}

script::Command command(script::Verb verb) {
  script::Command c;
  c.verb = verb;
  return c;
}

}  // namespace

PanelView::PanelView(QWidget* parent) : QWidget(parent) {
  // The fields scroll when the panel is short; the note of a pending change
  // and the commands below them never do, so that Ok is always in reach.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(4);
  fields_ = new QScrollArea(this);
  fields_->setObjectName(QStringLiteral("panelFields"));
  fields_->setAccessibleName(tr("Descriptor panel"));
  // A click beside the boxes must not take the focus, or the arrows would
  // scroll the fields instead of stepping the session.
  fields_->setFocusPolicy(Qt::NoFocus);
  fields_->setFrameShape(QFrame::NoFrame);
  fields_->setWidgetResizable(true);
  fields_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  group_ = new QGroupBox;
  group_->setAccessibleName(tr("Descriptor panel"));
  fields_->setWidget(group_);
  outer->addWidget(fields_, 1);
  auto* grid = new QGridLayout(group_);
  grid->setVerticalSpacing(3);

  for (std::size_t f = 0; f < 7; ++f) {
    auto* edit = new QLineEdit(group_);
    edit->setObjectName(qstr(script::verbSpec(kFields[f].verb).word) + QStringLiteral("Edit") +
                        (f >= 3 && f <= 5 ? QString::number(f - 2) : QString()));
    edit->setAccessibleName(tr(kFields[f].accessible));
    edit->setMaxLength(static_cast<int>(DescriptorPanel::maxLength(kFields[f].control)));
    edits_[f] = edit;
    connect(edit, &QLineEdit::editingFinished, this, [this, f] { fieldDone(f); });
  }
  const auto addRow = [&](int row, std::size_t field) {
    auto* label = new QLabel(group_);
    label->setBuddy(edits_[field]);
    labels_[field] = label;
    grid->addWidget(label, row, 0);
    grid->addWidget(edits_[field], row, 1, 1, 2);
  };
  addRow(0, 0);
  addRow(1, 1);
  addRow(2, 2);
  for (int box = 0; box < 3; ++box) {
    auto* label = new QLabel(group_);
    deviceLabels_[static_cast<std::size_t>(box)] = label;
    auto* combo = new QComboBox(group_);
    combo->setObjectName(QStringLiteral("device%1Box").arg(box + 1));
    combo->setAccessibleName(tr("Device %1").arg(box + 1));
    for (int i = 0; i < DeviceTable::kCount; ++i) combo->addItem(qstr(DeviceTable::text(i)));
    label->setBuddy(combo);
    devices_[static_cast<std::size_t>(box)] = combo;
    connect(combo, &QComboBox::activated, this, [this, box](int index) {
      script::Command pick = command(script::Verb::Device);
      pick.box = box;
      pick.entry = index;
      emit actRequested({pick});
    });
    grid->addWidget(label, 3 + box, 0);
    grid->addWidget(combo, 3 + box, 1);
    grid->addWidget(edits_[3 + static_cast<std::size_t>(box)], 3 + box, 2);
  }
  addRow(6, 6);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(7, 1);
  editing_ = new QLabel(this);
  editing_->setObjectName(QStringLiteral("editingNote"));
  editing_->setWordWrap(true);
  editing_->hide();
  outer->addWidget(editing_);

  auto* buttons = new QGridLayout;
  const auto button = [&](const QString& name, const QString& accessible, int row, int col) {
    auto* b = new QPushButton(this);
    // A click leaves the focus where it was (the steps, say), so that Space
    // and the arrows go on driving the session; Tab still reaches the button.
    b->setFocusPolicy(Qt::TabFocus);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    buttons->addWidget(b, row, col);
    return b;
  };
  ok_ = button(QStringLiteral("okButton"), tr("Ok: admit or change the descriptor"), 0, 0);
  endProc_ = button(QStringLiteral("endProcButton"), tr("EndProc: end the running process"), 0, 1);
  protocol_ = button(QStringLiteral("protocolButton"),
                     tr("Protocol: open the protocol kept in memory"), 0, 2);
  runOs_ =
      button(QStringLiteral("runOsButton"), tr("RunOs or StopOs: start or stop the clock"), 1, 0);
  tick_ = button(QStringLiteral("tickButton"), tr("One tick of the clock"), 1, 1);
  tick_->setText(tr("One tick"));
  ok_->setToolTip(tr("Records the typed fields, then \"ok\""));
  endProc_->setToolTip(tr("Records \"endproc\""));
  runOs_->setToolTip(tr("Records \"runos\""));
  tick_->setToolTip(
      tr("Records \"tick\": one second passes (nothing happens while the clock is stopped)"));
  protocol_->setToolTip(
      tr("Records \"protocol NAME\": the protocol is kept in memory, not written to disk"));
  outer->addLayout(buttons);
  // However short the dock: the heading of the fields and one row of them.
  fields_->setMinimumHeight(2 * edits_[0]->sizeHint().height() + 8);

  connect(ok_, &QPushButton::clicked, this, [this] {
    std::vector<script::Command> commands = pendingCommands();
    commands.push_back(command(script::Verb::Ok));
    emit actRequested(commands);
  });
  connect(endProc_, &QPushButton::clicked, this,
          [this] { emit actRequested({command(script::Verb::EndProc)}); });
  connect(runOs_, &QPushButton::clicked, this,
          [this] { emit actRequested({command(script::Verb::RunOs)}); });
  connect(tick_, &QPushButton::clicked, this,
          [this] { emit actRequested({command(script::Verb::Tick)}); });
  connect(protocol_, &QPushButton::clicked, this, &PanelView::protocolRequested);
  setEdition(kEdition4);
}

void PanelView::setEdition(const Edition& edition) {
  edition_ = &edition;
  // The workbench's own words, in English; the edition's captions are
  // named in the tooltips, and beside the commands where they differ.
  group_->setTitle(tr("Descriptor"));
  group_->setToolTip(captionTip(edition, "GroupBox1"));
  for (std::size_t f = 0; f < 7; ++f)
    if (labels_[f]) {
      labels_[f]->setText(tr(kFields[f].english) + QLatin1Char(':'));
      labels_[f]->setToolTip(captionTip(edition, kFields[f].label));
    }
  for (int box = 0; box < 3; ++box) {
    QLabel* label = deviceLabels_[static_cast<std::size_t>(box)];
    label->setText(tr("Device %1:").arg(box + 1));
    label->setToolTip(captionTip(edition, kDeviceLabels[box]));
  }
  labels_[6]->setVisible(edition.hasInOut);
  edits_[6]->setVisible(edition.hasInOut);
  ok_->setText(withCaption(QStringLiteral("Ok"), captionOf(edition, "Label6")));
  endProc_->setText(withCaption(QStringLiteral("EndProc"), captionOf(edition, "Label11")));
  protocol_->setText(withCaption(QStringLiteral("Protocol…"), captionOf(edition, "Label10")));
  runOs_->setVisible(edition.hasClock);
  tick_->setVisible(edition.hasClock);
}

void PanelView::showState(const Form& form) {
  const DescriptorPanel& panel = form.panel;
  for (std::size_t f = 0; f < 7; ++f) {
    if (f == 6 && !panel.hasControl(Control::Edit8)) continue;
    shown_[f] = qstr(panel.text(kFields[f].control));
    if (edits_[f]->text() != shown_[f]) edits_[f]->setText(shown_[f]);
  }
  for (int box = 0; box < 3; ++box) {
    QComboBox* combo = devices_[static_cast<std::size_t>(box)];
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(panel.itemIndex(box));
    edits_[3 + static_cast<std::size_t>(box)]->setVisible(panel.fileShown(box));
  }
  runOs_->setText(qstr(form.Label9Caption()));
  if (const ProcessRow* edited = form.editedRow.get())
    editing_->setText(
        tr("Changing %1: \"Ok\" completes the change.").arg(qstr(edited->subItem(sub::Name))));
  else
    editing_->clear();
  editing_->setVisible(form.editedRow.get() != nullptr);
}

script::Command PanelView::commandOf(std::size_t field) const {
  script::Command c = command(kFields[field].verb);
  c.text = u8(edits_[field]->text());
  if (field >= 3 && field <= 5) c.box = static_cast<int>(field - 3);
  return c;
}

std::vector<script::Command> PanelView::pendingCommands() const {
  std::vector<script::Command> commands;
  for (std::size_t f = 0; f < 7; ++f) {
    if (f == 6 && !edition_->hasInOut) continue;
    if (f >= 3 && f <= 5 && !edits_[f]->isVisibleTo(group_)) continue;
    if (edits_[f]->text() != shown_[f]) commands.push_back(commandOf(f));
  }
  return commands;
}

void PanelView::fieldDone(std::size_t field) {
  // A menu or popup that is opening takes the focus: recording the field may
  // ask about the later steps in a modal box, which would close that menu
  // while the menu bar is still opening it. The line goes in once it is open.
  if (QApplication::activePopupWidget()) {
    QTimer::singleShot(0, this, [this, field] { recordField(field); });
    return;
  }
  recordField(field);
}

void PanelView::recordField(std::size_t field) {
  if (edits_[field]->text() == shown_[field]) return;
  emit actRequested({commandOf(field)});
}

}  // namespace procsim::lab::ui
