// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the workbench asks the user through a modal box: a file to open
// or to write, whether to discard the steps after the current one, what
// becomes of unsaved changes, and an error message. The window calls these only through this
// interface, so that tests answer them without a real dialog.

#include <QString>
#include <cstddef>

class QWidget;

namespace procsim::lab::ui {

// What to do with the steps after the current one when the user acts there.
enum class LaterSteps {
  Discard,  // drop them; the new lines become the end of the session
  Keep,     // insert the new lines before them and run them again
  Cancel,   // do not act
};

// What to do with unsaved changes to the script before they would be lost.
enum class UnsavedChanges {
  Save,     // save them first (the window asks for a name if there is none)
  Discard,  // go on without them
  Cancel,   // stay
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A script to open; empty when the user cancels.
  virtual QString openFile(QWidget* parent, const QString& title, const QString& dir,
                           const QString& filter) = 0;
  // A file to write (the dialog confirms a replacement); empty when cancelled.
  // A name typed without an ending gets that of the filter's first pattern.
  virtual QString saveFile(QWidget* parent, const QString& title, const QString& suggested,
                           const QString& filter) = 0;
  // `later` steps follow the current one: what becomes of them?
  virtual LaterSteps askLaterSteps(QWidget* parent, std::size_t later) = 0;
  // Unsaved changes to the script would be lost by `what` ("Quit").
  virtual UnsavedChanges askUnsavedChanges(QWidget* parent, const QString& what) = 0;
  virtual void showError(QWidget* parent, const QString& text) = 0;
  // A line of text, such as a name; empty when cancelled.
  virtual QString askText(QWidget* parent, const QString& title, const QString& label,
                          const QString& initial) = 0;
};

// The real boxes: Qt's file dialogs and message boxes.
class QtDialogs : public Dialogs {
 public:
  QString openFile(QWidget* parent, const QString& title, const QString& dir,
                   const QString& filter) override;
  QString saveFile(QWidget* parent, const QString& title, const QString& suggested,
                   const QString& filter) override;
  LaterSteps askLaterSteps(QWidget* parent, std::size_t later) override;
  UnsavedChanges askUnsavedChanges(QWidget* parent, const QString& what) override;
  void showError(QWidget* parent, const QString& text) override;
  QString askText(QWidget* parent, const QString& title, const QString& label,
                  const QString& initial) override;
};

}  // namespace procsim::lab::ui
