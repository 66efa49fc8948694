// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/lab_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/form.h"
#include "lab/engine/session.h"
#include "lab/ui/compare_view.h"
#include "lab/ui/exercise_view.h"
#include "lab/ui/glossary_view.h"
#include "lab/ui/panel_view.h"
#include "lab/ui/predict_mode.h"
#include "lab/ui/state_view.h"
#include "lab/ui/stats_view.h"
#include "lab/ui/steps_view.h"
#include "lab/ui/text.h"
#include "lab/ui/timeline_widget.h"
#include "lab/ui/tool_icons.h"
#include "lab/ui/why_view.h"
#include "protocol/date_time.h"
#include "script/options.h"

namespace procsim::lab::ui {

namespace {

const RowList& listOf(const Form& form, script::ListName list) {
  switch (list) {
    case script::ListName::Away: return form.away;
    case script::ListName::Available: return form.available;
    case script::ListName::Run: return form.run;
  }
  return form.away;
}

script::Command commandOf(script::Verb verb) {
  script::Command c;
  c.verb = verb;
  return c;
}

script::Command deselectOf(script::ListName list) {
  script::Command c = commandOf(script::Verb::Deselect);
  c.list = list;
  return c;
}

}  // namespace

LabWindow::LabWindow(const Edition& edition, QWidget* parent)
    : QMainWindow(parent),
      session_(std::make_unique<Session>(edition)),
      dialogs_(std::make_unique<QtDialogs>()) {
  setObjectName(QStringLiteral("LabWindow"));
  setAcceptDrops(true);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  play_.setObjectName(QStringLiteral("play"));
  connect(&play_, &QTimer::timeout, this, &LabWindow::playTick);

  // The middle: the state of the lists; the panel is a dock below the steps.
  state_ = new StateView(true);
  state_->setObjectName(QStringLiteral("state"));
  // On a short screen the lists scroll as a whole rather than squeeze the
  // docks or cut the counters and the device boxes.
  auto* stateScroll = new QScrollArea(this);
  stateScroll->setObjectName(QStringLiteral("stateScroll"));
  stateScroll->setFocusPolicy(Qt::NoFocus);
  stateScroll->setFrameShape(QFrame::NoFrame);
  stateScroll->setWidgetResizable(true);
  stateScroll->setWidget(state_);
  setCentralWidget(stateScroll);
  panel_ = new PanelView;

  buildActions();
  buildDocks();
  buildMenus();

  connect(steps_, &StepsView::positionChosen, this, &LabWindow::seekTo);
  connect(panel_, &PanelView::actRequested, this, &LabWindow::actCommands);
  connect(panel_, &PanelView::protocolRequested, this, [this] {
    const QString name =
        dialogs_->askText(this, tr("Protocol"),
                          tr("Name of the protocol file (kept in memory, not written to disk):"),
                          QStringLiteral("lesson.log"));
    if (name.isEmpty()) return;
    script::Command protocol = commandOf(script::Verb::Protocol);
    protocol.text = u8(name);
    if (!actCommands({protocol})) return;
    // The protocol's heading carries the moment its name was chosen, not
    // that of the session's start.
    const DateTimeTexts now = SystemDateTime().now();
    session_->setDateTime(now.date, now.time);
    positionChanged();
  });
  connect(state_, &StateView::rowCommand, this, &LabWindow::rowCommand);
  connect(state_, &StateView::deselectList, this,
          [this](script::ListName list) { actCommands({deselectOf(list)}); });
  connect(state_, &StateView::processChosen, this, &LabWindow::setHighlighted);
  connect(why_, &WhyView::processChosen, this, &LabWindow::setHighlighted);
  connect(timeline_->canvas(), &TimelineCanvas::processClicked, this, &LabWindow::setHighlighted);
  connect(timeline_->canvas(), &TimelineCanvas::columnClicked, this, [this](std::size_t column) {
    const Timeline& t = session_->timeline();
    if (column < t.lastStep.size()) seekTo(t.lastStep[column]);
  });

  // The navigation keys work wherever they mean nothing else.
  for (QWidget* w : std::initializer_list<QWidget*>{
           steps_, timeline_->canvas(), timeline_, why_->tree(),
           state_->listView(script::ListName::Run), state_->listView(script::ListName::Available),
           state_->listView(script::ListName::Away)})
    w->installEventFilter(this);

  statusBar()->setObjectName(QStringLiteral("status"));
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("position"));
  position_->setAccessibleName(tr("Position in the session"));
  statusBar()->addPermanentWidget(position_);

  readSettings();
  // Made after the saved layout is back: its pane opens with the mode only.
  predict_ = new PredictMode(*this);
  predict_->addTo(viewMenu_, findChild<QToolBar*>(QStringLiteral("sessionBar")));
  setEdition(edition.number);
  structureChanged();
  updateTitle();
  // The keys step through the session from the start, not into the name box.
  steps_->setFocus();
}

LabWindow::~LabWindow() {
  // The base class takes the children down when this window's own members
  // are gone: a dock tells of its visibility, and a floating dock that closes
  // moves the focus, so that a panel field reports its editing done. None of
  // them may reach this window any more.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void LabWindow::setDialogs(std::unique_ptr<Dialogs> dialogs) { dialogs_ = std::move(dialogs); }

QDockWidget* LabWindow::dock(const QString& objectName) const {
  return findChild<QDockWidget*>(objectName);
}

// ---- Building -------------------------------------------------------------------

void LabWindow::buildActions() {
  const auto make = [this](const QString& text, const QString& name,
                           std::optional<ToolIcon> icon = std::nullopt) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (icon) a->setIcon(toolIcon(*icon));
    return a;
  };
  new_ = make(tr("&New"), QStringLiteral("new"), ToolIcon::New);
  new_->setShortcut(QKeySequence::New);
  connect(new_, &QAction::triggered, this, &LabWindow::newAsked);
  open_ = make(tr("&Open…"), QStringLiteral("open"), ToolIcon::Open);
  open_->setShortcut(QKeySequence::Open);
  open_->setToolTip(tr("Open a script (or drop one on the window)"));
  connect(open_, &QAction::triggered, this, &LabWindow::openAsked);
  save_ = make(tr("&Save"), QStringLiteral("save"), ToolIcon::Save);
  save_->setShortcut(QKeySequence::Save);
  connect(save_, &QAction::triggered, this, &LabWindow::saveAsked);
  saveAs_ = make(tr("Save &As…"), QStringLiteral("saveAs"));
  saveAs_->setShortcut(QKeySequence::SaveAs);
  connect(saveAs_, &QAction::triggered, this, &LabWindow::saveAsAsked);
  saveProtocol_ = make(tr("Save the &Protocol…"), QStringLiteral("saveProtocol"));
  connect(saveProtocol_, &QAction::triggered, this, &LabWindow::saveProtocolAsked);
  exportSvg_ = make(tr("Timeline as &SVG…"), QStringLiteral("exportSvg"));
  connect(exportSvg_, &QAction::triggered, this,
          [this] { exportTimelineAsked(QStringLiteral("svg")); });
  exportPng_ = make(tr("Timeline as &PNG…"), QStringLiteral("exportPng"));
  connect(exportPng_, &QAction::triggered, this,
          [this] { exportTimelineAsked(QStringLiteral("png")); });
  exportCsv_ = make(tr("&Statistics as CSV…"), QStringLiteral("exportCsv"));
  connect(exportCsv_, &QAction::triggered, this, &LabWindow::exportStatsAsked);
  quit_ = make(tr("&Quit"), QStringLiteral("quit"));
  quit_->setShortcut(QKeySequence::Quit);
  connect(quit_, &QAction::triggered, this, &QWidget::close);

  // The keys of these are handled by handleNavigationKey(), so that a text
  // box keeps its own arrows; the menu only names them.
  start_ = make(tr("To the &Start\tHome"), QStringLiteral("start"), ToolIcon::ToStart);
  connect(start_, &QAction::triggered, this, [this] { seekTo(0); });
  back_ = make(tr("Step &Back\tLeft"), QStringLiteral("back"), ToolIcon::Back);
  connect(back_, &QAction::triggered, this, [this] {
    if (session_->current() > 0) seekTo(session_->current() - 1);
  });
  playAct_ = make(tr("&Play\tSpace"), QStringLiteral("playPause"), ToolIcon::Play);
  playAct_->setCheckable(true);
  connect(playAct_, &QAction::triggered, this, [this](bool on) { setPlaying(on); });
  forward_ = make(tr("Step &Forward\tRight"), QStringLiteral("forward"), ToolIcon::Forward);
  connect(forward_, &QAction::triggered, this, [this] { seekTo(session_->current() + 1); });
  end_ = make(tr("To the &End\tEnd"), QStringLiteral("end"), ToolIcon::ToEnd);
  connect(end_, &QAction::triggered, this, [this] { seekTo(session_->stepCount()); });
  for (QAction* a : {start_, back_, playAct_, forward_, end_})
    a->setToolTip(
        a->text().remove(QLatin1Char('&')).replace(QLatin1Char('\t'), QStringLiteral(" (")) +
        QLatin1Char(')'));

  zoomIn_ = make(tr("Zoom &In"), QStringLiteral("zoomIn"));
  zoomIn_->setShortcut(QKeySequence::ZoomIn);
  connect(zoomIn_, &QAction::triggered, this, [this] {
    timeline_->canvas()->setColumnWidth(std::min(64.0, timeline_->canvas()->columnWidth() * 1.5));
    timeline_->followCurrent();
  });
  zoomOut_ = make(tr("Zoom &Out"), QStringLiteral("zoomOut"));
  zoomOut_->setShortcut(QKeySequence::ZoomOut);
  connect(zoomOut_, &QAction::triggered, this, [this] {
    timeline_->canvas()->setColumnWidth(std::max(0.05, timeline_->canvas()->columnWidth() / 1.5));
    timeline_->followCurrent();
  });
  zoomFit_ = make(tr("&Fit the Timeline"), QStringLiteral("zoomFit"));
  connect(zoomFit_, &QAction::triggered, this,
          [this] { timeline_->canvas()->setColumnWidth(TimelineCanvas::kFit); });

  auto* group = new QActionGroup(this);
  for (int n = 1; n <= 4; ++n) {
    QAction* a = make(tr("Edition &%1").arg(n), QStringLiteral("edition%1").arg(n));
    a->setCheckable(true);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, n] { setEdition(n); });
    editionActions_ << a;
  }

  QToolBar* bar = addToolBar(tr("Session"));
  bar->setObjectName(QStringLiteral("sessionBar"));
  bar->setAccessibleName(tr("Session toolbar"));
  bar->addAction(open_);
  bar->addAction(save_);
  bar->addSeparator();
  bar->addAction(start_);
  bar->addAction(back_);
  bar->addAction(playAct_);
  bar->addAction(forward_);
  bar->addAction(end_);
  auto* speedLabel = new QLabel(tr(" Speed: "), bar);
  bar->addWidget(speedLabel);
  speed_ = new QSpinBox(bar);
  speed_->setObjectName(QStringLiteral("speed"));
  speed_->setAccessibleName(tr("Playing speed in quanta per second"));
  speed_->setRange(1, 50);
  speed_->setValue(2);
  connect(speed_, &QSpinBox::valueChanged, this,
          [this](int n) { speed_->setSuffix(n == 1 ? tr(" quantum/s") : tr(" quanta/s")); });
  speed_->setSuffix(tr(" quanta/s"));
  speedLabel->setBuddy(speed_);
  connect(speed_, &QSpinBox::valueChanged, this, &LabWindow::setSpeed);
  bar->addWidget(speed_);
  bar->addSeparator();
  auto* editionLabel = new QLabel(tr(" Edition: "), bar);
  bar->addWidget(editionLabel);
  editionBox_ = new QComboBox(bar);
  editionBox_->setObjectName(QStringLiteral("edition"));
  editionBox_->setAccessibleName(tr("Edition of the simulator"));
  for (int n = 1; n <= 4; ++n) editionBox_->addItem(tr("%1 (procsim%1)").arg(n), n);
  editionLabel->setBuddy(editionBox_);
  // Chosen by a click, the box would keep the focus and take Space for
  // itself: the keys go back to the steps.
  editionBox_->setFocusPolicy(Qt::TabFocus);
  connect(editionBox_, &QComboBox::activated, this, [this](int i) {
    setEdition(editionBox_->itemData(i).toInt());
    steps_->setFocus();
  });
  bar->addWidget(editionBox_);
  setSpeed(speed_->value());
}

void LabWindow::buildDocks() {
  const auto dockOf = [this](const QString& title, const QString& name, QWidget* content,
                             Qt::DockWidgetArea area) {
    auto* d = new QDockWidget(title, this);
    d->setObjectName(name);
    d->setAccessibleName(title);
    d->setWidget(content);
    addDockWidget(area, d);
    return d;
  };
  steps_ = new StepsView;
  QDockWidget* stepsDock =
      dockOf(tr("Steps"), QStringLiteral("stepsDock"), steps_, Qt::LeftDockWidgetArea);
  panel_->setAccessibleName(tr("Descriptor panel and commands"));
  QDockWidget* actDock =
      dockOf(tr("Act"), QStringLiteral("actDock"), panel_, Qt::LeftDockWidgetArea);
  // The commands are how a session grows: their dock cannot be closed (a
  // saved layout without it would hide them), only moved.
  actDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  splitDockWidget(stepsDock, actDock, Qt::Vertical);
  why_ = new WhyView;
  QDockWidget* whyDock =
      dockOf(tr("Why"), QStringLiteral("whyDock"), why_, Qt::RightDockWidgetArea);
  exercise_ = new ExerciseView;
  tabifyDockWidget(whyDock, dockOf(tr("Exercise"), QStringLiteral("exerciseDock"), exercise_,
                                   Qt::RightDockWidgetArea));
  // The glossary in a tab beside the reasons, whose words it explains.
  glossary_ = new GlossaryView;
  tabifyDockWidget(whyDock, dockOf(tr("Glossary"), QStringLiteral("glossaryDock"), glossary_,
                                   Qt::RightDockWidgetArea));
  whyDock->raise();
  connect(exercise_, &ExerciseView::lessonWanted, this,
          [this](const QString& script, int edition) { openLesson(u8(script), edition); });
  connect(exercise_, &ExerciseView::lineWanted, this,
          [this](std::uint64_t line) { seekTo(session_->stepOfLine(line)); });
  connect(exercise_, &ExerciseView::lessonAsked, this,
          [this] { exercise_->askAbout(session_->text(), session_->edition().number); });

  auto* timelinePane = new QWidget;
  auto* timelineLayout = new QVBoxLayout(timelinePane);
  timelineLayout->setContentsMargins(0, 0, 0, 0);
  timelineLayout->setSpacing(0);
  timelineLayout->addWidget(new TimelineLegend(timelinePane));
  timeline_ = new TimelineView(timelinePane);
  timelineLayout->addWidget(timeline_, 1);
  QDockWidget* timelineDock = dockOf(tr("Timeline"), QStringLiteral("timelineDock"), timelinePane,
                                     Qt::BottomDockWidgetArea);
  // The panes behind the timeline's tab are made when one of them is first
  // shown (or asked for): the first frame does not wait for them.
  QDockWidget* statsDock =
      dockOf(tr("Statistics"), QStringLiteral("statsDock"), new QWidget, Qt::BottomDockWidgetArea);
  QDockWidget* protocolDock =
      dockOf(tr("Protocol"), QStringLiteral("protocolDock"), new QWidget, Qt::BottomDockWidgetArea);
  QDockWidget* compareDock =
      dockOf(tr("Compare"), QStringLiteral("compareDock"), new QWidget, Qt::BottomDockWidgetArea);
  for (QDockWidget* d : {statsDock, protocolDock, compareDock})
    connect(d, &QDockWidget::visibilityChanged, this, [this](bool shown) {
      if (shown) buildBackPanes();
    });
  tabifyDockWidget(timelineDock, statsDock);
  tabifyDockWidget(statsDock, protocolDock);
  tabifyDockWidget(protocolDock, compareDock);
  timelineDock->raise();
}

// The statistics, the protocol and the comparison, once.
void LabWindow::buildBackPanes() {
  if (stats_) return;
  QDockWidget* statsDock = dock(QStringLiteral("statsDock"));
  QDockWidget* protocolDock = dock(QStringLiteral("protocolDock"));
  QDockWidget* compareDock = dock(QStringLiteral("compareDock"));
  stats_ = new StatsView;
  delete statsDock->widget();
  statsDock->setWidget(stats_);
  auto* protocolPane = new QWidget;
  auto* protocolLayout = new QVBoxLayout(protocolPane);
  protocolLayout->setContentsMargins(4, 4, 4, 4);
  protocolText_ = new QPlainTextEdit(protocolPane);
  protocolText_->setObjectName(QStringLiteral("protocol"));
  protocolText_->setAccessibleName(tr("The protocol as it stands at the current step"));
  protocolText_->setReadOnly(true);
  protocolText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  protocolText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  protocolText_->setPlaceholderText(
      tr("No protocol yet. \"Protocol…\" in the Act panel (or a line \"protocol NAME\") "
         "starts one; it is kept in memory, and \"Save the protocol…\" writes it to a file."));
  protocolLayout->addWidget(protocolText_);
  saveProtocolButton_ = new QPushButton(tr("Save the protocol…"), protocolPane);
  saveProtocolButton_->setObjectName(QStringLiteral("saveProtocolButton"));
  saveProtocolButton_->setAccessibleName(tr("Save the protocol to a file"));
  saveProtocolButton_->setEnabled(false);
  connect(saveProtocolButton_, &QPushButton::clicked, this, &LabWindow::saveProtocolAsked);
  protocolLayout->addWidget(saveProtocolButton_, 0, Qt::AlignLeft);
  delete protocolDock->widget();
  protocolDock->setWidget(protocolPane);
  compare_ = new CompareView;
  compare_->setOtherEdition(compareEdition_);
  delete compareDock->widget();
  compareDock->setWidget(compare_);

  connect(stats_, &StatsView::processChosen, this, &LabWindow::setHighlighted);
  connect(compare_, &CompareView::positionRequested, this, &LabWindow::seekTo);
  for (QWidget* w : std::initializer_list<QWidget*>{stats_->table(), protocolText_})
    w->installEventFilter(this);
  // A dock behind another's tab is not hidden, only covered: the views that
  // cost something to bring up to date follow the tab in front.
  connect(compareDock, &QDockWidget::visibilityChanged, compare_, &CompareView::setActive);
  connect(statsDock, &QDockWidget::visibilityChanged, this, [this](bool shown) {
    statsActive_ = shown;
    if (shown) stats_->showTable(session_->statistics());
  });
  // Made while one of them comes to the front: it is told so as the
  // connections above would have told it.
  const auto inFront = [](const QDockWidget* d) { return !d->visibleRegion().isEmpty(); };
  statsActive_ = inFront(statsDock);
  compare_->scriptChanged(*session_);
  compare_->setActive(inFront(compareDock));
  positionChanged();
}

StatsView* LabWindow::statsView() const {
  const_cast<LabWindow*>(this)->buildBackPanes();
  return stats_;
}

CompareView* LabWindow::compareView() const {
  const_cast<LabWindow*>(this)->buildBackPanes();
  return compare_;
}

QPlainTextEdit* LabWindow::protocolView() const {
  const_cast<LabWindow*>(this)->buildBackPanes();
  return protocolText_;
}

void LabWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(new_);
  file->addAction(open_);
  file->addAction(tr("Open E&xercise Set…"), this, &LabWindow::openExerciseAsked);
  recentMenu_ = file->addMenu(tr("Open &Recent"));
  recentMenu_->setObjectName(QStringLiteral("recentMenu"));
  file->addAction(save_);
  file->addAction(saveAs_);
  file->addSeparator();
  file->addAction(saveProtocol_);
  QMenu* exportMenu = file->addMenu(tr("&Export"));
  exportMenu->setObjectName(QStringLiteral("exportMenu"));
  exportMenu->addAction(exportSvg_);
  exportMenu->addAction(exportPng_);
  exportMenu->addAction(exportCsv_);
  file->addSeparator();
  file->addAction(quit_);

  QMenu* go = menuBar()->addMenu(tr("&Go"));
  go->addAction(start_);
  go->addAction(back_);
  go->addAction(playAct_);
  go->addAction(forward_);
  go->addAction(end_);

  QMenu* edition = menuBar()->addMenu(tr("&Edition"));
  edition->addActions(editionActions_);

  viewMenu_ = menuBar()->addMenu(tr("&View"));
  for (QDockWidget* d : findChildren<QDockWidget*>()) viewMenu_->addAction(d->toggleViewAction());
  viewMenu_->addSeparator();
  viewMenu_->addAction(zoomIn_);
  viewMenu_->addAction(zoomOut_);
  viewMenu_->addAction(zoomFit_);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("&Keys"), this, [this] {
    QMessageBox::information(
        this, tr("Keys"),
        tr("Left or Up: step back. Right or Down: step forward. Home: the start. "
           "End: the end. Space: play or pause. Ctrl+P: predict the next step. A click on a step "
           "or on the "
           "timeline jumps there. Right-click a row for its commands."));
  });
  help->addAction(tr("&About procsim-lab"), this, [this] {
    QMessageBox::about(
        this, tr("About procsim-lab"),
        tr("procsim-lab: the workbench of the procsim dispatching simulator. "
           "A script runs through the same logic as the programs procsim1 to procsim4, "
           "with its whole history in view."));
  });
}

// ---- Settings -------------------------------------------------------------------

void LabWindow::readSettings() {
  QSettings s;
  if (!restoreGeometry(s.value(QStringLiteral("window/geometry")).toByteArray())) {
    const QRect screen =
        this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1400, 900);
    resize(std::min(1400, screen.width()), std::min(900, screen.height()));
    // Where that size would not fit with the window's frame, the window
    // manager fits it: maximized, the frame and the task bar are counted.
    if (screen.width() < 1400 + 40 || screen.height() < 900 + 60)
      setWindowState(windowState() | Qt::WindowMaximized);
  }
  // The docks' places come back now, their sizes once the window has its
  // own: saved in pixels they would not fit another screen or scale.
  if (restoreState(s.value(QStringLiteral("window/state")).toByteArray()))
    for (const QVariant& v : s.value(QStringLiteral("window/docks")).toList())
      savedShares_ << v.toDouble();
  // A layout saved by another version may have closed the commands.
  if (QDockWidget* act = dock(QStringLiteral("actDock")); act->isHidden()) act->setVisible(true);
  speed_->setValue(s.value(QStringLiteral("play/speed"), 2).toInt());
  compareEdition_ = s.value(QStringLiteral("compare/edition"), 3).toInt();
  fillRecentMenu();
}

void LabWindow::writeSettings() const {
  QSettings s;
  s.setValue(QStringLiteral("window/geometry"), saveGeometry());
  s.setValue(QStringLiteral("window/state"), saveState());
  QVariantList shares;
  for (double share : dockShares()) shares << share;
  s.setValue(QStringLiteral("window/docks"), shares);
  s.setValue(QStringLiteral("play/speed"), speed_->value());
  s.setValue(QStringLiteral("edition"), session_->edition().number);
  s.setValue(QStringLiteral("compare/edition"),
             compare_ ? compare_->otherEdition() : compareEdition_);
}

// ---- The edition and the position -------------------------------------------

void LabWindow::setEdition(int number) {
  const Edition* edition = editionByNumber(number);
  if (!edition) return;
  setPlaying(false);
  if (&session_->edition() != edition) session_->setEdition(*edition);
  editionBox_->setCurrentIndex(editionBox_->findData(number));
  editionActions_[number - 1]->setChecked(true);
  state_->setEdition(*edition);
  panel_->setEdition(*edition);
  QSettings().setValue(QStringLiteral("edition"), number);
  structureChanged();
  updateTitle();
}

void LabWindow::seekTo(std::size_t position) {
  position = std::min(position, session_->stepCount());
  if (predict_ && predict_->refuses(position)) {
    // The steps list may have moved its row already: it goes back.
    setPlaying(false);
    positionChanged();
    return;
  }
  // Moving ends a run of acting in the middle of the session.
  keepLater_ = false;
  if (position != session_->current()) session_->seek(position);
  positionChanged();
}

void LabWindow::structureChanged() {
  steps_->stepsModel().reset(session_.get());
  timeline_->canvas()->setSession(session_.get());
  if (compare_) compare_->scriptChanged(*session_);
  const bool any = session_->stepCount() > 0;
  for (QAction* a : {exportSvg_, exportPng_}) a->setEnabled(any);
  positionChanged();
}

void LabWindow::positionChanged() {
  const Session& s = *session_;
  const Form& form = s.form();

  const RowIdentity identity = [](const ProcessRow& row) { return row.id(); };

  steps_->showPosition(s.current());
  state_->showState(form, identity);
  state_->setHighlighted(highlighted_);
  panel_->showState(form);
  why_->showStep(s);
  glossary_->showEdition(s.edition());
  if (statsActive_ && stats_) stats_->showTable(s.statistics());
  showProtocol(qstr(s.protocolText()));
  timeline_->canvas()->setPosition(s.current());
  timeline_->canvas()->setHighlighted(highlighted_);
  timeline_->followCurrent();
  if (compare_) compare_->positionChanged(*session_);

  back_->setEnabled(s.current() > 0);
  start_->setEnabled(s.current() > 0);
  forward_->setEnabled(s.current() < s.stepCount());
  end_->setEnabled(s.current() < s.stepCount());
  playAct_->setEnabled(s.current() < s.stepCount() || playing());

  QString where = tr("Step %1 of %2").arg(s.current()).arg(s.stepCount());
  if (const Step* step = s.currentStep()) where += tr(" · line %1").arg(step->line);
  if (s.edition().hasClock)
    where += tr(" · tick %1").arg(s.currentStep() ? s.currentStep()->ticksAfter : 0);
  where += tr(" · edition %1").arg(s.edition().number);
  position_->setText(where);
  if (predict_) predict_->positionChanged();
}

// The protocol grows and shrinks at its end as the user steps: only the text
// after the part that stays is replaced, so the view keeps its place and a
// long protocol is not laid out again at every step.
void LabWindow::showProtocol(const QString& protocol) {
  // Shown with LF line ends (a file may end its lines with CR LF); saving
  // writes the protocol's own bytes.
  QString text = protocol;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const qsizetype common =
      std::mismatch(text.begin(), text.end(), shownProtocol_.begin(), shownProtocol_.end()).first -
      text.begin();
  saveProtocol_->setEnabled(!protocol.isEmpty());
  if (!protocolText_) return;  // not made yet: it shows the protocol once it is
  saveProtocolButton_->setEnabled(!protocol.isEmpty());
  if (common != text.size() || common != shownProtocol_.size()) {
    QTextCursor cursor(protocolText_->document());
    cursor.setPosition(static_cast<int>(common));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(common));
    // A character that the document takes for a line end of its own would
    // shift the positions: then the whole text once more.
    if (protocolText_->document()->characterCount() - 1 != text.size())
      protocolText_->setPlainText(text);
    shownProtocol_ = text;
  }
}

void LabWindow::setHighlighted(std::uint64_t id) {
  highlighted_ = id;
  state_->setHighlighted(id);
  timeline_->canvas()->setHighlighted(id);
}

// ---- Playing --------------------------------------------------------------------

void LabWindow::setSpeed(int quantaPerSecond) {
  play_.setInterval(1000 / std::max(1, quantaPerSecond));
  if (speed_->value() != quantaPerSecond) speed_->setValue(quantaPerSecond);
}

void LabWindow::setPlaying(bool on) {
  if (on && session_->current() >= session_->stepCount()) on = false;
  if (on && predict_ && predict_->refuses(session_->current() + 1)) on = false;
  if (on)
    play_.start();
  else
    play_.stop();
  playAct_->setChecked(on);
  playAct_->setText(on ? tr("&Pause\tSpace") : tr("&Play\tSpace"));
  playAct_->setIcon(toolIcon(on ? ToolIcon::Pause : ToolIcon::Play));
  playAct_->setEnabled(on || session_->current() < session_->stepCount());
}

// On to the next step that changes the lists, as the timeline tells it:
// every change is seen in turn, those between two ticks too.
void LabWindow::playTick() {
  const Session& s = *session_;
  const bool keep = keepLater_;
  seekTo(s.timeline().playStop(s.current()));
  keepLater_ = keep;
  if (s.current() >= s.stepCount()) setPlaying(false);
}

// ---- Acting ---------------------------------------------------------------------

bool LabWindow::act(const QStringList& lines) {
  std::vector<std::string> out;
  for (const QString& line : lines) out.push_back(u8(line));
  return appendLines(out);
}

bool LabWindow::actCommands(const std::vector<script::Command>& commands) {
  std::vector<std::string> lines;
  for (const script::Command& c : commands) lines.push_back(script::formatLine(c));
  return appendLines(lines);
}

bool LabWindow::appendLines(const std::vector<std::string>& lines) {
  // A box opened below takes the focus, and a field that loses it reports
  // its editing done: that must not act a second time.
  if (acting_ || lines.empty()) return false;
  const QScopedValueRollback guard(acting_, true);
  setPlaying(false);
  Session& s = *session_;
  if (s.current() < s.stepCount() && !keepLater_) {
    switch (dialogs_->askLaterSteps(this, s.stepCount() - s.current())) {
      case LaterSteps::Discard:
        s.truncateAfter(s.current());
        setWindowModified(true);
        break;
      case LaterSteps::Keep: keepLater_ = true; break;
      case LaterSteps::Cancel:
        // The panel shows the logic's texts again.
        positionChanged();
        return false;
    }
  }
  QString refused;
  for (const std::string& line : lines) {
    if (const auto error = s.append(line)) {
      refused = tr("\"%1\" was not recorded:\n%2").arg(qstr(line), sentence(*error));
      break;
    }
    setWindowModified(true);
  }
  structureChanged();
  if (!refused.isEmpty()) dialogs_->showError(this, refused);
  return refused.isEmpty();
}

void LabWindow::rowCommand(script::ListName list, int index, script::Verb verb) {
  const Form& form = session_->form();
  std::vector<script::Command> commands;
  // Moving to another list leaves the others, which clears their selection;
  // the popup then acts on this list's row.
  for (script::ListName other :
       {script::ListName::Away, script::ListName::Available, script::ListName::Run})
    if (other != list && listOf(form, other).selected()) commands.push_back(deselectOf(other));
  const RowList& rows = listOf(form, list);
  if (rows.selected() != rows.item(static_cast<std::size_t>(index))) {
    script::Command select = commandOf(script::Verb::Select);
    select.list = list;
    select.index = static_cast<std::uint64_t>(index);
    commands.push_back(select);
  }
  commands.push_back(commandOf(script::Verb::Popup));
  commands.push_back(commandOf(verb));
  actCommands(commands);
}

// ---- Keys, drops and closing ----------------------------------------------------

bool LabWindow::handleNavigationKey(int key) {
  // A step by hand while playing pauses first.
  const auto pause = [this] { setPlaying(false); };
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      pause();
      back_->trigger();
      return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
      pause();
      forward_->trigger();
      return true;
    case Qt::Key_Home: start_->trigger(); return true;
    case Qt::Key_End: end_->trigger(); return true;
    case Qt::Key_Space:
      if (!playing() && session_->current() >= session_->stepCount())
        statusBar()->showMessage(
            session_->stepCount() == 0
                ? tr("Nothing to play: the script has no steps yet.")
                : tr("At the end of the session: Home goes back to the start."),
            5000);
      else
        setPlaying(!playing());
      return true;
    default: return false;
  }
}

bool LabWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
      if (handleNavigationKey(key->key())) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void LabWindow::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) &&
      handleNavigationKey(event->key()))
    return;
  QMainWindow::keyPressEvent(event);
}

void LabWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (sizeDocks_) {
    sizeDocks_ = false;
    // Once the window has its size: the docks share it from there.
    QTimer::singleShot(0, this, [this] { applyDockSizes(savedShares_); });
  }
}

// The docks' sizes as shares of the window: the steps' and the reasons'
// widths, the timeline's height, the Act dock's part of the left column.
QList<double> LabWindow::dockShares() const {
  const QDockWidget* steps = dock(QStringLiteral("stepsDock"));
  const QDockWidget* act = dock(QStringLiteral("actDock"));
  const double w = std::max(1, width()), h = std::max(1, height());
  return {steps->width() / w, dock(QStringLiteral("whyDock"))->width() / w,
          dock(QStringLiteral("timelineDock"))->height() / h,
          act->height() / std::max(1.0, static_cast<double>(steps->height() + act->height()))};
}

// The docks' sizes from saved shares, or for a new user in proportion to the
// window. Either way the lists keep room (the timeline takes at most 45% of
// the height, the side docks a third of the width each), the steps keep some
// rows, and the Act dock is as tall as its fields want where there is room.
void LabWindow::applyDockSizes(const QList<double>& shares) {
  const bool saved = shares.size() == 4;
  const int w = width(), h = height();
  QDockWidget* steps = dock(QStringLiteral("stepsDock"));
  QDockWidget* act = dock(QStringLiteral("actDock"));
  const int stepsWidth = saved ? static_cast<int>(shares[0] * w) : std::clamp(w / 5, 200, 270);
  const int whyWidth = saved ? static_cast<int>(shares[1] * w) : std::clamp(w / 5 + 8, 200, 370);
  resizeDocks({steps, dock(QStringLiteral("whyDock"))},
              {std::clamp(stepsWidth, 150, std::max(150, w / 3)),
               std::clamp(whyWidth, 150, std::max(150, w / 3))},
              Qt::Horizontal);
  const int bottom = saved ? static_cast<int>(shares[2] * h) : h * 3 / 10;
  resizeDocks({dock(QStringLiteral("timelineDock"))}, {std::min(bottom, h * 45 / 100)},
              Qt::Vertical);
  const int column = steps->height() + act->height();
  const int actHeight =
      saved ? static_cast<int>(shares[3] * column) : panel_->sizeHint().height() + 8;
  resizeDocks({act}, {std::min(actHeight, column - std::max(column * 3 / 10, 120))}, Qt::Vertical);
}

void LabWindow::closeEvent(QCloseEvent* event) {
  if (!mayDiscardChanges(tr("Quit"))) {
    event->ignore();
    return;
  }
  setPlaying(false);
  writeSettings();
  event->accept();
}

}  // namespace procsim::lab::ui
