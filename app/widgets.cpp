// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/widgets.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>

namespace procsim::app {

// ---- Shape ------------------------------------------------------------------

Shape::Shape(QColor fill, QColor border, int borderWidth, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), borderWidth_(borderWidth) {
  // No background of its own: without a fill it is a frame only, and whatever
  // lies below shows through.
  setAutoFillBackground(false);
}

// The fill stops short of the border by its width on each side, so with an invalid border colour
// that ring stays unpainted and shows what lies below. The border is four filled strips, not a pen
// outline, which keeps it wholly inside the bounds at any width.
void Shape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const int b = borderWidth_;
  if (fill_.isValid()) p.fillRect(r.adjusted(b, b, -b, -b), fill_);
  if (b > 0 && border_.isValid()) {
    p.fillRect(QRect(r.left(), r.top(), r.width(), b), border_);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: at height 20 and border
    // 2 it is 19, so the strip starts at row 18 and covers 18 and 19.
    p.fillRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b), border_);
    // The side strips leave the corners to the top and bottom ones, so a translucent border colour
    // is not laid on twice there.
    p.fillRect(QRect(r.left(), r.top() + b, b, r.height() - 2 * b), border_);
    p.fillRect(QRect(r.right() - b + 1, r.top() + b, b, r.height() - 2 * b), border_);
  }
}

// ---- LabelButton --------------------------------------------------------------

const QColor LabelButton::kHover{255, 255, 255};
const QColor LabelButton::kRest{0, 255, 0};

LabelButton::LabelButton(const QString& text, QColor textColour, QWidget* parent)
    : QLabel(text, parent) {
  setAlignment(Qt::AlignCenter);
  setAutoFillBackground(false);  // transparent: the shape below shows through
  setCursor(Qt::PointingHandCursor);
  setTextFormat(Qt::PlainText);
  setTextColour(textColour);
}

QColor LabelButton::textColour() const { return palette().color(QPalette::WindowText); }

// The palette is the only store of the text colour: textColour() reads back what is set here. The
// constructor's colour therefore lasts until the pointer first enters; after that only kHover and
// kRest alternate.
void LabelButton::setTextColour(QColor colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, colour);
  setPalette(pal);
}

void LabelButton::enterEvent(QEnterEvent* e) {
  setTextColour(kHover);
  QLabel::enterEvent(e);
}

void LabelButton::leaveEvent(QEvent* e) {
  setTextColour(kRest);
  QLabel::leaveEvent(e);
}

void LabelButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressed_ = true;
  QLabel::mousePressEvent(e);
}

void LabelButton::mouseDoubleClickEvent(QMouseEvent* e) {
  // QWidget's own handler takes it for a press, so its release would click again.
  e->accept();
}

// The click is decided before pressed_ is cleared and emitted last, because a connected handler
// may open a modal dialog and must find the press already finished. Releasing outside the label
// drops the click; releasing another button leaves a pending left press alone.
void LabelButton::mouseReleaseEvent(QMouseEvent* e) {
  const bool click =
      pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  if (e->button() == Qt::LeftButton) pressed_ = false;
  QLabel::mouseReleaseEvent(e);
  if (click) emit clicked();
}

// ---- GroupBox -----------------------------------------------------------------

GroupBox::GroupBox(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
  setAutoFillBackground(false);
}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor fill = palette().color(QPalette::Window);
  const QColor ink = palette().color(QPalette::WindowText);
  p.fillRect(rect(), fill);
  const QFontMetrics fm(font());
  // The frame's top line runs through the middle of the title: a font height of 13 puts it at row
  // 6.
  const int frameTop = fm.height() / 2;
  p.setPen(ink);
  // drawRect() with a one-pixel pen covers one column and row more than the rectangle's size, so
  // width() - 1 ends exactly on the last column.
  p.drawRect(QRect(0, frameTop, width() - 1, height() - frameTop - 1));
  const int textWidth = fm.horizontalAdvance(title_);
  const QRect titleRect(8, 0, textWidth + 2, fm.height());
  // Painted after the frame to break its line behind the title, with one pixel to spare on either
  // side of the text.
  p.fillRect(titleRect, fill);
  p.drawText(titleRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title_);
}

// ---- DeviceBox ----------------------------------------------------------------

namespace {
// The entries of the open list are 13 px high.
class EntryDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(13);
    return s;
  }
};

// The application's style, but with the open list below the box, as a
// drop-down list opens; Fusion would lay it over the box with the current
// entry on the box, which for the blank last entry covers the boxes above.
class ListBelowStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// One style instance serves every box. setStyle() takes no ownership, so the application is its
// parent; the QPointer turns null when it is deleted, and a later call makes a new one.
QStyle* listBelowStyle() {
  static QPointer<ListBelowStyle> style;
  if (!style) {
    // A QProxyStyle takes ownership of its base style, so it gets a fresh instance of the same
    // name, not the application's own object.
    style = new ListBelowStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(qApp);  // goes with the application
  }
  return style;
}

}  // namespace

DeviceBox::DeviceBox(QColor fill, QColor text, QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setStyle(listBelowStyle());
  QPalette pal = palette();
  for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window}) pal.setColor(role, fill);
  for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    pal.setColor(role, text);
  setPalette(pal);
}

void DeviceBox::showPopup() {
  if (!listReady_) {
    listReady_ = true;
    view()->setPalette(palette());
    // The view does not own its delegate; being its parent is what gets the delegate deleted.
    view()->setItemDelegate(new EntryDelegate(view()));
  }
  QComboBox::showPopup();
}

void DeviceBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Base));
  // The arrow's square with two pixels to its right: at height 20 it is 16 wide, the text ends 18
  // pixels before the right edge and the arrow is centred 10 before it.
  const int arrowBox = height() - 4;
  const QRect textRect = rect().adjusted(3, 0, -arrowBox - 2, 0);
  p.setPen(pal.color(QPalette::Text));
  p.setFont(font());
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, currentText().toUpper());
  // A small solid triangle pointing down at the right end.
  const QPointF c(width() - arrowBox / 2.0 - 2, height() / 2.0);
  QPainterPath arrow;
  arrow.moveTo(c.x() - 3.5, c.y() - 2);
  arrow.lineTo(c.x() + 3.5, c.y() - 2);
  arrow.lineTo(c.x(), c.y() + 2);
  arrow.closeSubpath();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(arrow, pal.color(QPalette::Text));
  if (hasFocus()) {
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(pal.color(QPalette::Text), 1, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(textRect.adjusted(-2, 2, 0, -3));
  }
}

// Space counts as printable and opens the list too; Enter, arrows and Ctrl or Alt combinations go
// to QComboBox.
void DeviceBox::keyPressEvent(QKeyEvent* e) {
  const QString text = e->text();
  if (!text.isEmpty() && text.at(0).isPrint() &&
      !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    showPopup();
    // The open list takes the character as the start of a search.
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), text);
    // sendEvent() delivers before it returns, so an event on the stack will do.
    QCoreApplication::sendEvent(view(), &copy);
    return;
  }
  QComboBox::keyPressEvent(e);
}

// ---- Accessibility ----------------------------------------------------------

namespace {

class LabelButtonAccessible : public QAccessibleWidget {
 public:
  explicit LabelButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {
    addControllingSignal(QStringLiteral("clicked()"));
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? static_cast<QLabel*>(widget())->text() : name;
    }
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  // Emits clicked() directly, with no press or pointer position needed, and so reaches the same
  // handlers as the mouse.
  void doAction(const QString& action) override {
    if (action == pressAction()) static_cast<LabelButton*>(widget())->click();
  }
};

// The name must match the meta-object's, namespaces included. Null leaves other classes to Qt's
// remaining factories.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("procsim::app::LabelButton") && object && object->isWidgetType())
    return new LabelButtonAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

void installAccessibility() {
  static bool done = false;
  if (done) return;
  done = true;
  QAccessible::installFactory(accessibleFactory);
}

}  // namespace procsim::app
