// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workbench window: a session (a script) as a list of steps, the state of
// the logic at the current step, why it is so, the timeline, the statistics,
// the protocol kept in memory and the comparison with another edition. What
// the user does in the panel or on a list becomes script lines, appended at
// the current step through the session, so that it can be saved.

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/edition.h"
#include "lab/ui/dialogs.h"
#include "script/script_line.h"

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace procsim::lab {
class Session;
}

namespace procsim::lab::ui {

class CompareView;
class ExerciseView;
class PanelView;
class PredictMode;
class StateView;
class StatsView;
class StepsView;
class TimelineView;
class WhyView;

class LabWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit LabWindow(const Edition& edition, QWidget* parent = nullptr);
  ~LabWindow() override;

  Session& session() { return *session_; }
  const Session& session() const { return *session_; }
  // Replaces the boxes the window asks through (tests answer them).
  void setDialogs(std::unique_ptr<Dialogs> dialogs);

  // Opens a script; on failure the message names the file, and the session
  // stays as it was. No question about unsaved changes (see openAsked()).
  bool openScript(const QString& path);
  bool saveScript(const QString& path);
  void setEdition(int number);
  void seekTo(std::size_t position);
  // Appends `commands` at the current step, asking first what becomes of the
  // later steps when there are any. False when cancelled or refused.
  bool actCommands(const std::vector<script::Command>& commands);
  // The same for lines as a script spells them.
  bool act(const QStringList& lines);
  // A script that is no file (an exercise's): the session becomes it under
  // `edition`, at its start, with no file to save it to.
  void openLesson(const std::string& script, int edition);
  void setPlaying(bool playing);
  bool playing() const { return play_.isActive(); }
  void setSpeed(int quantaPerSecond);
  QString scriptPath() const { return path_; }
  // Whether opening a script takes the edition its first line asks for
  // (off when the command line chose the edition).
  void setFollowScriptEdition(bool follow) { followScriptEdition_ = follow; }

  // The parts, for tests and for the pictures.
  StepsView* stepsView() const { return steps_; }
  StateView* stateView() const { return state_; }
  PanelView* panelView() const { return panel_; }
  WhyView* whyView() const { return why_; }
  TimelineView* timelineView() const { return timeline_; }
  // These three are made when first shown or asked for.
  StatsView* statsView() const;
  CompareView* compareView() const;
  QPlainTextEdit* protocolView() const;
  ExerciseView* exerciseView() const { return exercise_; }
  PredictMode* predictMode() const { return predict_; }
  QComboBox* editionBox() const { return editionBox_; }
  QSpinBox* speedBox() const { return speed_; }
  QDockWidget* dock(const QString& objectName) const;
  std::uint64_t highlighted() const { return highlighted_; }

  QAction* playAction() const { return playAct_; }
  QAction* exportSvgAction() const { return exportSvg_; }
  QAction* exportPngAction() const { return exportPng_; }
  QAction* exportCsvAction() const { return exportCsv_; }
  QAction* saveProtocolAction() const { return saveProtocol_; }

 signals:
  // An export of the timeline is over (it runs off the window's thread);
  // `error` is empty when it was written or cancelled.
  void timelineExported(const QString& error);

 public slots:
  // The files (lab_window_files.cpp): opening, saving, exports.
  void openAsked();
  void openExerciseAsked();
  bool saveAsked();
  bool saveAsAsked();
  void newAsked();
  void exportTimelineAsked(const QString& kind);  // "svg" or "png"
  void exportStatsAsked();
  void saveProtocolAsked();

 protected:
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void dragEnterEvent(QDragEnterEvent*) override;
  void dropEvent(QDropEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildActions();
  void buildDocks();
  void buildMenus();
  void buildBackPanes();
  void readSettings();
  QList<double> dockShares() const;
  void applyDockSizes(const QList<double>& shares);
  void writeSettings() const;
  bool handleNavigationKey(int key);
  // The files (lab_window_files.cpp).
  void addRecent(const QString& path);
  void fillRecentMenu();
  bool mayDiscardChanges(const QString& what);

  // The script, the edition or the steps changed: every view again.
  void structureChanged();
  // The position changed: the views of the current step.
  void positionChanged();
  void setHighlighted(std::uint64_t id);
  void showProtocol(const QString& text);
  void playTick();
  void rowCommand(script::ListName list, int index, script::Verb verb);
  bool appendLines(const std::vector<std::string>& lines);
  void updateTitle();
  QString suggestedPath(const QString& fallback, const QString& suffix) const;  // beside the script

  std::unique_ptr<Session> session_;
  std::unique_ptr<Dialogs> dialogs_;
  QString path_;
  bool acting_ = false;
  // The user chose to keep the later steps: acting again before moving
  // does not ask again.
  bool keepLater_ = false;
  bool sizeDocks_ = true;      // the docks get their sizes once the window is shown
  QList<double> savedShares_;  // their shares of the window when it last closed
  bool followScriptEdition_ = true;
  std::uint64_t highlighted_ = 0;
  QString shownProtocol_;     // what protocolText_ holds
  bool statsActive_ = false;  // the statistics' tab is in front
  int compareEdition_ = 3;    // the comparison's edition until its pane is made
  QTimer play_;

  StepsView* steps_ = nullptr;
  StateView* state_ = nullptr;
  PanelView* panel_ = nullptr;
  WhyView* why_ = nullptr;
  TimelineView* timeline_ = nullptr;
  StatsView* stats_ = nullptr;
  CompareView* compare_ = nullptr;
  ExerciseView* exercise_ = nullptr;
  PredictMode* predict_ = nullptr;
  QPlainTextEdit* protocolText_ = nullptr;
  QPushButton* saveProtocolButton_ = nullptr;
  QComboBox* editionBox_ = nullptr;
  QSpinBox* speed_ = nullptr;
  QLabel* position_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;

  QAction* new_ = nullptr;
  QAction* open_ = nullptr;
  QAction* save_ = nullptr;
  QAction* saveAs_ = nullptr;
  QAction* quit_ = nullptr;
  QAction* back_ = nullptr;
  QAction* forward_ = nullptr;
  QAction* start_ = nullptr;
  QAction* end_ = nullptr;
  QAction* playAct_ = nullptr;
  QAction* exportSvg_ = nullptr;
  QAction* exportPng_ = nullptr;
  QAction* exportCsv_ = nullptr;
  QAction* saveProtocol_ = nullptr;
  QAction* zoomIn_ = nullptr;
  QAction* zoomOut_ = nullptr;
  QAction* zoomFit_ = nullptr;
  QList<QAction*> editionActions_;
};

}  // namespace procsim::lab::ui
