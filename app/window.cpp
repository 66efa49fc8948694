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

#include "app/fonts.h"
#include "app/list_view.h"
#include "app/row_model.h"
#include "app/save_dialog.h"
#include "app/widgets.h"
#include "core/device_table.h"
#include "editor/error_box.h"

namespace procsim::app {

namespace {

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString qstr(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QColor qcolour(const Colour& c) { return c.set ? QColor(c.red, c.green, c.blue) : QColor(); }

// The panel's controls by name.
struct PanelControl {
  std::string_view name;
  Control control;
  int fileBox;  // 0 to 2 for Edit4 to Edit6, -1 otherwise
};
constexpr PanelControl kEdits[] = {
    {"Edit1", Control::Edit1, -1}, {"Edit2", Control::Edit2, -1}, {"Edit3", Control::Edit3, -1},
    {"Edit4", Control::Edit4, 0},  {"Edit5", Control::Edit5, 1},  {"Edit6", Control::Edit6, 2},
    {"Edit8", Control::Edit8, -1},
};
constexpr std::string_view kDeviceBoxes[] = {"ComboBox1", "ComboBox2", "ComboBox3"};
constexpr Control kDeviceControls[] = {Control::ComboBox1, Control::ComboBox2, Control::ComboBox3};

const PanelControl* panelEdit(std::string_view name) {
  for (const auto& e : kEdits)
    if (e.name == name) return &e;
  return nullptr;
}

int deviceBoxOf(std::string_view name) {
  for (int i = 0; i < 3; ++i)
    if (kDeviceBoxes[i] == name) return i;
  return -1;
}

// Shows a text of the panel in its box. Where it differs from what the box
// holds (the panel dropped or cut some of what was typed, or the program wrote
// it), the cursor stays in front of the text that followed it, where that
// text survived, and otherwise at its place, within the new text.
void showText(QLineEdit& edit, const QString& text) {
  const QString old = edit.text();
  if (old == text) return;
  const qsizetype cursor = edit.cursorPosition();
  const QStringView after = QStringView(old).mid(cursor);
  qsizetype place = text.endsWith(after) ? text.size() - after.size() : std::min(cursor, text.size());
  if (place > 0 && place < text.size() && text.at(place).isLowSurrogate()) --place;  // not inside a character
  const QSignalBlocker block(&edit);
  edit.setText(text);
  edit.setCursorPosition(static_cast<int>(place));
}

// Sizes a plain label to its text, never below its minimum size. The width
// takes the glyphs' ink too: a last letter may reach past its advance.
void fitToText(QLabel& label) {
  const QFontMetrics fm(label.font());
  const QString text = label.text();
  const int width = std::max({fm.horizontalAdvance(text), fm.boundingRect(text).right() + 1, label.sizeHint().width()});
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
    : QWidget(parent), form_(form), layout_(layoutFor(form.edition())), timer1_(this), popup_(this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(qstr(layout_.caption));
  // A tool window with a close box only, above ordinary windows.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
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
  wire();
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

ProcessListView* Window::listView(int n) const { return n >= 1 && n <= 3 ? lists_[n - 1] : nullptr; }

QString Window::errorTitle() { return QCoreApplication::applicationName(); }

// ---- Building -----------------------------------------------------------------

void Window::build() {
  std::vector<QWidget*> windowed;  // lists, boxes and texts lie above labels and shapes
  for (const ControlSpec& spec : layout_.controls) {
    QWidget* parent = this;
    if (!spec.parent.empty()) parent = findChild<QWidget*>(qstr(spec.parent));
    Q_ASSERT(parent);
    QWidget* w = create(spec, parent);
    w->setObjectName(qstr(spec.name));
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
  for (std::string_view name : focusOrder()) {
    QWidget* w = findChild<QWidget*>(qstr(name));
    if (!w) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    else w->setFocus(Qt::OtherFocusReason);
    previous = w;
  }

  QAction* ydalit = popup_.addAction(QStringLiteral("Ydalit"));
  ydalit->setObjectName(QStringLiteral("Ydalit1"));
  QAction* ismenit = popup_.addAction(QStringLiteral("Ismenit"));
  ismenit->setObjectName(QStringLiteral("Ismenit1"));
  QMenu* prioritet = popup_.addMenu(QStringLiteral("Prioritet"));
  prioritet->setObjectName(QStringLiteral("Prioritet1"));
  QAction* up = prioritet->addAction(QStringLiteral("Up"));
  up->setObjectName(QStringLiteral("Up1"));
  QAction* down = prioritet->addAction(QStringLiteral("Down"));
  down->setObjectName(QStringLiteral("Down1"));
  connect(ydalit, &QAction::triggered, this, [this] { run([this] { form_.Ydalit1Click(); }); });
  connect(ismenit, &QAction::triggered, this, [this] { run([this] { form_.Ismenit1Click(); }); });
  connect(up, &QAction::triggered, this, [this] { run([this] { form_.Up1Click(); }); });
  connect(down, &QAction::triggered, this, [this] { run([this] { form_.Down1Click(); }); });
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
      if (spec.name == "Label8") label8_ = label;
      return label;
    }
    case Kind::LabelButton: {
      auto* button = placed(new LabelButton(qstr(spec.caption), text, parent));
      button->setFont(font);
      if (spec.name == "Label9") label9_ = button;
      if (spec.name == "Label10") label10_ = button;
      if (spec.name == "Label6") connect(button, &LabelButton::clicked, this, [this] { run([this] { form_.Label6Click(); }); });
      if (spec.name == "Label9") connect(button, &LabelButton::clicked, this, [this] { run([this] { form_.Label9Click(); }); });
      if (spec.name == "Label10") connect(button, &LabelButton::clicked, this, &Window::protocolClicked);
      if (spec.name == "Label11") connect(button, &LabelButton::clicked, this, [this] { run([this] { form_.Label11Click(); }); });
      return button;
    }
    case Kind::Shape: {
      auto* shape = placed(new Shape(fill, qcolour(spec.border), spec.borderWidth, parent));
      if (spec.handPointer) shape->setCursor(Qt::PointingHandCursor);
      return shape;
    }
    case Kind::Picture: {
      auto* picture = placed(new QLabel(parent));
      picture->setPixmap(QPixmap(QStringLiteral(":/procsim/picture.png")));
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // at its own size, not stretched
      return picture;
    }
    case Kind::List: {
      RowList* rows = spec.name == "ListView1"   ? &form_.away
                      : spec.name == "ListView2" ? &form_.available
                                                 : &form_.run;
      const int n = rows == &form_.away ? 0 : rows == &form_.available ? 1 : 2;
      models_[n] = std::make_unique<RowModel>(*rows, layout_.columns);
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
      lists_[static_cast<std::size_t>(n)] = view;
      connect(view, &ProcessListView::focusLeft, this, [this, rows] { run([this, rows] { form_.ListView1Exit(*rows); }); });
      connect(view, &ProcessListView::popupRequested, this, &Window::showPopup);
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
      setColour(edit, QPalette::Text, text.isValid() ? text : parent->palette().color(QPalette::WindowText));
      if (const PanelControl* pc = panelEdit(spec.name)) edits_[pc->control] = edit;
      return edit;
    }
    case Kind::DeviceBox: {
      auto* box = placed(new DeviceBox(fill, text, parent));
      box->setFont(font);
      for (std::string_view entry : DeviceTable::kTexts) box->addItem(qstr(entry).toUpper());
      const int n = deviceBoxOf(spec.name);
      if (n >= 0) devices_[static_cast<std::size_t>(n)] = box;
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

void Window::wire() {
  for (auto& [control, edit] : edits_) {
    const Control c = control;
    connect(edit, &QLineEdit::textEdited, this, [this, c, edit](const QString& text) {
      // Every key and every paste goes to the panel, whose rule alone makes
      // the box's text (the box has no limit of its own: it would count
      // UTF-16 units, and cut before line breaks are dropped). The box then
      // shows what the panel kept, also when that is the text it had.
      run([this, c, &text] { form_.panel.type(c, text.toStdString()); });
      showText(*edit, qstr(form_.panel.text(c)));
    });
  }
  for (int box = 0; box < 3; ++box) {
    DeviceBox* w = devices_[static_cast<std::size_t>(box)];
    if (!w) continue;
    connect(w, &QComboBox::activated, this, [this, box](int index) {
      run([this, box, index] { form_.panel.pick(box, index); });
    });
  }
  connect(&timer1_, &QTimer::timeout, this, [this] { run([this] { form_.Timer1Timer(); }); });
}

// ---- Behaviour ----------------------------------------------------------------

void Window::run(const std::function<void()>& handler) {
  if (const auto box = runHandler(handler)) showError(*this, errorTitle(), qstr(*box));
}

void Window::mirrorAll() {
  for (Control c : {Control::Label8, Control::Label9, Control::Label10, Control::Timer1, Control::Edit1,
                    Control::Edit2, Control::Edit3, Control::Edit4, Control::Edit5, Control::Edit6,
                    Control::Edit8, Control::ComboBox1, Control::ComboBox2, Control::ComboBox3})
    controlChanged(c);
}

void Window::controlChanged(Control control) {
  switch (control) {
    case Control::Label8:
      if (label8_) {
        label8_->setText(qstr(form_.Label8Caption()));
        fitToText(*label8_);
      }
      return;
    case Control::Label9:
      if (label9_) label9_->setText(qstr(form_.Label9Caption()));
      return;
    case Control::Label10:
      if (label10_) label10_->setText(qstr(form_.Label10Caption()));
      return;
    case Control::Timer1:
      if (!form_.edition().hasClock) return;
      // A start begins a full interval, so the first tick comes one second
      // after "RunOs"; a stop takes effect at once.
      if (form_.Timer1Enabled()) {
        if (!timer1_.isActive()) timer1_.start();
      } else {
        timer1_.stop();
      }
      return;
    case Control::ComboBox1:
    case Control::ComboBox2:
    case Control::ComboBox3: {
      const int box = control == Control::ComboBox1 ? 0 : control == Control::ComboBox2 ? 1 : 2;
      if (DeviceBox* w = devices_[static_cast<std::size_t>(box)]) {
        const QSignalBlocker block(w);
        w->setCurrentIndex(form_.panel.itemIndex(box));
      }
      return;
    }
    default: break;
  }
  const auto it = edits_.find(control);
  if (it == edits_.end()) return;
  QLineEdit* edit = it->second;
  showText(*edit, qstr(form_.panel.text(control)));
  for (const auto& pc : kEdits)
    if (pc.control == control && pc.fileBox >= 0) edit->setVisible(form_.panel.fileShown(pc.fileBox));
}

void Window::showPopup(const QPoint& globalPos) {
  run([this] { form_.PopupMenu1Popup(); });
  popup_.popup(globalPos);
}

void Window::protocolClicked() {
  run([this] {
    if (!form_.Label10Click()) return;
    const QString path = askProtocolPath(*this);
    if (path.isEmpty()) return;  // cancelled: the next click asks again
    form_.SaveDialog1CanClose(QFile::encodeName(path).toStdString());
  });
}

void Window::closeEvent(QCloseEvent* e) {
  run([this] { form_.FormCloseQuery(); });
  // The window closes also when the closing summary could not be written: the
  // error has been shown, nothing more can be saved, and refusing to close
  // would trap the user in a window that keeps failing the same way.
  e->accept();
}

}  // namespace procsim::app
