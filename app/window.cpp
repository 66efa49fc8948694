// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>

#include "app/fonts.h"
#include "app/list_view.h"
#include "app/picture.h"
#include "app/row_model.h"
#include "app/save_dialog.h"
#include "app/widgets.h"
#include "core/device_table.h"
#include "editor/error_box.h"

namespace procsim::app {

namespace {

QString qstr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
QString qstr(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QColor qcolour(const Colour& c) { return c.set ? QColor(c.red, c.green, c.blue) : QColor(); }

// What the logic is to each control that raises an event or shows its state:
// the one table where the window's controls meet the logic's handlers.
// A label-button runs `click`; an edit box types into, and a device box picks
// in, the panel's `shows`, and shows it; a list shows `rows` and clears its
// selection when it loses the focus; a label shows the caption `shows`.
struct Binding {
  Id id;
  std::optional<Control> shows = {};    // the logic's state it shows
  void (*click)(Window&) = nullptr;     // a label-button's command
  RowList Simulation::*rows = nullptr;  // a list's rows
  int box = -1;  // a device box, or the one a file-name box belongs to: 0 to 2
};

constexpr Binding kBindings[] = {
    {.id = Id::Label6, .click = [](Window& w) { w.form().Label6Click(); }},  // "Ok"
    {.id = Id::Label8, .shows = Control::Label8},                            // device map
    {.id = Id::Label9,
     .shows = Control::Label9,
     .click = [](Window& w) { w.form().Label9Click(); }},  // "RunOs"
    {.id = Id::Label10,
     .shows = Control::Label10,
     .click = [](Window& w) { w.chooseProtocol(); }},                          // "Protocol"
    {.id = Id::Label11, .click = [](Window& w) { w.form().Label11Click(); }},  // "EndProc"
    {.id = Id::ListView1, .rows = &Simulation::away},
    {.id = Id::ListView2, .rows = &Simulation::available},
    {.id = Id::ListView3, .rows = &Simulation::run},
    {.id = Id::Edit1, .shows = Control::Edit1},
    {.id = Id::Edit2, .shows = Control::Edit2},
    {.id = Id::Edit3, .shows = Control::Edit3},
    {.id = Id::Edit4, .shows = Control::Edit4, .box = 0},
    {.id = Id::Edit5, .shows = Control::Edit5, .box = 1},
    {.id = Id::Edit6, .shows = Control::Edit6, .box = 2},
    {.id = Id::Edit8, .shows = Control::Edit8},
    {.id = Id::ComboBox1, .shows = Control::ComboBox1, .box = 0},
    {.id = Id::ComboBox2, .shows = Control::ComboBox2, .box = 1},
    {.id = Id::ComboBox3, .shows = Control::ComboBox3, .box = 2},
};

const Binding* bindingOf(Id id) {
  for (const Binding& b : kBindings)
    if (b.id == id) return &b;
  return nullptr;
}

const Binding* bindingShowing(Control control) {
  for (const Binding& b : kBindings)
    if (b.shows == control) return &b;
  return nullptr;
}

// The popup menu's commands, in display order; "Up" and "Down" in "Prioritet".
struct MenuCommand {
  const char* name;
  const char* caption;
  void (*handler)(Form&);
  bool inPrioritet;
};
constexpr MenuCommand kMenu[] = {
    {"Ydalit1", "Ydalit", [](Form& f) { f.Ydalit1Click(); }, false},
    {"Ismenit1", "Ismenit", [](Form& f) { f.Ismenit1Click(); }, false},
    {"Up1", "Up", [](Form& f) { f.Up1Click(); }, true},
    {"Down1", "Down", [](Form& f) { f.Down1Click(); }, true},
};

// Shows a text of the panel in its box. Where it differs from what the box
// holds (the panel dropped or cut some of what was typed, or the program wrote
// it), the cursor stays in front of the text that followed it, where that
// text survived, and otherwise at its place, within the new text.
void showText(QLineEdit& edit, const QString& text) {
  const QString old = edit.text();
  if (old == text) return;
  const qsizetype cursor = edit.cursorPosition();
  const QStringView after = QStringView(old).mid(cursor);
  qsizetype place =
      text.endsWith(after) ? text.size() - after.size() : std::min(cursor, text.size());
  if (place > 0 && place < text.size() && text.at(place).isLowSurrogate())
    --place;  // not inside a character
  const QSignalBlocker block(&edit);
  edit.setText(text);
  edit.setCursorPosition(static_cast<int>(place));
}

// Sizes a plain label to its text, never below its minimum size. The width
// takes the glyphs' ink too: a last letter may reach past its advance.
void fitToText(QLabel& label) {
  const QFontMetrics fm(label.font());
  const QString text = label.text();
  const int width = std::max(
      {fm.horizontalAdvance(text), fm.boundingRect(text).right() + 1, label.sizeHint().width()});
  label.resize(QSize(width, fm.height()).expandedTo(label.minimumSize()));
}

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
  if (!c.isValid()) return;
  QPalette pal = w->palette();
  pal.setColor(role, c);
  w->setPalette(pal);
}

}  // namespace

Window::Window(Form& form, QWidget* parent)
    : QWidget(parent),
      form_(form),
      layout_(layoutFor(form.edition())),
      timer1_(this),
      popup_(this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(qstr(layout_.caption));
  // A tool window with a close box only, above ordinary windows.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  // Qt takes the quit-on-close attribute away from tool windows; this one is
  // the program's main window, and closing it ends the program.
  setAttribute(Qt::WA_QuitOnClose, true);
  setFixedSize(layout_.clientWidth, layout_.clientHeight);
  setAutoFillBackground(true);
  setColour(this, QPalette::Window, qcolour(layout_.background));
  setFont(makeFont(layout_.windowFont, font()));

  timer1_.setObjectName(QStringLiteral("Timer1"));
  timer1_.setInterval(1000);
  timer1_.setSingleShot(false);
  popup_.setObjectName(QStringLiteral("PopupMenu1"));

  askProtocolPath = [](Window& w) -> QString {
    auto dialog = makeSaveDialog(&w);
    if (dialog->exec() != QDialog::Accepted) return {};
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
  };
  showError = [](Window& w, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, &w);
    box.exec();
  };

  build();
  form_.addObserver(this);
  mirrorAll();
}

Window::~Window() {
  form_.removeObserver(this);
  // The views go before the models they show.
  for (auto*& view : lists_) {
    delete view;
    view = nullptr;
  }
}

ProcessListView* Window::listView(int n) const {
  return n >= 1 && n <= 3 ? lists_[n - 1] : nullptr;
}

QString Window::errorTitle() { return QCoreApplication::applicationName(); }

// ---- Building -----------------------------------------------------------------

void Window::build() {
  controls_[static_cast<std::size_t>(Id::Form1)] = this;
  std::vector<QWidget*> windowed;  // lists, boxes and texts lie above labels and shapes
  for (const ControlSpec& spec : layout_.controls) {
    QWidget* parent = control(spec.parent);
    Q_ASSERT(parent);
    QWidget* w = create(spec, parent);
    w->setObjectName(qstr(spec.name()));
    controls_[static_cast<std::size_t>(spec.id)] = w;
    wire(spec, w);
    switch (spec.kind) {
      case Kind::List:
      case Kind::GroupBox:
      case Kind::Edit:
      case Kind::DeviceBox:
      case Kind::Memo: windowed.push_back(w); break;
      default: break;
    }
  }
  for (QWidget* w : windowed) w->raise();

  QWidget* previous = nullptr;
  for (Id id : focusOrder()) {
    QWidget* w = control(id);
    if (!w) continue;
    if (previous)
      QWidget::setTabOrder(previous, w);
    else
      w->setFocus(Qt::OtherFocusReason);
    previous = w;
  }
  buildPopupMenu();
  connect(&timer1_, &QTimer::timeout, this, [this] { run([this] { form_.Timer1Timer(); }); });
}

void Window::buildPopupMenu() {
  QMenu* prioritet = nullptr;
  for (const MenuCommand& command : kMenu) {
    QMenu* menu = &popup_;
    if (command.inPrioritet) {
      if (!prioritet) {
        prioritet = popup_.addMenu(QStringLiteral("Prioritet"));
        prioritet->setObjectName(QStringLiteral("Prioritet1"));
      }
      menu = prioritet;
    }
    QAction* action = menu->addAction(QString::fromLatin1(command.caption));
    action->setObjectName(QString::fromLatin1(command.name));
    const auto handler = command.handler;
    connect(action, &QAction::triggered, this,
            [this, handler] { run([this, handler] { handler(form_); }); });
  }
}

// Connects the control's event to the logic, after its binding.
void Window::wire(const ControlSpec& spec, QWidget* widget) {
  const Binding* binding = bindingOf(spec.id);
  if (!binding) return;
  if (binding->click) {
    const auto click = binding->click;
    connect(static_cast<LabelButton*>(widget), &LabelButton::clicked, this,
            [this, click] { run([this, click] { click(*this); }); });
  }
  if (binding->rows) {
    RowList* rows = &(form_.*(binding->rows));
    auto* view = static_cast<ProcessListView*>(widget);
    connect(view, &ProcessListView::focusLeft, this,
            [this, rows] { run([this, rows] { form_.ListView1Exit(*rows); }); });
    connect(view, &ProcessListView::popupRequested, this, &Window::showPopup);
  }
  if (spec.kind == Kind::Edit && binding->shows) {
    const Control c = *binding->shows;
    auto* edit = static_cast<QLineEdit*>(widget);
    connect(edit, &QLineEdit::textEdited, this, [this, c, edit](const QString& text) {
      // Every key and every paste goes to the panel, whose rule alone makes
      // the box's text (the box has no limit of its own: it would count
      // UTF-16 units, and cut before line breaks are dropped). The box then
      // shows what the panel kept, also when that is the text it had.
      run([this, c, &text] { form_.panel.type(c, text.toStdString()); });
      showText(*edit, qstr(form_.panel.text(c)));
    });
  }
  if (spec.kind == Kind::DeviceBox && binding->box >= 0) {
    const int box = binding->box;
    connect(static_cast<DeviceBox*>(widget), &QComboBox::activated, this,
            [this, box](int index) { run([this, box, index] { form_.panel.pick(box, index); }); });
  }
}

QWidget* Window::create(const ControlSpec& spec, QWidget* parent) {
  // Each control gets its place first, so that what it lays out (the about
  // text, the columns) is laid out once, at its own size.
  const auto placed = [&spec](auto* w) {
    w->setGeometry(spec.left, spec.top, spec.width, spec.height);
    return w;
  };
  const QFont font = makeFont(spec.font, parent->font());
  const QColor fill = qcolour(spec.fill);
  const QColor text = qcolour(spec.text);
  switch (spec.kind) {
    case Kind::Label: {
      auto* label = placed(new QLabel(qstr(spec.caption), parent));
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setFont(font);
      setColour(label, QPalette::WindowText, text);
      // A label sizes itself to its text, as the layout's labels did in the
      // fonts they were drawn with: never smaller than its place, never cut.
      label->setMinimumSize(spec.width, spec.height);
      fitToText(*label);
      return label;
    }
    case Kind::LabelButton: {
      auto* button = placed(new LabelButton(qstr(spec.caption), text, parent));
      button->setFont(font);
      return button;
    }
    case Kind::Shape: {
      auto* shape = placed(new Shape(fill, qcolour(spec.border), spec.borderWidth, parent));
      if (spec.handPointer) shape->setCursor(Qt::PointingHandCursor);
      return shape;
    }
    case Kind::Picture: {
      auto* picture = placed(new QLabel(parent));
      picture->setPixmap(QPixmap::fromImage(loadPng(QStringLiteral(":/procsim/picture.png"))));
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // at its own size, not stretched
      return picture;
    }
    case Kind::List: {
      const Binding* binding = bindingOf(spec.id);
      Q_ASSERT(binding && binding->rows);
      const auto n = static_cast<std::size_t>(spec.id) - static_cast<std::size_t>(Id::ListView1);
      models_[n] = std::make_unique<RowModel>(form_.*(binding->rows), layout_.columns);
      auto* view = placed(new ProcessListView(*models_[n], spec.hoverSelect, font, parent));
      setColour(view, QPalette::Base, fill);
      view->setAccessibleName(qstr(spec.accessible));
      QHeaderView* header = view->horizontalHeader();
      header->setSectionResizeMode(QHeaderView::Fixed);
      for (int c = 0; c < static_cast<int>(layout_.columns.size()); ++c) {
        const ColumnSpec& col = layout_.columns[static_cast<std::size_t>(c)];
        if (!col.fixed) header->setSectionResizeMode(c, QHeaderView::Interactive);
        header->resizeSection(c, col.width);
      }
      lists_[n] = view;
      return view;
    }
    case Kind::GroupBox: {
      auto* box = placed(new GroupBox(qstr(spec.caption), parent));
      box->setFont(font);
      setColour(box, QPalette::Window, fill);
      setColour(box, QPalette::WindowText, text);
      return box;
    }
    case Kind::Edit: {
      auto* edit = placed(new QLineEdit(parent));
      edit->setFrame(false);
      edit->setFont(font);
      setColour(edit, QPalette::Base, fill);
      setColour(edit, QPalette::Text,
                text.isValid() ? text : parent->palette().color(QPalette::WindowText));
      return edit;
    }
    case Kind::DeviceBox: {
      auto* box = placed(new DeviceBox(fill, text, parent));
      box->setFont(font);
      for (std::string_view entry : DeviceTable::kTexts) box->addItem(qstr(entry).toUpper());
      return box;
    }
    case Kind::Memo: {
      auto* memo = placed(new QPlainTextEdit(parent));
      memo->setReadOnly(true);
      memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
      memo->setFocusPolicy(Qt::StrongFocus);
      memo->setFrameShape(QFrame::NoFrame);
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      memo->setFont(font);
      setColour(memo, QPalette::Base, fill);
      setColour(memo, QPalette::Text, text);
      QStringList lines;
      for (const std::string& line : layout_.about) lines << qstr(line);
      memo->setPlainText(lines.join(QLatin1Char('\n')));
      memo->moveCursor(QTextCursor::Start);
      return memo;
    }
  }
  return new QWidget(parent);
}

// ---- Behaviour ----------------------------------------------------------------

void Window::run(const std::function<void()>& handler) {
  if (const auto box = runHandler(handler)) showError(*this, errorTitle(), qstr(*box));
}

void Window::mirrorAll() {
  controlChanged(Control::Timer1);
  for (const Binding& b : kBindings)
    if (b.shows) controlChanged(*b.shows);
}

void Window::controlChanged(Control changed) {
  if (changed == Control::Timer1) {
    if (!form_.edition().hasClock) return;
    // A start begins a full interval, so the first tick comes one second
    // after "RunOs"; a stop takes effect at once.
    if (form_.Timer1Enabled()) {
      if (!timer1_.isActive()) timer1_.start();
    } else {
      timer1_.stop();
    }
    return;
  }
  const Binding* binding = bindingShowing(changed);
  QWidget* widget = binding ? control(binding->id) : nullptr;
  if (!widget) return;  // a control the edition lacks
  switch (changed) {
    case Control::Label8: {
      auto* label = static_cast<QLabel*>(widget);
      label->setText(qstr(form_.Label8Caption()));
      fitToText(*label);
      return;
    }
    case Control::Label9:
      static_cast<QLabel*>(widget)->setText(qstr(form_.Label9Caption()));
      return;
    case Control::Label10:
      static_cast<QLabel*>(widget)->setText(qstr(form_.Label10Caption()));
      return;
    case Control::ComboBox1:
    case Control::ComboBox2:
    case Control::ComboBox3: {
      auto* box = static_cast<QComboBox*>(widget);
      const QSignalBlocker block(box);
      box->setCurrentIndex(form_.panel.itemIndex(binding->box));
      return;
    }
    default: {
      auto* edit = static_cast<QLineEdit*>(widget);
      showText(*edit, qstr(form_.panel.text(changed)));
      if (binding->box >= 0) edit->setVisible(form_.panel.fileShown(binding->box));
      return;
    }
  }
}

void Window::showPopup(const QPoint& globalPos) {
  run([this] { form_.PopupMenu1Popup(); });
  popup_.popup(globalPos);
}

void Window::chooseProtocol() {
  if (!form_.Label10Click()) return;
  const QString path = askProtocolPath(*this);
  if (path.isEmpty()) return;  // cancelled: the next click asks again
  form_.SaveDialog1CanClose(QFile::encodeName(path).toStdString());
}

void Window::closeEvent(QCloseEvent* e) {
  run([this] { form_.FormCloseQuery(); });
  // The window closes also when the closing summary could not be written: the
  // error has been shown, nothing more can be saved, and refusing to close
  // would trap the user in a window that keeps failing the same way.
  e->accept();
}

}  // namespace procsim::app
