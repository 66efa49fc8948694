// SPDX-License-Identifier: GPL-3.0-or-later
// The window of each edition against its layout: every control at its place
// with its size, caption, colours and font; the list columns; the window's
// caption, size, border and title; the start state; the about text.

#include <QAccessible>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include "app/picture.h"
#include "app/save_dialog.h"
#include "fixture.h"

using namespace procsim;
using namespace procsim::app;
using procsim::app::testing::Fixture;

namespace {

// One expected control. Positions are relative to the parent widget, because they are checked
// against QWidget::pos() and geometry(): in edition 4 Edit1 is at 65,20 inside GroupBox1, which is
// itself at 478,10, so it appears at 543,30 in the window. Moving a panel therefore leaves the
// rows of its children as they are.
struct Place {
  const char* name;
  const char* parent;  // "" for the window
  int left, top, width, height;
  const char* caption;  // nullptr: no text to check
};

// Written down from the layouts, independently of the tables in app/layout.cpp.
const Place kPlaces4[] = {
    {"Label7", "", 10, 144, 47, 13, "Devices:"},
    {"Label8", "", 80, 144, 36, 13, "000000"},
    {"Shape2", "", 172, 187, 50, 20, nullptr},
    {"Label9", "", 172, 187, 50, 20, "RunOs"},
    {"Shape3", "", 172, 167, 50, 20, nullptr},
    {"Label10", "", 172, 167, 50, 20, "Protocol"},
    {"Shape4", "", 172, 147, 50, 20, nullptr},
    {"Label11", "", 172, 147, 50, 20, "EndProc"},
    {"Shape5", "", 222, 8, 254, 199, nullptr},
    {"Shape6", "", 476, 8, 234, 199, nullptr},
    {"Image1", "", 10, 10, 200, 120, nullptr},
    {"ListView1", "", 10, 350, 700, 100, nullptr},
    {"ListView2", "", 10, 250, 700, 100, nullptr},
    {"ListView3", "", 10, 215, 700, 35, nullptr},
    {"GroupBox1", "", 478, 10, 230, 195, "[Descriptor]"},
    {"Memo1", "", 224, 10, 250, 195, nullptr},
    {"Name", "GroupBox1", 10, 20, 27, 13, "Name"},
    {"Label1", "GroupBox1", 10, 45, 38, 13, "Prioritet"},
    {"Label2", "GroupBox1", 10, 70, 38, 13, "Memory"},
    {"Label3", "GroupBox1", 10, 95, 38, 13, "Device1"},
    {"Label4", "GroupBox1", 10, 120, 38, 13, "Device2"},
    {"Label5", "GroupBox1", 10, 145, 38, 13, "Device3"},
    {"Shape1", "GroupBox1", 170, 20, 45, 20, nullptr},
    {"Label6", "GroupBox1", 170, 20, 45, 20, "Ok"},
    {"Label17", "GroupBox1", 10, 170, 32, 13, "In\\Out"},
    {"Edit1", "GroupBox1", 65, 20, 100, 19, nullptr},
    {"Edit2", "GroupBox1", 65, 45, 150, 19, nullptr},
    {"Edit3", "GroupBox1", 65, 70, 150, 19, nullptr},
    {"ComboBox1", "GroupBox1", 65, 95, 75, 21, nullptr},
    {"ComboBox2", "GroupBox1", 65, 120, 75, 21, nullptr},
    {"ComboBox3", "GroupBox1", 65, 145, 75, 21, nullptr},
    {"Edit4", "GroupBox1", 140, 95, 75, 19, nullptr},
    {"Edit5", "GroupBox1", 140, 120, 75, 19, nullptr},
    {"Edit6", "GroupBox1", 140, 145, 75, 19, nullptr},
    {"Edit8", "GroupBox1", 65, 170, 150, 19, nullptr},
};

// Edition 3 differs from edition 4 only inside the panel. Its three device rows are 30 px apart
// (100, 130, 160) where edition 4 has 25 px (95, 120, 145), which there makes room for the Label17
// and Edit8 row at 170.
const Place kPlaces3[] = {
    {"Label7", "", 10, 144, 47, 13, "Devices:"},
    {"Label8", "", 80, 144, 36, 13, "000000"},
    {"Shape2", "", 172, 187, 50, 20, nullptr},
    {"Label9", "", 172, 187, 50, 20, "RunOs"},
    {"Shape3", "", 172, 167, 50, 20, nullptr},
    {"Label10", "", 172, 167, 50, 20, "Protocol"},
    {"Shape4", "", 172, 147, 50, 20, nullptr},
    {"Label11", "", 172, 147, 50, 20, "EndProc"},
    {"Shape5", "", 222, 8, 254, 199, nullptr},
    {"Shape6", "", 476, 8, 234, 199, nullptr},
    {"Image1", "", 10, 10, 200, 120, nullptr},
    {"ListView1", "", 10, 350, 700, 100, nullptr},
    {"ListView2", "", 10, 250, 700, 100, nullptr},
    {"ListView3", "", 10, 215, 700, 35, nullptr},
    {"GroupBox1", "", 478, 10, 230, 195, "[Descriptor]"},
    {"Memo1", "", 224, 10, 250, 195, nullptr},
    {"Name", "GroupBox1", 10, 20, 27, 13, "Name"},
    {"Label1", "GroupBox1", 10, 45, 38, 13, "Prioritet"},
    {"Label2", "GroupBox1", 10, 70, 38, 13, "Memory"},
    {"Label3", "GroupBox1", 10, 100, 38, 13, "Device1"},
    {"Label4", "GroupBox1", 10, 130, 38, 13, "Device2"},
    {"Label5", "GroupBox1", 10, 160, 38, 13, "Device3"},
    {"Shape1", "GroupBox1", 170, 20, 45, 20, nullptr},
    {"Label6", "GroupBox1", 170, 20, 45, 20, "Ok"},
    {"Edit1", "GroupBox1", 65, 20, 100, 19, nullptr},
    {"Edit2", "GroupBox1", 65, 45, 150, 19, nullptr},
    {"Edit3", "GroupBox1", 65, 70, 150, 19, nullptr},
    {"ComboBox1", "GroupBox1", 65, 100, 75, 21, nullptr},
    {"ComboBox2", "GroupBox1", 65, 130, 75, 21, nullptr},
    {"ComboBox3", "GroupBox1", 65, 160, 75, 21, nullptr},
    {"Edit4", "GroupBox1", 140, 100, 75, 19, nullptr},
    {"Edit5", "GroupBox1", 140, 130, 75, 19, nullptr},
    {"Edit6", "GroupBox1", 140, 160, 75, 19, nullptr},
};

// Here Shape1 and Label6 belong to the window; in editions 3 and 4 they are children of GroupBox1,
// so the same name needs another parent and another origin. ComboBox1 is at 102 although its label
// and Edit4 are at 100. The geometry is compared exactly, so this offset of 2 px is part of what
// is checked.
const Place kPlaces2[] = {
    {"Shape1", "", 340, 170, 50, 20, nullptr},
    {"Label6", "", 340, 170, 50, 20, "Ok"},
    {"Label7", "", 500, 170, 47, 13, "Devices:"},
    {"Label8", "", 560, 170, 36, 13, "000000"},
    {"Shape2", "", 340, 140, 50, 20, nullptr},
    {"Label9", "", 340, 140, 50, 20, "RunOs"},
    {"Shape3", "", 340, 110, 50, 20, nullptr},
    {"Label10", "", 340, 110, 50, 20, "Protocol"},
    {"Shape4", "", 340, 80, 50, 20, nullptr},
    {"Label11", "", 340, 80, 50, 20, "EndProc"},
    {"ListView1", "", 10, 350, 700, 100, nullptr},
    {"ListView2", "", 10, 250, 700, 100, nullptr},
    {"ListView3", "", 10, 215, 700, 35, nullptr},
    {"GroupBox1", "", 10, 10, 320, 195, "[Descriptor]"},
    {"Name", "GroupBox1", 20, 20, 27, 13, "Name"},
    {"Label1", "GroupBox1", 20, 45, 38, 13, "Prioritet"},
    {"Label2", "GroupBox1", 20, 70, 38, 13, "Memory"},
    {"Label3", "GroupBox1", 20, 100, 38, 13, "Device1"},
    {"Label4", "GroupBox1", 20, 130, 38, 13, "Device2"},
    {"Label5", "GroupBox1", 20, 160, 38, 13, "Device3"},
    {"Edit1", "GroupBox1", 100, 20, 200, 19, nullptr},
    {"Edit2", "GroupBox1", 100, 45, 200, 19, nullptr},
    {"Edit3", "GroupBox1", 100, 70, 200, 19, nullptr},
    {"ComboBox1", "GroupBox1", 100, 102, 100, 21, nullptr},
    {"ComboBox2", "GroupBox1", 100, 130, 100, 21, nullptr},
    {"ComboBox3", "GroupBox1", 100, 160, 100, 21, nullptr},
    {"Edit4", "GroupBox1", 210, 100, 90, 19, nullptr},
    {"Edit5", "GroupBox1", 210, 130, 90, 19, nullptr},
    {"Edit6", "GroupBox1", 210, 160, 90, 19, nullptr},
};

// The first edition has neither the device map labels nor the RunOs button, so Label7, Label8,
// Label9 and Shape2 have no row. The captions are UTF-8 and have to be decoded as such. ComboBox1
// is 2 px below its row here too, at 110 against 108.
const Place kPlaces1[] = {
    {"Shape1", "", 340, 418, 100, 20, nullptr},
    {"Label6", "", 340, 418, 100, 20, "применить"},
    {"Shape3", "", 340, 388, 100, 20, nullptr},
    {"Label10", "", 340, 388, 100, 20, "протокол"},
    {"Shape4", "", 340, 358, 100, 20, nullptr},
    {"Label11", "", 340, 358, 100, 20, "завершить"},
    {"ListView1", "", 10, 150, 600, 100, nullptr},
    {"ListView2", "", 10, 50, 600, 100, nullptr},
    {"ListView3", "", 10, 15, 600, 35, nullptr},
    {"GroupBox1", "", 10, 258, 320, 195, "[Descriptor]"},
    {"Name", "GroupBox1", 20, 28, 21, 13, "имя"},
    {"Label1", "GroupBox1", 20, 53, 61, 13, "приоритет"},
    {"Label2", "GroupBox1", 20, 78, 43, 13, "память"},
    {"Label3", "GroupBox1", 20, 108, 67, 13, "устройство"},
    {"Label4", "GroupBox1", 20, 138, 67, 13, "устройство"},
    {"Label5", "GroupBox1", 20, 168, 67, 13, "устройство"},
    {"Edit1", "GroupBox1", 100, 28, 200, 19, nullptr},
    {"Edit2", "GroupBox1", 100, 53, 200, 19, nullptr},
    {"Edit3", "GroupBox1", 100, 78, 200, 19, nullptr},
    {"ComboBox1", "GroupBox1", 100, 110, 100, 21, nullptr},
    {"ComboBox2", "GroupBox1", 100, 138, 100, 21, nullptr},
    {"ComboBox3", "GroupBox1", 100, 168, 100, 21, nullptr},
    {"Edit4", "GroupBox1", 210, 108, 90, 19, nullptr},
    {"Edit5", "GroupBox1", 210, 138, 90, 19, nullptr},
    {"Edit6", "GroupBox1", 210, 168, 90, 19, nullptr},
};

// The spans point into the constant tables above, which live as long as the program, so a returned
// span stays valid. A number other than 1, 2 or 3 gives the table of edition 4, so callers keep to
// the range 1 to 4.
std::span<const Place> placesOf(int edition) {
  switch (edition) {
    case 1: return kPlaces1;
    case 2: return kPlaces2;
    case 3: return kPlaces3;
    default: return kPlaces4;
  }
}

// Gives a null string for a widget that is neither a label nor a group box. A table row that
// states a caption for any other kind of widget would therefore fail, which is why such rows hold
// nullptr.
QString captionOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* box = qobject_cast<GroupBox*>(w)) return box->title();
  return {};
}

// An invalid QColor also answers "#000000" to name(), so without the check a shape with no fill
// would pass for a black one. The names come back as lower-case "#rrggbb", and the expected values
// must be written the same way.
QString rgb(const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("none"); }

}  // namespace

// Qt Test pairs the slots by name: X_data fills a table, and X then runs once for each of its
// rows. A test that needs a window builds a Fixture of its own for each row, so what one row does
// to its window does not reach the next.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test knows this name and runs the slot once, before the other tests.
  void initTestCase();
  void controlPlaces_data();
  void controlPlaces();
  void components_data();
  void components();
  void window_data();
  void window();
  void columns_data();
  void columns();
  void colours_data();
  void colours();
  void fonts_data();
  void fonts();
  void startState_data();
  void startState();
  void stacking_data();
  void stacking();
  void focusOrder_data();
  void focusOrder();
  void aboutText_data();
  void aboutText();
  void picture();
  void defaultTitle_data();
  void defaultTitle();
  void titles_data();
  void titles();
  void windowClass_data();
  void windowClass();
  void frameCentred_data();
  void frameCentred();
  void accessibleNames_data();
  void accessibleNames();

 private:
  // A member and not a local of initTestCase, because the directory is deleted with the object and
  // the environment variable names it for the whole run.
  QTemporaryDir config_;
};

// If the temporary directory cannot be made, QVERIFY leaves before the variable is set. Qt Test
// then skips the remaining tests, so they do not run against the user's own settings.
void LayoutTest::initTestCase() {
  QVERIFY(config_.isValid());
  // The save dialog keeps its state in the user's settings: not in these tests.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
}

void LayoutTest::controlPlaces_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");
  // A row is tagged with edition and control, such as "4 Edit8", so that one control can be run
  // alone from the command line. A nullptr caption becomes a null QString, which controlPlaces()
  // tells apart from an empty one and takes as "do not check".
  for (int e = 1; e <= 4; ++e)
    for (const Place& p : placesOf(e))
      QTest::addRow("%d %s", e, p.name)
          << e << QString::fromLatin1(p.name) << QString::fromLatin1(p.parent)
          << QRect(p.left, p.top, p.width, p.height)
          << (p.caption ? QString::fromUtf8(p.caption) : QString());
}

void LayoutTest::controlPlaces() {
  QFETCH(int, edition);
  QFETCH(QString, name);
  QFETCH(QString, parent);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);
  Fixture f(*editionByNumber(edition));
  // The search goes through all levels, so it finds controls inside GroupBox1 as well as those
  // directly in the window. It says nothing about where a control hangs, hence the check of the
  // parent, without which the position would have no known origin.
  QWidget* w = f.window.findChild<QWidget*>(name);
  QVERIFY2(w, qPrintable(name));
  QCOMPARE(w->parentWidget()->objectName(), parent.isEmpty() ? QStringLiteral("Form1") : parent);
  auto* label = qobject_cast<QLabel*>(w);
  // Label-buttons and the label with the picture are left out of this branch: they have a fixed
  // size and are compared exactly below.
  if (label && !qobject_cast<LabelButton*>(w) && label->pixmap().isNull()) {
    // A plain label sizes itself to its text: at its place, at least its
    // size, and wide and high enough for its whole caption.
    QCOMPARE(w->pos(), geometry.topLeft());
    // The size in the table is only a lower bound for a plain label, since its text may need more
    // room in a substitute font. Label7, listed as 47 by 13, passes at 52 by 14 but not at 46 by
    // 13.
    QVERIFY(w->width() >= geometry.width());
    QVERIFY(w->height() >= geometry.height());
    // QRect::right() is the last column inside the rectangle, so the text needs right() + 1 pixels
    // from its origin: ink from column 0 to column 46 needs 47. The size hint is checked as well
    // because ink alone does not cover the label's margins or the advance after the last letter.
    const QRect ink = QFontMetrics(label->font()).boundingRect(label->text());
    QVERIFY2(
        w->width() >= ink.right() + 1 && w->width() >= label->sizeHint().width(),
        qPrintable(QStringLiteral("%1 px for %2 px of text").arg(w->width()).arg(ink.right() + 1)));
  } else {
    // Exact for everything else. This also makes a label-button cover its shape, since both have
    // the same rectangle in the tables.
    QCOMPARE(w->geometry(), geometry);
  }
  // Only a null caption is skipped; an empty one would still be compared.
  if (!caption.isNull()) QCOMPARE(captionOf(w), caption);
}

// Exactly the edition's components, no more: a later edition only adds.
void LayoutTest::components_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QStringList>("expected");
  // The popup menu and its actions are not widgets, but they carry object names and so count as
  // components.
  const QStringList menu{"PopupMenu1", "Ydalit1", "Ismenit1", "Prioritet1", "Up1", "Down1"};
  const QStringList e1 =
      QStringList{"Shape1",  "Label6",    "Shape3",    "Label10",   "Shape4",
                  "Label11", "ListView1", "ListView2", "ListView3", "GroupBox1",
                  "Name",    "Label1",    "Label2",    "Label3",    "Label4",
                  "Label5",  "Edit1",     "Edit2",     "Edit3",     "Edit4",
                  "Edit5",   "Edit6",     "ComboBox1", "ComboBox2", "ComboBox3"} +
      menu;
  // The lists build on each other, so a control added to one edition is expected in the later ones
  // too. They hold 31, 36, 40 and 42 names; the counts given below are one higher because they
  // include the save dialog.
  const QStringList e2 = e1 + QStringList{"Label7", "Label8", "Shape2", "Label9", "Timer1"};
  const QStringList e3 = e2 + QStringList{"Shape5", "Shape6", "Image1", "Memo1"};
  const QStringList e4 = e3 + QStringList{"Label17", "Edit8"};
  // With SaveDialog1, which the window makes when it is needed: 32, 37, 41, 43.
  QTest::newRow("1") << 1 << e1;
  QTest::newRow("2") << 2 << e2;
  QTest::newRow("3") << 3 << e3;
  QTest::newRow("4") << 4 << e4;
}

void LayoutTest::components() {
  QFETCH(int, edition);
  QFETCH(QStringList, expected);
  Fixture f(*editionByNumber(edition));
  // Comparing sets ignores the order of creation and shows which names exist, in both directions:
  // a missing control fails, and so does an extra one.
  QSet<QString> named;
  // Asking for QObject and not QWidget brings in actions and timers as well.
  for (QObject* o : f.window.findChildren<QObject*>()) {
    const QString n = o->objectName();
    // Qt's compound widgets create inner objects of their own, unnamed or with names that begin
    // with "qt_". They are not part of the layout and would make the sets differ.
    if (!n.isEmpty() && !n.startsWith(QLatin1String("qt_"))) named.insert(n);
  }
  // Timer1 exists as an object in every edition but runs only where there is a clock.
  if (!f.edition.hasClock) named.remove(QStringLiteral("Timer1"));
  QSet<QString> want(expected.begin(), expected.end());
  QCOMPARE(named, want);
}

void LayoutTest::window_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QSize>("client");
  QTest::addColumn<QColor>("background");
  // The sizes agree with the tables of places: the widest list runs from 10 to 610 in edition 1
  // and from 10 to 710 in the others, which leaves a margin of 10 px on the right at widths of 620
  // and 720.
  QTest::newRow("1") << 1 << QStringLiteral("Run") << QSize(620, 460) << QColor(128, 128, 128);
  QTest::newRow("2") << 2 << QStringLiteral("Run") << QSize(720, 460) << QColor(0, 0, 0);
  QTest::newRow("3") << 3 << QStringLiteral("Orvex") << QSize(720, 460) << QColor(0, 0, 0);
  QTest::newRow("4") << 4 << QStringLiteral("Orvex") << QSize(720, 460) << QColor(0, 0, 0);
}

void LayoutTest::window() {
  QFETCH(int, edition);
  QFETCH(QString, caption);
  QFETCH(QSize, client);
  QFETCH(QColor, background);
  Fixture f(*editionByNumber(edition));
  Window& w = f.window;
  QCOMPARE(w.windowTitle(), caption);
  QCOMPARE(w.size(), client);
  // A minimum and a maximum equal to the size itself are what keep the user from resizing the
  // window.
  QCOMPARE(w.minimumSize(), client);
  QCOMPARE(w.maximumSize(), client);
  const Qt::WindowFlags flags = w.windowFlags();
  // The window types share bits, so a plain test of flags & Qt::Tool would also succeed for other
  // types, such as a dialog. The type has to be masked out and compared as a whole.
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
  QVERIFY(flags & Qt::WindowStaysOnTopHint);
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  // Qt sets this attribute by itself for ordinary windows but not for tool windows. Without it,
  // closing the window would leave the program running with nothing on the screen.
  QVERIFY(w.testAttribute(Qt::WA_QuitOnClose));
  QVERIFY(w.autoFillBackground());
  QCOMPARE(w.palette().color(QPalette::Window), background);
  // The title of the error box: "Drimble.OS", or the default from the program's name.
  const QString title = f.edition.applicationTitle.empty()
                            ? defaultApplicationTitle(QCoreApplication::applicationFilePath())
                            : QStringLiteral("Drimble.OS");
  QCOMPARE(Window::errorTitle(), title);
  // One tick is 1000 ms, which matches the one second for a quantum that the about text of edition
  // 3 states.
  QCOMPARE(f.window.timer().interval(), 1000);
}

void LayoutTest::columns_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QStringList>("captions");
  QTest::addColumn<QList<int>>("widths");
  // Shared by editions 2 and 3. Edition 4 has an eleventh column and so needs a list of its own.
  const QStringList en{"#",    "name", "priority", "mem",  "dev1",
                       "file", "dev2", "file",     "dev3", "file"};
  // A width of 0 marks the hidden key column; columns() relies on this to expect another resize
  // mode for it.
  QTest::newRow("1") << 1
                     << QStringList{"#",    "имя",        "приоритет", "mem",        "устройство",
                                    "файл", "устройство", "файл",      "устройство", "файл"}
                     << QList<int>{0, 75, 75, 75, 60, 60, 60, 60, 60, 60};
  QTest::newRow("2") << 2 << en << QList<int>{70, 100, 75, 75, 60, 60, 60, 60, 60, 60};
  QTest::newRow("3") << 3 << en << QList<int>{70, 100, 75, 75, 60, 60, 60, 60, 60, 60};
  // The new 50 px column is paid for by "name" and "priority", which are 25 px narrower each than
  // in edition 3. The sum stays 680, so the columns still fit into a list 700 px wide.
  QTest::newRow("4") << 4 << QStringList{"#",    "name", "priority", "mem",  "dev1",   "file",
                                         "dev2", "file", "dev3",     "file", "In\\Out"}
                     << QList<int>{70, 75, 50, 75, 60, 60, 60, 60, 60, 60, 50};
}

void LayoutTest::columns() {
  QFETCH(int, edition);
  QFETCH(QStringList, captions);
  QFETCH(QList<int>, widths);
  Fixture f(*editionByNumber(edition));
  // The lists are numbered from 1, and the three share one set of headings and widths.
  for (int n = 1; n <= 3; ++n) {
    ProcessListView* view = f.window.listView(n);
    QVERIFY(view);
    QHeaderView* header = view->horizontalHeader();
    // Rows of 16 px under a heading of 17 px: the run list, 35 px high, shows
    // its one row whole, whatever the program's default font.
    QCOMPARE(view->verticalHeader()->defaultSectionSize(), 16);
    QCOMPARE(header->height(), 17);
    // This must hold before the loop, because QCOMPARE leaves the function on failure and the loop
    // then never asks for a column that does not exist. The captions and widths of one row must
    // also be equally long, as one index serves both.
    QCOMPARE(view->model()->columnCount(), captions.size());
    for (int c = 0; c < captions.size(); ++c) {
      QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
      QCOMPARE(header->sectionSize(c), widths[c]);
      // Columns of a fixed width cannot be resized; the hidden key column of
      // the first edition has no such bound.
      const bool hiddenKey = widths[c] == 0;
      // A hidden section reports a size of 0, so the check of the width above already shows that
      // the key column is hidden.
      QCOMPARE(header->sectionResizeMode(c),
               hiddenKey ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
  }
}

void LayoutTest::colours_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("what");  // text, fill, border
  QTest::addColumn<QString>("colour");
  // The property is part of the tag because one control can have several rows, such as "3 Shape1
  // fill" and "3 Shape1 border".
  const auto row = [](int e, const char* name, const char* what, const char* colour) {
    QTest::addRow("%d %s %s", e, name, what)
        << e << QString(name) << QString(what) << QString(colour);
  };
  const char* lime = "#00ff00";
  // Editions 3 and 4 have the same colours, so one set of rows serves both.
  for (int e : {3, 4}) {
    row(e, "ListView1", "fill", "#ffffff");
    row(e, "ListView2", "fill", "#ffff00");
    row(e, "ListView3", "fill", "#ff0000");
    row(e, "GroupBox1", "fill", "#0a280a");
    row(e, "GroupBox1", "text", lime);
    row(e, "Memo1", "fill", "#0a280a");
    row(e, "Memo1", "text", lime);
    row(e, "Shape1", "fill", "#143214");
    row(e, "Shape1", "border", "#000000");
    for (const char* s : {"Shape2", "Shape3", "Shape4"}) {
      row(e, s, "fill", "#0a280a");
      row(e, s, "border", "#143214");
    }
    // These two are frames only. Each is 2 px larger on every side than the control it surrounds:
    // Shape5 at 222,8 with 254 by 199 goes round Memo1 at 224,10 with 250 by 195, and Shape6 goes
    // round GroupBox1 in the same way. A fill is expected to be absent, which rgb() writes as
    // "none".
    for (const char* s : {"Shape5", "Shape6"}) {
      row(e, s, "fill", "none");
      row(e, s, "border", "#143214");
    }
    for (const char* l :
         {"Label6", "Label9", "Label10", "Label11", "Label7", "Label8", "Name", "Label1"})
      row(e, l, "text", lime);
    for (const char* ed : {"Edit1", "Edit2", "Edit4"}) {
      row(e, ed, "fill", "#143214");
      row(e, ed, "text", lime);
    }
    row(e, "ComboBox1", "fill", "#143214");
    row(e, "ComboBox1", "text", lime);
  }
  row(2, "ListView1", "fill", "#ffffff");
  row(2, "ListView2", "fill", "#ffff00");
  row(2, "ListView3", "fill", "#ff0000");
  // The panel has the black of the window behind it; in editions 3 and 4 it has a green of its
  // own.
  row(2, "GroupBox1", "fill", "#000000");
  row(2, "GroupBox1", "text", lime);
  for (const char* s : {"Shape1", "Shape2", "Shape3", "Shape4"}) {
    row(2, s, "fill", "#143214");
    row(2, s, "border", "#000000");
  }
  for (const char* l :
       {"Label6", "Label9", "Label10", "Label11", "Label7", "Label8", "Name", "Label3"})
    row(2, l, "text", lime);
  row(2, "Edit3", "fill", "#143214");
  row(2, "Edit3", "text", lime);
  row(2, "ComboBox2", "fill", "#143214");
  // The lists step down in grey by 20: 220, 200 and 180. The panel below has the grey of the
  // window, 128, which is 80 in hexadecimal.
  row(1, "ListView1", "fill", "#dcdcdc");
  row(1, "ListView2", "fill", "#c8c8c8");
  row(1, "ListView3", "fill", "#b4b4b4");
  row(1, "GroupBox1", "fill", "#808080");
  row(1, "GroupBox1", "text", "#000000");
  for (const char* s : {"Shape1", "Shape3", "Shape4"}) {
    row(1, s, "fill", "#c0c0c0");
    row(1, s, "border", "#000000");
  }
  // In the first edition blue text sets the label-buttons apart from the plain labels, which are
  // black.
  for (const char* l : {"Label6", "Label10", "Label11"}) row(1, l, "text", "#0000ff");
  for (const char* l : {"Name", "Label1", "Label5"}) row(1, l, "text", "#000000");
  for (const char* ed : {"Edit1", "Edit6"}) {
    row(1, ed, "fill", "#c0c0c0");
    row(1, ed, "text", "#000000");
  }
  row(1, "ComboBox3", "fill", "#c0c0c0");
  row(1, "ComboBox3", "text", "#000000");
}

void LayoutTest::colours() {
  QFETCH(int, edition);
  QFETCH(QString, name);
  QFETCH(QString, what);
  QFETCH(QString, colour);
  Fixture f(*editionByNumber(edition));
  QWidget* w = f.window.findChild<QWidget*>(name);
  QVERIFY2(w, qPrintable(name));
  QColor actual;
  // Where a colour lives depends on the kind of widget: a Shape keeps its own two, labels and the
  // panel use the window roles of the palette, and input fields use the base and text roles. For a
  // list the viewport is asked, since that is the part that paints the rows. Anything but "fill"
  // counts as border or text, so "border" makes sense only for a Shape and a list can have only
  // "fill" rows.
  if (auto* shape = qobject_cast<Shape*>(w))
    actual = what == "fill" ? shape->fill() : shape->border();
  else if (qobject_cast<QLabel*>(w) || qobject_cast<GroupBox*>(w))
    actual = w->palette().color(what == "fill" ? QPalette::Window : QPalette::WindowText);
  else if (auto* list = qobject_cast<ProcessListView*>(w))
    actual = list->viewport()->palette().color(QPalette::Base);
  else
    actual = w->palette().color(what == "fill" ? QPalette::Base : QPalette::Text);
  // Comparing the names and not the QColor values lets "none" stand for an absent colour and makes
  // a failure readable.
  QCOMPARE(rgb(actual), colour);
}

void LayoutTest::fonts_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("bold");
  // Label7 is the only bold one among these, and the memo has the smallest type, 9 px against 11.
  // "Form1" stands for the window itself.
  for (int e : {3, 4}) {
    QTest::addRow("%d window", e) << e << QStringLiteral("Form1") << QStringLiteral("Tahoma") << 12
                                  << false;
    QTest::addRow("%d Label7", e) << e << QStringLiteral("Label7") << QStringLiteral("Tahoma") << 11
                                  << true;
    QTest::addRow("%d Label8", e) << e << QStringLiteral("Label8") << QStringLiteral("Tahoma") << 11
                                  << false;
    QTest::addRow("%d Label9", e) << e << QStringLiteral("Label9") << QStringLiteral("Tahoma") << 11
                                  << false;
    QTest::addRow("%d GroupBox1", e)
        << e << QStringLiteral("GroupBox1") << QStringLiteral("Tahoma") << 11 << false;
    QTest::addRow("%d Label2", e) << e << QStringLiteral("Label2") << QStringLiteral("Tahoma") << 11
                                  << false;
    QTest::addRow("%d Edit1", e) << e << QStringLiteral("Edit1") << QStringLiteral("Tahoma") << 11
                                 << false;
    QTest::addRow("%d ComboBox1", e)
        << e << QStringLiteral("ComboBox1") << QStringLiteral("Tahoma") << 11 << false;
    QTest::addRow("%d Memo1", e) << e << QStringLiteral("Memo1") << QStringLiteral("Tahoma") << 9
                                 << false;
    QTest::addRow("%d ListView2", e)
        << e << QStringLiteral("ListView2") << QStringLiteral("Tahoma") << 11 << false;
  }
  // The window has another family than its controls. Qt hands a parent's font down to its
  // children, so where both fonts are installed these rows show that the controls have one of
  // their own.
  QTest::addRow("2 window") << 2 << QStringLiteral("Form1") << QStringLiteral("MS Sans Serif") << 11
                            << false;
  QTest::addRow("2 Label6") << 2 << QStringLiteral("Label6") << QStringLiteral("Tahoma") << 11
                            << false;
  QTest::addRow("2 Label7") << 2 << QStringLiteral("Label7") << QStringLiteral("Tahoma") << 11
                            << true;
  QTest::addRow("2 GroupBox1") << 2 << QStringLiteral("GroupBox1") << QStringLiteral("Tahoma") << 11
                               << false;
  QTest::addRow("2 Edit2") << 2 << QStringLiteral("Edit2") << QStringLiteral("Tahoma") << 11
                           << false;
  QTest::addRow("1 window") << 1 << QStringLiteral("Form1") << QStringLiteral("MS Sans Serif") << 11
                            << false;
  // The panel's heading is 20 px and bold, but the controls inside it are 11 px. They would
  // inherit the large font if theirs were not set, which the rows for Label1 and Edit3 would
  // catch.
  QTest::addRow("1 GroupBox1") << 1 << QStringLiteral("GroupBox1") << QStringLiteral("Tahoma") << 20
                               << true;
  QTest::addRow("1 Label1") << 1 << QStringLiteral("Label1") << QStringLiteral("Tahoma") << 11
                            << true;
  QTest::addRow("1 Label10") << 1 << QStringLiteral("Label10") << QStringLiteral("Tahoma") << 11
                             << false;
  QTest::addRow("1 Edit3") << 1 << QStringLiteral("Edit3") << QStringLiteral("Tahoma") << 11
                           << false;
  QTest::addRow("1 ListView1") << 1 << QStringLiteral("ListView1") << QStringLiteral("Tahoma") << 11
                               << false;
}

void LayoutTest::fonts() {
  QFETCH(int, edition);
  QFETCH(QString, name);
  QFETCH(QString, family);
  QFETCH(int, pixels);
  QFETCH(bool, bold);
  Fixture f(*editionByNumber(edition));
  // findChild() looks only below the window and never returns the window itself, so "Form1" is
  // handled apart.
  QWidget* w = name == "Form1" ? &f.window : f.window.findChild<QWidget*>(name);
  QVERIFY2(w, qPrintable(name));
  const QFont font = w->font();
  // Wine's fonts where installed, DejaVu Sans otherwise.
  const QString present =
      QFileInfo::exists(family == "Tahoma" ? "/usr/share/wine/fonts/tahoma.ttf"
                                           : "/usr/share/wine/fonts/ms_sans_serif.ttf")
          ? family
          : QStringLiteral("DejaVu Sans");
  // family() is the name that was asked for, while QFontInfo tells what the system really uses.
  // Only the two together show that the font was chosen rightly and was not replaced by a similar
  // one.
  QCOMPARE(font.family(), present);
  QCOMPARE(QFontInfo(font).family(), present);
  // pixelSize() is -1 for a font whose size was set in points, so this also requires that sizes
  // are set in pixels. That keeps the text the same size whatever the resolution of the screen.
  QCOMPARE(font.pixelSize(), pixels);
  QCOMPARE(font.bold(), bold);
}

void LayoutTest::startState_data() {
  QTest::addColumn<int>("edition");
  for (int e = 1; e <= 4; ++e) QTest::addRow("%d", e) << e;
}

void LayoutTest::startState() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  // Valid only for edit boxes that the edition has, which is why Edit8 is asked for behind a
  // condition below.
  const auto text = [&](const char* n) { return f.get<QLineEdit>(n)->text(); };
  QCOMPARE(text("Edit1"), QStringLiteral("proces"));
  QCOMPARE(text("Edit2"), QStringLiteral("0"));
  QCOMPARE(text("Edit3"), QStringLiteral("512"));
  // The boxes have no limit of their own: the panel's rule cuts what is typed.
  for (QLineEdit* e : f.window.findChildren<QLineEdit*>())
    QCOMPARE(e->maxLength(), QLineEdit().maxLength());
  // isHidden() tells whether the box itself was hidden. isVisible() would be false for any box
  // while its window is not on the screen, and so would prove nothing here.
  for (const char* file : {"Edit4", "Edit5", "Edit6"}) {
    QVERIFY(f.get<QLineEdit>(file)->isHidden());
    QVERIFY(f.get<QLineEdit>(file)->text().isEmpty());
  }
  if (f.edition.hasInOut) QCOMPARE(text("Edit8"), QStringLiteral("0"));
  // The last of the seven entries is a single space, at index 6, and it is the one selected: at
  // the start no device is chosen. Code that works with the index depends on this order.
  for (const char* box : {"ComboBox1", "ComboBox2", "ComboBox3"}) {
    auto* combo = f.get<QComboBox>(box);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 7);
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    QCOMPARE(entries, (QStringList{"DISK0", "DISK1", "TAPE0", "TAPE1", "PLTTR", "PRINT", " "}));
    QCOMPARE(combo->currentIndex(), 6);
  }
  // Label8 and Label9 are not among the components of edition 1, so they are looked up only where
  // the edition has the feature.
  if (f.edition.hasDeviceMap) QCOMPARE(f.get<QLabel>("Label8")->text(), QStringLiteral("000000"));
  if (f.edition.hasClock) QCOMPARE(f.get<QLabel>("Label9")->text(), QStringLiteral("RunOs"));
  // fromUtf8() gets only a pointer here and reads up to a terminating zero, so the caption must be
  // followed directly by one.
  QCOMPARE(f.get<QLabel>("Label10")->text(), QString::fromUtf8(f.edition.protocolCaption.data()));
  // The timer already has its interval but must not tick before the user starts it.
  QVERIFY(!f.window.timer().isActive());
  for (int n = 1; n <= 3; ++n) QCOMPARE(f.window.listView(n)->model()->rowCount(), 0);
  // The popup menu in display order, without shortcut keys.
  QStringList items;
  // Unlike components(), which only asks whether the names exist, this fixes the texts and their
  // order.
  for (QAction* a : f.window.popupMenu().actions()) items << a->text();
  QCOMPARE(items, (QStringList{"Ydalit", "Ismenit", "Prioritet"}));
  // The submenu is reached through the last item, so "Prioritet" must stay at the end. menu() is
  // null for an item without a submenu, hence the check before it is used.
  QMenu* prioritet = f.window.popupMenu().actions().last()->menu();
  QVERIFY(prioritet);
  QCOMPARE(prioritet->actions().size(), 2);
  QCOMPARE(prioritet->actions()[0]->text(), QStringLiteral("Up"));
  QCOMPARE(prioritet->actions()[1]->text(), QStringLiteral("Down"));
  for (QAction* a : f.window.popupMenu().actions() + prioritet->actions())
    QVERIFY(a->shortcut().isEmpty());
}

// Each label-button's label lies above its shape; the lists, the panel and
// the about text lie above labels and shapes.
void LayoutTest::stacking_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QString>("point");  // the name of the control whose centre is probed
  QTest::addColumn<QString>("top");
  // The shape and its label have the same rectangle, so the centre of the shape is a point where
  // both compete and only the stacking order decides.
  for (int e = 1; e <= 4; ++e) {
    QTest::addRow("%d Label6", e) << e << QStringLiteral("Shape1") << QStringLiteral("Label6");
    QTest::addRow("%d Label10", e) << e << QStringLiteral("Shape3") << QStringLiteral("Label10");
    QTest::addRow("%d Label11", e) << e << QStringLiteral("Shape4") << QStringLiteral("Label11");
  }
  for (int e = 2; e <= 4; ++e)
    QTest::addRow("%d Label9", e) << e << QStringLiteral("Shape2") << QStringLiteral("Label9");
  // The memo lies wholly inside Shape5, so its centre is also a point of that shape; if the shape
  // were raised above the memo, it would be hit in its place.
  for (int e = 3; e <= 4; ++e)
    QTest::addRow("%d Memo1", e) << e << QStringLiteral("Memo1") << QStringLiteral("Memo1");
}

void LayoutTest::stacking() {
  QFETCH(int, edition);
  QFETCH(QString, point);
  QFETCH(QString, top);
  Fixture f(*editionByNumber(edition));
  QWidget* probe = f.window.findChild<QWidget*>(point);
  QVERIFY(probe);
  // geometry() is relative to the parent, so the parent has to be asked. In editions 3 and 4
  // Shape1 lies in GroupBox1, and its centre would mean another point in the window.
  QWidget* parent = probe->parentWidget();
  // Of overlapping siblings childAt() returns the topmost one. In edition 4 Shape2 covers 172 to
  // 221 by 187 to 206, its centre is 196,196, and Label9 has to be found there.
  QWidget* hit = parent->childAt(probe->geometry().center());
  // A hit inside a compound widget (the memo's viewport) counts for that widget.
  while (hit && hit->parentWidget() != parent) hit = hit->parentWidget();
  QVERIFY(hit);
  QCOMPARE(hit->objectName(), top);
}

void LayoutTest::focusOrder_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QStringList>("order");
  // The file-name boxes Edit4 to Edit6 are absent on purpose: they are hidden at the start, and
  // Tab does not stop at hidden widgets.
  const QStringList base{"ListView1", "ListView2", "ListView3", "Edit1",    "Edit2",
                         "Edit3",     "ComboBox1", "ComboBox2", "ComboBox3"};
  QTest::newRow("1") << 1 << base;
  QTest::newRow("2") << 2 << base;
  QTest::newRow("3") << 3 << base + QStringList{"Memo1"};
  // Edit8 belongs to the panel and comes before the memo, although it is new in this edition.
  QTest::newRow("4") << 4 << base + QStringList{"Edit8", "Memo1"};
}

// The tab order; the hidden file-name boxes are passed over.
void LayoutTest::focusOrder() {
  QFETCH(int, edition);
  QFETCH(QStringList, order);
  Fixture f(*editionByNumber(edition));
  // Keyboard focus exists only in an active window. Without this step focusWidget() could be null
  // and the first comparison would fail whatever the tab order.
  QVERIFY(f.showActive());
  QWidget* first = f.window.findChild<QWidget*>(order.first());
  first->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), first);
  // The key goes to whichever widget has the focus, so each step starts from where the last one
  // really ended. As the three lists follow one another, Tab must leave a list and not move on to
  // its next cell.
  for (int i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focus may be on an unnamed inner part of a control; the climb to the nearest named
    // ancestor gives the control that the table lists.
    QWidget* now = QApplication::focusWidget();
    while (now && now->parentWidget() && now->objectName().isEmpty()) now = now->parentWidget();
    QVERIFY(now);
    QCOMPARE(now->objectName(), order[i]);
  }
}

void LayoutTest::aboutText_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<int>("lines");
  QTest::addColumn<QStringList>("probes");  // "number:text"
  // Line numbers start at 1, and a probe with nothing after the colon expects an empty line. The
  // text is compared exactly, so its spelling and the spaces at the ends of lines must stay as
  // they are here.
  QTest::newRow("3") << 3 << 15
                     << QStringList{"1:Лабораторная работа #3",
                                    "2:",
                                    "3:Автор: Drimble",
                                    "6:",
                                    "8:ресурсами ",
                                    "13:HPF=SMN=FCFS",
                                    "14:Величина эмуляции кванта = 1 секунде",
                                    "15:Оперативная память настрайвается :)"};
  QTest::newRow("4") << 4 << 70
                     << QStringList{"1:Лабораторная работа #4",
                                    "3:Автор: Drimble",
                                    "7:",
                                    "8:Тема: реализация управления процессами и ",
                                    "17:\"истечения кванта\".",
                                    "19:веоичина поля вода вывда то все выделенные ",
                                    "40:4) RunOS\\StopOS: запуск\\завершение состояния ",
                                    "57:11) In\\Out: Колличество нужных операций ввода ",
                                    "66:винды Ж) ).",
                                    "70:"};
}

void LayoutTest::aboutText() {
  QFETCH(int, edition);
  QFETCH(int, lines);
  QFETCH(QStringList, probes);
  Fixture f(*editionByNumber(edition));
  auto* memo = f.get<QPlainTextEdit>("Memo1");
  QVERIFY(memo);
  QTextDocument* doc = memo->document();
  // A block is a line of the source text, however often it is wrapped on the screen, so the count
  // does not depend on the font. It must be checked first: a block that does not exist has an
  // empty text, and a probe such as "70:" would pass on a text that is too short.
  QCOMPARE(doc->blockCount(), lines);
  for (const QString& probe : probes) {
    const int colon = probe.indexOf(':');
    const int number = probe.left(colon).toInt();
    // Blocks are counted from 0, the lines of the probes from 1.
    QCOMPARE(doc->findBlockByNumber(number - 1).text(), probe.mid(colon + 1));
  }
  // Our own lines: the full name in brackets, the group and (edition 4) the
  // messenger number, then the note on the picture.
  QVERIFY(doc->findBlockByNumber(3).text().startsWith('('));
  QVERIFY(doc->findBlockByNumber(3).text().endsWith(')'));
  QVERIFY(!doc->findBlockByNumber(4).text().isEmpty());
  if (lines == 70) {
    QVERIFY(!doc->findBlockByNumber(5).text().isEmpty());
    for (int n = 66; n <= 68; ++n) QVERIFY(!doc->findBlockByNumber(n).text().isEmpty());
    QVERIFY(doc->findBlockByNumber(66).text().startsWith(QLatin1String("17)")));
    QVERIFY(doc->findBlockByNumber(67).text().contains(QLatin1String("Drimble")));
  }
  QVERIFY(memo->isReadOnly());
  QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(memo->frameShape(), QFrame::NoFrame);
  // Typing into it changes nothing; it starts at its first line.
  QVERIFY(f.showActive());
  // Taken after the window is shown, so that the comparison below sees only what the keys did.
  const QString before = memo->toPlainText();
  memo->setFocus();
  QTest::keyClicks(memo, "typed");
  QTest::keyClick(memo, Qt::Key_Backspace);
  QTest::keyClick(memo, Qt::Key_Delete);
  QCOMPARE(memo->toPlainText(), before);
  // Checked after the memo has had the focus and the keys, so neither may have scrolled it away
  // from the top.
  QCOMPARE(memo->verticalScrollBar()->value(), 0);
  if (lines == 70) QVERIFY(memo->verticalScrollBar()->maximum() > 0);  // there is more to scroll to
}

void LayoutTest::picture() {
  Fixture f(kEdition4);
  auto* image = f.get<QLabel>("Image1");
  QVERIFY(image);
  const QPixmap pixmap = image->pixmap();
  // Picture and label have the same size and scaling is off, so each pixel of the bitmap falls on
  // one pixel of the label.
  QCOMPARE(pixmap.size(), QSize(200, 120));
  QCOMPARE(image->size(), QSize(200, 120));
  QVERIFY(!image->hasScaledContents());
  // A bitmap of 256 colours: the one shown, and the one the art tool draws.
  const QImage shown(QStringLiteral(":/procsim/picture.png"));
  QCOMPARE(shown.format(), QImage::Format_Indexed8);
  QVERIFY(shown.colorCount() <= 256);
  // Only the format and the size of the drawn picture are compared, not its pixels.
  QCOMPARE(drawPicture().format(), QImage::Format_Indexed8);
  QCOMPARE(drawPicture().size(), QSize(200, 120));
}

void LayoutTest::defaultTitle_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("plain") << QStringLiteral("/usr/bin/procsim1") << QStringLiteral("procsim1");
  // The title is the file name up to the first full stop, with the letters after the first in
  // lower case: "PROCSIM2.EXE" gives "PROCSIM2" and then "Procsim2". The first letter stays as it
  // is, which is why "procsim1" and "p" keep their small letter in the other rows.
  QTest::newRow("upper") << QStringLiteral("/opt/PROCSIM2.EXE") << QStringLiteral("Procsim2");
  QTest::newRow("first full stop")
      << QStringLiteral("/x/ProcSim.edition.4") << QStringLiteral("Procsim");
  QTest::newRow("one letter") << QStringLiteral("/x/p") << QStringLiteral("p");
}

void LayoutTest::defaultTitle() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(defaultApplicationTitle(path), title);
}

void LayoutTest::titles_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("errorTitle");  // "" for the default from the program's name
  QTest::newRow("1") << 1 << QStringLiteral("Run") << QString();
  QTest::newRow("2") << 2 << QStringLiteral("Run") << QString();
  QTest::newRow("3") << 3 << QStringLiteral("Orvex") << QStringLiteral("Drimble.OS");
  QTest::newRow("4") << 4 << QStringLiteral("Orvex") << QStringLiteral("Drimble.OS");
}

// Every title as the user reads it: the window's caption, the error box, the
// save dialog and its overwrite prompt, with nothing appended.
void LayoutTest::titles() {
  QFETCH(int, edition);
  QFETCH(QString, caption);
  QFETCH(QString, errorTitle);
  // The running program is the test itself, so the default title comes from the test's own file
  // name and cannot be written into the table.
  if (errorTitle.isEmpty())
    errorTitle = defaultApplicationTitle(QCoreApplication::applicationFilePath());
  Fixture f(*editionByNumber(edition));
  f.window.show();
  // The native window behind windowHandle() exists only once the window has been shown.
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  QCOMPARE(f.window.windowTitle(), caption);
  // The widget's title and the one handed to the window system are separate values; the user reads
  // the second.
  QCOMPARE(f.window.windowHandle()->title(), caption);
  // Qt appends a display name, where one is set, to every title on the screen.
  QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

  // Answers the next modal box, once it is up, and tells its title.
  const auto titleOfNextBox = [](const std::function<void()>& open) {
    // The timer's function writes into this local through a reference. That works because open()
    // does not return until the modal box is closed, so whatever is passed as open has to block in
    // that way.
    QString title;
    // Armed before open() is called, because open() then blocks and nothing after it runs while
    // the box is up. The function fires inside the box's own event loop and waits there until the
    // box has become the active modal widget.
    QTimer::singleShot(0, [&title] {
      QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget(),
                               60000);  // far, on a loaded machine
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      title = box->windowTitle();
      // Ends the box's event loop, so that open() can return. For the overwrite question it is
      // also the answer no.
      box->reject();
    });
    open();
    return title;
  };
  // The error box as the window shows it by default.
  Window plain(f.form);
  QCOMPARE(titleOfNextBox(
               [&] { plain.showError(plain, Window::errorTitle(), QStringLiteral("Unable.")); }),
           errorTitle);

  // The save dialog, and its question before it replaces a file.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The file must exist, or the dialog would accept the name without asking.
  const QString existing = dir.filePath(QStringLiteral("p.log"));
  QFile file(existing);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  // Declared after the fixture, so the dialog is destroyed before the window that was passed to
  // it.
  auto dialog = makeSaveDialog(&f.window);
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Input file for save protocol..."));
  dialog->setDirectory(dir.path());
  dialog->selectFile(existing);
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
  QCOMPARE(dialog->windowHandle()->title(), QStringLiteral("Input file for save protocol..."));
  // The button box is a child widget only in Qt's own dialog; a dialog drawn by the desktop has no
  // such child, and the click below would be impossible.
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  QVERIFY(buttons && buttons->button(QDialogButtonBox::Save));
  // click() does not return while the question is open, which is what titleOfNextBox() needs.
  QCOMPARE(titleOfNextBox([&] { buttons->button(QDialogButtonBox::Save)->click(); }),
           QStringLiteral("Input file for save protocol..."));
  QVERIFY(dialog->isVisible());  // not replaced: the user said no
}

void LayoutTest::windowClass_data() {
  QTest::addColumn<int>("edition");
  QTest::addColumn<QString>("windowClass");  // "" for the default from the program's name
  QTest::newRow("1") << 1 << QString();
  QTest::newRow("2") << 2 << QString();
  QTest::newRow("3") << 3 << QStringLiteral("Drimble.OS");
  QTest::newRow("4") << 4 << QStringLiteral("Drimble.OS");
}

// The window's class (X11's WM_CLASS is the program's file name and the
// application's name) names and groups the window on a task bar; the desktop
// entry's StartupWMClass ties the window to its entry.
void LayoutTest::windowClass() {
  QFETCH(int, edition);
  QFETCH(QString, windowClass);
  Fixture f(*editionByNumber(edition));
  // Built from pointer and length, so the name needs no terminating zero.
  const QString program =
      QString::fromUtf8(f.edition.program.data(), static_cast<qsizetype>(f.edition.program.size()));
  // While the tests run, the default comes from the test program's file name. What the installed
  // program would get is worked out separately below, from the name in the edition.
  QCOMPARE(QCoreApplication::applicationName(),
           windowClass.isEmpty() ? defaultApplicationTitle(QCoreApplication::applicationFilePath())
                                 : windowClass);
  // The installed program is procsimN: its default title is its own name.
  if (windowClass.isEmpty()) windowClass = defaultApplicationTitle(program);
  // For the first two editions the default title must equal the program's name. That holds because
  // a name such as "procsim1" has no full stop and no capitals that would be changed.
  QCOMPARE(windowClass, edition <= 2 ? program : QStringLiteral("Drimble.OS"));
  QCOMPARE(QGuiApplication::desktopFileName(), program);

  // The macro is a string literal that the compiler joins to the rest of the path, so edition 2
  // opens procsim2.desktop in that directory.
  QFile entry(QStringLiteral(PROCSIM_DESKTOP_DIR "/%1.desktop").arg(program));
  QVERIFY2(entry.open(QIODevice::ReadOnly), qPrintable(entry.fileName()));
  const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
  // contains() on the list compares whole lines, so a longer value or a trailing space does not
  // count as a match.
  QVERIFY(lines.contains(QStringLiteral("StartupWMClass=") + windowClass));
  QVERIFY(lines.contains(QStringLiteral("Exec=") + program));
}

void LayoutTest::frameCentred_data() {
  QTest::addColumn<int>("edition");
  for (int e = 1; e <= 4; ++e) QTest::addRow("%d", e) << e;
}

// The frame, not the client area, sits in the middle of the screen's free area.
void LayoutTest::frameCentred() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  showCentred(f.window);
  // The size of the frame is known only after the window system has put the window on the screen,
  // so frameGeometry() is read after this wait.
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  const QRect frame = f.window.frameGeometry();
  // Without a frame both rectangles would be the same, and the comparison below could not tell a
  // centred frame from a centred client area.
  QVERIFY(frame != f.window.geometry());  // this platform draws a frame
  // The available area leaves out task bars and the like, so its centre can differ from that of
  // the screen.
  QCOMPARE(frame.center(), f.window.screen()->availableGeometry().center());
}

void LayoutTest::accessibleNames_data() {
  QTest::addColumn<int>("edition");
  for (int e = 1; e <= 4; ++e) QTest::addRow("%d", e) << e;
}

void LayoutTest::accessibleNames() {
  QFETCH(int, edition);
  Fixture f(*editionByNumber(edition));
  // ListView1 is the lowest of the three lists in the window and ListView3 the highest, so the
  // numbers do not follow the order on the screen. The names are what a screen reader has to tell
  // the lists apart.
  QCOMPARE(f.window.listView(1)->accessibleName(), QStringLiteral("Away list"));
  QCOMPARE(f.window.listView(2)->accessibleName(), QStringLiteral("Available list"));
  QCOMPARE(f.window.listView(3)->accessibleName(), QStringLiteral("Run list"));
  for (auto* button : f.window.findChildren<LabelButton*>()) {
    // A plain QLabel is reported as static text. The checks below require that a label-button
    // shows itself as a button, named by its caption.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), button->text());
    // The pointer is null for a widget that offers no actions, so it is checked before the next
    // line uses it.
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
  }
}

// Creates the QApplication that the widgets need and then runs the slots. The moc output is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
