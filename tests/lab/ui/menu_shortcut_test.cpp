// SPDX-License-Identifier: GPL-3.0-or-later
// A menu opened from the keyboard while a panel field holds typed text, at an
// earlier step, with the layout restored from the settings: the field's
// editing ends as the menu takes the focus, and recording it asks the question
// about the later steps in a modal box, which closes any open menu. The
// window survives, records the field as answered and leaves no menu open.

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "lab/engine/session.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/panel_view.h"
#include "tests/lab/ui/fixture.h"

using procsim::lab::ui::LabWindow;
using procsim::lab::ui::LaterSteps;
using procsim::lab::ui::test::FakeDialogs;
using procsim::lab::ui::test::keepSettingsIn;

Q_DECLARE_METATYPE(LaterSteps)

namespace {

// Asks as the real box does: a modal window is shown (and closes the open
// menus) before the answer comes.
class ModalDialogs : public FakeDialogs {
 public:
  LaterSteps askLaterSteps(QWidget* parent, std::size_t later) override {
    QDialog box(parent);
    QTimer::singleShot(0, &box, &QDialog::accept);
    box.exec();
    return FakeDialogs::askLaterSteps(parent, later);
  }
};

QStringList qlines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& l : lines) out << QString::fromStdString(l);
  return out;
}

}  // namespace

class MenuShortcutTest : public QObject {
  Q_OBJECT

  QTemporaryDir settingsDir_;

 private slots:
  void initTestCase() {
    QVERIFY(keepSettingsIn(settingsDir_, QStringLiteral("procsim-lab-menu-test")));
  }

  void init() { QSettings().clear(); }

  void menuShortcutWhileAFieldIsEdited_data() {
    QTest::addColumn<QString>("floating");  // the dock floating in the saved layout, or none
    QTest::addColumn<int>("key");
    QTest::addColumn<LaterSteps>("answer");
    const std::pair<const char*, int> menus[] = {{"file", Qt::Key_F},
                                                 {"go", Qt::Key_G},
                                                 {"edition", Qt::Key_E},
                                                 {"view", Qt::Key_V},
                                                 {"help", Qt::Key_H}};
    const std::pair<const char*, LaterSteps> answers[] = {{"discard", LaterSteps::Discard},
                                                          {"keep", LaterSteps::Keep},
                                                          {"cancel", LaterSteps::Cancel}};
    for (const char* floating : {"", "stepsDock"})
      for (const auto& [menu, key] : menus)
        for (const auto& [word, answer] : answers)
          QTest::addRow("%s %s %s", *floating ? floating : "docked", menu, word)
              << QString::fromLatin1(floating) << key << answer;
  }

  void menuShortcutWhileAFieldIsEdited() {
    QFETCH(QString, floating);
    QFETCH(int, key);
    QFETCH(LaterSteps, answer);
    const QStringList start{"name A", "ok", "name B", "ok"};
    {
      // The layout of an earlier run, saved as it closes.
      LabWindow earlier(procsim::kEdition4);
      earlier.setDialogs(std::make_unique<FakeDialogs>());
      earlier.show();
      QVERIFY(QTest::qWaitForWindowExposed(&earlier));
      if (!floating.isEmpty()) earlier.dock(floating)->setFloating(true);
      QVERIFY(earlier.close());
    }
    LabWindow window(procsim::kEdition4);
    auto owned = std::make_unique<ModalDialogs>();
    ModalDialogs& dialogs = *owned;
    window.setDialogs(std::move(owned));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!floating.isEmpty()) QVERIFY(window.dock(floating)->isFloating());
    window.act(start);
    window.seekTo(2);
    QLineEdit* name = window.panelView()->nameEdit();
    name->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(name->window()));
    name->setFocus();
    const QString shown = name->text();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Z"));
    dialogs.laterAnswers.push_back(answer);

    QTest::keyClick(name, static_cast<Qt::Key>(key), Qt::AltModifier);

    // The question is asked once the menu is open; its box closes the menu.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.laterAsked.size(), std::size_t{1}, 60000);
    QCOMPARE(dialogs.laterAsked.front(), std::size_t{2});
    const QStringList expected =
        answer == LaterSteps::Discard ? QStringList{"name A", "ok", "name Z"}
        : answer == LaterSteps::Keep  ? QStringList{"name A", "ok", "name Z", "name B", "ok"}
                                      : start;
    QCOMPARE(qlines(window.session().lines()), expected);
    QCOMPARE(window.session().current(),
             answer == LaterSteps::Cancel ? std::size_t{2} : std::size_t{3});
    QCOMPARE(name->text(), answer == LaterSteps::Cancel ? shown : QStringLiteral("Z"));
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(dialogs.errors.isEmpty());
  }
};

QTEST_MAIN(MenuShortcutTest)
#include "menu_shortcut_test.moc"
