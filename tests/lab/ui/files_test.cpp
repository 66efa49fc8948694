// SPDX-License-Identifier: GPL-3.0-or-later
// The window's files on the offscreen platform: a saved script names its
// edition in its first line and gets its ending, closing offers to save,
// the protocol pane tells how to start a protocol and saves nothing empty,
// a file that is no script is refused by name, and the folders remembered
// are absolute.

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "lab/engine/session.h"
#include "lab/ui/lab_window.h"
#include "lab/ui/panel_view.h"
#include "tests/lab/ui/fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using procsim::TempDir;
using procsim::lab::ui::LabWindow;
using procsim::lab::ui::UnsavedChanges;
using procsim::lab::ui::test::FakeDialogs;
using procsim::lab::ui::test::keepSettingsIn;
using procsim::lab::ui::test::shownWindow;

Q_DECLARE_METATYPE(UnsavedChanges)

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class FilesTest : public QObject {
  Q_OBJECT

 private:
  FakeDialogs* dialogs_ = nullptr;
  QTemporaryDir settingsDir_;

  std::unique_ptr<LabWindow> makeWindow(const procsim::Edition& edition) {
    return shownWindow(edition, dialogs_);
  }

 private slots:
  void initTestCase() {
    QVERIFY(keepSettingsIn(settingsDir_, QStringLiteral("procsim-lab-files-test")));
  }

  void init() { QSettings().clear(); }

  // A lesson saved after acting, and again after switching the edition,
  // begins with the session's edition each time, keeps the position, and
  // opens in another window under that edition.
  void aSavedScriptNamesItsEdition_data() {
    QTest::addColumn<QString>("opened");  // the script as it was opened, or none
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("made in the window") << QString() << "#! --edition 4";
    QTest::newRow("opened without the line") << "name A\nok\n"
                                             << "#! --edition 4";
    QTest::newRow("opened under another edition") << "#! --edition 2 --date 1.2.2003\nname A\nok\n"
                                                  << "#! --edition 4 --date 1.2.2003";
  }
  void aSavedScriptNamesItsEdition() {
    QFETCH(QString, opened);
    QFETCH(QString, firstLine);
    TempDir dir;
    const std::string path = dir.file("lesson.script");
    auto window = makeWindow(procsim::kEdition4);
    window->setFollowScriptEdition(false);
    if (!opened.isEmpty()) {
      writeFile(path, opened.toStdString());
      QVERIFY(window->openScript(q(path)));
    }
    window->seekTo(window->session().stepCount());
    QVERIFY(window->act({"name B", "ok"}));
    window->seekTo(1);
    QVERIFY(window->saveScript(q(path)));
    std::string text = readFile(path);
    QCOMPARE(q(text.substr(0, text.find('\n'))), firstLine);
    QCOMPARE(window->session().text(), text);
    QCOMPARE(window->session().current(), std::size_t{1});
    QVERIFY(!window->isWindowModified());

    window->setEdition(3);
    QVERIFY(window->saveScript(q(path)));
    text = readFile(path);
    QCOMPARE(
        q(text.substr(0, text.find('\n'))),
        QString(firstLine).replace(QLatin1String("--edition 4"), QLatin1String("--edition 3")));
    // Only the first line says it: the old one is replaced, not kept beside.
    QCOMPARE(std::count(text.begin(), text.end(), '!'), 1);

    auto student = makeWindow(procsim::kEdition4);
    QVERIFY(student->openScript(q(path)));
    QCOMPARE(student->session().edition().number, 3);
  }

  // The Save dialog's name without an ending gets ".script"; others stay.
  void saveAsAddsTheEnding_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no ending") << "takeover"
                               << "takeover.script";
    QTest::newRow("a dot at the end") << "takeover."
                                      << "takeover.script";
    QTest::newRow("its own ending") << "takeover.txt"
                                    << "takeover.txt";
    QTest::newRow("a dotted folder") << "lessons.d/takeover"
                                     << "lessons.d/takeover.script";
  }
  void saveAsAddsTheEnding() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    TempDir dir;
    fs::create_directory(dir.path() / "lessons.d");
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok"});
    dialogs_->files.push_back(q(dir.file(typed.toStdString())));
    QVERIFY(window->saveAsAsked());
    QVERIFY(fs::is_regular_file(dir.file(written.toStdString())));
    QCOMPARE(window->scriptPath(), q(dir.file(written.toStdString())));
    QCOMPARE(readFile(dir.file(written.toStdString())),
             std::string("#! --edition 3\nname A\nok\n"));
  }

  // Closing with changes offers Save, Discard and Cancel; Save that is
  // cancelled in its file dialog keeps the window open.
  void closingOffersToSave_data() {
    QTest::addColumn<UnsavedChanges>("answer");
    QTest::addColumn<QString>("file");  // the Save dialog's answer
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << UnsavedChanges::Save << "closed.script" << true << true;
    QTest::newRow("save, name cancelled") << UnsavedChanges::Save << QString() << false << false;
    QTest::newRow("discard") << UnsavedChanges::Discard << QString() << true << false;
    QTest::newRow("cancel") << UnsavedChanges::Cancel << QString() << false << false;
  }
  void closingOffersToSave() {
    QFETCH(UnsavedChanges, answer);
    QFETCH(QString, file);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    TempDir dir;
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A", "ok"});
    dialogs_->unsavedAnswers.push_back(answer);
    dialogs_->files.push_back(file.isEmpty() ? QString() : q(dir.file(file.toStdString())));
    QCOMPARE(window->close(), closes);
    QCOMPARE(dialogs_->unsavedAsked, QStringList{QStringLiteral("Quit")});
    QCOMPARE(fs::exists(dir.file("closed.script")), saved);
    QCOMPARE(window->isVisible(), !closes);
  }

  // Before a protocol is started the pane says how to start one, and
  // nothing can be saved; once started its heading carries the moment its
  // name was chosen, not that of the session's start.
  void theProtocolPaneBeforeAndAfterAProtocol() {
    TempDir dir;
    auto window = makeWindow(procsim::kEdition3);
    QPlainTextEdit* pane = window->protocolView();  // made when first asked for
    auto* save = window->findChild<QPushButton*>(QStringLiteral("saveProtocolButton"));
    QVERIFY(save);
    QVERIFY(pane->toPlainText().isEmpty());
    QVERIFY(pane->placeholderText().contains(QStringLiteral("Protocol…")));
    QVERIFY(!save->isEnabled());
    QVERIFY(!window->saveProtocolAction()->isEnabled());
    window->saveProtocolAsked();  // as a shortcut would
    QVERIFY(dialogs_->files.empty() && dialogs_->errors.isEmpty());
    QVERIFY(fs::is_empty(dir.path()));

    window->session().setDateTime("1.1.1990", "0:00:00");
    dialogs_->texts << QStringLiteral("lesson.log");
    QTest::mouseClick(window->panelView()->protocolButton(), Qt::LeftButton);
    const QString protocol = window->protocolView()->toPlainText();
    QVERIFY(!protocol.isEmpty());
    QVERIFY2(!protocol.contains(QStringLiteral("1990")), qPrintable(protocol));
    QVERIFY(save->isEnabled());
    dialogs_->files.push_back(q(dir.file("saved.log")));
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(!readFile(dir.file("saved.log")).empty());
  }

  // A picture is no script: refused, naming the file, with the reason as a
  // sentence of its own; the session stays as it was.
  void aBinaryFileIsRefusedByName() {
    TempDir dir;
    const std::string path = dir.file("photo.script");
    writeFile(path, std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11));
    auto window = makeWindow(procsim::kEdition3);
    window->act({"name A"});
    QVERIFY(!window->openScript(q(path)));
    QCOMPARE(dialogs_->errors.size(), 1);
    const QString error = dialogs_->errors.first();
    QVERIFY2(error.contains(q(path)) && error.contains(QStringLiteral("not a script")),
             qPrintable(error));
    QVERIFY2(error.section(QLatin1Char('\n'), 1).at(0).isUpper(), qPrintable(error));
    QCOMPARE(window->session().lines(), std::vector<std::string>{"name A"});
  }

  // A script opened by a relative name is remembered by its whole path.
  void theRememberedFolderIsAbsolute() {
    TempDir dir;
    writeFile(dir.file("r.script"), "name A\n");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(q(dir.path().string())));
    auto window = makeWindow(procsim::kEdition3);
    const bool opened = window->openScript(QStringLiteral("r.script"));
    QDir::setCurrent(before);
    QVERIFY(opened);
    const QString folder = QSettings().value(QStringLiteral("lastDir")).toString();
    QVERIFY2(QDir::isAbsolutePath(folder), qPrintable(folder));
    QCOMPARE(QDir(folder).canonicalPath(), QDir(q(dir.path().string())).canonicalPath());
    QVERIFY(QDir::isAbsolutePath(window->scriptPath()));
    for (const QString& recent : QSettings().value(QStringLiteral("recentFiles")).toStringList())
      QVERIFY(QDir::isAbsolutePath(recent));
  }
};

QTEST_MAIN(FilesTest)
#include "files_test.moc"
