// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/lab_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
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
#include <QUrl>
#include <QVBoxLayout>

#include "editor/form.h"
#include "lab/engine/export.h"
#include "lab/engine/session.h"
#include "lab/ui/compare_view.h"
#include "lab/ui/glossary_view.h"
#include "lab/ui/panel_view.h"
#include "lab/ui/state_view.h"
#include "lab/ui/stats_view.h"
#include "lab/ui/steps_view.h"
#include "lab/ui/text.h"
#include "lab/ui/timeline_widget.h"
#include "lab/ui/why_view.h"
#include "script/options.h"

namespace procsim::lab::ui {

namespace {

constexpr int kMaxRecent = 8;
const QString kScriptFilter = QStringLiteral("procsim scripts (*.script *.txt);;All files (*)");

std::string fileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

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
  state_ = new StateView(true, this);
  state_->setObjectName(QStringLiteral("state"));
  setCentralWidget(state_);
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
    actCommands({protocol});
  });
  connect(state_, &StateView::rowCommand, this, &LabWindow::rowCommand);
  connect(state_, &StateView::deselectList, this,
          [this](script::ListName list) { actCommands({deselectOf(list)}); });
  connect(state_, &StateView::processChosen, this, &LabWindow::setHighlighted);
  connect(why_, &WhyView::processChosen, this, &LabWindow::setHighlighted);
  connect(stats_, &StatsView::processChosen, this, &LabWindow::setHighlighted);
  connect(timeline_->canvas(), &TimelineCanvas::processClicked, this, &LabWindow::setHighlighted);
  connect(timeline_->canvas(), &TimelineCanvas::columnClicked, this, [this](std::size_t column) {
    const Timeline& t = session_->timeline();
    if (column < t.lastStep.size()) seekTo(t.lastStep[column]);
  });
  connect(compare_, &CompareView::positionRequested, this, &LabWindow::seekTo);

  // The navigation keys work wherever they mean nothing else.
  for (QWidget* w : std::initializer_list<QWidget*>{
           steps_, timeline_->canvas(), timeline_, why_->tree(), stats_->table(), protocolText_,
           state_->listView(script::ListName::Run), state_->listView(script::ListName::Available),
           state_->listView(script::ListName::Away)})
    w->installEventFilter(this);

  statusBar()->setObjectName(QStringLiteral("status"));
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("position"));
  position_->setAccessibleName(tr("Position in the session"));
  statusBar()->addPermanentWidget(position_);

  readSettings();
  setEdition(edition.number);
  structureChanged();
  updateTitle();
  // The keys step through the session from the start, not into the name box.
  steps_->setFocus();
}

LabWindow::~LabWindow() {
  // The docks tell of their visibility while the base class takes them down,
  // when this window's own members are gone.
  for (QDockWidget* d : findChildren<QDockWidget*>()) d->disconnect(this);
}

void LabWindow::setDialogs(std::unique_ptr<Dialogs> dialogs) { dialogs_ = std::move(dialogs); }

QDockWidget* LabWindow::dock(const QString& objectName) const {
  return findChild<QDockWidget*>(objectName);
}

// ---- Building -------------------------------------------------------------------

void LabWindow::buildActions() {
  const auto make = [this](const QString& text, const QString& name,
                           QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (icon != QStyle::SP_CustomBase) a->setIcon(style()->standardIcon(icon));
    return a;
  };
  new_ = make(tr("&New"), QStringLiteral("new"), QStyle::SP_FileIcon);
  new_->setShortcut(QKeySequence::New);
  connect(new_, &QAction::triggered, this, &LabWindow::newAsked);
  open_ = make(tr("&Open…"), QStringLiteral("open"), QStyle::SP_DialogOpenButton);
  open_->setShortcut(QKeySequence::Open);
  open_->setToolTip(tr("Open a script (or drop one on the window)"));
  connect(open_, &QAction::triggered, this, &LabWindow::openAsked);
  save_ = make(tr("&Save"), QStringLiteral("save"), QStyle::SP_DialogSaveButton);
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
  start_ = make(tr("To the &Start\tHome"), QStringLiteral("start"), QStyle::SP_MediaSkipBackward);
  connect(start_, &QAction::triggered, this, [this] { seekTo(0); });
  back_ = make(tr("Step &Back\tLeft"), QStringLiteral("back"), QStyle::SP_MediaSeekBackward);
  connect(back_, &QAction::triggered, this, [this] {
    if (session_->current() > 0) seekTo(session_->current() - 1);
  });
  playAct_ = make(tr("&Play\tSpace"), QStringLiteral("playPause"), QStyle::SP_MediaPlay);
  playAct_->setCheckable(true);
  connect(playAct_, &QAction::triggered, this, [this](bool on) { setPlaying(on); });
  forward_ =
      make(tr("Step &Forward\tRight"), QStringLiteral("forward"), QStyle::SP_MediaSeekForward);
  connect(forward_, &QAction::triggered, this, [this] { seekTo(session_->current() + 1); });
  end_ = make(tr("To the &End\tEnd"), QStringLiteral("end"), QStyle::SP_MediaSkipForward);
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
  connect(editionBox_, &QComboBox::activated, this,
          [this](int i) { setEdition(editionBox_->itemData(i).toInt()); });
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
  auto* panelScroll = new QScrollArea;
  panelScroll->setAccessibleName(tr("Descriptor panel and commands"));
  // A click beside the boxes must not take the focus, or the arrows would
  // scroll the panel instead of stepping the session.
  panelScroll->setFocusPolicy(Qt::NoFocus);
  panelScroll->setWidget(panel_);
  panelScroll->setWidgetResizable(true);
  panelScroll->setFrameShape(QFrame::NoFrame);
  QDockWidget* actDock =
      dockOf(tr("Act"), QStringLiteral("actDock"), panelScroll, Qt::LeftDockWidgetArea);
  splitDockWidget(stepsDock, actDock, Qt::Vertical);
  why_ = new WhyView;
  QDockWidget* whyDock =
      dockOf(tr("Why"), QStringLiteral("whyDock"), why_, Qt::RightDockWidgetArea);
  glossary_ = new GlossaryView;
  splitDockWidget(
      whyDock,
      dockOf(tr("Glossary"), QStringLiteral("glossaryDock"), glossary_, Qt::RightDockWidgetArea),
      Qt::Vertical);

  auto* timelinePane = new QWidget;
  auto* timelineLayout = new QVBoxLayout(timelinePane);
  timelineLayout->setContentsMargins(0, 0, 0, 0);
  timelineLayout->setSpacing(0);
  timelineLayout->addWidget(new TimelineLegend(timelinePane));
  timeline_ = new TimelineView(timelinePane);
  timelineLayout->addWidget(timeline_, 1);
  QDockWidget* timelineDock = dockOf(tr("Timeline"), QStringLiteral("timelineDock"), timelinePane,
                                     Qt::BottomDockWidgetArea);
  stats_ = new StatsView;
  QDockWidget* statsDock =
      dockOf(tr("Statistics"), QStringLiteral("statsDock"), stats_, Qt::BottomDockWidgetArea);
  auto* protocolPane = new QWidget;
  auto* protocolLayout = new QVBoxLayout(protocolPane);
  protocolLayout->setContentsMargins(4, 4, 4, 4);
  protocolText_ = new QPlainTextEdit(protocolPane);
  protocolText_->setObjectName(QStringLiteral("protocol"));
  protocolText_->setAccessibleName(tr("The protocol as it stands at the current step"));
  protocolText_->setReadOnly(true);
  protocolText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  protocolText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  protocolLayout->addWidget(protocolText_);
  auto* saveProtocol = new QPushButton(tr("Save the protocol…"), protocolPane);
  saveProtocol->setObjectName(QStringLiteral("saveProtocolButton"));
  saveProtocol->setAccessibleName(tr("Save the protocol to a file"));
  connect(saveProtocol, &QPushButton::clicked, this, &LabWindow::saveProtocolAsked);
  protocolLayout->addWidget(saveProtocol, 0, Qt::AlignLeft);
  QDockWidget* protocolDock = dockOf(tr("Protocol"), QStringLiteral("protocolDock"), protocolPane,
                                     Qt::BottomDockWidgetArea);
  compare_ = new CompareView;
  QDockWidget* compareDock =
      dockOf(tr("Compare"), QStringLiteral("compareDock"), compare_, Qt::BottomDockWidgetArea);
  // A dock behind another's tab is not hidden, only covered: the views that
  // cost something to bring up to date follow the tab in front.
  connect(compareDock, &QDockWidget::visibilityChanged, compare_, &CompareView::setActive);
  connect(statsDock, &QDockWidget::visibilityChanged, this, [this](bool shown) {
    statsActive_ = shown;
    if (shown) stats_->showTable(session_->statistics());
  });
  tabifyDockWidget(timelineDock, statsDock);
  tabifyDockWidget(statsDock, protocolDock);
  tabifyDockWidget(protocolDock, compareDock);
  timelineDock->raise();
}

void LabWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(new_);
  file->addAction(open_);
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
           "End: the end. Space: play or pause. A click on a step or on the "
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
  }
  if (!restoreState(s.value(QStringLiteral("window/state")).toByteArray())) {
    // A first layout for a new user: room for the lists above, the reasons at
    // the right, the timeline below; the docks have their sizes once shown.
    firstLayout_ = true;
  }
  speed_->setValue(s.value(QStringLiteral("play/speed"), 2).toInt());
  compare_->setOtherEdition(s.value(QStringLiteral("compare/edition"), 3).toInt());
  fillRecentMenu();
}

void LabWindow::writeSettings() const {
  QSettings s;
  s.setValue(QStringLiteral("window/geometry"), saveGeometry());
  s.setValue(QStringLiteral("window/state"), saveState());
  s.setValue(QStringLiteral("play/speed"), speed_->value());
  s.setValue(QStringLiteral("edition"), session_->edition().number);
  s.setValue(QStringLiteral("compare/edition"), compare_->otherEdition());
}

void LabWindow::addRecent(const QString& path) {
  QSettings s;
  QStringList recent = s.value(QStringLiteral("recentFiles")).toStringList();
  const QString full = QFileInfo(path).absoluteFilePath();
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > kMaxRecent) recent.removeLast();
  s.setValue(QStringLiteral("recentFiles"), recent);
  fillRecentMenu();
}

void LabWindow::fillRecentMenu() {
  recentMenu_->clear();
  const QStringList recent = QSettings().value(QStringLiteral("recentFiles")).toStringList();
  int n = 0;
  for (const QString& path : recent) {
    QAction* a =
        recentMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QFileInfo(path).fileName()));
    a->setToolTip(path);
    a->setData(path);
    connect(a, &QAction::triggered, this, [this, path] {
      if (mayDiscardChanges(tr("Open %1").arg(QFileInfo(path).fileName()))) openScript(path);
    });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

// ---- Files ----------------------------------------------------------------------

bool LabWindow::mayDiscardChanges(const QString& what) {
  return !isWindowModified() || dialogs_->confirmDiscardChanges(this, what);
}

void LabWindow::openAsked() {
  if (!mayDiscardChanges(tr("Open another script"))) return;
  const QString dir = path_.isEmpty() ? QSettings().value(QStringLiteral("lastDir")).toString()
                                      : QFileInfo(path_).path();
  const QString path = dialogs_->openFile(this, tr("Open a script"), dir, kScriptFilter);
  if (!path.isEmpty()) openScript(path);
}

bool LabWindow::openScript(const QString& path) {
  setPlaying(false);
  if (const auto error = session_->loadFile(fileName(path))) {
    dialogs_->showError(this, tr("The script was not opened.\n%1").arg(qstr(*error)));
    return false;
  }
  path_ = path;
  keepLater_ = false;
  highlighted_ = 0;
  setWindowModified(false);
  QSettings().setValue(QStringLiteral("lastDir"), QFileInfo(path).path());
  addRecent(path);
  // A lesson written for one edition says so in its first line, as the
  // scenario scripts do ("#! --edition 3"); unless the command line chose one.
  script::EditionLine line;
  if (followScriptEdition_ && !session_->lines().empty())
    line = script::editionOf(session_->lines().front());
  const int asked = line.edition ? line.edition->number : 0;
  if (asked != 0 && asked != session_->edition().number)
    setEdition(asked);
  else
    structureChanged();
  updateTitle();
  // Refused lines are part of a lesson (a line of another edition, say): they
  // are told here and marked in the steps, not put in the user's way.
  const auto [refused, first] = session_->refusedSteps();
  QString message = tr("Opened %1").arg(QFileInfo(path).fileName());
  if (asked != 0) message += tr(" under edition %1, as its first line asks").arg(asked);
  if (!line.problem.empty()) message += tr(" (%1)").arg(qstr(line.problem));
  if (first)
    message +=
        tr(": %n line(s) refused, marked in red; the first, %1", nullptr, static_cast<int>(refused))
            .arg(qstr(first->message));
  statusBar()->showMessage(message, 15000);
  return true;
}

bool LabWindow::saveAsked() { return path_.isEmpty() ? saveAsAsked() : saveScript(path_); }

bool LabWindow::saveAsAsked() {
  const QString suggested = path_.isEmpty() ? QStringLiteral("session.script") : path_;
  const QString path = dialogs_->saveFile(this, tr("Save the script"), suggested, kScriptFilter);
  return !path.isEmpty() && saveScript(path);
}

bool LabWindow::saveScript(const QString& path) {
  if (const auto error = session_->save(fileName(path))) {
    dialogs_->showError(
        this, tr("The script was not saved; the session is unchanged.\n%1").arg(qstr(*error)));
    return false;
  }
  path_ = path;
  setWindowModified(false);
  addRecent(path);
  updateTitle();
  statusBar()->showMessage(tr("Saved %1").arg(QFileInfo(path).fileName()), 5000);
  return true;
}

void LabWindow::newAsked() {
  if (!mayDiscardChanges(tr("Start a new script"))) return;
  setPlaying(false);
  session_->load(std::vector<std::string>{});
  path_.clear();
  keepLater_ = false;
  highlighted_ = 0;
  setWindowModified(false);
  structureChanged();
  updateTitle();
}

// A file beside the script, named after it.
QString LabWindow::suggestedPath(const QString& fallback, const QString& suffix) const {
  if (path_.isEmpty()) return fallback + suffix;
  const QFileInfo script(path_);
  return script.dir().filePath(script.completeBaseName() + suffix);
}

void LabWindow::exportTimelineAsked(const QString& kind) {
  const bool svg = kind == QLatin1String("svg");
  const QString path = dialogs_->saveFile(
      this, svg ? tr("Export the timeline as SVG") : tr("Export the timeline as PNG"),
      suggestedPath(QStringLiteral("timeline"),
                    svg ? QStringLiteral(".svg") : QStringLiteral(".png")),
      svg ? tr("SVG pictures (*.svg)") : tr("PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  const auto error = svg ? exportTimelineSvg(*session_, fileName(path))
                         : exportTimelinePng(*session_, fileName(path));
  if (error)
    dialogs_->showError(this, tr("The timeline was not exported.\n%1").arg(qstr(*error)));
  else
    statusBar()->showMessage(tr("Wrote %1").arg(path), 5000);
}

void LabWindow::exportStatsAsked() {
  const QString path =
      dialogs_->saveFile(this, tr("Export the statistics as CSV"),
                         suggestedPath(QStringLiteral("statistics"), QStringLiteral(".csv")),
                         tr("CSV tables (*.csv)"));
  if (path.isEmpty()) return;
  if (const auto error = exportStatsCsv(*session_, fileName(path)))
    dialogs_->showError(this, tr("The statistics were not exported.\n%1").arg(qstr(*error)));
  else
    statusBar()->showMessage(tr("Wrote %1").arg(path), 5000);
}

void LabWindow::saveProtocolAsked() {
  const QString path =
      dialogs_->saveFile(this, tr("Save the protocol as it stands"),
                         suggestedPath(QStringLiteral("protocol"), QStringLiteral(".log")),
                         tr("Log files (*.log);;All files (*)"));
  if (path.isEmpty()) return;
  if (const auto error = session_->saveProtocol(fileName(path)))
    dialogs_->showError(this, tr("The protocol was not saved.\n%1").arg(qstr(*error)));
  else
    statusBar()->showMessage(tr("Wrote %1").arg(path), 5000);
}

void LabWindow::updateTitle() {
  const QString name = path_.isEmpty() ? tr("untitled") : QFileInfo(path_).fileName();
  setWindowTitle(tr("%1[*] — edition %2 — procsim-lab").arg(name).arg(session_->edition().number));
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
  // Moving ends a run of acting in the middle of the session.
  keepLater_ = false;
  position = std::min(position, session_->stepCount());
  if (position != session_->current()) session_->seek(position);
  positionChanged();
}

void LabWindow::structureChanged() {
  steps_->stepsModel().reset(session_.get());
  timeline_->canvas()->setSession(session_.get());
  compare_->scriptChanged(*session_);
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
  if (statsActive_) stats_->showTable(s.statistics());
  showProtocol(qstr(s.protocolText()));
  const Timeline& t = s.timeline();
  timeline_->canvas()->setCurrentColumn(
      t.columns ? std::optional<std::size_t>(t.columnOfStep(s.current())) : std::nullopt);
  timeline_->canvas()->setHighlighted(highlighted_);
  timeline_->followCurrent();
  compare_->positionChanged(*session_);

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
  saveProtocol_->setEnabled(!protocol.isEmpty());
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
  if (on)
    play_.start();
  else
    play_.stop();
  playAct_->setChecked(on);
  playAct_->setText(on ? tr("&Pause\tSpace") : tr("&Play\tSpace"));
  playAct_->setIcon(style()->standardIcon(on ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  playAct_->setEnabled(on || session_->current() < session_->stepCount());
}

// One quantum on, as the timeline counts it.
void LabWindow::playTick() {
  const Session& s = *session_;
  const bool keep = keepLater_;
  seekTo(s.timeline().playStop(s.current()));
  keepLater_ = keep;
  if (s.current() >= s.stepCount()) setPlaying(false);
}

// ---- Acting ---------------------------------------------------------------------

void LabWindow::act(const QStringList& lines) {
  std::vector<std::string> out;
  for (const QString& line : lines) out.push_back(u8(line));
  appendLines(out);
}

void LabWindow::actCommands(const std::vector<script::Command>& commands) {
  std::vector<std::string> lines;
  for (const script::Command& c : commands) lines.push_back(script::formatLine(c));
  appendLines(lines);
}

void LabWindow::appendLines(const std::vector<std::string>& lines) {
  // A box opened below takes the focus, and a field that loses it reports
  // its editing done: that must not act a second time.
  if (acting_ || lines.empty()) return;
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
        return;
    }
  }
  QString refused;
  for (const std::string& line : lines) {
    if (const auto error = s.append(line)) {
      refused = tr("\"%1\" was not recorded:\n%2").arg(qstr(line), qstr(*error));
      break;
    }
    setWindowModified(true);
  }
  structureChanged();
  if (!refused.isEmpty()) dialogs_->showError(this, refused);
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
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up: back_->trigger(); return true;
    case Qt::Key_Right:
    case Qt::Key_Down: forward_->trigger(); return true;
    case Qt::Key_Home: start_->trigger(); return true;
    case Qt::Key_End: end_->trigger(); return true;
    case Qt::Key_Space: setPlaying(!playing()); return true;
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

void LabWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.first().isLocalFile()) event->acceptProposedAction();
}

void LabWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  const QString path = urls.first().toLocalFile();
  if (mayDiscardChanges(tr("Open %1").arg(QFileInfo(path).fileName()))) openScript(path);
}

void LabWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (firstLayout_) {
    firstLayout_ = false;
    // Once the window has its size: the docks share it from there.
    QTimer::singleShot(0, this, [this] {
      resizeDocks({dock(QStringLiteral("stepsDock")), dock(QStringLiteral("whyDock"))}, {270, 370},
                  Qt::Horizontal);
      resizeDocks({dock(QStringLiteral("timelineDock"))}, {height() * 3 / 10}, Qt::Vertical);
      resizeDocks({dock(QStringLiteral("actDock"))}, {panel_->sizeHint().height() + 8},
                  Qt::Vertical);
    });
  }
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
