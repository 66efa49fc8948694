// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's own small widgets: the rectangle shape, the label of a
// label-button, the flat group box and the pick-only device box.

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace procsim::app {

// A rectangle: an optional fill and a border of some pixels, drawn inside its bounds.
class Shape : public QWidget {
  Q_OBJECT
 public:
  Shape(QColor fill, QColor border, int borderWidth, QWidget* parent);
  QColor fill() const { return fill_; }
  QColor border() const { return border_; }
  int borderWidth() const { return borderWidth_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_;  // invalid: no fill
  QColor border_;
  int borderWidth_;
};

// The transparent label of a label-button: centred text, hand pointer, white
// text while the pointer is on it and lime once it leaves; a click on it (press
// and release of the left button over it) emits clicked(). The second press of
// a double click is no press: a double click is one click.
class LabelButton : public QLabel {
  Q_OBJECT
 public:
  static const QColor kHover;  // white
  static const QColor kRest;   // lime

  LabelButton(const QString& text, QColor textColour, QWidget* parent);
  QColor textColour() const;
  void click() { emit clicked(); }

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void setTextColour(QColor colour);
  bool pressed_ = false;
};

// A flat group box: a fill, a one-pixel frame in the text colour and the
// title on the frame's top line. Its children take its font and colours.
class GroupBox : public QWidget {
  Q_OBJECT
 public:
  GroupBox(const QString& title, QWidget* parent);
  QString title() const { return title_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString title_;
};

// A pick-only drop-down list without bevel: the fill, the entry's text in
// upper case, and a small arrow. Typing a character opens the list and
// searches it, as the user would expect from the keyboard.
class DeviceBox : public QComboBox {
  Q_OBJECT
 public:
  DeviceBox(QColor fill, QColor text, QWidget* parent);
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  bool listReady_ = false;  // the open list is made on first use: start-up stays quick
};

// Lets a screen reader present a label-button as a push button with a press action.
void installAccessibility();

}  // namespace procsim::app
